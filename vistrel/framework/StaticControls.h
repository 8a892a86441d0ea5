#pragma once
// Static controls drawn as the platform draws them: the group box and the path text.
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>

// A group box as the platform draws it: the title at the top left and one line around the contents,
// through the middle of the title, on the parent's face. The box fills nothing, so a page hosted in it
// shows the same colour as the space around the page.
class CGroupBox : public QGroupBox {
  Q_OBJECT
 public:
  explicit CGroupBox(const QString& title, QWidget* parent = nullptr);
  // Where the line is drawn (its outer edge), and the title; in the box's own coordinates.
  QRect LineRect() const;
  QRect TitleRect() const;  // empty without a title

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// A static text in the path-ellipsis style: one line; a text wider than the control shows "..." in place
// of what stands before its last folder name (as much of its start kept as fits), a text without a
// folder separator loses its middle. The text itself stays whole (text(), GetDlgItemText).
class CPathText : public QLabel {
  Q_OBJECT
 public:
  explicit CPathText(QWidget* parent = nullptr);
  // What the control paints in its contents rectangle.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
};
// The path-ellipsis form of text within width pixels of fm; text itself when it fits.
QString PathEllipsis(const QString& text, const QFontMetrics& fm, int width);

