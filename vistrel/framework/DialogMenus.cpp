// CDialog's menus: the menu bar from a menu template, its items' state, and context menus.
#include <QMenu>
#include <QMenuBar>

#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/res/MenuTemplate.h"

namespace {
// sendCommands: a chosen item sends its command (the menu bar); a context menu reports it instead.
void FillMenu(QWidget* menu, const std::vector<CMenuTemplateItem>& items, CDialog* dlg,
              const std::function<void(QMenu*)>& onPopup, bool sendCommands) {
  for (const CMenuTemplateItem& it : items) {
    if (it.kind == CMenuTemplateItem::Separator) {
      auto* sep = new QAction(menu);
      sep->setSeparator(true);
      menu->addAction(sep);
    } else if (it.kind == CMenuTemplateItem::Popup) {
      auto* sub = new QMenu(it.text, menu);
      FillMenu(sub, it.items, dlg, onPopup, sendCommands);
      QObject::connect(sub, &QMenu::aboutToShow, dlg, [sub, onPopup] { onPopup(sub); });
      menu->addAction(sub->menuAction());
    } else {
      auto* a = new QAction(it.text, menu);
      a->setData(it.id);
      a->setEnabled(!it.grayed);
      a->setCheckable(it.checked);
      a->setChecked(it.checked);
      const int id = it.id;
      if (sendCommands)
        QObject::connect(a, &QAction::triggered, dlg, [dlg, id] { dlg->SendCommand(id, BN_CLICKED); });
      menu->addAction(a);
    }
  }
}

QAction* FindAction(QWidget* menu, int id) {
  if (!menu) return nullptr;
  for (QAction* a : menu->actions()) {
    if (a->menu()) {
      if (QAction* f = FindAction(a->menu(), id)) return f;
    } else if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == id) {
      return a;
    }
  }
  return nullptr;
}
}  // namespace

bool CDialog::SetMenu(unsigned menuId) {
  const CMenuTemplate* m = FindMenuTemplate(menuId);
  return m && SetMenu(*m);
}

bool CDialog::SetMenu(const CMenuTemplate& tmpl) {
  const CMenuTemplate* m = &tmpl;
  if (m_menuBar) {
    delete m_menuBar;
    m_menuBar = nullptr;
  }
  m_menuBar = new QMenuBar(this);
  m_menuBar->setNativeMenuBar(false);  // in the window, where the controls make room for it
  FillMenu(m_menuBar, m->items, this, [this](QMenu* popup) { OnInitMenuPopup(popup); }, true);
  int h = m_menuBar->sizeHint().height();
  int grow = h - m_menuOffset;
  if (grow != 0) {
    for (auto& [id, w] : m_order) w->move(w->pos() + QPoint(0, grow));
    bool fixed = minimumSize() == maximumSize();
    QSize sz(width(), height() + grow);
    if (fixed) setFixedSize(sz); else resize(sz);
  }
  m_menuOffset = h;
  m_menuBar->show();
  PlaceWindowBars();
  return true;
}

QAction* CDialog::GetMenuItem(int id) const { return FindAction(m_menuBar, id); }

void CDialog::EnableMenuItem(int id, bool enable) {
  if (QAction* a = GetMenuItem(id)) a->setEnabled(enable);
}

void CDialog::CheckMenuItem(int id, bool check) {
  if (QAction* a = GetMenuItem(id)) {
    a->setCheckable(true);
    a->setChecked(check);
  }
}

void CDialog::SetMenuItemText(int id, const QString& text) {
  if (QAction* a = GetMenuItem(id)) a->setText(text);
}

void CDialog::CCmdUI::Enable(bool enable) {
  if (action) action->setEnabled(enable);
}

void CDialog::CCmdUI::SetCheck(int check) {
  if (!action) return;
  action->setCheckable(true);
  action->setChecked(check != 0);
}

void CDialog::CCmdUI::SetText(const QString& text) {
  if (action) action->setText(text);
}

void CDialog::UpdateMenuItems(QMenu* popup) {
  if (!popup) return;
  for (QAction* a : popup->actions()) {
    QAction* target = a;
    int id = 0;
    if (a->menu()) {
      // A sub-pop-up is routed as its first item; its state is the pop-up's.
      const auto subs = a->menu()->actions();
      if (subs.isEmpty() || !subs.front()->data().isValid()) continue;
      id = subs.front()->data().toInt();
    } else if (!a->isSeparator() && a->data().isValid()) {
      id = a->data().toInt();
    } else {
      continue;
    }
    auto h = m_updateHandlers.find(id);
    if (h == m_updateHandlers.end()) continue;
    CCmdUI ui{id, target};
    h->second(ui);
  }
}

int CDialog::TrackPopupMenu(unsigned menuId, int popupIndex, const QPoint& globalPos) {
  const CMenuTemplate* m = FindMenuTemplate(menuId);
  return m ? TrackPopupMenu(*m, popupIndex, globalPos) : 0;
}

int CDialog::TrackPopupMenu(const CMenuTemplate& tmpl, int popupIndex, const QPoint& globalPos) {
  const CMenuTemplate* m = &tmpl;
  if (popupIndex < 0 || popupIndex >= int(m->items.size()) ||
      m->items[size_t(popupIndex)].kind != CMenuTemplateItem::Popup)
    return 0;
  QMenu menu(this);
  // The command goes out after the menu has closed, not from inside it.
  FillMenu(&menu, m->items[size_t(popupIndex)].items, this, [this](QMenu* popup) { UpdateMenuItems(popup); }, false);
  UpdateMenuItems(&menu);
  int id = UiService().TrackPopupMenu(menu, globalPos);
  if (id > 0) SendCommand(id, BN_CLICKED);
  return id;
}
