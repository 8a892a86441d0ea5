#pragma once
// CPasteEdit: an edit that sees every text a person puts in other than by single keys, whole, before it
// is inserted: the paste keys (Ctrl+V, Shift+Insert), its context menu's Paste, the selection pasted with
// the middle button and a drop. QLineEdit would insert such a text and have its validator undo the whole
// change without a word; the boxes that derive from this one take what they can of it and refuse the rest
// with a sound.
#include <QLineEdit>

class CPasteEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CPasteEdit(QWidget* parent = nullptr);

  // The sound of a refused key or paste (through the UI service).
  static void Refuse();

 protected:
  // A text put in at the caret, in place of the selection.
  virtual void Pasted(const QString& text) = 0;
  // What Cut and Delete do to the selection (the context menu's and the keys').
  virtual void CutSelection() { cut(); }
  virtual void DeleteSelection() { del(); }

  void keyPressEvent(QKeyEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
};
