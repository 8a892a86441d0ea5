#include "vistrel/framework/PasteEdit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "vistrel/framework/UiService.h"

CPasteEdit::CPasteEdit(QWidget* parent) : QLineEdit(parent) {
  // A key the validator turns down is told, as one the box itself refuses.
  connect(this, &QLineEdit::inputRejected, this, [] { Refuse(); });
}

void CPasteEdit::Refuse() { UiService().Beep(); }

void CPasteEdit::keyPressEvent(QKeyEvent* e) {
  if (!isReadOnly()) {
    if (e == QKeySequence::Paste) {
      Pasted(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
      e->accept();
      return;
    }
    if (e == QKeySequence::Cut) {
      CutSelection();
      e->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(e);
}

void CPasteEdit::mouseReleaseEvent(QMouseEvent* e) {
  QClipboard* clip = QGuiApplication::clipboard();
  if (e->button() == Qt::MiddleButton && clip->supportsSelection() && !isReadOnly()) {
    deselect();
    setCursorPosition(cursorPositionAt(e->position().toPoint()));
    Pasted(clip->text(QClipboard::Selection));
    e->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(e);
}

void CPasteEdit::contextMenuEvent(QContextMenuEvent* e) {
  enum { kCut = 1, kCopy, kPaste, kDelete, kSelectAll };
  QMenu menu(this);
  const bool editable = !isReadOnly();
  const bool selected = hasSelectedText() && echoMode() == Normal;
  auto add = [&](const QString& text, int id, bool enabled) {
    QAction* a = menu.addAction(text);
    a->setData(id);
    a->setEnabled(enabled);
  };
  add(tr("Cu&t"), kCut, editable && selected);
  add(tr("&Copy"), kCopy, selected);
  add(tr("&Paste"), kPaste, editable && !QGuiApplication::clipboard()->text().isEmpty());
  add(tr("Delete"), kDelete, editable && hasSelectedText());
  menu.addSeparator();
  add(tr("Select All"), kSelectAll, !text().isEmpty());
  switch (UiService().TrackPopupMenu(menu, e->globalPos())) {
    case kCut: CutSelection(); break;
    case kCopy: copy(); break;
    case kPaste: Pasted(QGuiApplication::clipboard()->text()); break;
    case kDelete: DeleteSelection(); break;
    case kSelectAll: selectAll(); break;
    default: break;
  }
  e->accept();
}

void CPasteEdit::dragEnterEvent(QDragEnterEvent* e) {
  if (!isReadOnly() && e->mimeData()->hasText()) e->acceptProposedAction();
  else e->ignore();
}

void CPasteEdit::dragMoveEvent(QDragMoveEvent* e) {
  if (!isReadOnly() && e->mimeData()->hasText()) e->acceptProposedAction();
  else e->ignore();
}

void CPasteEdit::dropEvent(QDropEvent* e) {
  if (isReadOnly() || !e->mimeData()->hasText()) {
    e->ignore();
    return;
  }
  deselect();
  setCursorPosition(cursorPositionAt(e->position().toPoint()));
  setFocus(Qt::MouseFocusReason);
  Pasted(e->mimeData()->text());
  // A copy: the text dragged here stays where it came from.
  e->setDropAction(Qt::CopyAction);
  e->accept();
}
