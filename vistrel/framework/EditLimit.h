#pragma once
// An edit's length limit as the platform's edit control has it: it holds what the user types or pastes,
// never text the program sets. A longer value set by the program stays whole (the typing limit follows
// it until the text is back within the limit), so that the save's range check can refuse it instead of
// the control cutting it without a word. QLineEdit::setMaxLength alone would cut it, and would cut a
// typed or pasted text inside a character (half a surrogate pair, a letter without its accent).
#include <QPlainTextEdit>
#include <QString>
#include <QStringView>

#include "vistrel/framework/PasteEdit.h"

class QInputMethodEvent;
class QKeyEvent;
class QMimeData;
class QWidget;

// Limits typing to maxChars UTF-16 units (0: no limit of ours).
void SetEditLimit(QLineEdit* edit, int maxChars);
void SetEditLimit(QPlainTextEdit* edit, int maxChars);
// The limit given by SetEditLimit, 0 when none.
int EditLimit(const QWidget* edit);
// Sets the text whole, whatever the limit.
void SetEditText(QLineEdit* edit, const QString& text);

// How much of a text put in, in place of selected units of a box holding current units, a limit keeps:
// whole characters as the document's own cut (TextCutLength) keeps them, never more than the limit leaves
// (nor, for a longer text the program set, more than the box holds now). All of it without a limit.
qsizetype LimitedInsertLength(QStringView inserted, qsizetype current, qsizetype selected, int limit);

// Whether a text holds a character a box would not show as itself: a control character or a line or
// paragraph separator; a multi-line box shows line ends and tabs.
bool HoldsHiddenChars(QStringView text, bool multiLine);
// Whether a box takes a text pasted or dropped in whole: not when it holds such a character, once a
// one-line box has dropped the line end of a copied line.
bool TakesPastedText(QString& text, bool multiLine);

// The one-line edit box of the templates. What is typed, committed by an input method, pasted or dropped
// is held to the box's limit between whole characters; what the box cannot take is refused with a sound,
// and a text holding a line break, a tab or another control character is refused whole: the box would
// show it as a blank, and Save would write what the box does not show. Undo takes back the user's edits.
class CTextEdit : public CPasteEdit {
  Q_OBJECT
 public:
  explicit CTextEdit(QWidget* parent = nullptr) : CPasteEdit(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void Pasted(const QString& text) override;

 private:
  qsizetype Insertable(QStringView text) const;
};

// The multi-line edit box of the templates, held to its limit the same way.
class CTextBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit CTextBox(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  qsizetype Insertable(QStringView text) const;
  void InsertAtCaret(const QString& text);
};
