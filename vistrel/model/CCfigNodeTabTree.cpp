// The tree's item data and the memory tree: plain bookkeeping that every room of the engine reads,
// kept apart so that the rows, the section and the drags need not carry it.
#include "vistrel/model/CCfigNodeTabTree.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------
// TreeItemData

TreeItemData TreeItemData::Make(int type, int address, int group, int point)
{
    const uint32_t t = type < 0 ? kEmptyType : (uint32_t((type >> 8) & 0xF) | (uint32_t(type & 0x3F) << 4));
    return TreeItemData(t | (uint32_t(address & 0xFF) << 10) | (uint32_t(group & 0x7) << 18) |
                        (uint32_t(point & 0x7FF) << 21));
}

int TreeItemData::Type() const
{
    if (IsEmptySlot())
        return -1;
    return int(((value & 0xF) << 8) | ((value >> 4) & 0x3F));
}

int GetTreeItemKind(const TreeItemData& data)
{
    const int group = data.Group();
    const int type = data.Type();
    if (type == 526 && group == TREEITEM_OUTPT)
        return TREEITEM_AUDIO;
    if (type == 529 && group == TREEITEM_INPT)
        return TREEITEM_LOGIC;
    if (type == 529 && group == TREEITEM_OUTPT)
        return TREEITEM_FANOUT;
    return group;
}

// ---------------------------------------------------------------------------------------------------
// ICfigTree, CCfigMemTree

void ICfigTree::InsertRows(CfigTreeItem parent, const std::vector<Row>& rows)
{
    for (const Row& r : rows) {
        CfigTreeItem item = InsertItem(parent, r.text, r.data, true);
        if (r.text.isNull())
            SetItemTextCallback(item);
        if (!r.children.empty())
            InsertRows(item, r.children);
    }
}

struct CCfigMemTree::Item {
    QString text;
    uint32_t data = 0;
    bool bold = false;
    bool callback = false;  // the text is the source's
    Item* parent = nullptr;
    std::vector<std::unique_ptr<Item>> children;
};

CCfigMemTree::CCfigMemTree() : m_root(std::make_unique<Item>()) {}
CCfigMemTree::~CCfigMemTree() = default;

namespace {
template <class T>
T* AsItem(CfigTreeItem item)
{
    return static_cast<T*>(item);
}
}  // namespace

CfigTreeItem CCfigMemTree::InsertItem(CfigTreeItem parent, const QString& text, uint32_t data, bool bold)
{
    Item* p = parent ? AsItem<Item>(parent) : m_root.get();
    auto item = std::make_unique<Item>();
    item->text = text;
    item->data = data;
    item->bold = bold;
    item->parent = p;
    p->children.push_back(std::move(item));
    return p->children.back().get();
}

void CCfigMemTree::DeleteItem(CfigTreeItem item)
{
    if (!item) {
        DeleteAllItems();
        return;
    }
    Item* it = AsItem<Item>(item);
    Item* p = it->parent;
    if (!p)
        return;
    auto& c = p->children;
    c.erase(std::remove_if(c.begin(), c.end(), [it](const std::unique_ptr<Item>& x) { return x.get() == it; }),
            c.end());
    m_selected = nullptr;
}

void CCfigMemTree::DeleteChildren(CfigTreeItem item)
{
    Item* it = item ? AsItem<Item>(item) : m_root.get();
    it->children.clear();
    m_selected = nullptr;
}

void CCfigMemTree::DeleteAllItems()
{
    m_root->children.clear();
    m_selected = nullptr;
}

void CCfigMemTree::SetItemText(CfigTreeItem item, const QString& text)
{
    if (item) {
        AsItem<Item>(item)->text = text;
        AsItem<Item>(item)->callback = false;
    }
}

void CCfigMemTree::SetItemTextCallback(CfigTreeItem item)
{
    if (item) {
        AsItem<Item>(item)->text.clear();
        AsItem<Item>(item)->callback = true;
    }
}

QString CCfigMemTree::GetItemText(CfigTreeItem item) const
{
    if (!item)
        return QString();
    const Item* it = AsItem<Item>(item);
    if (!it->callback)
        return it->text;
    return m_source ? m_source(it->data) : QString();
}

void CCfigMemTree::SetItemData(CfigTreeItem item, uint32_t data)
{
    if (item)
        AsItem<Item>(item)->data = data;
}

uint32_t CCfigMemTree::GetItemData(CfigTreeItem item) const
{
    return item ? AsItem<Item>(item)->data : 0;
}

bool CCfigMemTree::IsBold(CfigTreeItem item) const
{
    return item && AsItem<Item>(item)->bold;
}

int CCfigMemTree::ChildCount(CfigTreeItem parent) const
{
    const Item* p = parent ? AsItem<Item>(parent) : m_root.get();
    return int(p->children.size());
}

CfigTreeItem CCfigMemTree::Child(CfigTreeItem parent, int index) const
{
    const Item* p = parent ? AsItem<Item>(parent) : m_root.get();
    return index >= 0 && index < int(p->children.size()) ? p->children[size_t(index)].get() : nullptr;
}

CfigTreeItem CCfigMemTree::Parent(CfigTreeItem item) const
{
    if (!item)
        return nullptr;
    Item* p = AsItem<Item>(item)->parent;
    return p == m_root.get() ? nullptr : p;
}
