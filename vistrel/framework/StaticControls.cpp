#include "vistrel/framework/StaticControls.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

CGroupBox::CGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

QRect CGroupBox::TitleRect() const {
  if (title().isEmpty()) return {};
  const QFontMetrics fm = fontMetrics();
  const int gap = 2;
  return QRect(fm.averageCharWidth(), 0, fm.horizontalAdvance(title()) + 2 * gap, fm.height());
}

QRect CGroupBox::LineRect() const {
  const int top = fontMetrics().height() / 2;
  return QRect(0, top, width(), std::max(0, height() - top));
}

void CGroupBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = LineRect().adjusted(0, 0, -1, -1);
  const QRect title = TitleRect();
  const QColor face = palette().color(QPalette::Window);
  // An etched line, the shadow and a light line beside it, broken where the title stands.
  auto frame = [&](const QRect& f, const QColor& c) {
    p.setPen(c);
    if (title.isEmpty()) {
      p.drawLine(f.topLeft(), f.topRight());
    } else {
      p.drawLine(f.left(), f.top(), std::min(f.right(), title.left() - 1), f.top());
      if (title.right() + 1 <= f.right()) p.drawLine(title.right() + 1, f.top(), f.right(), f.top());
    }
    p.drawLine(f.topRight(), f.bottomRight());
    p.drawLine(f.bottomLeft(), f.bottomRight());
    p.drawLine(f.topLeft(), f.bottomLeft());
  };
  frame(r.adjusted(1, 1, 0, 0), QColor(Qt::white));
  frame(r.adjusted(0, 0, -1, -1), face.darker(150));
  if (!title.isEmpty())
    style()->drawItemText(&p, title, Qt::AlignCenter | Qt::TextSingleLine, palette(), isEnabled(), this->title(),
                          QPalette::WindowText);
}

QString PathEllipsis(const QString& text, const QFontMetrics& fm, int width) {
  // Measured as the text is laid out to be drawn, bearings included.
  auto fits = [&](const QString& s) { return fm.boundingRect(QRect(), Qt::TextSingleLine, s).width() <= width; };
  if (fits(text)) return text;
  const QString dots = QStringLiteral("...");
  const qsizetype cut = std::max(text.lastIndexOf(u'\\'), text.lastIndexOf(u'/'));
  if (cut < 0) {
    // No folder: the middle goes, the start keeping a letter more than the end.
    for (qsizetype keep = text.size() - 1; keep > 0; --keep) {
      const qsizetype front = (keep + 1) / 2;
      const QString s = text.left(front) + dots + text.right(keep - front);
      if (fits(s)) return s;
    }
    return dots;
  }
  const QString head = text.left(cut), tail = text.mid(cut);  // the tail keeps its separator
  for (qsizetype n = head.size(); n >= 0; --n) {
    const QString s = head.left(n) + dots + tail;
    if (fits(s)) return s;
  }
  // Not even the last name fits: it is cut at its end too.
  for (qsizetype n = tail.size() - 1; n > 0; --n) {
    const QString s = dots + tail.left(n) + dots;
    if (fits(s)) return s;
  }
  return dots;
}

namespace {
// A framed path text keeps a little room between its frame and its letters.
QRect PathTextRect(const CPathText& l) {
  const int pad = l.frameWidth() > 0 ? 2 : 0;
  return l.contentsRect().adjusted(pad, 0, -pad, 0);
}
}  // namespace

CPathText::CPathText(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

QString CPathText::ShownText() const { return PathEllipsis(text(), fontMetrics(), PathTextRect(*this).width()); }

void CPathText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  drawFrame(&p);
  style()->drawItemText(&p, PathTextRect(*this), int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(), ShownText(),
                        foregroundRole());
}
