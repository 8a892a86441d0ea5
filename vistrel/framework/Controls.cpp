#include "vistrel/framework/Controls.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "vistrel/framework/EditLimit.h"

namespace {
constexpr int kDataRole = Qt::UserRole + 1;

// Fills its control before the control paints itself, as the brush of WM_CTLCOLOR does.
class CCtlColourPainter : public QObject {
 public:
  static constexpr const char* kName = "vistrelCtlColours";
  explicit CCtlColourPainter(QWidget* w) : QObject(w) {
    setObjectName(QLatin1String(kName));
    w->installEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint) return false;
    auto* w = static_cast<QWidget*>(o);
    QPainter p(w);
    if (colours.fill.isValid()) p.fillRect(w->rect(), colours.fill);
    auto* l = qobject_cast<QLabel*>(w);
    if (l && colours.textBk.isValid() && !l->text().isEmpty()) {
      // The text's cells, laid out as the label lays out its text.
      const QRect cr = l->contentsRect();
      int flags = int(QStyle::visualAlignment(l->layoutDirection(), l->alignment()));
      if (l->wordWrap()) flags |= Qt::TextWordWrap;
      p.fillRect(l->fontMetrics().boundingRect(cr, flags, l->text()) & cr, colours.textBk);
    }
    return false;
  }
  CCtlColours colours;
};

CCtlColourPainter* FindCtlColourPainter(const QWidget* w) {
  return w ? static_cast<CCtlColourPainter*>(
                 w->findChild<QObject*>(QLatin1String(CCtlColourPainter::kName), Qt::FindDirectChildrenOnly))
           : nullptr;
}

int SortedPos(int count, const std::function<QString(int)>& textAt, const QString& s) {
  // Sorted boxes order case-insensitively and put an equal text after the ones there.
  int pos = 0;
  while (pos < count && QString::compare(textAt(pos), s, Qt::CaseInsensitive) <= 0) ++pos;
  return pos;
}

int FindFrom(int count, int start, const std::function<bool(int)>& match) {
  if (count <= 0) return -1;
  int first = (start < 0 || start >= count) ? 0 : start + 1;
  for (int k = 0; k < count; ++k) {
    int i = (first + k) % count;
    if (match(i)) return i;
  }
  return -1;
}
}  // namespace

// ---- CComboBox

CComboBox::CComboBox(QWidget* parent, bool editable, bool sorted) : QComboBox(parent), m_sorted(sorted) {
  setEditable(editable);
  setInsertPolicy(QComboBox::NoInsert);
  if (editable) {
    // The edit field is a one-line box like any other: a pasted line break or control character is
    // refused, not shown as a blank.
    setLineEdit(new CTextEdit(this));
    setCompleter(nullptr);  // the user's text stays as typed
  }
}

void CComboBox::showPopup() {
  emit dropDown();
  QComboBox::showPopup();
}

int CComboBox::AddString(const QString& s) {
  int pos = m_sorted ? SortedPos(count(), [this](int i) { return itemText(i); }, s) : count();
  return InsertString(pos, s);
}

int CComboBox::InsertString(int index, const QString& s) {
  if (index < 0 || index > count()) index = count();
  QString edit = isEditable() ? currentText() : QString();
  int cur = currentIndex();
  insertItem(index, s);
  if (cur < 0 && currentIndex() != -1) setCurrentIndex(-1);  // inserting never selects
  if (isEditable() && cur < 0) setEditText(edit);
  return index;
}

int CComboBox::DeleteString(int index) {
  if (index < 0 || index >= count()) return CB_ERR;
  removeItem(index);
  return count();
}

void CComboBox::ResetContent() {
  clear();
  if (isEditable()) setEditText(QString());
}

int CComboBox::SetCurSel(int index) {
  if (index < 0 || index >= count()) {
    setCurrentIndex(-1);
    if (isEditable()) setEditText(QString());
    return CB_ERR;
  }
  setCurrentIndex(index);
  return index;
}

int CComboBox::FindString(int start, const QString& text) const {
  return FindFrom(count(), start, [&](int i) { return itemText(i).startsWith(text, Qt::CaseInsensitive); });
}

int CComboBox::FindStringExact(int start, const QString& text) const {
  return FindFrom(count(), start, [&](int i) { return itemText(i).compare(text, Qt::CaseInsensitive) == 0; });
}

int CComboBox::SelectString(int start, const QString& text) {
  int i = FindString(start, text);
  if (i >= 0) setCurrentIndex(i);
  return i;
}

void CComboBox::SetWindowText(const QString& s) {
  if (isEditable()) {
    // Held whole, as an edit holds a text the program sets, however long.
    if (QLineEdit* edit = lineEdit(); edit && edit->maxLength() < s.size())
      edit->setMaxLength(int(s.size()));
    setEditText(s);
  } else {
    setCurrentIndex(FindStringExact(-1, s));
  }
}

// ---- CListBox

CListBox::CListBox(QWidget* parent, bool sorted) : QListWidget(parent), m_sorted(sorted) {
  setUniformItemSizes(true);
}

int CListBox::AddString(const QString& s) {
  int pos = m_sorted ? SortedPos(count(), [this](int i) { return item(i)->text(); }, s) : count();
  return InsertString(pos, s);
}

int CListBox::InsertString(int index, const QString& s) {
  if (index < 0 || index > count()) index = count();
  insertItem(index, s);
  return index;
}

int CListBox::DeleteString(int index) {
  if (index < 0 || index >= count()) return LB_ERR;
  delete takeItem(index);
  return count();
}

int CListBox::GetCurSel() const {
  if (selectionMode() == QAbstractItemView::SingleSelection) {
    auto sel = selectedItems();
    return sel.isEmpty() ? LB_ERR : row(sel.front());
  }
  return currentRow();
}

int CListBox::SetCurSel(int index) {
  if (index < 0 || index >= count()) {
    clearSelection();
    return LB_ERR;
  }
  setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  return index;
}

void CListBox::SetCaretIndex(int index) {
  if (index < 0 || index >= count()) return;
  setCurrentRow(index, QItemSelectionModel::NoUpdate);
  scrollToItem(item(index));
}

bool CListBox::GetSel(int index) const { return index >= 0 && index < count() && item(index)->isSelected(); }

void CListBox::SetSel(int index, bool select) {
  if (index < 0) {
    for (int i = 0; i < count(); ++i) item(i)->setSelected(select);
  } else if (index < count()) {
    item(index)->setSelected(select);
  }
}

int CListBox::GetSelCount() const { return int(selectedItems().size()); }

std::vector<int> CListBox::GetSelItems() const {
  std::vector<int> rows;
  for (int i = 0; i < count(); ++i)
    if (item(i)->isSelected()) rows.push_back(i);
  return rows;
}

QString CListBox::GetText(int index) const { return index >= 0 && index < count() ? item(index)->text() : QString(); }

int CListBox::FindString(int start, const QString& text) const {
  return FindFrom(count(), start, [&](int i) { return item(i)->text().startsWith(text, Qt::CaseInsensitive); });
}

int CListBox::GetTopIndex() const {
  QListWidgetItem* it = itemAt(2, 2);
  return it ? row(it) : 0;
}

void CListBox::SetTopIndex(int index) {
  if (index >= 0 && index < count()) scrollToItem(item(index), QAbstractItemView::PositionAtTop);
}

void CListBox::SetHorizontalExtent(int pixels) {
  // Qt scrolls by the widest item itself; an extent of 0 (after Clear) just means no bar is needed.
  (void)pixels;
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void CListBox::SetItemData(int index, uintptr_t data) {
  if (index >= 0 && index < count()) item(index)->setData(kDataRole, QVariant::fromValue<qulonglong>(data));
}

uintptr_t CListBox::GetItemData(int index) const {
  return index >= 0 && index < count() ? uintptr_t(item(index)->data(kDataRole).toULongLong()) : 0;
}

// ---- CListCtrl

CListCtrl::CListCtrl(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setColumnCount(0);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
}

int CListCtrl::InsertColumn(int col, const QString& heading, int format, int width) {
  int n = columnCount();
  if (col < 0 || col > n) col = n;
  QStringList labels;
  for (int i = 0; i < n; ++i) labels << headerItem()->text(i);
  labels.insert(col, heading);
  setColumnCount(n + 1);
  setHeaderLabels(labels);
  Qt::Alignment a = format == LVCFMT_RIGHT ? Qt::AlignRight : format == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
  headerItem()->setTextAlignment(col, a | Qt::AlignVCenter);
  if (width >= 0) setColumnWidth(col, width);
  return col;
}

int CListCtrl::InsertItem(int index, const QString& text, int image) {
  if (index < 0 || index > topLevelItemCount()) index = topLevelItemCount();
  auto* it = new QTreeWidgetItem();
  it->setText(0, text);
  it->setData(0, kDataRole, QVariant::fromValue<qulonglong>(0));
  insertTopLevelItem(index, it);
  if (image >= 0) SetItemImage(index, image);
  return index;
}

bool CListCtrl::SetItemText(int row, int col, const QString& text) {
  QTreeWidgetItem* it = topLevelItem(row);
  if (!it || col < 0 || col >= std::max(1, columnCount())) return false;
  it->setText(col, text);
  it->setTextAlignment(col, Qt::Alignment(headerItem()->textAlignment(col)));
  return true;
}

QString CListCtrl::GetItemText(int row, int col) const {
  QTreeWidgetItem* it = topLevelItem(row);
  return it ? it->text(col) : QString();
}

bool CListCtrl::SetItemImage(int row, int image) {
  QTreeWidgetItem* it = topLevelItem(row);
  if (!it) return false;
  it->setIcon(0, image >= 0 && image < int(m_images.size()) ? m_images[size_t(image)] : QIcon());
  it->setData(0, kDataRole + 1, image);
  return true;
}

bool CListCtrl::SetItemData(int row, uintptr_t data) {
  QTreeWidgetItem* it = topLevelItem(row);
  if (!it) return false;
  it->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
  return true;
}

uintptr_t CListCtrl::GetItemData(int row) const {
  QTreeWidgetItem* it = topLevelItem(row);
  return it ? uintptr_t(it->data(0, kDataRole).toULongLong()) : 0;
}

bool CListCtrl::DeleteItem(int row) {
  QTreeWidgetItem* it = takeTopLevelItem(row);
  delete it;
  return it != nullptr;
}

int CListCtrl::GetSelectedCount() const { return int(selectedItems().size()); }

int CListCtrl::GetNextSelected(int after) const {
  for (int i = after + 1; i < topLevelItemCount(); ++i)
    if (topLevelItem(i)->isSelected()) return i;
  return -1;
}

void CListCtrl::SetItemSelected(int row, bool selected) {
  if (QTreeWidgetItem* it = topLevelItem(row)) it->setSelected(selected);
}

bool CListCtrl::EnsureVisible(int row) {
  QTreeWidgetItem* it = topLevelItem(row);
  if (!it) return false;
  scrollToItem(it);
  return true;
}

int CListCtrl::GetTopIndex() const {
  QTreeWidgetItem* it = itemAt(2, 2);
  return it ? indexOfTopLevelItem(it) : 0;
}

int CListCtrl::GetCountPerPage() const {
  int h = topLevelItemCount() ? visualItemRect(topLevelItem(0)).height() : 0;
  return h > 0 ? viewport()->height() / h : 0;
}

void CListCtrl::SortItems(const std::function<int(uintptr_t, uintptr_t)>& compare) {
  std::vector<QTreeWidgetItem*> rows;
  while (topLevelItemCount()) rows.push_back(takeTopLevelItem(0));
  std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    return compare(uintptr_t(a->data(0, kDataRole).toULongLong()), uintptr_t(b->data(0, kDataRole).toULongLong())) < 0;
  });
  for (auto* r : rows) addTopLevelItem(r);
}

// ---- CSpinButtonCtrl

CSpinButtonCtrl::CSpinButtonCtrl(QWidget* parent, bool horizontal) : QWidget(parent) {
  auto* up = new QToolButton(this);
  auto* down = new QToolButton(this);
  up->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
  down->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
  up->setAutoRepeat(true);
  down->setAutoRepeat(true);
  up->setFocusPolicy(Qt::NoFocus);
  down->setFocusPolicy(Qt::NoFocus);
  QBoxLayout* l = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
  if (horizontal) { l->addWidget(down); l->addWidget(up); } else { l->addWidget(up); l->addWidget(down); }
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  connect(up, &QToolButton::clicked, this, [this] { Step(+1); });
  connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CSpinButtonCtrl::SetBuddy(QLineEdit* buddy, bool arrowKeys) {
  m_buddy = buddy;
  if (buddy && arrowKeys) buddy->installEventFilter(this);
}

void CSpinButtonCtrl::SetPos(int pos) {
  pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
  if (m_buddy) m_buddy->setText(QString::number(pos));
}

int CSpinButtonCtrl::GetPos() const {
  bool ok = false;
  int v = m_buddy ? m_buddy->text().trimmed().toInt(&ok) : 0;
  if (!ok) v = m_lower;
  return std::clamp(v, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
}

void CSpinButtonCtrl::Step(int delta) {
  int inc = m_accel.empty() ? 1 : m_accel.front().increment;
  // A range given upper-first counts the other way, as the platform's default range does.
  if (m_lower > m_upper) delta = -delta;
  int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
  long long pos = static_cast<long long>(GetPos()) + delta * inc;
  if (m_wrap && (pos > hi || pos < lo)) {
    pos = pos > hi ? lo : hi;
  } else {
    pos = std::clamp<long long>(pos, lo, hi);
  }
  emit deltaPos(static_cast<int>(pos), delta * inc);
  SetPos(static_cast<int>(pos));
}

bool CSpinButtonCtrl::eventFilter(QObject* o, QEvent* e) {
  if (o == m_buddy && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Up) { Step(+1); return true; }
    if (k->key() == Qt::Key_Down) { Step(-1); return true; }
  }
  return QWidget::eventFilter(o, e);
}

// ---- CTabCtrl

namespace {
// A row of tabs that is too wide for its control first gives up the style's spacing around the captions,
// down to the caption and its image, as the platform's tabs are drawn; only then does it scroll.
class CTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;

 protected:
  QSize minimumTabSizeHint(int index) const override {
    const QSize hint = tabSizeHint(index);
    int w = fontMetrics().horizontalAdvance(tabText(index)) + 2 * kCaptionPad;
    if (!tabIcon(index).isNull()) w += iconSize().width() + kCaptionPad;
    return QSize(std::min(hint.width(), w), hint.height());
  }

 private:
  static constexpr int kCaptionPad = 4;
};
}  // namespace

CTabCtrl::CTabCtrl(QWidget* parent) : QWidget(parent), m_bar(new CTabBar(this)) {
  m_bar->setExpanding(false);
  m_bar->setDrawBase(true);
  connect(m_bar, &QTabBar::currentChanged, this, [this](int i) {
    if (!m_quiet) emit selChanged(i);
  });
}

int CTabCtrl::InsertItem(int index, const QString& text, intptr_t param) {
  m_quiet = true;  // the first tab becomes current without a notification
  int i = m_bar->insertTab(index, text);
  m_bar->setTabData(i, QVariant::fromValue<qlonglong>(param));
  m_quiet = false;
  m_bar->resize(width(), m_bar->sizeHint().height());
  return i;
}

bool CTabCtrl::DeleteItem(int index) {
  if (index < 0 || index >= m_bar->count()) return false;
  m_quiet = true;
  m_bar->removeTab(index);
  m_quiet = false;
  return true;
}

void CTabCtrl::DeleteAllItems() {
  m_quiet = true;
  while (m_bar->count()) m_bar->removeTab(0);
  m_quiet = false;
}

int CTabCtrl::SetCurSel(int index) {
  int old = m_bar->currentIndex();
  if (index < 0 || index >= m_bar->count()) return -1;
  m_quiet = true;
  m_bar->setCurrentIndex(index);
  m_quiet = false;
  return old;
}

intptr_t CTabCtrl::GetItemParam(int index) const { return intptr_t(m_bar->tabData(index).toLongLong()); }

QRect CTabCtrl::DisplayRect() const {
  int h = m_bar->count() ? m_bar->sizeHint().height() : 0;
  QRect r = geometry();
  return QRect(r.left() + 2, r.top() + h + 2, std::max(0, r.width() - 4), std::max(0, r.height() - h - 4));
}

void CTabCtrl::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  m_bar->resize(width(), m_bar->sizeHint().height());
}

// ---- CDateTimeCtrl

CDateTimeCtrl::CDateTimeCtrl(QWidget* parent, Format format, bool upDown) : QDateTimeEdit(parent), m_format(format) {
  setCalendarPopup(!upDown && format != Time);
  setTimeSpec(Qt::LocalTime);
  if (format == Time) setDisplayFormat(QLocale().timeFormat(QLocale::ShortFormat));
  else setDisplayFormat(QLocale().dateFormat(format == LongDate ? QLocale::LongFormat : QLocale::ShortFormat));
  SetTime(QDateTime::currentSecsSinceEpoch());
}

void CDateTimeCtrl::SetTime(qint64 secs) {
  QDateTime t = QDateTime::fromSecsSinceEpoch(secs, Qt::LocalTime);
  m_keptTime = t.time();
  m_keptDate = t.date();
  setDateTime(t);
}

qint64 CDateTimeCtrl::GetTime() const {
  QDateTime shown = dateTime();
  QDateTime t = m_format == Time ? QDateTime(m_keptDate, shown.time(), Qt::LocalTime)
                                 : QDateTime(shown.date(), m_keptTime, Qt::LocalTime);
  return t.toSecsSinceEpoch();
}

// ---- owner-drawn colours

void SetCtlColours(QWidget* w, const CCtlColours* c) {
  if (!w) return;
  CCtlColourPainter* painter = FindCtlColourPainter(w);
  if (!c) {
    if (!painter) return;
    delete painter;
    w->setPalette(QPalette());
  } else {
    if (painter && painter->colours.fill == c->fill && painter->colours.textBk == c->textBk &&
        painter->colours.text == c->text)
      return;  // already so: no repaint
    if (!painter) painter = new CCtlColourPainter(w);
    painter->colours = *c;
    w->setPalette(QPalette());
    if (c->text.isValid()) {
      QPalette pal = w->palette();
      pal.setColor(QPalette::WindowText, c->text);
      pal.setColor(QPalette::ButtonText, c->text);
      w->setPalette(pal);
    }
  }
  w->update();
}

const CCtlColours* GetCtlColours(const QWidget* w) {
  const CCtlColourPainter* painter = FindCtlColourPainter(w);
  return painter ? &painter->colours : nullptr;
}

// ---- button bitmaps

void SetButtonBitmap(QAbstractButton* b, const QPixmap& image) {
  if (!b) return;
  if (image.isNull()) {
    b->setIcon(QIcon());
    return;
  }
  QSize face = b->size();
  if (auto* p = qobject_cast<QPushButton*>(b)) {
    QStyleOptionButton opt;
    opt.initFrom(p);
    if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
    QStyle* st = p->style();
    // Inside the frame, less the shift of the face while the button is down.
    face = st->subElementRect(QStyle::SE_PushButtonContents, &opt, p).size() -
           QSize(st->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, p),
                 st->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, p));
  }
  QSize size = image.deviceIndependentSize().toSize();
  if (size.width() > face.width() || size.height() > face.height())
    size.scale(face.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio);
  b->setIcon(QIcon(image));
  b->setIconSize(size);
}

// ---- CScrollBar

CScrollBar::CScrollBar(Qt::Orientation o, QWidget* parent) : QScrollBar(o, parent) {
  setTracking(false);
  Sync();
  connect(this, &QAbstractSlider::actionTriggered, this, [this](int a) { OnAction(a); });
  connect(this, &QAbstractSlider::sliderPressed, this, [this] { m_dragging = true; });
  connect(this, &QAbstractSlider::sliderReleased, this, [this] {
    m_dragging = false;
    emit scrolled(SB_THUMBPOSITION, sliderPosition());
    emit scrolled(SB_ENDSCROLL, 0);
    Sync();
  });
}

int CScrollBar::GetScrollLimit() const { return std::max(m_min, m_max - std::max(m_page - 1, 0)); }

void CScrollBar::Sync() {
  QSignalBlocker quiet(this);
  setRange(m_min, GetScrollLimit());
  setPageStep(std::max(m_page, 1));
  setSingleStep(1);
  setValue(m_pos);
  setSliderPosition(m_pos);
}

int CScrollBar::SetScrollPos(int pos, bool) {
  int old = m_pos;
  m_pos = std::clamp(pos, m_min, GetScrollLimit());
  Sync();
  return old;
}

void CScrollBar::SetScrollRange(int minPos, int maxPos, bool) {
  m_min = minPos;
  m_max = std::max(minPos, maxPos);
  m_pos = std::clamp(m_pos, m_min, GetScrollLimit());
  Sync();
}

void CScrollBar::GetScrollRange(int* minPos, int* maxPos) const {
  if (minPos) *minPos = m_min;
  if (maxPos) *maxPos = m_max;
}

bool CScrollBar::SetScrollInfo(const SCROLLINFO& si, bool) {
  if (si.fMask & SIF_RANGE) {
    m_min = si.nMin;
    m_max = std::max(si.nMin, si.nMax);
  }
  if (si.fMask & SIF_PAGE) m_page = int(std::min<unsigned>(si.nPage, unsigned(m_max - m_min + 1)));
  if (si.fMask & SIF_POS) m_pos = si.nPos;
  m_pos = std::clamp(m_pos, m_min, GetScrollLimit());
  if (si.fMask & SIF_DISABLENOSCROLL) setEnabled(m_max - m_min + 1 > m_page);
  Sync();
  return true;
}

bool CScrollBar::GetScrollInfo(SCROLLINFO& si, unsigned mask) const {
  si.fMask = mask;
  if (mask & SIF_RANGE) { si.nMin = m_min; si.nMax = m_max; }
  if (mask & SIF_PAGE) si.nPage = unsigned(m_page);
  if (mask & SIF_POS) si.nPos = m_pos;
  if (mask & SIF_TRACKPOS) si.nTrackPos = m_dragging ? sliderPosition() : m_pos;
  return true;
}

void CScrollBar::OnAction(int action) {
  int code = -1;
  switch (action) {
    case SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case SliderSingleStepSub: code = SB_LINEUP; break;
    case SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case SliderPageStepSub: code = SB_PAGEUP; break;
    case SliderToMinimum: code = SB_TOP; break;
    case SliderToMaximum: code = SB_BOTTOM; break;
    case SliderMove:
      if (m_dragging) {
        emit scrolled(SB_THUMBTRACK, sliderPosition());
        return;  // the thumb follows the mouse until the release
      }
      if (isSliderDown()) return;
      if (sliderPosition() == m_pos) return;  // the move Qt adds after a release
      code = SB_THUMBPOSITION;                 // a wheel turn: straight to its position
      break;
    default: return;
  }
  int pos = sliderPosition();
  setSliderPosition(m_pos);  // the bar waits for the owner's answer
  emit scrolled(code, pos);
  emit scrolled(SB_ENDSCROLL, 0);
  setSliderPosition(m_pos);
}
