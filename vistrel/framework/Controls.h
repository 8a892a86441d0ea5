#pragma once
// Thin controls over the Qt widgets, with the operations the dialogs use under their usual names. A
// dialog built from a template creates these for the kinds that need more than the plain Qt widget:
//   LTEXT/CTEXT/RTEXT QLabel, EDITTEXT QLineEdit (multiline: QPlainTextEdit), PUSHBUTTON QPushButton,
//   CHECKBOX QCheckBox, RADIOBUTTON QRadioButton (both "pushlike": a checkable QPushButton), GROUPBOX
//   QGroupBox, PICTURE QLabel, PROGRESS
//   QProgressBar, COMBOBOX CComboBox, LISTBOX CListBox, LISTVIEW CListCtrl,
//   TREEVIEW CTreeCtrl, SPIN CSpinButtonCtrl, TAB CTabCtrl, IPADDRESS CIPAddressCtrl, SCROLLBAR CScrollBar,
//   DATETIMEPICKER CDateTimeCtrl.
// Indexes are 0-based; -1 (LB_ERR / CB_ERR) means none.
#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>
#include <QTreeWidget>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "vistrel/framework/DigitsValidator.h"
#include "vistrel/framework/IPAddressCtrl.h"
#include "vistrel/framework/TreeCtrl.h"
#include "vistrel/framework/UiTypes.h"

constexpr int LB_ERR = -1;
constexpr int CB_ERR = -1;

// The colours a control's owner gives it (the answer to WM_CTLCOLOR): the brush that fills the whole
// control and, for a static text, the background of the cells behind its text and the text's colour.
// An invalid colour keeps the control's own.
struct CCtlColours {
  QColor fill;
  QColor textBk;
  QColor text;
};
// Paints w with c from now on (before the control draws itself); null gives back its own colours.
void SetCtlColours(QWidget* w, const CCtlColours* c);
// The colours set on w, or null.
const CCtlColours* GetCtlColours(const QWidget* w);

// A bitmap on a button's face (BM_SETIMAGE): at its own size, or scaled down, keeping its shape, where the
// face inside the button's frame is smaller, so that it always shows whole; a null image takes it away.
void SetButtonBitmap(QAbstractButton* b, const QPixmap& image);

class CComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CComboBox(QWidget* parent = nullptr, bool editable = true, bool sorted = false);
  int AddString(const QString& s);           // sorted boxes insert in order; returns the index
  int InsertString(int index, const QString& s);  // -1 appends
  int DeleteString(int index);               // the count left, or CB_ERR
  void ResetContent();
  int GetCount() const { return count(); }
  int GetCurSel() const { return currentIndex(); }
  int SetCurSel(int index);                  // -1 clears the selection (and the edit field)
  QString GetLBText(int index) const { return itemText(index); }
  // The first item after start (-1: from the first) that begins with text, case ignored; wraps around.
  int FindString(int start, const QString& text) const;
  int FindStringExact(int start, const QString& text) const;  // whole text, case ignored
  int SelectString(int start, const QString& text);           // FindString + SetCurSel
  void SetItemData(int index, uintptr_t data) { setItemData(index, QVariant::fromValue<qulonglong>(data)); }
  uintptr_t GetItemData(int index) const { return uintptr_t(itemData(index).toULongLong()); }
  QString GetWindowText() const { return isEditable() ? currentText() : (currentIndex() < 0 ? QString() : currentText()); }
  void SetWindowText(const QString& s);      // edit field text (a drop list selects the exact item)
  // Tells dropDown() (CBN_DROPDOWN) before the list opens, so the owner can refill it.
  void showPopup() override;

 signals:
  void dropDown();

 private:
  bool m_sorted;
};

class CListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit CListBox(QWidget* parent = nullptr, bool sorted = false);
  int AddString(const QString& s);
  int InsertString(int index, const QString& s);
  int DeleteString(int index);
  void ResetContent() { clear(); }
  int GetCount() const { return count(); }
  int GetCurSel() const;                     // the caret item in a single-selection box
  int SetCurSel(int index);
  int GetCaretIndex() const { return currentRow(); }
  void SetCaretIndex(int index);             // makes it the caret line and scrolls it into view
  bool GetSel(int index) const;
  void SetSel(int index, bool select = true);  // -1: all
  int GetSelCount() const;
  std::vector<int> GetSelItems() const;      // ascending
  QString GetText(int index) const;
  int FindString(int start, const QString& text) const;
  int GetTopIndex() const;
  void SetTopIndex(int index);
  void SetHorizontalExtent(int pixels);
  void SetItemData(int index, uintptr_t data);
  uintptr_t GetItemData(int index) const;

 private:
  bool m_sorted;
};

// Report-view list: rows of texts in columns, an item data per row, optional images.
class CListCtrl : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CListCtrl(QWidget* parent = nullptr);
  enum { LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2 };
  int InsertColumn(int col, const QString& heading, int format = LVCFMT_LEFT, int width = -1);
  int GetColumnCount() const { return columnCount(); }
  int InsertItem(int index, const QString& text, int image = -1);  // index past the end appends
  bool SetItemText(int row, int col, const QString& text);
  QString GetItemText(int row, int col) const;
  bool SetItemImage(int row, int image);
  bool SetItemData(int row, uintptr_t data);
  uintptr_t GetItemData(int row) const;
  bool DeleteItem(int row);
  void DeleteAllItems() { clear(); }
  int GetItemCount() const { return topLevelItemCount(); }
  int GetSelectedCount() const;
  int GetNextSelected(int after) const;  // the first selected row after 'after' (-1: from the top), or -1
  void SetItemSelected(int row, bool selected);
  bool EnsureVisible(int row);
  int GetTopIndex() const;
  int GetCountPerPage() const;
  // Sorts the rows with compare(itemData1, itemData2) < 0 meaning the first goes first (stable).
  void SortItems(const std::function<int(uintptr_t, uintptr_t)>& compare);
  // The images rows can show (index = position in the list).
  void SetImageList(const std::vector<QIcon>& images) { m_images = images; }

 private:
  std::vector<QIcon> m_images;
};

// Up-down arrows that step the integer text of their buddy edit within a range.
class CSpinButtonCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CSpinButtonCtrl(QWidget* parent = nullptr, bool horizontal = false);
  void SetBuddy(QLineEdit* buddy, bool arrowKeys);
  QLineEdit* GetBuddy() const { return m_buddy; }
  void SetRange(int lower, int upper) { m_lower = lower; m_upper = upper; }
  // A step beyond one end of the range goes on from the other (the "wrap" style).
  void SetWrap(bool wrap) { m_wrap = wrap; }
  bool IsWrap() const { return m_wrap; }
  void GetRange(int& lower, int& upper) const { lower = m_lower; upper = m_upper; }
  void SetPos(int pos);   // shown in the buddy
  int GetPos() const;     // the buddy's number, clamped to the range
  struct Accel { unsigned seconds; int increment; };
  void SetAccel(std::vector<Accel> accel) { m_accel = std::move(accel); }
  void Step(int delta);   // what one arrow click does (delta +1 or -1, times the increment)

 signals:
  void deltaPos(int pos, int delta);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QLineEdit* m_buddy = nullptr;
  int m_lower = 0, m_upper = 100;
  bool m_wrap = false;
  std::vector<Accel> m_accel;
};

// Tabs above a display area in which the owner places its pages.
class CTabCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CTabCtrl(QWidget* parent = nullptr);
  int InsertItem(int index, const QString& text, intptr_t param = 0);
  bool DeleteItem(int index);
  void DeleteAllItems();
  int GetItemCount() const { return m_bar->count(); }
  int GetCurSel() const { return m_bar->currentIndex(); }
  int SetCurSel(int index);  // no selection-change notification, as the platform does
  intptr_t GetItemParam(int index) const;
  QString GetItemText(int index) const { return m_bar->tabText(index); }
  // The area below the tabs, in the coordinates of the tab control's parent.
  QRect DisplayRect() const;
  QTabBar* TabBar() const { return m_bar; }

 signals:
  void selChanged(int index);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QTabBar* m_bar;
  bool m_quiet = false;
};

// Date (or time) picker over a time in seconds since 1970 (local time shown). A date-only picker keeps the
// time of day of the value it was given, so reading it back changes only what the user could change.
class CDateTimeCtrl : public QDateTimeEdit {
  Q_OBJECT
 public:
  enum Format { ShortDate, LongDate, Time };
  explicit CDateTimeCtrl(QWidget* parent = nullptr, Format format = ShortDate, bool upDown = false);
  void SetTime(qint64 secs);
  qint64 GetTime() const;

 private:
  Format m_format;
  QTime m_keptTime;
  QDate m_keptDate;
};

// A scroll bar that moves only when told, as the platform's does: a user action is reported as a scroll
// code (scrolled(code, pos)) and the owner answers with SetScrollPos; without an answer the thumb stays
// (during a drag it follows the mouse and goes back on release).
class CScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  explicit CScrollBar(Qt::Orientation o, QWidget* parent = nullptr);
  int GetScrollPos() const { return m_pos; }
  int SetScrollPos(int pos, bool redraw = true);  // clamped; returns the old position
  void SetScrollRange(int minPos, int maxPos, bool redraw = true);
  void GetScrollRange(int* minPos, int* maxPos) const;
  bool SetScrollInfo(const SCROLLINFO& si, bool redraw = true);
  bool GetScrollInfo(SCROLLINFO& si, unsigned mask = SIF_ALL) const;
  int GetScrollLimit() const;  // the largest position
  void ShowScrollBar(bool show = true) { setVisible(show); }

 signals:
  void scrolled(int code, int pos);

 private:
  void Sync();
  void OnAction(int action);
  int m_min = 0, m_max = 100, m_page = 0, m_pos = 0;
  bool m_dragging = false;
};
