#include "vistrel/framework/Dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "vistrel/framework/DataExchange.h"
#include "vistrel/framework/EditLimit.h"
#include "vistrel/framework/Monitors.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/ResPixmaps.h"
#include "vistrel/framework/StaticControls.h"

namespace {

// Static texts show "&x" as an underlined x; Qt labels without a buddy show the ampersand, so drop it.
QString StripMnemonic(const QString& s) {
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size()) {
      out += s[++i];
      continue;
    }
    out += s[i];
  }
  return out;
}

const char kIdProperty[] = "vistrelDlgId";

QColor& FaceColour() {
  static QColor face;
  return face;
}

}  // namespace

void SetDialogLook(const QFont& font, const QColor& face) {
  QApplication::setFont(font);
  FaceColour() = face;
}

QColor DialogFaceColour() { return FaceColour(); }

void PlacePage(QWidget* page, const QRect& frame) {
  if (!page || frame.isEmpty()) return;
  page->setFixedSize(frame.size());
  page->move(frame.topLeft());
}

namespace {
class CPageRevealer : public QObject {
 public:
  static constexpr const char* kName = "vistrelPageRevealer";
  CPageRevealer(QWidget* page, std::function<void()> reveal) : QObject(page), m_reveal(std::move(reveal)) {
    setObjectName(QLatin1String(kName));
  }
  void Reveal() const { m_reveal(); }

 private:
  std::function<void()> m_reveal;
};

CPageRevealer* FindPageRevealer(const QWidget* page) {
  return static_cast<CPageRevealer*>(
      page->findChild<QObject*>(QLatin1String(CPageRevealer::kName), Qt::FindDirectChildrenOnly));
}
}  // namespace

void SetPageRevealer(QWidget* page, std::function<void()> reveal) {
  if (!page) return;
  delete FindPageRevealer(page);
  if (reveal) new CPageRevealer(page, std::move(reveal));
}

void RevealControl(QWidget* w) {
  std::vector<QWidget*> chain;
  for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if ((*it)->isHidden())
      if (const CPageRevealer* r = FindPageRevealer(*it)) r->Reveal();
}

CDialog::CDialog(unsigned templateId, QWidget* parent) : QDialog(parent), m_timers(this) {
  if (const CDlgTemplate* t = FindDialogTemplate(templateId)) {
    m_tmpl = *t;
    m_tmplOk = true;
  } else {
    m_tmpl.id = templateId;
  }
  m_timers.SetHandler([this](uint32_t id) { OnTimer(id); });
  ApplyWindowStyle(parent);
}

CDialog::CDialog(const CDlgTemplate& tmpl, QWidget* parent) : QDialog(parent), m_tmpl(tmpl), m_tmplOk(true), m_timers(this) {
  m_timers.SetHandler([this](uint32_t id) { OnTimer(id); });
  ApplyWindowStyle(parent);
}

CDialog::~CDialog() { m_timers.KillAll(); }

void CDialog::ApplyWindowStyle(QWidget* parent) {
  Qt::WindowFlags f;
  if (m_tmpl.Has("child")) {
    f = Qt::Widget;
  } else {
    f = Qt::Dialog | Qt::CustomizeWindowHint;
    if (m_tmpl.Has("caption")) f |= Qt::WindowTitleHint;
    else f |= Qt::FramelessWindowHint;
    if (m_tmpl.Has("sysmenu")) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_tmpl.Has("minbox")) f |= Qt::WindowMinimizeButtonHint;
    if (m_tmpl.Has("maxbox")) f |= Qt::WindowMaximizeButtonHint;
    if (m_tmpl.Has("noborder")) f |= Qt::FramelessWindowHint;
  }
  setParent(parent, f);
  setWindowTitle(m_tmpl.caption);
  setSizeGripEnabled(false);
}

QSize CDialog::MapDialogSize(int cx, int cy) const {
  // Base units as the platform measures them: the average width of the letters and the font's height.
  // Measuring shapes the text, and every control of every page asks: the last font's units are kept,
  // compared as fonts (the controls mostly share one, so that is a pointer; a font's key is a string
  // built at each call). Widgets live in the GUI thread only; the font is kept past the application's
  // end, which QFont allows, rather than released after it.
  struct Units {
    QFont font;
    int baseX = 0, baseY = 0;
    bool valid = false;
  };
  static Units& units = *new Units;
  const QFont f = font();
  if (!units.valid || !(units.font == f)) {
    QFontMetrics fm(f);
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    units.font = f;
    units.baseX = (fm.horizontalAdvance(letters) / 26 + 1) / 2;
    units.baseY = fm.height();
    units.valid = true;
  }
  return QSize(cx * units.baseX / 4, cy * units.baseY / 8);
}

QRect CDialog::MapDialogRect(const QRect& dlu) const {
  QSize tl = MapDialogSize(dlu.x(), dlu.y());
  QSize sz = MapDialogSize(dlu.width(), dlu.height());
  return QRect(tl.width(), tl.height(), sz.width(), sz.height());
}

bool CDialog::BuildAndInit() {
  if (!m_tmplOk) return false;
  if (!m_built) BuildControls();
  if (!m_inited) {
    m_inited = true;
    m_ended = false;
    if (OnInitDialog()) {
      // Focus to the first control that takes it, as the platform does for TRUE.
      for (auto& [id, w] : m_order) {
        if (w->focusPolicy() != Qt::NoFocus && w->isEnabled() && !w->isHidden()) {
          w->setFocus(Qt::OtherFocusReason);
          break;
        }
      }
    }
  }
  return true;
}

int CDialog::DoModal() {
  if (!m_tmplOk) return -1;
  return UiService().RunModal(*this);
}

bool CDialog::Create(QWidget* parent) {
  if (!m_tmplOk) return false;
  if (parent) ApplyWindowStyle(parent);
  if (!BuildAndInit()) return false;
  if (m_tmpl.Has("visible")) show();
  return true;
}

void CDialog::EndDialog(int result) {
  m_ended = true;
  m_modalResult = result;
  QDialog::done(result);
}

void CDialog::BuildControls() {
  m_built = true;
  if (const QColor face = DialogFaceColour(); face.isValid()) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, face);
    setPalette(pal);
  }
  resize(MapDialogSize(m_tmpl.cx, m_tmpl.cy));
  if (!m_tmpl.Has("resizable")) setFixedSize(size());
  if (m_tmpl.Has("center") && isWindow()) {
    // Centred on the owner, or on the primary monitor's work area.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    CRect area = owner ? GetWindowRect(owner) : Monitors().NearestToPoint(0, 0).rcWork;
    move(area.left + (area.Width() - width()) / 2, area.top + (area.Height() - height()) / 2);
  }
  if (m_tmpl.Has("vscroll")) {
    m_vbar = new CScrollBar(Qt::Vertical, this);
    connect(m_vbar, &CScrollBar::scrolled, this, [this](int code, int pos) { OnVScroll(code, pos, nullptr); });
  }
  if (m_tmpl.Has("hscroll")) {
    m_hbar = new CScrollBar(Qt::Horizontal, this);
    connect(m_hbar, &CScrollBar::scrolled, this, [this](int code, int pos) { OnHScroll(code, pos, nullptr); });
  }
  int group = 0;
  QWidget* previous = nullptr;
  bool first = true;
  for (const CDlgItemTemplate& t : m_tmpl.items) {
    if (t.Has("group") || first) ++group;
    first = false;
    QWidget* w = CreateControl(t, previous);
    if (!w) continue;
    w->setProperty(kIdProperty, t.id);
    if (t.Has("disabled")) w->setEnabled(false);
    if (t.Has("hidden")) w->hide();
    if (t.Has("notabstop") && w->focusPolicy() != Qt::NoFocus) w->setFocusPolicy(Qt::ClickFocus);
    if (t.id != IDC_STATIC) m_items[t.id] = w;
    m_order.emplace_back(t.id, w);
    if (t.kind == CtlKind::Radio) {
      auto* rb = static_cast<QAbstractButton*>(w);
      rb->setAutoExclusive(false);
      QButtonGroup*& bg = m_radioGroups[group];
      if (!bg) {
        bg = new QButtonGroup(this);
        bg->setExclusive(true);
      }
      bg->addButton(rb);
      m_groupOf[t.id] = group;
    }
    previous = w;
  }
  // The bars stay above the controls that scroll under them.
  if (m_vbar) m_vbar->raise();
  if (m_hbar) m_hbar->raise();
  PlaceWindowBars();
}

void CDialog::PlaceWindowBars() {
  int vw = m_vbar ? m_vbar->sizeHint().width() : 0;
  int hh = m_hbar ? m_hbar->sizeHint().height() : 0;
  int top = m_menuOffset;
  if (m_menuBar) m_menuBar->setGeometry(0, 0, width(), m_menuOffset);
  if (m_vbar) m_vbar->setGeometry(width() - vw, top, vw, height() - hh - top);
  if (m_hbar) m_hbar->setGeometry(0, height() - hh, width() - vw, hh);
}

QSize CDialog::ClientSize() const {
  int vw = m_vbar && !m_vbar->isHidden() ? m_vbar->sizeHint().width() : 0;
  int hh = m_hbar && !m_hbar->isHidden() ? m_hbar->sizeHint().height() : 0;
  return QSize(width() - vw, height() - hh - m_menuOffset);
}

bool CDialog::SetScrollInfo(int bar, const SCROLLINFO& si, bool redraw) {
  CScrollBar* b = bar == SB_VERT ? m_vbar : bar == SB_HORZ ? m_hbar : nullptr;
  return b && b->SetScrollInfo(si, redraw);
}

bool CDialog::GetScrollInfo(int bar, SCROLLINFO& si, unsigned mask) const {
  CScrollBar* b = bar == SB_VERT ? m_vbar : bar == SB_HORZ ? m_hbar : nullptr;
  return b && b->GetScrollInfo(si, mask);
}

int CDialog::GetScrollPos(int bar) const {
  CScrollBar* b = bar == SB_VERT ? m_vbar : bar == SB_HORZ ? m_hbar : nullptr;
  return b ? b->GetScrollPos() : 0;
}

int CDialog::SetScrollPos(int bar, int pos, bool redraw) {
  CScrollBar* b = bar == SB_VERT ? m_vbar : bar == SB_HORZ ? m_hbar : nullptr;
  return b ? b->SetScrollPos(pos, redraw) : 0;
}

void CDialog::ScrollWindow(int dx, int dy) {
  for (QObject* o : children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w == m_vbar || w == m_hbar || w->isWindow()) continue;
    w->move(w->pos() + QPoint(dx, dy));
  }
  update();
}

QWidget* CDialog::CreateControl(const CDlgItemTemplate& t, QWidget* previous) {
  QRect r = MapDialogRect(QRect(t.x, t.y, t.cx, t.cy));
  const int id = t.id;
  QWidget* w = nullptr;
  auto notify = [this, id](int code, intptr_t param = 0) { SendCommand(id, code, param); };
  switch (t.kind) {
    case CtlKind::Static: {
      auto* l = t.Has("pathellipsis") ? new CPathText(this) : new QLabel(this);
      l->setTextFormat(Qt::PlainText);
      l->setText(t.Has("noprefix") ? t.text : StripMnemonic(t.text));
      Qt::Alignment a = t.align == 1 ? Qt::AlignHCenter : t.align == 2 ? Qt::AlignRight : Qt::AlignLeft;
      l->setAlignment(a | (t.Has("centerimage") ? Qt::AlignVCenter : Qt::AlignTop));
      l->setWordWrap(!t.Has("centerimage") && !t.Has("pathellipsis"));
      if (t.Has("sunken") || t.Has("border")) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      w = l;
      break;
    }
    case CtlKind::Edit: {
      if (t.Has("multiline")) {
        auto* e = new CTextBox(this);
        e->setPlainText(t.text);
        if (t.limit > 0) SetEditLimit(e, t.limit);
        e->setReadOnly(t.Has("readonly"));
        e->setLineWrapMode(t.Has("autohscroll") || t.Has("hscroll") ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        e->setTabChangesFocus(true);
        connect(e, &QPlainTextEdit::textChanged, this, [notify] { notify(EN_CHANGE); });
        w = e;
      } else {
        QLineEdit* e = t.Has("number") ? static_cast<QLineEdit*>(new CDigitsEdit(this)) : new CTextEdit(this);
        e->setText(t.text);
        e->setReadOnly(t.Has("readonly"));
        if (t.Has("password")) e->setEchoMode(QLineEdit::Password);
        if (t.limit > 0) SetEditLimit(e, t.limit);
        if (t.Has("right")) e->setAlignment(Qt::AlignRight);
        if (t.Has("center")) e->setAlignment(Qt::AlignHCenter);
        if (t.Has("uppercase"))
          connect(e, &QLineEdit::textEdited, e, [e](const QString& s) {
            if (s != s.toUpper()) { int p = e->cursorPosition(); e->setText(s.toUpper()); e->setCursorPosition(p); }
          });
        connect(e, &QLineEdit::textChanged, this, [notify] { notify(EN_CHANGE); });
        w = e;
      }
      w->installEventFilter(this);  // focus notifications
      break;
    }
    case CtlKind::Button:
    case CtlKind::DefButton: {
      auto* b = new QPushButton(t.text, this);
      b->setDefault(t.kind == CtlKind::DefButton);
      connect(b, &QPushButton::clicked, this, [notify] { notify(BN_CLICKED); });
      w = b;
      break;
    }
    case CtlKind::CheckBox:
    case CtlKind::Radio: {
      QAbstractButton* b = nullptr;
      if (t.Has("pushlike")) {
        // A push button that stays down while checked; its face holds the text or the owner's bitmap.
        auto* p = new QPushButton(t.text, this);
        p->setCheckable(true);
        p->setAutoDefault(false);  // Enter still goes to the dialog's default button
        b = p;
      } else if (t.kind == CtlKind::CheckBox) {
        auto* c = new QCheckBox(t.text, this);
        c->setTristate(t.Has("3state"));
        b = c;
      } else {
        b = new QRadioButton(t.text, this);
      }
      connect(b, &QAbstractButton::clicked, this, [notify] { notify(BN_CLICKED); });
      w = b;
      break;
    }
    case CtlKind::GroupBox: {
      auto* g = new CGroupBox(StripMnemonic(t.text), this);
      g->setFocusPolicy(Qt::NoFocus);
      w = g;
      break;
    }
    case CtlKind::ComboBox: {
      auto* c = new CComboBox(this, !t.Has("droplist"), t.Has("sort"));
      connect(c, &QComboBox::activated, this, [notify](int i) { notify(CBN_SELCHANGE, i); });
      connect(c, &CComboBox::dropDown, this, [notify] { notify(CBN_DROPDOWN); });
      if (c->lineEdit()) {
        connect(c->lineEdit(), &QLineEdit::textEdited, this, [notify] { notify(CBN_EDITCHANGE); });
        c->lineEdit()->installEventFilter(this);
      } else {
        c->installEventFilter(this);
      }
      // The template's height includes the dropped list; the box itself is one line high.
      r.setHeight(c->sizeHint().height());
      w = c;
      break;
    }
    case CtlKind::ListBox: {
      auto* l = new CListBox(this, t.Has("sort"));
      l->setSelectionMode(t.Has("extended")   ? QAbstractItemView::ExtendedSelection
                          : t.Has("multiple") ? QAbstractItemView::MultiSelection
                                              : QAbstractItemView::SingleSelection);
      connect(l, &QListWidget::itemSelectionChanged, this, [notify] { notify(LBN_SELCHANGE); });
      connect(l, &QListWidget::itemDoubleClicked, this, [notify, l](QListWidgetItem* it) { notify(LBN_DBLCLK, l->row(it)); });
      w = l;
      break;
    }
    case CtlKind::ListView: {
      auto* l = new CListCtrl(this);
      l->setSelectionMode(t.Has("singlesel") ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
      l->setHeaderHidden(t.Has("noheader"));
      l->header()->setSectionsClickable(!t.Has("nosortheader"));
      l->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(l, &QTreeWidget::itemSelectionChanged, this, [notify] { notify(LVN_ITEMCHANGED); });
      connect(l, &QTreeWidget::itemClicked, this, [notify, l](QTreeWidgetItem* it) { notify(NM_CLICK, l->indexOfTopLevelItem(it)); });
      connect(l, &QTreeWidget::itemDoubleClicked, this,
              [notify, l](QTreeWidgetItem* it) { notify(NM_DBLCLK, l->indexOfTopLevelItem(it)); });
      connect(l, &QWidget::customContextMenuRequested, this,
              [notify, l](const QPoint& p) { notify(NM_RCLICK, l->indexOfTopLevelItem(l->itemAt(p))); });
      connect(l->header(), &QHeaderView::sectionClicked, this, [notify](int col) { notify(LVN_COLUMNCLICK, col); });
      w = l;
      break;
    }
    case CtlKind::TreeView: {
      auto* tr = new CTreeCtrl(this);
      tr->setRootIsDecorated(t.Has("linesatroot"));
      tr->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(tr, &QTreeWidget::currentItemChanged, this, [notify] { notify(TVN_SELCHANGED); });
      connect(tr, &QTreeWidget::itemDoubleClicked, this, [notify] { notify(NM_DBLCLK); });
      connect(tr, &QWidget::customContextMenuRequested, this, [notify] { notify(NM_RCLICK); });
      w = tr;
      break;
    }
    case CtlKind::Picture: {
      auto* l = new QLabel(this);
      bool ok = false;
      unsigned img = t.text.toUInt(&ok);
      if (ok) {
        QPixmap pm = LoadResBitmap(img);
        if (!pm.isNull()) l->setPixmap(pm);
      }
      if (t.Has("frame")) l->setFrameStyle(QFrame::Box | QFrame::Plain);
      if (t.Has("centerimage")) l->setAlignment(Qt::AlignCenter);
      w = l;
      break;
    }
    case CtlKind::Progress: {
      auto* p = new QProgressBar(this);
      p->setRange(0, 100);
      p->setValue(0);
      p->setTextVisible(false);
      if (t.Has("vertical")) p->setOrientation(Qt::Vertical);
      w = p;
      break;
    }
    case CtlKind::ScrollBar: {
      bool vertical = t.Has("vertical") || (!t.Has("horizontal") && t.cy > t.cx);
      auto* s = new CScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, this);
      connect(s, &CScrollBar::scrolled, this, [this, s, vertical](int code, int pos) {
        if (vertical) OnVScroll(code, pos, s);
        else OnHScroll(code, pos, s);
      });
      w = s;
      break;
    }
    case CtlKind::Spin: {
      auto* sp = new CSpinButtonCtrl(this, t.Has("horizontal"));
      sp->SetWrap(t.Has("wrap"));
      auto* buddy = dynamic_cast<QLineEdit*>(previous);
      if (buddy) {
        sp->SetBuddy(buddy, t.Has("arrowkeys"));
        if (t.Has("alignright")) {
          // The arrows sit at the buddy's right edge and the buddy gives up their width.
          QRect b = buddy->geometry();
          int aw = std::max(r.width(), 12);
          b.setWidth(std::max(1, b.width() - aw));
          buddy->setGeometry(b);
          r = QRect(b.right() + 1, b.top(), aw, b.height());
        }
      }
      connect(sp, &CSpinButtonCtrl::deltaPos, this, [notify](int pos, int) { notify(UDN_DELTAPOS, pos); });
      w = sp;
      break;
    }
    case CtlKind::Tab: {
      auto* tab = new CTabCtrl(this);
      connect(tab, &CTabCtrl::selChanged, this, [notify](int i) { notify(TCN_SELCHANGE, i); });
      w = tab;
      break;
    }
    case CtlKind::DateTime: {
      auto fmt = t.Has("time") ? CDateTimeCtrl::Time : t.Has("longdate") ? CDateTimeCtrl::LongDate : CDateTimeCtrl::ShortDate;
      auto* dt = new CDateTimeCtrl(this, fmt, t.Has("updown"));
      connect(dt, &QDateTimeEdit::dateTimeChanged, this, [notify] { notify(DTN_DATETIMECHANGE); });
      w = dt;
      break;
    }
    case CtlKind::IpAddress: {
      auto* ip = new CIPAddressCtrl(this);
      connect(ip, &QLineEdit::textChanged, this, [notify] { notify(EN_CHANGE); });
      w = ip;
      break;
    }
  }
  if (w) w->setGeometry(r);
  return w;
}

QWidget* CDialog::SubclassDlgItem(int id, QWidget* replacement) {
  auto it = m_items.find(id);
  if (it == m_items.end() || !replacement) return nullptr;
  QWidget* old = it->second;
  replacement->setParent(this);
  replacement->setGeometry(old->geometry());
  replacement->setProperty(kIdProperty, id);
  replacement->setEnabled(old->isEnabled());
  replacement->setVisible(!old->isHidden());
  replacement->stackUnder(old);
  QWidget::setTabOrder(old, replacement);  // the replacement takes the old control's place in Tab order
  it->second = replacement;
  for (auto& [oid, w] : m_order)
    if (w == old) w = replacement;
  delete old;
  return replacement;
}

QWidget* CDialog::GetDlgItem(int id) const {
  auto it = m_items.find(id);
  return it == m_items.end() ? nullptr : it->second;
}

int CDialog::GetDlgCtrlID(const QWidget* w) const {
  for (; w && w != this; w = w->parentWidget()) {
    QVariant v = w->property(kIdProperty);
    if (v.isValid()) return v.toInt();
  }
  return 0;
}

void CDialog::SetDlgItemText(int id, const QString& text) {
  QWidget* w = GetDlgItem(id);
  if (auto* e = dynamic_cast<QLineEdit*>(w)) SetEditText(e, text);
  else if (auto* p = dynamic_cast<QPlainTextEdit*>(w)) p->setPlainText(text);
  else if (auto* c = dynamic_cast<CComboBox*>(w)) c->SetWindowText(text);
  else if (auto* b = dynamic_cast<QAbstractButton*>(w)) b->setText(text);
  else if (auto* g = dynamic_cast<QGroupBox*>(w)) g->setTitle(StripMnemonic(text));
  else if (auto* l = dynamic_cast<QLabel*>(w)) {
    const CDlgItemTemplate* t = ItemTemplate(id);
    l->setText(t && t->Has("noprefix") ? text : StripMnemonic(text));
  }
}

QString CDialog::GetDlgItemText(int id) const {
  QWidget* w = GetDlgItem(id);
  if (auto* e = dynamic_cast<QLineEdit*>(w)) return e->text();
  if (auto* p = dynamic_cast<QPlainTextEdit*>(w)) return p->toPlainText();
  if (auto* c = dynamic_cast<CComboBox*>(w)) return c->GetWindowText();
  if (auto* b = dynamic_cast<QAbstractButton*>(w)) return b->text();
  if (auto* g = dynamic_cast<QGroupBox*>(w)) return g->title();
  if (auto* l = dynamic_cast<QLabel*>(w)) return l->text();
  return {};
}

void CDialog::SetDlgItemInt(int id, int value, bool isSigned) {
  SetDlgItemText(id, isSigned ? QString::number(value) : QString::number(static_cast<unsigned>(value)));
}

unsigned CDialog::GetDlgItemInt(int id, bool* translated, bool isSigned) const {
  long long v = 0;
  bool ok = ParseDlgInteger(GetDlgItemText(id), isSigned, v);
  if (translated) *translated = ok;
  return ok ? static_cast<unsigned>(v) : 0;
}

void CDialog::CheckDlgButton(int id, int state) {
  QWidget* w = GetDlgItem(id);
  if (auto* c = dynamic_cast<QCheckBox*>(w)) {
    c->setCheckState(state == BST_CHECKED ? Qt::Checked : state == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
  } else if (auto* b = dynamic_cast<QAbstractButton*>(w)) {
    if (b->group()) SetRadioChecked(b, state == BST_CHECKED);  // only radio buttons are grouped
    else if (b->isCheckable()) b->setChecked(state == BST_CHECKED);
  }
}

int CDialog::IsDlgButtonChecked(int id) const {
  QWidget* w = GetDlgItem(id);
  if (auto* c = dynamic_cast<QCheckBox*>(w)) {
    return c->checkState() == Qt::Checked ? BST_CHECKED : c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED;
  }
  if (auto* b = dynamic_cast<QAbstractButton*>(w)) return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
  return BST_UNCHECKED;
}

void CDialog::SetRadioChecked(QAbstractButton* b, bool checked) {
  QButtonGroup* g = b->group();
  // An exclusive group cannot uncheck its checked button; lift the rule for the change.
  if (g) g->setExclusive(false);
  if (checked && g)
    for (QAbstractButton* o : g->buttons()) o->setChecked(o == b);
  else
    b->setChecked(checked);
  if (g) g->setExclusive(true);
}

void CDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
  for (auto& [id, w] : m_order) {
    if (id < firstId || id > lastId) continue;
    if (auto* b = dynamic_cast<QAbstractButton*>(w); b && b->group()) SetRadioChecked(b, id == checkId);
  }
}

int CDialog::GetCheckedRadioButton(int firstId, int lastId) const {
  for (auto& [id, w] : m_order) {
    if (id < firstId || id > lastId) continue;
    if (auto* b = dynamic_cast<QAbstractButton*>(w); b && b->group() && b->isChecked()) return id;
  }
  return 0;
}

std::vector<int> CDialog::RadioGroup(int id) const {
  std::vector<int> ids;
  auto g = m_groupOf.find(id);
  if (g == m_groupOf.end()) return ids;
  for (auto& [other, w] : m_order) {
    auto og = m_groupOf.find(other);
    if (og != m_groupOf.end() && og->second == g->second) ids.push_back(other);
  }
  return ids;
}

void CDialog::EnableDlgItem(int id, bool enable) {
  if (QWidget* w = GetDlgItem(id)) w->setEnabled(enable);
}

bool CDialog::IsDlgItemEnabled(int id) const {
  QWidget* w = GetDlgItem(id);
  return w && w->isEnabled();
}

void CDialog::ShowDlgItem(int id, bool show) {
  if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
}

bool CDialog::IsDlgItemVisible(int id) const {
  QWidget* w = GetDlgItem(id);
  return w && !w->isHidden();
}

void CDialog::GotoDlgCtrl(int id) {
  QWidget* w = GetDlgItem(id);
  if (!w) return;
  w->setFocus(Qt::OtherFocusReason);
  if (auto* e = dynamic_cast<QLineEdit*>(w)) e->selectAll();
  if (auto* c = dynamic_cast<CComboBox*>(w); c && c->lineEdit()) c->lineEdit()->selectAll();
}

int CDialog::GetFocusId() const {
  QWidget* f = focusWidget();
  return f ? GetDlgCtrlID(f) : 0;
}

void CDialog::ClickButton(int id) {
  auto* b = dynamic_cast<QAbstractButton*>(GetDlgItem(id));
  if (!b) {
    SendCommand(id, BN_CLICKED);  // a command without its button, as a menu or accelerator sends it
    return;
  }
  if (!b->isEnabled()) return;
  b->click();  // toggles check boxes, checks radio buttons, emits clicked
}

void CDialog::SendCommand(int id, int code, intptr_t param) {
  intptr_t saved = m_notifyParam;
  m_notifyParam = param;
  OnCmdMsg(id, code);
  m_notifyParam = saved;
}

void CDialog::OnNotify(int id, int code, std::function<void()> handler) { m_handlers[{id, code}] = std::move(handler); }

bool CDialog::OnCmdMsg(int id, int code) {
  auto it = m_handlers.find({id, code});
  if (it != m_handlers.end()) {
    auto h = it->second;  // a handler may replace itself
    h();
    return true;
  }
  if (code == BN_CLICKED && id == IDOK) { OnOK(); return true; }
  if (code == BN_CLICKED && id == IDCANCEL) { OnCancel(); return true; }
  return false;
}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::DoDataExchange(CDataExchange* pDX) { (void)pDX; }

void CDialog::OnOK() {
  if (m_tmpl.Has("child")) return;  // a page is ended with the window that holds it
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::UpdateData(bool saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  dx.TellWaiting();
  m_failedId = dx.Failed() ? dx.m_idLastControl : 0;
  return !dx.Failed();
}

void CDialog::FocusFailedCtrl() {
  if (m_failedId) GotoDlgCtrl(m_failedId);
}

int CDialog::MessageBox(const QString& text, std::optional<QString> caption, unsigned type) {
  return UiService().MessageBox(this, text, caption ? *caption : AppTitle(), type);
}

bool CDialog::event(QEvent* e) {
  if (DispatchEvent(e)) return true;
  return QDialog::event(e);
}

void CDialog::closeEvent(QCloseEvent* e) {
  e->ignore();  // the dialog decides in its cancel handling
  OnClose();
}

void CDialog::keyPressEvent(QKeyEvent* e) {
  // A child dialog (a page) takes Enter as its own OK, which ends nothing, so Enter inside a page never
  // reaches the default button of the window that holds it; Esc goes on to that window.
  if (m_tmpl.Has("child")) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      e->accept();
      SendCommand(IDOK);
      return;
    }
    QWidget::keyPressEvent(e);
    return;
  }
  QDialog::keyPressEvent(e);
}

void CDialog::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  PlaceWindowBars();
  if (m_built) OnSize(ClientSize().width(), ClientSize().height());
}

void CDialog::moveEvent(QMoveEvent* e) {
  QDialog::moveEvent(e);
  if (m_built) OnMove(x(), y());
}

bool CDialog::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
    auto* w = qobject_cast<QWidget*>(o);
    int id = GetDlgCtrlID(w);
    bool combo = dynamic_cast<CComboBox*>(GetDlgItem(id)) != nullptr;
    bool in = e->type() == QEvent::FocusIn;
    if (id) SendCommand(id, combo ? (in ? CBN_SETFOCUS : CBN_KILLFOCUS) : (in ? EN_SETFOCUS : EN_KILLFOCUS));
  }
  return QDialog::eventFilter(o, e);
}

void EnsureTestApp() {
  if (QCoreApplication::instance()) return;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "vistrel-test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}
