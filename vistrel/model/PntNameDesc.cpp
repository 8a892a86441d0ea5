#include "vistrel/model/PntNameDesc.h"

#include "vistrel/common/core/Strings.h"

namespace {
QString UiText(int id) { return id < 0 ? QString() : LoadString(unsigned(id)); }
QString BuiltInText(int id) { return id < 0 ? QString() : LoadBuiltInString(unsigned(id)); }

template <typename Lookup>
QString Format(const PntNameDesc* d, Lookup text) {
  if (!d) return QString();
  switch (d->kind) {
    case PNTNAME_PLAIN: return text(d->strId);
    case PNTNAME_INT: return FormatMessage(text(d->strId), d->param1);
    case PNTNAME_STRID: return FormatMessage(text(d->strId), text(d->param1));
    case PNTNAME_INT_STRID: return FormatMessage(text(d->strId), d->param1, text(d->param2));
    case PNTNAME_INT_INT: return FormatMessage(text(d->strId), d->param1, d->param2);
    default: return QString();
  }
}
}  // namespace

void FormatPntName(QString& out, const PntNameDesc* desc) { out = Format(desc, UiText); }
void FormatPntNameBuiltIn(QString& out, const PntNameDesc* desc) { out = Format(desc, BuiltInText); }
