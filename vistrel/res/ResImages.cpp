#include "vistrel/res/ResImages.h"

#include <QString>

#include "vistrel/res/ResEmbedded.h"

QByteArray FindImageResource(unsigned id) {
  for (const auto* f = vistrel::res::detail::ImageFiles(); f->name; ++f) {
    QString name = QString::fromLatin1(f->name);
    qsizetype end = 0;
    while (end < name.size() && name[end].isDigit()) ++end;
    bool ok = false;
    if (end > 0 && name.left(end).toUInt(&ok) == id && ok)
      return QByteArray::fromRawData(reinterpret_cast<const char*>(f->data), qsizetype(f->size));
  }
  return {};
}
