#pragma once
// An edit that takes only hexadecimal digits and backspace from the keyboard; every other character,
// the control characters of the copy, cut and paste shortcuts among them, is dropped, except Undo, Redo
// and Select All, which every box that takes typing has. Text set by the owner or pasted from the context
// menu is not filtered, but held to the box's limit and to one line as every one-line box is.
#include "vistrel/framework/EditLimit.h"

class CDialog;
class QKeyEvent;

class CHexEdit : public CTextEdit
{
    Q_OBJECT
public:
    explicit CHexEdit(QWidget* parent = nullptr);

    // Puts a hex edit in the place of an edit control of a dialog; null when there is none.
    static CHexEdit* Attach(CDialog& dlg, int id);
    // Whether a character typed is taken: "0123456789AaBbCcDdEeFf" and backspace (8).
    static bool IsAccepted(QChar c);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
