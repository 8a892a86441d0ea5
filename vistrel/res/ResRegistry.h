#pragma once
// The table of one kind of resource file (dialog templates, menus), parsed once from the embedded files.
#include <QByteArrayView>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <map>

#include "vistrel/res/ResEmbedded.h"

namespace vistrel::res::detail {

template <class T>
struct Registry {
  std::map<unsigned, T> items;  // by id
  QStringList errors;           // "<file>: <what>" for every file that was refused
};

// Parses every file of the list with parse(bytes, T&, QString& error). A file that does not parse, or whose
// id an earlier file already has, is left out with an error naming it; `what` names the kind in that error.
template <class T, class Parse>
Registry<T> ParseEmbedded(const EmbeddedFile* files, Parse parse, QLatin1String what) {
  Registry<T> r;
  for (const auto* f = files; f->name; ++f) {
    T t;
    QString error;
    if (!parse(QByteArrayView(reinterpret_cast<const char*>(f->data), qsizetype(f->size)), t, error)) {
      r.errors << QStringLiteral("%1: %2").arg(QLatin1String(f->name), error);
      continue;
    }
    t.file = QLatin1String(f->name);
    if (auto prior = r.items.find(t.id); prior != r.items.end()) {
      r.errors << QStringLiteral("%1: %2 %3 also in %4").arg(t.file, what, QString::number(t.id), prior->second.file);
      continue;
    }
    r.items.emplace(t.id, std::move(t));
  }
  return r;
}

}  // namespace vistrel::res::detail
