#pragma once
// The base of the family node pages: node access by slot and by network and address, the packed item
// data of the node tree, the rule for filling consecutive points by dragging, and the node combos.
#include <QString>
#include <cstdint>

#include "vistrel/model/CCfigTab.h"

class CNode;
class CNodeDesc;
struct QVPnt;
struct PntAsgn;
struct OutptAsgn;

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

    friend bool operator==(TreeItemData, TreeItemData) = default;
};

// The group of an item, except an Audio Mux output (21), an Alarm Logic Engine input (36) or output (37).
int GetTreeItemKind(const TreeItemData& data);

// A combo box as the node pages fill it; the widget layer adapts its combo box, tests use a fake.
class ICfigCombo
{
public:
    virtual ~ICfigCombo() = default;
    virtual void ResetContent() = 0;
    // Appends an entry; its index.
    virtual int AddString(const QString& text) = 0;
    virtual void SetItemData(int index, int data) = 0;
    // -1 selects none.
    virtual void SetCurSel(int index) = 0;
};

class CCfigNodeTab : public CCfigTab
{
public:
    explicit CCfigNodeTab(int nodeCapacity, ICfigOwner* owner = nullptr);

    // The page's slot array of m_nodeCapacity nodes (an empty slot is null).
    virtual CNode** GetNodeArray() = 0;
    // The node of a slot; null for an empty slot or one outside 0..capacity-1.
    virtual CNode* GetNode(int /*slot*/) { return nullptr; }
    // Node (net, address) of any service through the dialog's descriptors; null for net outside 1..10,
    // a network without nodes or an address outside its slots.
    virtual CNodeDesc* GetNetNode(int net, int address);
    // Fills a node combo with this page's nodes (title, address as item data) and an output combo with
    // the outputs of the node of the given address ("%d : %s", number as item data), selecting address
    // and output.
    virtual void FillNodeCombos(ICfigCombo& nodeCombo, ICfigCombo& outptCombo, int address, int output);
    // The report lines of every node of the page, in slot order (defined with the reports).
    void ExportQVOutputs(QIODevice& file) override;
    void ExportBrannic(QIODevice& file) override;
    void ExportOnGuard(QIODevice& file) override;
    void ExportText(QIODevice& file) override;
    virtual void ExportGenetec(QIODevice& file);

    // The output after the reference's on its target node, for filling consecutive points by dragging
    // with Ctrl: it runs through the plain outputs and each pair of side outputs, never from one block
    // into the next. The reference's own output when the node is not found.
    int GetNextOutpt(const QVPnt& ref);

    // A point copied by a Ctrl-drag counts each part on before it is stored: the QV output by
    // GetNextOutpt, a Brannic point while the shown point is below 1024, an OnGuard point while below
    // 2048 (relays of outputs below 512), a Genetec number while below 9999999. Texts stay.
    void CountOnAsgn(PntAsgn& asgn);
    void CountOnAsgn(OutptAsgn& asgn);
    // The OnGuard type a summary point takes when a record is dropped on it: 1 for points 1 and 3, 2 for
    // the others.
    static int SmryOnGuardType(int point);
    // Whether an item dragged over another may be dropped there: a node row on another node row, a point
    // row on another point of the same kind of the same node.
    static bool IsDropTarget(const TreeItemData& dragged, const TreeItemData& over);

    // The node data changed: the version stamp becomes the current time.
    void StampDbVer();

    int m_nodeCapacity;
    int64_t m_dbVer;  // seconds; written as the section's db_ver
};
