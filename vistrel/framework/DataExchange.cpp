#include "vistrel/framework/DataExchange.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <limits>
#include <utility>

#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/EditLimit.h"
#include "vistrel/framework/UiService.h"

namespace {
const char kNotInt[] = "Enter an integer.";
const char kNotUInt[] = "Enter a positive integer.";
const char kRange[] = "Enter an integer between %1 and %2.";
const char kMaxChars[] = "Enter no more than %1 characters.";
// An address with a blank field would be saved with a 0 there that the box does not show.
const char kPartAddress[] = "Enter a number from 0 to 255 in each of the four fields of the address, or empty all four.";

// Each exchange call does nothing once the pass failed; a number failure not followed by its range check
// is told with its form before anything else happens.
bool Skip(CDataExchange* pDX) {
  pDX->TellWaiting();
  return pDX->Failed();
}

// What is typed in a box out of use is not in force: saving leaves it, and its member, alone.
bool Unused(CDataExchange* pDX) { return pDX->m_bSaveAndValidate && !pDX->LastControlInUse(); }
// A range or length check that fails: the member goes back to what it held before its box was read.
void Refuse(CDataExchange* pDX, const QString& message) {
  pDX->UndoLast();
  pDX->Fail(message);
}

template <class T>
void TextNumber(CDataExchange* pDX, int id, T& value) {
  if (Skip(pDX) || !pDX->PrepareEditCtrl(id) || Unused(pDX)) return;
  constexpr bool isSigned = std::numeric_limits<T>::is_signed;
  if (!pDX->m_bSaveAndValidate) {
    pDX->m_pDlgWnd->SetDlgItemText(id, QString::number(value));
    return;
  }
  long long v = 0;
  if (!ParseDlgInteger(pDX->m_pDlgWnd->GetDlgItemText(id), isSigned, v) ||
      v < static_cast<long long>(std::numeric_limits<T>::min()) ||
      (v > 0 && static_cast<unsigned long long>(v) > static_cast<unsigned long long>(std::numeric_limits<T>::max()))) {
    pDX->FailNumber(QString::fromLatin1(isSigned ? kNotInt : kNotUInt));
    return;
  }
  pDX->SetUndo([&value, old = value] { value = old; });
  value = static_cast<T>(v);
}
}  // namespace

QWidget* CDataExchange::PrepareCtrl(int id) {
  QWidget* w = m_pDlgWnd->GetDlgItem(id);
  m_idLastControl = id;
  m_bEditLastControl = false;
  m_undo = nullptr;
  // Disabled or hidden by the dialog itself: a page that is not in front still has its boxes in use.
  m_bLastInUse = !m_bSaveAndValidate || !w || (w->isEnabledTo(m_pDlgWnd) && w->isVisibleTo(m_pDlgWnd));
  return w;
}

QWidget* CDataExchange::PrepareEditCtrl(int id) {
  QWidget* w = PrepareCtrl(id);
  m_bEditLastControl = true;
  return w;
}

void CDataExchange::UndoLast() {
  if (m_undo) m_undo();
  m_undo = nullptr;
}

void CDataExchange::Fail(const QString& message) {
  if (m_failed) return;
  m_failed = true;
  Tell(message);
}

void CDataExchange::FailNumber(const QString& formMessage) {
  if (m_failed) return;
  m_failed = true;
  m_numberForm = formMessage;
}

bool CDataExchange::TellNumberRange(const QString& rangeMessage) {
  if (m_numberForm.isEmpty()) return false;
  m_numberForm.clear();
  Tell(rangeMessage);
  return true;
}

void CDataExchange::TellWaiting() {
  if (m_numberForm.isEmpty()) return;
  Tell(std::exchange(m_numberForm, QString()));
}

void CDataExchange::Tell(const QString& message) {
  // The box the message is about is in sight when it is read, wherever its page is.
  QWidget* ctrl = m_idLastControl ? m_pDlgWnd->GetDlgItem(m_idLastControl) : nullptr;
  RevealControl(ctrl ? ctrl : m_pDlgWnd);
  if (!message.isEmpty()) UiService().MessageBox(m_pDlgWnd, message, AppTitle(), MB_ICONEXCLAMATION);
  if (m_idLastControl) m_pDlgWnd->GotoDlgCtrl(m_idLastControl);  // an edit also gets its text selected
}

bool UpdatePageInUse(CDialog* page, bool saveAndValidate) {
  if (saveAndValidate && page->isHidden()) return true;
  return page->UpdateData(saveAndValidate);
}

bool ParseDlgInteger(const QString& text, bool isSigned, long long& value) {
  QString s = text.trimmed();
  if (s.isEmpty()) return false;
  bool ok = false;
  if (isSigned) {
    value = s.toLongLong(&ok, 10);
    return ok && value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
  }
  if (s.startsWith(u'-')) return false;
  unsigned long long u = s.toULongLong(&ok, 10);
  if (!ok || u > std::numeric_limits<uint32_t>::max()) return false;
  value = static_cast<long long>(u);
  return true;
}

void DDX_Text(CDataExchange* pDX, int id, QString& value) {
  if (Skip(pDX) || !pDX->PrepareEditCtrl(id) || Unused(pDX)) return;
  if (!pDX->m_bSaveAndValidate) {
    pDX->m_pDlgWnd->SetDlgItemText(id, value);
    return;
  }
  pDX->SetUndo([&value, old = value] { value = old; });
  value = pDX->m_pDlgWnd->GetDlgItemText(id);
}

void DDX_Text(CDataExchange* pDX, int id, int& value) { TextNumber(pDX, id, value); }
void DDX_Text(CDataExchange* pDX, int id, unsigned& value) { TextNumber(pDX, id, value); }
// The signed reading keeps a long within the int's range.
void DDX_Text(CDataExchange* pDX, int id, long& value) { TextNumber(pDX, id, value); }
void DDX_Text(CDataExchange* pDX, int id, uint16_t& value) { TextNumber(pDX, id, value); }
void DDX_Text(CDataExchange* pDX, int id, uint8_t& value) { TextNumber(pDX, id, value); }

void DDX_Check(CDataExchange* pDX, int id, int& value) {
  if (Skip(pDX) || !pDX->PrepareCtrl(id)) return;
  if (pDX->m_bSaveAndValidate) value = pDX->m_pDlgWnd->IsDlgButtonChecked(id);
  else pDX->m_pDlgWnd->CheckDlgButton(id, value);
}

void DDX_Check(CDataExchange* pDX, int id, bool& value) {
  int v = value ? BST_CHECKED : BST_UNCHECKED;
  DDX_Check(pDX, id, v);
  value = v == BST_CHECKED;
}

void DDX_Radio(CDataExchange* pDX, int id, int& value) {
  if (Skip(pDX) || !pDX->PrepareCtrl(id)) return;
  const std::vector<int> group = pDX->m_pDlgWnd->RadioGroup(id);
  if (pDX->m_bSaveAndValidate) {
    value = -1;
    for (size_t i = 0; i < group.size(); ++i)
      if (pDX->m_pDlgWnd->IsDlgButtonChecked(group[i])) { value = int(i); break; }
  } else {
    for (size_t i = 0; i < group.size(); ++i)
      pDX->m_pDlgWnd->CheckDlgButton(group[i], int(i) == value ? BST_CHECKED : BST_UNCHECKED);
  }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& value) {
  if (Skip(pDX)) return;
  auto* c = dynamic_cast<CComboBox*>(pDX->PrepareCtrl(id));
  if (!c) return;
  if (pDX->m_bSaveAndValidate) value = c->GetCurSel();
  else c->SetCurSel(value);
}

namespace {
void CBString(CDataExchange* pDX, int id, QString& value, bool exact) {
  if (Skip(pDX)) return;
  auto* c = dynamic_cast<CComboBox*>(pDX->PrepareCtrl(id));
  if (!c) return;
  if (pDX->m_bSaveAndValidate) {
    value = c->GetWindowText();
    return;
  }
  int i = exact ? c->FindStringExact(-1, value) : c->FindString(-1, value);
  if (i >= 0) {
    c->SetCurSel(i);
    if (c->isEditable() && !exact) c->setEditText(c->GetLBText(i));
  } else if (c->isEditable()) {
    c->setCurrentIndex(-1);
    c->setEditText(value);
  }  // a drop list keeps its selection, as the platform's string selection does
}
}  // namespace

void DDX_CBString(CDataExchange* pDX, int id, QString& value) { CBString(pDX, id, value, false); }
void DDX_CBStringExact(CDataExchange* pDX, int id, QString& value) { CBString(pDX, id, value, true); }

void DDX_LBIndex(CDataExchange* pDX, int id, int& value) {
  if (Skip(pDX)) return;
  auto* l = dynamic_cast<CListBox*>(pDX->PrepareCtrl(id));
  if (!l) return;
  if (pDX->m_bSaveAndValidate) value = l->GetCurSel();
  else l->SetCurSel(value);
}

void DDX_DateTimeCtrl(CDataExchange* pDX, int id, qint64& secs) {
  if (Skip(pDX)) return;
  auto* dt = dynamic_cast<CDateTimeCtrl*>(pDX->PrepareCtrl(id));
  if (!dt) return;
  if (pDX->m_bSaveAndValidate) secs = dt->GetTime();
  else dt->SetTime(secs);
}

void DDX_IPAddress(CDataExchange* pDX, int id, uint32_t& value) {
  if (Skip(pDX)) return;
  auto* ip = dynamic_cast<CIPAddressCtrl*>(pDX->PrepareCtrl(id));
  if (!ip || Unused(pDX)) return;
  if (!pDX->m_bSaveAndValidate) {
    // 0 is no address: the box shows it empty, as the user empties it.
    if (value == 0) ip->ClearAddress();
    else ip->SetAddress(value);
    return;
  }
  uint32_t address = 0;
  const int filled = ip->GetAddress(address);
  if (filled != 0 && filled != 4) {
    const int blank = ip->FirstBlankField();
    pDX->Fail(QString::fromLatin1(kPartAddress));
    ip->SelectField(blank);
    return;
  }
  // "010" is shown as the 10 it is read as.
  if (filled == 4 && ip->text() != CIPAddressCtrl::AddressText(address)) ip->SetAddress(address);
  value = address;
}

namespace {
// A range check: a number failure of its field waiting is told with the range; a value outside it fails.
template <class T>
void MinMax(CDataExchange* pDX, T value, T minVal, T maxVal) {
  const QString range = QString::fromLatin1(kRange).arg(minVal).arg(maxVal);
  if (pDX->TellNumberRange(range) || Skip(pDX) || !pDX->m_bSaveAndValidate || Unused(pDX)) return;
  if (value < minVal || value > maxVal) Refuse(pDX, range);
}
}  // namespace

void DDV_MinMaxInt(CDataExchange* pDX, long long value, long long minVal, long long maxVal) {
  MinMax(pDX, value, minVal, maxVal);
}

void DDV_MinMaxUInt(CDataExchange* pDX, unsigned long long value, unsigned long long minVal, unsigned long long maxVal) {
  MinMax(pDX, value, minVal, maxVal);
}

void DDV_MaxChars(CDataExchange* pDX, const QString& value, int maxChars) {
  if (Skip(pDX)) return;
  if (!pDX->m_bSaveAndValidate) {
    QWidget* box = pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl);
    if (auto* e = dynamic_cast<QLineEdit*>(box)) SetEditLimit(e, maxChars);
    else if (auto* p = dynamic_cast<QPlainTextEdit*>(box)) SetEditLimit(p, maxChars);
    return;
  }
  if (Unused(pDX)) return;
  if (value.size() > maxChars) Refuse(pDX, QString::fromLatin1(kMaxChars).arg(maxChars));
}

void DDV_Meaning(CDataExchange* pDX, const ValueMeaning& m, long long value) {
  const QString range = QString::fromLatin1(kRange).arg(ValueLowest(m)).arg(ValueHighest(m));
  if (pDX->TellNumberRange(range) || Skip(pDX) || !pDX->m_bSaveAndValidate || Unused(pDX)) return;
  // A listed or bit value inside the bounds but not one of the meaning's fails with the bounds too.
  if (!ValueHolds(m, value)) Refuse(pDX, range);
}

void DDV_Meaning(CDataExchange* pDX, const ValueMeaning& m, const QString& value) {
  DDV_MaxChars(pDX, value, int(m.hi));
}
