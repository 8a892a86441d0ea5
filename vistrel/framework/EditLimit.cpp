#include "vistrel/framework/EditLimit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTextCursor>
#include <QVariant>

#include <algorithm>
#include <functional>

#include "vistrel/framework/core/ValueMeaning.h"

namespace {

const char* const kLimitProperty = "vistrelEditLimit";
const char* const kHookedProperty = "vistrelEditLimitHooked";
// QLineEdit's own default: no limit.
constexpr int kNoLimit = 32767;

// Sets the control's typing limit without moving the caret (QLineEdit resets it on every change).
void SetMaxLengthKeepCaret(QLineEdit* edit, int n)
{
    if (edit->maxLength() == n)
        return;
    const int caret = edit->cursorPosition();
    edit->setMaxLength(n);
    edit->setCursorPosition(caret);
}

// Back to the limit itself once the text fits it again.
void FollowText(QLineEdit* edit)
{
    const int limit = EditLimit(edit);
    if (limit > 0 && edit->text().size() <= limit)
        SetMaxLengthKeepCaret(edit, limit);
}

// The text a key types, as the edit controls take one: empty for a key that types nothing (a shortcut,
// a control character).
QString TypedText(const QKeyEvent* e)
{
    const QString t = e->text();
    if (t.isEmpty())
        return {};
    const QChar c = t.front();
    if (c.category() == QChar::Other_Format)
        return t;
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier))
        return {};
    if (c.isPrint() || c.category() == QChar::Other_PrivateUse ||
        (c.isHighSurrogate() && t.size() > 1 && t[1].isLowSurrogate()))
        return t;
    return {};
}

// An input method's commit held to the n characters a box takes: handle gets the event itself when it
// all fits, else one committing the first n, and what is held back is refused with a sound.
void HoldCommit(QInputMethodEvent* e, qsizetype n, const std::function<void(QInputMethodEvent*)>& handle)
{
    const QString commit = e->commitString();
    if (n == commit.size()) {
        handle(e);
        return;
    }
    QInputMethodEvent held(e->preeditString(), e->attributes());
    held.setCommitString(commit.left(n), e->replacementStart(), e->replacementLength());
    handle(&held);
    CPasteEdit::Refuse();
    e->accept();
}

}  // namespace

void SetEditLimit(QLineEdit* edit, int maxChars)
{
    if (!edit)
        return;
    edit->setProperty(kLimitProperty, std::max(maxChars, 0));
    if (!edit->property(kHookedProperty).toBool()) {
        edit->setProperty(kHookedProperty, true);
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { FollowText(edit); });
    }
    const int limit = maxChars > 0 ? maxChars : kNoLimit;
    SetMaxLengthKeepCaret(edit, std::max(limit, int(edit->text().size())));
}

void SetEditLimit(QPlainTextEdit* edit, int maxChars)
{
    if (edit)
        edit->setProperty(kLimitProperty, std::max(maxChars, 0));
}

int EditLimit(const QWidget* edit)
{
    return edit ? edit->property(kLimitProperty).toInt() : 0;
}

void SetEditText(QLineEdit* edit, const QString& text)
{
    if (!edit)
        return;
    if (edit->maxLength() < text.size())
        edit->setMaxLength(int(text.size()));
    edit->setText(text);
}

bool HoldsHiddenChars(QStringView text, bool multiLine)
{
    return std::any_of(text.cbegin(), text.cend(), [multiLine](QChar c) {
        if (multiLine && (c == u'\n' || c == u'\r' || c == u'\t'))
            return false;
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

bool TakesPastedText(QString& text, bool multiLine)
{
    if (!multiLine) {
        if (text.endsWith(u'\n'))
            text.chop(text.endsWith(QStringLiteral("\r\n")) ? 2 : 1);
        else if (text.endsWith(u'\r'))
            text.chop(1);
    }
    return !HoldsHiddenChars(text, multiLine);
}

qsizetype LimitedInsertLength(QStringView inserted, qsizetype current, qsizetype selected, int limit)
{
    if (limit <= 0)
        return inserted.size();
    // A longer text the program set may be edited, but not lengthened.
    const qsizetype room = std::max<qsizetype>(limit, current) - (current - selected);
    return TextCutLength(inserted, std::max<qsizetype>(room, 0));
}

// ------------------------------------------------------------------------------------------- CTextEdit

namespace {

// A key that types more than the box's limit leaves: what fits goes in, the rest is refused with a
// sound. False where the key goes on to the box as it is.
template <class Insert>
bool TypedPastLimit(QKeyEvent* e, const QString& typed, qsizetype insertable, Insert insert)
{
    if (insertable == typed.size())
        return false;
    if (insertable > 0)
        insert(typed.left(insertable));
    CPasteEdit::Refuse();
    e->accept();
    return true;
}

}  // namespace

qsizetype CTextEdit::Insertable(QStringView text) const
{
    return LimitedInsertLength(text, this->text().size(), selectionLength(), EditLimit(this));
}

void CTextEdit::keyPressEvent(QKeyEvent* e)
{
    const QString typed = isReadOnly() ? QString() : TypedText(e);
    if (!TypedPastLimit(e, typed, Insertable(typed), [this](const QString& fits) { insert(fits); }))
        CPasteEdit::keyPressEvent(e);
}

void CTextEdit::inputMethodEvent(QInputMethodEvent* e)
{
    const QString& commit = e->commitString();
    HoldCommit(e, isReadOnly() ? commit.size() : HoldsHiddenChars(commit, false) ? 0 : Insertable(commit),
               [this](QInputMethodEvent* held) { CPasteEdit::inputMethodEvent(held); });
}

void CTextEdit::Pasted(const QString& pasted)
{
    QString text = pasted;
    if (!TakesPastedText(text, false)) {
        Refuse();
        return;
    }
    const qsizetype n = Insertable(text);
    // A paste of nothing over a selection still takes the selection away, as the edit's own paste does.
    if (n > 0 || hasSelectedText())
        insert(text.left(n));
    if (n < text.size())
        Refuse();
}

// -------------------------------------------------------------------------------------------- CTextBox

qsizetype CTextBox::Insertable(QStringView text) const
{
    return LimitedInsertLength(text, toPlainText().size(), textCursor().selectedText().size(), EditLimit(this));
}

void CTextBox::InsertAtCaret(const QString& text)
{
    QTextCursor caret = textCursor();
    caret.insertText(text);
    setTextCursor(caret);
    ensureCursorVisible();
}

void CTextBox::keyPressEvent(QKeyEvent* e)
{
    QString typed;
    if (!isReadOnly()) {
        const bool lineEnd = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        typed = lineEnd && !(e->modifiers() & Qt::ControlModifier) ? QStringLiteral("\n") : TypedText(e);
    }
    if (!TypedPastLimit(e, typed, Insertable(typed), [this](const QString& fits) { InsertAtCaret(fits); }))
        QPlainTextEdit::keyPressEvent(e);
}

void CTextBox::inputMethodEvent(QInputMethodEvent* e)
{
    const QString& commit = e->commitString();
    HoldCommit(e, isReadOnly() ? commit.size() : HoldsHiddenChars(commit, true) ? 0 : Insertable(commit),
               [this](QInputMethodEvent* held) { QPlainTextEdit::inputMethodEvent(held); });
}

void CTextBox::insertFromMimeData(const QMimeData* source)
{
    QString text = source && source->hasText() ? source->text() : QString();
    if (!isReadOnly() && !TakesPastedText(text, true)) {
        CPasteEdit::Refuse();
        return;
    }
    const qsizetype n = isReadOnly() ? text.size() : Insertable(text);
    if (n == text.size()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    InsertAtCaret(text.left(n));
    CPasteEdit::Refuse();
}
