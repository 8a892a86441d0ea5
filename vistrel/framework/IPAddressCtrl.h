#pragma once
// CIPAddressCtrl: the address control. Four fields of 0 to 255, always shown whole with their dots, an
// empty field shown empty, so that what the box shows is the address read from it. Typing goes from field
// to field as the platform's control does: a dot, or a third digit, moves on to the next field (its number
// selected), a dot typed just after that move is taken by it, and Backspace at a field's start goes back
// into the field before. A field typed past 255 is told with its range and set to 255. A pasted address
// is taken whole, without the blanks and line ends around it; a pasted number goes into the field as typed.
// Every other key or paste is refused with a sound and changes nothing. A click into an empty box puts
// the caret in its first field. Undo (Ctrl+Z) takes back the user's edits one by one, a run of typing as
// one, as the text boxes do, and Redo brings them again; an address the program sets starts afresh.
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "vistrel/framework/PasteEdit.h"

class CIPAddressCtrl : public CPasteEdit {
  Q_OBJECT
 public:
  explicit CIPAddressCtrl(QWidget* parent = nullptr);
  // The number of non-blank fields (0 to 4); blank fields count as 0 in the address, which is in host
  // byte order (first field in the high byte).
  int GetAddress(uint32_t& address) const;
  void SetAddress(uint32_t address);
  void ClearAddress();
  bool IsBlank() const;
  // The first blank field (0 to 3), -1 when every field holds a number.
  int FirstBlankField() const;
  // The caret goes into a field, its number selected.
  void SelectField(int field);

  // An address as a person writes or copies one: four numbers 0 to 255 (up to three digits each, leading
  // zeros read as decimal) split by dots, blanks and line ends around it. False for anything else.
  static bool ParseAddress(QStringView text, uint32_t& address);
  // The address as the box shows it whole ("10.1.0.5").
  static QString AddressText(uint32_t address);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void Pasted(const QString& text) override;
  void CutSelection() override;
  void DeleteSelection() override;

 private:
  using Fields = std::array<QString, 4>;
  Fields Split() const;
  static QString Join(const Fields& f);
  // Shows the fields, the caret in field at offset (the field's number selected when selectField).
  void Show(const Fields& f, int field, int offset, bool selectField = false);
  // The field and offset of a position of the text.
  static int FieldAt(const Fields& f, int pos, int& offset);
  static int FieldStart(const Fields& f, int field);
  // Takes the selection out of the fields (the dots stay); the caret's field and offset after it.
  bool RemoveSelection(Fields& f, int& field, int& offset) const;
  // The field and offset of the caret, the selection taken out first.
  void Caret(Fields& f, int& field, int& offset) const;
  // A key or a paste, once Edit keeps what it changes.
  void Key(QKeyEvent* e);
  void Paste(const QString& text);
  void TypeChar(QChar c);
  void TypeDigit(QChar c);
  void TypeDot();
  // Backspace (backward) or Delete: the selection, else the digit before or after the caret.
  void Erase(bool backward);
  // Leading zeros go ("010" shows as the 10 it is read as).
  static void Tidy(QString& field);

  // Runs an edit of the user's; the box as it stood before is kept for Undo when the text changed. Typing
  // that follows typing joins its run: one Undo takes the run back.
  void Edit(const std::function<void()>& edit, bool typing = false);
  // Whether a key types characters (rather than moving, erasing or being a shortcut).
  static bool TypesText(const QKeyEvent* e);
  void Undo() { StepBack(m_undo, m_redo); }
  void Redo() { StepBack(m_redo, m_undo); }
  void ForgetEdits();

  // A dot typed now is the one that closes the field just filled, and is taken without moving again.
  bool m_dotCloses = false;
  struct Shown {
    QString text;
    int caret = 0;
  };
  std::vector<Shown> m_undo, m_redo;
  // The box as the last of from shows it, what it showed going onto to.
  void StepBack(std::vector<Shown>& from, std::vector<Shown>& to);
  int m_editDepth = 0;  // an edit inside another (a paste by its key) is the outer one's
  bool m_typingRun = false;  // the last step kept for Undo is a run of typing that goes on
};
