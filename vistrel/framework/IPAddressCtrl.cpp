#include "vistrel/framework/IPAddressCtrl.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>
#include <algorithm>

#include "vistrel/framework/EditLimit.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/ValueMeaning.h"

namespace {

constexpr int kFieldDigits = 3;
constexpr int kFieldMax = 255;
// The platform control's own words for a field typed past its range.
const char kFieldRange[] = "%1 is not a valid entry. Please specify a value between 0 and %2.";

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Three dots and four fields of up to three digits, each at most 255: the only texts the box holds. Every
// edit of the box's own keeps to it; an edit that would not (a word deleted by Ctrl+Backspace) is undone
// by the line edit and told as a refused key.
class CAddressShape : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    int dots = 0, digits = 0, value = 0;
    for (QChar c : std::as_const(input)) {
      if (c == u'.') {
        if (++dots > 3) return Invalid;
        digits = value = 0;
        continue;
      }
      if (!IsAsciiDigit(c)) return Invalid;
      value = value * 10 + (c.unicode() - u'0');
      if (++digits > kFieldDigits || value > kFieldMax) return Invalid;
    }
    return dots == 3 ? Acceptable : Invalid;
  }
};

}  // namespace

CIPAddressCtrl::CIPAddressCtrl(QWidget* parent) : CPasteEdit(parent) {
  setValidator(new CAddressShape(this));
  ClearAddress();
}

bool CIPAddressCtrl::ParseAddress(QStringView text, uint32_t& address) {
  // The documents' reader: a box takes exactly what a document holds.
  return ParseIpv4Address(text, address);
}

CIPAddressCtrl::Fields CIPAddressCtrl::Split() const {
  // A text the program set in another form reads as the fields it has, each cut to its digits.
  Fields f;
  int field = 0;
  for (QChar c : text()) {
    if (c == u'.') {
      if (++field > 3) break;
    } else if (IsAsciiDigit(c) && f[size_t(field)].size() < kFieldDigits) {
      f[size_t(field)] += c;
    }
  }
  for (QString& s : f)
    if (s.toInt() > kFieldMax) s = QString::number(kFieldMax);
  return f;
}

int CIPAddressCtrl::GetAddress(uint32_t& address) const {
  const Fields f = Split();
  address = 0;
  int filled = 0;
  for (const QString& s : f) {
    if (!s.isEmpty()) ++filled;
    address = (address << 8) | uint32_t(s.toUInt());
  }
  return filled;
}

QString CIPAddressCtrl::AddressText(uint32_t a) {
  return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

void CIPAddressCtrl::SetAddress(uint32_t a) {
  m_dotCloses = false;
  ForgetEdits();
  setText(AddressText(a));
}

void CIPAddressCtrl::ClearAddress() {
  m_dotCloses = false;
  ForgetEdits();
  setText(QStringLiteral("..."));
  home(false);
}

void CIPAddressCtrl::ForgetEdits() {
  m_undo.clear();
  m_redo.clear();
  m_typingRun = false;
}

void CIPAddressCtrl::Edit(const std::function<void()>& edit, bool typing) {
  if (m_editDepth > 0) {
    edit();
    return;
  }
  const Shown before{text(), cursorPosition()};
  ++m_editDepth;
  edit();
  --m_editDepth;
  const bool joins = typing && m_typingRun;
  const bool changed = text() != before.text;
  // A refused key within a run leaves it open; one before any change opens none.
  m_typingRun = typing && (joins || changed);
  if (!changed) return;
  if (!joins) m_undo.push_back(before);
  m_redo.clear();
}

void CIPAddressCtrl::StepBack(std::vector<Shown>& from, std::vector<Shown>& to) {
  if (from.empty()) return;
  to.push_back({text(), cursorPosition()});
  m_typingRun = false;
  const Shown s = from.back();
  from.pop_back();
  m_dotCloses = false;
  setText(s.text);
  setCursorPosition(s.caret);
}

bool CIPAddressCtrl::IsBlank() const {
  uint32_t a;
  return GetAddress(a) == 0;
}

int CIPAddressCtrl::FirstBlankField() const {
  const Fields f = Split();
  for (int i = 0; i < 4; ++i)
    if (f[size_t(i)].isEmpty()) return i;
  return -1;
}

void CIPAddressCtrl::SelectField(int field) {
  const Fields f = Split();
  field = std::clamp(field, 0, 3);
  Show(f, field, 0, true);
}

int CIPAddressCtrl::FieldStart(const Fields& f, int field) {
  int start = 0;
  for (int i = 0; i < field; ++i) start += int(f[size_t(i)].size()) + 1;
  return start;
}

int CIPAddressCtrl::FieldAt(const Fields& f, int pos, int& offset) {
  int start = 0;
  for (int i = 0; i < 3; ++i) {
    const int end = start + int(f[size_t(i)].size());
    if (pos <= end) {
      offset = std::max(pos - start, 0);
      return i;
    }
    start = end + 1;
  }
  offset = std::clamp(pos - start, 0, int(f[3].size()));
  return 3;
}

QString CIPAddressCtrl::Join(const Fields& f) { return f[0] + u'.' + f[1] + u'.' + f[2] + u'.' + f[3]; }

void CIPAddressCtrl::Show(const Fields& f, int field, int offset, bool selectField) {
  const QString shown = Join(f);
  if (shown != text()) setText(shown);
  const int start = FieldStart(f, field);
  if (selectField && !f[size_t(field)].isEmpty())
    setSelection(start, int(f[size_t(field)].size()));
  else
    setCursorPosition(start + std::min(offset, int(f[size_t(field)].size())));
}

bool CIPAddressCtrl::RemoveSelection(Fields& f, int& field, int& offset) const {
  if (!hasSelectedText()) return false;
  const int from = selectionStart();
  const int to = from + int(selectedText().size());
  field = FieldAt(f, from, offset);
  int start = 0;
  for (QString& s : f) {
    const int end = start + int(s.size());
    const int a = std::max(from, start), b = std::min(to, end);
    if (a < b) s.remove(a - start, b - a);
    start = end + 1;
  }
  return true;
}

void CIPAddressCtrl::Caret(Fields& f, int& field, int& offset) const {
  if (!RemoveSelection(f, field, offset)) field = FieldAt(f, cursorPosition(), offset);
}

void CIPAddressCtrl::Tidy(QString& field) {
  if (field.size() > 1) field = QString::number(field.toInt());
}

void CIPAddressCtrl::TypeChar(QChar c) {
  if (IsAsciiDigit(c)) TypeDigit(c);
  else if (c == u'.') TypeDot();
  else Refuse();
}

void CIPAddressCtrl::TypeDigit(QChar c) {
  Fields f = Split();
  int field = 0, offset = 0;
  Caret(f, field, offset);
  m_dotCloses = false;
  QString& s = f[size_t(field)];
  if (s.size() >= kFieldDigits) {
    // Behind a full field a digit starts the next one, as it would have after the move.
    if (offset < kFieldDigits || field == 3 || !f[size_t(field) + 1].isEmpty()) {
      Refuse();
      return;
    }
    Tidy(s);
    ++field;
    offset = 0;
  }
  QString& t = f[size_t(field)];
  t.insert(offset++, c);
  if (t.toInt() > kFieldMax) {
    const QString typed = t;
    t = QString::number(kFieldMax);
    Show(f, field, 0, true);
    UiService().MessageBox(window(), QString::fromLatin1(kFieldRange).arg(typed).arg(kFieldMax), AppTitle(),
                           MB_ICONEXCLAMATION);
    return;
  }
  if (t.size() == kFieldDigits && offset == kFieldDigits) {
    // A full field shows the number it is read as, and the next one is typed into.
    Tidy(t);
    if (field == 3) {
      Show(f, field, kFieldDigits);
      return;
    }
    m_dotCloses = true;
    Show(f, field + 1, 0, true);
    return;
  }
  Show(f, field, offset);
}

void CIPAddressCtrl::TypeDot() {
  Fields f = Split();
  int offset = 0;
  const int field = FieldAt(f, hasSelectedText() ? selectionStart() : cursorPosition(), offset);
  if (m_dotCloses) {
    m_dotCloses = false;
    return;
  }
  if (field == 3) {
    Refuse();
    return;
  }
  Tidy(f[size_t(field)]);
  Show(f, field + 1, 0, true);
}

void CIPAddressCtrl::Erase(bool backward) {
  Fields f = Split();
  int field = 0, offset = 0;
  m_dotCloses = false;
  if (RemoveSelection(f, field, offset)) {
    Show(f, field, offset);
    return;
  }
  field = FieldAt(f, cursorPosition(), offset);
  if (!backward) {
    if (offset < f[size_t(field)].size()) f[size_t(field)].remove(offset, 1);
  } else {
    if (offset == 0) {
      if (field == 0) return;
      // Back over the dot into the field before, as if there were none.
      --field;
      offset = int(f[size_t(field)].size());
    }
    if (offset > 0) f[size_t(field)].remove(--offset, 1);
  }
  Show(f, field, offset);
}

void CIPAddressCtrl::CutSelection() {
  if (!hasSelectedText()) return;
  QGuiApplication::clipboard()->setText(selectedText());
  Edit([this] { Erase(false); });
}

void CIPAddressCtrl::DeleteSelection() {
  if (hasSelectedText()) Edit([this] { Erase(false); });
}

void CIPAddressCtrl::Pasted(const QString& text) {
  Edit([this, &text] { Paste(text); });
}

void CIPAddressCtrl::Paste(const QString& text) {
  // An empty box takes a number into its first field, wherever it was clicked or dropped on.
  if (IsBlank()) home(false);
  uint32_t a = 0;
  if (ParseAddress(text, a)) {
    m_dotCloses = false;
    setText(AddressText(a));
    end(false);
    return;
  }
  // A number alone goes into the field as if typed; so does its move on to the next.
  const QString digits = text.trimmed();
  bool number = !digits.isEmpty() && digits.size() <= kFieldDigits;
  for (QChar c : digits) number = number && IsAsciiDigit(c);
  if (!number) {
    Refuse();
    return;
  }
  for (QChar c : digits) TypeDigit(c);
}

void CIPAddressCtrl::keyPressEvent(QKeyEvent* e) {
  if (isReadOnly()) {
    CPasteEdit::keyPressEvent(e);
    return;
  }
  // QLineEdit's own undo would bring back texts of another field layout: ours keeps whole addresses.
  if (e == QKeySequence::Undo || e == QKeySequence::Redo) {
    if (e == QKeySequence::Undo) Undo();
    else Redo();
    e->accept();
    return;
  }
  // A modifier pressed on its own (Shift for a digit on some layouts) neither types nor ends a run.
  if (e->key() == Qt::Key_Shift || e->key() == Qt::Key_Control || e->key() == Qt::Key_Alt ||
      e->key() == Qt::Key_Meta || e->key() == Qt::Key_AltGr) {
    CPasteEdit::keyPressEvent(e);
    return;
  }
  Edit([this, e] { Key(e); }, TypesText(e));
}

bool CIPAddressCtrl::TypesText(const QKeyEvent* e) {
  const QString typed = e->text();
  return !typed.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
         std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); });
}

void CIPAddressCtrl::Key(QKeyEvent* e) {
  if (e == QKeySequence::Paste || e == QKeySequence::Cut) {
    CPasteEdit::keyPressEvent(e);
    return;
  }
  if (e->key() == Qt::Key_Backspace && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    Erase(true);
    e->accept();
    return;
  }
  if (e == QKeySequence::Delete) {
    Erase(false);
    e->accept();
    return;
  }
  if (TypesText(e)) {
    for (QChar c : e->text()) TypeChar(c);
    e->accept();
    return;
  }
  m_dotCloses = false;
  CPasteEdit::keyPressEvent(e);
}

void CIPAddressCtrl::inputMethodEvent(QInputMethodEvent* e) {
  // What an input method commits is typed; its composing text is not shown in a field. A commit holding
  // a control character is refused whole, as a paste of one is.
  if (HoldsHiddenChars(e->commitString(), false)) {
    Refuse();
    e->accept();
    return;
  }
  Edit(
      [this, e] {
        for (QChar c : e->commitString()) TypeChar(c);
      },
      true);
  e->accept();
}

void CIPAddressCtrl::mousePressEvent(QMouseEvent* e) {
  // A click moves the caret: what is typed next is a run of its own, and a dot is a dot again.
  m_typingRun = false;
  m_dotCloses = false;
  CPasteEdit::mousePressEvent(e);
  // An empty box is typed from its first field, wherever it was clicked, as the platform's control is.
  if (IsBlank() && !hasSelectedText()) home(false);
}

void CIPAddressCtrl::focusInEvent(QFocusEvent* e) {
  CPasteEdit::focusInEvent(e);
  // Tabbed into, the box starts at its first field, as the platform's control does.
  if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason) SelectField(0);
}

void CIPAddressCtrl::focusOutEvent(QFocusEvent* e) {
  Fields f = Split();
  Fields tidy = f;
  for (QString& s : tidy) Tidy(s);
  if (tidy != f) setText(Join(tidy));
  m_dotCloses = false;
  m_typingRun = false;
  CPasteEdit::focusOutEvent(e);
}
