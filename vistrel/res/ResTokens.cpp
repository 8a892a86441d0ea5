#include "vistrel/res/ResTokens.h"

namespace vistrel::res::detail {

bool Tokenize(const QString& line, std::vector<Token>& out, QString& error) {
  out.clear();
  qsizetype i = 0;
  while (i < line.size()) {
    QChar c = line[i];
    if (c.isSpace()) { ++i; continue; }
    if (c == u'#') break;
    Token t;
    if (c == u'"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        QChar d = line[i++];
        if (d == u'"') { closed = true; break; }
        if (d == u'\\') {
          if (i >= line.size()) break;
          QChar e = line[i++];
          if (e == u'n') t.text += u'\n';
          else if (e == u't') t.text += u'\t';
          else if (e == u'"' || e == u'\\') t.text += e;
          else { error = QStringLiteral("bad escape \\%1").arg(e); return false; }
        } else {
          t.text += d;
        }
      }
      if (!closed) { error = QStringLiteral("unterminated text"); return false; }
    } else {
      while (i < line.size() && !line[i].isSpace()) t.text += line[i++];
    }
    out.push_back(std::move(t));
  }
  return true;
}

}  // namespace vistrel::res::detail
