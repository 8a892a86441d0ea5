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
    // Runs of plain characters are taken whole: every dialog template is read at the first dialog.
    if (c == u'"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      qsizetype run = i;
      while (i < line.size()) {
        QChar d = line[i];
        if (d == u'"') {
          t.text += QStringView(line).mid(run, i - run);
          ++i;
          closed = true;
          break;
        }
        if (d != u'\\') {
          ++i;
          continue;
        }
        t.text += QStringView(line).mid(run, i - run);
        if (++i >= line.size()) break;
        QChar e = line[i++];
        if (e == u'n') t.text += u'\n';
        else if (e == u't') t.text += u'\t';
        else if (e == u'"' || e == u'\\') t.text += e;
        else { error = QStringLiteral("bad escape \\%1").arg(e); return false; }
        run = i;
      }
      if (!closed) { error = QStringLiteral("unterminated text"); return false; }
    } else {
      const qsizetype start = i;
      while (i < line.size() && !line[i].isSpace()) ++i;
      t.text = line.mid(start, i - start);
    }
    out.push_back(std::move(t));
  }
  return true;
}

}  // namespace vistrel::res::detail
