#pragma once
// Dialog data exchange: DoDataExchange calls these for each member; UpdateData(false) writes the members
// to the controls, UpdateData(true) reads and validates them. The first field that fails shows the
// standard message ("Enter an integer.", "Enter a positive integer.", "Enter an integer between %1 and
// %2.", "Enter no more than %1 characters."), gets the focus (an edit's text selected) and the exchange
// stops: every later DDX_/DDV_ call of that pass does nothing, so code between them should test Failed().
// A box that is not in use (disabled or hidden, as a choice of its dialog leaves it) is neither read nor
// checked when saving: its member keeps what it holds. Check boxes, radio buttons and lists are read.
// A number field whose text is no number of its type fails at once, but its message waits for the range
// check that follows it (DDV_MinMaxInt, DDV_MinMaxUInt, DDV_Meaning on the same field), so that the
// refusal names the range wanted; without one it is the form's ("Enter an integer.") at the end.
#include <QString>
#include <cstdint>
#include <functional>

#include "vistrel/framework/core/ValueMeaning.h"

class CDialog;
class QWidget;

class CDataExchange {
 public:
  CDataExchange(CDialog* dlg, bool saveAndValidate) : m_pDlgWnd(dlg), m_bSaveAndValidate(saveAndValidate) {}
  CDialog* m_pDlgWnd;
  bool m_bSaveAndValidate;
  int m_idLastControl = 0;
  bool m_bEditLastControl = false;

  // Notes the control that a following DDV_ or Fail refers to; null when the dialog has no such id.
  QWidget* PrepareCtrl(int id);
  QWidget* PrepareEditCtrl(int id);
  // False while saving when the last prepared control is disabled or hidden in its dialog.
  bool LastControlInUse() const { return m_bLastInUse; }
  // A DDV_ that refuses the value puts the member back as its DDX_ found it: a refused value never stays
  // in a member, where a box later put out of use would keep it for Save.
  void SetUndo(std::function<void()> undo) { m_undo = std::move(undo); }
  void UndoLast();
  // Shows message (when not empty) and fails the exchange with the focus in the last prepared control.
  void Fail(const QString& message = {});
  bool Failed() const { return m_failed; }
  // The last prepared field holds no number of its type: the exchange stops here, and the message is the
  // range check's that follows, or this one (the form) when none does.
  void FailNumber(const QString& formMessage);
  // A waiting number failure is told with this range: true when there was one.
  bool TellNumberRange(const QString& rangeMessage);
  // A waiting number failure is told with its form: at the next exchange call, and at the pass's end.
  void TellWaiting();

 private:
  void Tell(const QString& message);

  bool m_failed = false;
  bool m_bLastInUse = true;
  std::function<void()> m_undo;
  QString m_numberForm;  // the message of a number failure waiting for its range check
};

// The exchange of a sub-page that its host shows for one choice only (an interface's settings): saving
// leaves a page the choice has hidden, and its members, alone, as it does a box out of use. Loading
// fills every page.
bool UpdatePageInUse(CDialog* page, bool saveAndValidate);

// "%d" / "%u" reading as the framework does: blanks around, an optional sign (signed only), decimal
// digits; false for anything else or a value beyond the type's range.
bool ParseDlgInteger(const QString& text, bool isSigned, long long& value);

void DDX_Text(CDataExchange* pDX, int id, QString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, unsigned& value);
void DDX_Text(CDataExchange* pDX, int id, long& value);
void DDX_Text(CDataExchange* pDX, int id, uint16_t& value);
void DDX_Text(CDataExchange* pDX, int id, uint8_t& value);
// Check box state BST_UNCHECKED / BST_CHECKED / BST_INDETERMINATE.
void DDX_Check(CDataExchange* pDX, int id, int& value);
void DDX_Check(CDataExchange* pDX, int id, bool& value);
// Index of the checked radio button in the group that starts at id (-1 none).
void DDX_Radio(CDataExchange* pDX, int id, int& value);
// Combo box selection index (-1 none).
void DDX_CBIndex(CDataExchange* pDX, int id, int& value);
// Combo box text: saving reads the edit field (or the selected item); loading selects the first item that
// begins with the text (case ignored), and an editable box shows the text itself when none does.
void DDX_CBString(CDataExchange* pDX, int id, QString& value);
// As DDX_CBString, loading matching the whole text only.
void DDX_CBStringExact(CDataExchange* pDX, int id, QString& value);
// List box selection index (-1 none) and text.
void DDX_LBIndex(CDataExchange* pDX, int id, int& value);
// Date/time picker, seconds since 1970.
void DDX_DateTimeCtrl(CDataExchange* pDX, int id, qint64& secs);
// IPv4 address control, host byte order. Saving refuses an address with some fields blank; all four
// blank is the address 0, which loading shows as an empty box.
void DDX_IPAddress(CDataExchange* pDX, int id, uint32_t& value);

// Range checks, applied to the control of the DDX_ call before them and only when saving.
void DDV_MinMaxInt(CDataExchange* pDX, long long value, long long minVal, long long maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, unsigned long long value, unsigned long long minVal, unsigned long long maxVal);
// Loading limits what the user can type to maxChars (a longer value loaded stays whole); saving refuses
// a longer text.
void DDV_MaxChars(CDataExchange* pDX, const QString& value, int maxChars);
// The check of a value's meaning, the row its section's reader takes it by: a range or choice as
// DDV_MinMaxInt with the row's bounds; a text as DDV_MaxChars with its limit.
void DDV_Meaning(CDataExchange* pDX, const ValueMeaning& m, long long value);
void DDV_Meaning(CDataExchange* pDX, const ValueMeaning& m, const QString& value);
