#pragma once
// The node tree as the engine sees it: the packed item data of every row, the tree interface the engine
// fills (the window side adapts its control to it) and the tree in memory that serves while the page has
// no window, and in tests and tools.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Groups of the node tree, and the point kinds GetTreeItemKind gives beyond them.
enum TreeItemGroup : int {
    TREEITEM_NODE = 0,
    TREEITEM_SMRY = 1,
    TREEITEM_COMM = 2,
    TREEITEM_DIAG = 3,
    TREEITEM_INPT = 4,
    TREEITEM_OUTPT = 5,
    TREEITEM_AUDIO = 21,   // an output of an Audio Mux: an audio channel
    TREEITEM_LOGIC = 36,   // an input of an Alarm Logic Engine: a logic element
    TREEITEM_FANOUT = 37,  // an output of an Alarm Logic Engine: a fan-out
};

// The 32-bit item data of every node-tree item: bits 0-3 the family (high byte of the type code), 4-9
// the low six bits of the model, 10-17 the node address, 18-20 the group, 21-31 the point from 1.
// 0x3FF in bits 0-9 marks the row of an empty address.
struct TreeItemData {
    static constexpr uint32_t kEmptyType = 0x3FF;

    uint32_t value = 0;

    TreeItemData() = default;
    explicit TreeItemData(uint32_t v) : value(v) {}
    // Type -1 gives the empty mark. Fields are cut to their widths.
    static TreeItemData Make(int type, int address, int group = TREEITEM_NODE, int point = 0);

    bool IsEmptySlot() const { return (value & kEmptyType) == kEmptyType; }
    // The device type code; -1 for an empty address.
    int Type() const;
    int Address() const { return int((value >> 10) & 0xFF); }
    int Group() const { return int((value >> 18) & 0x7); }
    int Point() const { return int(value >> 21); }
    bool IsNodeRow() const { return Group() == TREEITEM_NODE && Point() == 0; }
    bool IsPointRow() const { return Point() >= 1; }

    friend bool operator==(TreeItemData, TreeItemData) = default;
};

// The group of an item, except an Audio Mux output (21), an Alarm Logic Engine input (36) or output (37).
int GetTreeItemKind(const TreeItemData& data);

// ---------------------------------------------------------------------------------------------------
// The tree the engine fills. Items are opaque handles; null is the root (as a parent) or "no item".

using CfigTreeItem = void*;

class ICfigTree
{
public:
    virtual ~ICfigTree() = default;
    // Appends an item at the end of parent's children (null: the root); the pages' rows are bold.
    virtual CfigTreeItem InsertItem(CfigTreeItem parent, const QString& text, uint32_t data, bool bold) = 0;
    virtual void DeleteItem(CfigTreeItem item) = 0;
    virtual void DeleteChildren(CfigTreeItem item) = 0;
    virtual void DeleteAllItems() = 0;
    virtual void SetItemText(CfigTreeItem item, const QString& text) = 0;
    // The item keeps no text of its own from now on: the text source answers each time its text is
    // needed (painted, measured, read). Marking formats nothing.
    virtual void SetItemTextCallback(CfigTreeItem item) = 0;
    // Who answers for those items: the text of an item from its item data (null: nobody, empty texts).
    virtual void SetTextSource(std::function<QString(uint32_t data)> source) = 0;
    virtual QString GetItemText(CfigTreeItem item) const = 0;
    virtual void SetItemData(CfigTreeItem item, uint32_t data) = 0;
    virtual uint32_t GetItemData(CfigTreeItem item) const = 0;
    virtual bool IsBold(CfigTreeItem item) const = 0;
    // Children of parent (null: the top-level rows) by index; null outside.
    virtual int ChildCount(CfigTreeItem parent) const = 0;
    virtual CfigTreeItem Child(CfigTreeItem parent, int index) const = 0;
    virtual CfigTreeItem Parent(CfigTreeItem item) const = 0;
    // The children of item are not made yet: a tree may keep the rows below a collapsed row as data
    // until they are needed (counting or walking them makes them). They take their texts from the text
    // source once made, so a refresh passes them over.
    virtual bool ChildrenPending(CfigTreeItem /*item*/) const { return false; }
    // Selects an item (a drop selects its target); null for none.
    virtual void SelectItem(CfigTreeItem /*item*/) {}
    virtual CfigTreeItem SelectedItem() const { return nullptr; }

    // Rows with their children, appended under parent in one step (a node's groups and points), their
    // texts asked of the text source unless they have their own; the window's tree builds them apart
    // and adds them at once.
    struct Row {
        uint32_t data = 0;
        std::vector<Row> children;
        QString text;  // its own text; null: asked of the text source
    };
    virtual void InsertRows(CfigTreeItem parent, const std::vector<Row>& rows);
};

// A tree in memory: the engine's tree while the page has no window, and the tests' tree.
class CCfigMemTree : public ICfigTree
{
public:
    CCfigMemTree();
    ~CCfigMemTree() override;
    CfigTreeItem InsertItem(CfigTreeItem parent, const QString& text, uint32_t data, bool bold) override;
    void DeleteItem(CfigTreeItem item) override;
    void DeleteChildren(CfigTreeItem item) override;
    void DeleteAllItems() override;
    void SetItemText(CfigTreeItem item, const QString& text) override;
    void SetItemTextCallback(CfigTreeItem item) override;
    void SetTextSource(std::function<QString(uint32_t data)> source) override { m_source = std::move(source); }
    QString GetItemText(CfigTreeItem item) const override;
    void SetItemData(CfigTreeItem item, uint32_t data) override;
    uint32_t GetItemData(CfigTreeItem item) const override;
    bool IsBold(CfigTreeItem item) const override;
    int ChildCount(CfigTreeItem parent) const override;
    CfigTreeItem Child(CfigTreeItem parent, int index) const override;
    CfigTreeItem Parent(CfigTreeItem item) const override;
    void SelectItem(CfigTreeItem item) override { m_selected = item; }
    CfigTreeItem SelectedItem() const override { return m_selected; }

private:
    struct Item;
    std::unique_ptr<Item> m_root;
    CfigTreeItem m_selected = nullptr;
    std::function<QString(uint32_t data)> m_source;
};
