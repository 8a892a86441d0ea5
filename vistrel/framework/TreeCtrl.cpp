#include "vistrel/framework/TreeCtrl.h"

#include <QEvent>
#include <QKeyEvent>

#include "vistrel/framework/WaitCursor.h"

namespace {
// Where an item keeps its data, as the list boxes keep theirs.
constexpr int kTreeDataRole = Qt::UserRole + 1;
}  // namespace

QVariant CTreeCtrlItem::data(int column, int role) const {
  if (column == 0) {
    if (role == kTreeDataRole) return QVariant(uint(m_data));
    if (m_callback && (role == Qt::DisplayRole || role == Qt::EditRole)) {
      auto* tree = qobject_cast<const CTreeCtrl*>(treeWidget());
      return tree ? tree->DispInfoText(this) : QString();
    }
    if (m_bold && role == Qt::FontRole) {
      auto* tree = qobject_cast<const CTreeCtrl*>(treeWidget());
      if (tree) return tree->BoldFont();
      QFont f;
      f.setBold(true);
      return f;
    }
  }
  return QTreeWidgetItem::data(column, role);
}

void CTreeCtrlItem::setData(int column, int role, const QVariant& value) {
  if (column == 0) {
    if (role == kTreeDataRole) {
      m_data = value.toUInt();
      return;
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) m_callback = false;
    if (role == Qt::FontRole) m_bold = false;
  }
  QTreeWidgetItem::setData(column, role, value);
}

QTreeWidgetItem* CTreeCtrlItem::clone() const {
  // QTreeWidgetItem's copy constructor makes a plain item (type 0), which the tree would no longer take
  // for one of ours: a new item of our type, given the roles, the flags and our fields.
  auto* copy = new CTreeCtrlItem();
  copy->QTreeWidgetItem::operator=(*this);
  copy->m_data = m_data;
  copy->m_callback = m_callback;
  copy->m_bold = m_bold;
  copy->m_pending = m_pending;
  for (int i = 0; i < childCount(); ++i) copy->addChild(child(i)->clone());
  return copy;
}

CTreeCtrl::CTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setUniformRowHeights(true);
  // Every way a row opens ends here (the button, the keys, a double-click, setExpanded, scrollToItem),
  // before the other receivers of itemExpanded; the view lays the new rows out once they are there.
  connect(this, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* item) { MakeChildren(item); });
}

void CTreeCtrl::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Asterisk) {
    const CWaitCursor wait;
    QTreeWidget::keyPressEvent(e);
    return;
  }
  QTreeWidget::keyPressEvent(e);
}

void CTreeCtrl::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange) m_boldFontValid = false;
  QTreeWidget::changeEvent(e);
}

const QFont& CTreeCtrl::BoldFont() const {
  if (!m_boldFontValid) {
    m_boldFont = font();
    m_boldFont.setBold(true);
    m_boldFontValid = true;
  }
  return m_boldFont;
}

QString CTreeCtrl::DispInfoText(const QTreeWidgetItem* item) const {
  return m_getDispInfo ? m_getDispInfo(const_cast<QTreeWidgetItem*>(item)) : QString();
}

HTREEITEM CTreeCtrl::InsertItem(const QString& text, int image, int selImage, HTREEITEM parent, HTREEITEM after) {
  MakeChildren(parent);
  auto* it = new CTreeCtrlItem();
  it->setText(0, text);
  auto siblings = [&]() { return parent ? parent->childCount() : topLevelItemCount(); };
  auto indexOf = [&](HTREEITEM c) { return parent ? parent->indexOfChild(c) : indexOfTopLevelItem(c); };
  int pos = siblings();
  if (after == TVI_FIRST) pos = 0;
  else if (after != TVI_LAST && after) {
    int i = indexOf(after);
    if (i >= 0) pos = i + 1;
  }
  if (parent) parent->insertChild(pos, it); else insertTopLevelItem(pos, it);
  SetItemImage(it, image, selImage);
  return it;
}

HTREEITEM CTreeCtrl::InsertItem(TreeTextCallback, int image, int selImage, HTREEITEM parent, HTREEITEM after) {
  HTREEITEM it = InsertItem(QString(), image, selImage, parent, after);
  SetItemText(it, LPSTR_TEXTCALLBACK);
  return it;
}

HTREEITEM CTreeCtrl::NewItem(TreeTextCallback, uint32_t data, bool bold) {
  auto* it = new CTreeCtrlItem();
  it->m_callback = true;
  it->m_data = data;
  it->m_bold = bold;
  return it;
}

HTREEITEM CTreeCtrl::NewItem(const QString& text, uint32_t data, bool bold) {
  auto* it = new CTreeCtrlItem();
  it->QTreeWidgetItem::setData(0, Qt::DisplayRole, text);
  it->m_data = data;
  it->m_bold = bold;
  return it;
}

QTreeWidgetItem* CTreeCtrl::MakeItem(CTreeCtrlRow&& row) {
  auto* it = new CTreeCtrlItem();
  if (row.text.isNull())
    it->m_callback = true;
  else
    it->QTreeWidgetItem::setData(0, Qt::DisplayRole, row.text);
  it->m_data = row.data;
  it->m_bold = row.bold;
  if (!row.children.empty()) {
    it->m_pending = std::move(row.children);
    it->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  }
  return it;
}

void CTreeCtrl::AddRows(HTREEITEM parent, std::vector<CTreeCtrlRow> rows) {
  MakeChildren(parent);  // the new rows come after those already there
  QList<QTreeWidgetItem*> items;
  items.reserve(qsizetype(rows.size()));
  for (CTreeCtrlRow& r : rows) items.append(MakeItem(std::move(r)));
  if (parent) parent->addChildren(items); else addTopLevelItems(items);
}

void CTreeCtrl::MakeChildren(HTREEITEM item) {
  if (!HasPendingChildren(item)) return;
  auto* it = static_cast<CTreeCtrlItem*>(item);
  // Taken out first: adding them may bring the tree back here.
  std::vector<CTreeCtrlRow> rows = std::move(it->m_pending);
  it->m_pending.clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(qsizetype(rows.size()));
  for (CTreeCtrlRow& r : rows) items.append(MakeItem(std::move(r)));
  it->addChildren(items);
  it->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool CTreeCtrl::HasPendingChildren(HTREEITEM item) {
  return item && item->type() == CTreeCtrlItem::Type && !static_cast<CTreeCtrlItem*>(item)->m_pending.empty();
}

void CTreeCtrl::DeleteChildren(HTREEITEM item) {
  if (!item) {
    clear();
    return;
  }
  if (HasPendingChildren(item)) {
    static_cast<CTreeCtrlItem*>(item)->m_pending.clear();
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  }
  qDeleteAll(item->takeChildren());
}

bool CTreeCtrl::DeleteItem(HTREEITEM item) {
  if (!item) {
    clear();
    return true;
  }
  delete item;
  return true;
}

bool CTreeCtrl::SetItemText(HTREEITEM item, const QString& text) {
  if (!item) return false;
  item->setText(0, text);
  return true;
}

bool CTreeCtrl::SetItemText(HTREEITEM item, TreeTextCallback) {
  if (!item) return false;
  if (item->type() != CTreeCtrlItem::Type) return false;
  auto* it = static_cast<CTreeCtrlItem*>(item);
  if (it->m_callback) {
    // Nothing held has changed: the row is asked again when painted, and one update serves them all.
    if (it->treeWidget() == this) viewport()->update();
    return true;
  }
  it->QTreeWidgetItem::setData(0, Qt::DisplayRole, QVariant());  // the old text goes
  it->m_callback = true;
  it->Changed();
  return true;
}

bool CTreeCtrl::IsItemTextCallback(HTREEITEM item) const {
  return item && item->type() == CTreeCtrlItem::Type && static_cast<CTreeCtrlItem*>(item)->m_callback;
}

bool CTreeCtrl::SetItemData(HTREEITEM item, uint32_t data) {
  if (!item) return false;
  item->setData(0, kTreeDataRole, data);
  return true;
}

uint32_t CTreeCtrl::GetItemData(HTREEITEM item) const {
  if (!item) return 0;
  if (item->type() == CTreeCtrlItem::Type) return static_cast<CTreeCtrlItem*>(item)->m_data;
  return item->data(0, kTreeDataRole).toUInt();
}

void CTreeCtrl::SetItemBold(HTREEITEM item, bool bold) {
  if (!item) return;
  if (item->type() == CTreeCtrlItem::Type) {
    auto* it = static_cast<CTreeCtrlItem*>(item);
    if (it->m_bold == bold && !it->QTreeWidgetItem::data(0, Qt::FontRole).isValid()) return;
    it->QTreeWidgetItem::setData(0, Qt::FontRole, QVariant());
    it->m_bold = bold;
    it->Changed();
    return;
  }
  QFont f = item->font(0);
  if (f.bold() == bold) return;
  f.setBold(bold);
  item->setFont(0, f);
}

bool CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selImage) {
  if (!item) return false;
  (void)selImage;  // Qt shows one icon; the selection highlight marks the selected item
  item->setIcon(0, image >= 0 && image < int(m_images.size()) ? m_images[size_t(image)] : QIcon());
  return true;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
  if (!item) return GetRootItem();
  MakeChildren(item);
  return item->childCount() ? item->child(0) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
  if (!item) return nullptr;
  if (HTREEITEM p = item->parent()) {
    int i = p->indexOfChild(item) + 1;
    return i < p->childCount() ? p->child(i) : nullptr;
  }
  int i = indexOfTopLevelItem(item) + 1;
  return i < topLevelItemCount() ? topLevelItem(i) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
  if (!item) return nullptr;
  if (HTREEITEM p = item->parent()) {
    int i = p->indexOfChild(item) - 1;
    return i >= 0 ? p->child(i) : nullptr;
  }
  int i = indexOfTopLevelItem(item) - 1;
  return i >= 0 ? topLevelItem(i) : nullptr;
}

bool CTreeCtrl::SelectItem(HTREEITEM item) {
  if (!item) {
    setCurrentItem(nullptr);
    clearSelection();
    return true;
  }
  setCurrentItem(item);
  scrollToItem(item);
  return true;
}

bool CTreeCtrl::Expand(HTREEITEM item, bool expand) {
  if (!item) return false;
  if (expand) MakeChildren(item);  // there before the view lays the row out
  item->setExpanded(expand);
  return true;
}

int CTreeCtrl::GetCount() const {
  int n = 0;
  std::function<void(const CTreeCtrlRow&)> rows = [&](const CTreeCtrlRow& r) {
    ++n;
    for (const CTreeCtrlRow& c : r.children) rows(c);
  };
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* it) {
    ++n;
    for (int i = 0; i < it->childCount(); ++i) walk(it->child(i));
    if (HasPendingChildren(it))
      for (const CTreeCtrlRow& r : static_cast<CTreeCtrlItem*>(it)->m_pending) rows(r);
  };
  for (int i = 0; i < topLevelItemCount(); ++i) walk(topLevelItem(i));
  return n;
}
