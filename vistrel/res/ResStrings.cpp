#include "vistrel/res/ResStrings.h"

#include "vistrel/res/ResEmbedded.h"

QString UnescapeResText(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    if (c == u'\\' && i + 1 < text.size()) {
      QChar n = text[i + 1];
      if (n == u'n') { out += u'\n'; ++i; continue; }
      if (n == u't') { out += u'\t'; ++i; continue; }
      if (n == u'\\') { out += u'\\'; ++i; continue; }
    }
    out += c;
  }
  return out;
}

QHash<unsigned, QString> ParseStringTable(QByteArrayView tsv) {
  QHash<unsigned, QString> table;
  qsizetype pos = 0;
  while (pos < tsv.size()) {
    qsizetype end = tsv.indexOf('\n', pos);
    if (end < 0) end = tsv.size();
    QByteArrayView line = tsv.sliced(pos, end - pos);
    pos = end + 1;
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty() || line.front() == '#') continue;
    qsizetype tab = line.indexOf('\t');
    if (tab <= 0) continue;
    bool ok = false;
    unsigned id = line.first(tab).toByteArray().toUInt(&ok, 10);
    if (!ok) continue;
    table.insert(id, UnescapeResText(QString::fromUtf8(line.sliced(tab + 1))));
  }
  return table;
}

namespace {
const QHash<unsigned, QString>& BuiltInTable() {
  static const QHash<unsigned, QString> table = [] {
    auto f = vistrel::res::detail::StringTableFile();
    return ParseStringTable(QByteArrayView(reinterpret_cast<const char*>(f.data), qsizetype(f.size)));
  }();
  return table;
}
}  // namespace

bool FindBuiltInString(unsigned id, QString* out) {
  const auto& table = BuiltInTable();
  auto it = table.constFind(id);
  if (it == table.constEnd()) return false;
  if (out) *out = it.value();
  return true;
}

QString BuiltInString(unsigned id) {
  QString s;
  FindBuiltInString(id, &s);
  return s;
}
