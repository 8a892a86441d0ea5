#pragma once
// An edit's length limit as the platform's edit control has it: it holds what the user types or pastes,
// never text the program sets. A longer value set by the program stays whole (the typing limit follows
// it until the text is back within the limit), so that the save's range check can refuse it instead of
// the control cutting it without a word. QLineEdit::setMaxLength alone would cut it.
#include <QString>

class QLineEdit;

// Limits typing to maxChars (0: no limit of ours).
void SetEditLimit(QLineEdit* edit, int maxChars);
// The limit given by SetEditLimit, 0 when none.
int EditLimit(const QLineEdit* edit);
// Sets the text whole, whatever the limit.
void SetEditText(QLineEdit* edit, const QString& text);
