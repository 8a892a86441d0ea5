#include "vistrel/framework/EditLimit.h"

#include <QLineEdit>
#include <QVariant>

#include <algorithm>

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

int EditLimit(const QLineEdit* edit)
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
