#include "vistrel/common/CHexEdit.h"

#include <QKeyEvent>

#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/EditLimit.h"

CHexEdit::CHexEdit(QWidget* parent) : CTextEdit(parent) {}

CHexEdit* CHexEdit::Attach(CDialog& dlg, int id)
{
    auto* old = qobject_cast<QLineEdit*>(dlg.GetDlgItem(id));
    if (!old)
        return nullptr;
    auto* edit = new CHexEdit;
    SetEditLimit(edit, EditLimit(old));
    SetEditText(edit, old->text());
    return static_cast<CHexEdit*>(dlg.SubclassDlgItem(id, edit));
}

bool CHexEdit::IsAccepted(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F') || u == 8;
}

void CHexEdit::keyPressEvent(QKeyEvent* e)
{
    if (e == QKeySequence::Undo || e == QKeySequence::Redo || e == QKeySequence::SelectAll) {
        CTextEdit::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    // Not characters for the edit: the dialog's keys and the caret keys keep working.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Delete:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
        CTextEdit::keyPressEvent(e);
        return;
    case Qt::Key_Backspace:
        if (!(e->modifiers() & Qt::ControlModifier)) {
            CTextEdit::keyPressEvent(e);
            return;
        }
        break;
    default:
        break;
    }
    // With Ctrl a letter key is a control character (copy, cut, paste...), which is dropped.
    const bool control = (e->modifiers() & Qt::ControlModifier) || e->text().isEmpty();
    if (!control && e->text().size() == 1 && IsAccepted(e->text().at(0))) {
        CTextEdit::keyPressEvent(e);
        return;
    }
    e->accept();
}
