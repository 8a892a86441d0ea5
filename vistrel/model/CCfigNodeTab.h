#pragma once
// The node-page engine that every family's Nodes page stands on: the rows of the node tree with their
// item data, the node objects of the edited service, node creation, replacement and removal (with the
// purge of references and the refresh of the fixed pages), the point texts, the double-click dispatch,
// dragging and dropping of nodes and points, the version stamp, and the NODES section with its common
// point elements (SMRY, COMM, DIAG, INPT, OUTPT and their QV_PNT, BRANNIC, GTXT_ON, GTXT_OFF, OnG,
// GENETEC children).
//
// How a family page is declared:
//   1. A traits class derived from CCfigNodeTraits says what the family does differently: its network
//      type, capacity and first address (the constructor takes them from the network geometry), the row
//      suffix, the attributes of NODES and NODE, what an empty page writes, the extra child elements and
//      point kinds, the removal action, the same-type rule of the node dialog and the node drop rule.
//      Everything else is the engine's; a family writes nothing the engine already does.
//   2. The page class derives from CCfigNodePage (vistrel/config/CCfigNodePage.h), passing its dialog
//      template and its traits, and overrides RunNodeDlg to run the family's node dialog.
//   3. It registers with RegisterCfigPage(CFIG_ROLE_NODE, netType, factory) from the family's
//      registration function (called from vistrel/app/CfigPagesSetup.cpp).
// The engine itself holds no widget: it works on an ICfigTree, which the window side adapts to its tree
// control and which tests and tools fill in memory (CCfigMemTree).
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <memory>
#include <vector>

#include "vistrel/model/CCfigTab.h"

class CNode;
class CNodeDesc;
class CXmlStream;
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
    virtual QString GetItemText(CfigTreeItem item) const = 0;
    virtual void SetItemData(CfigTreeItem item, uint32_t data) = 0;
    virtual uint32_t GetItemData(CfigTreeItem item) const = 0;
    virtual bool IsBold(CfigTreeItem item) const = 0;
    // Children of parent (null: the top-level rows) by index; null outside.
    virtual int ChildCount(CfigTreeItem parent) const = 0;
    virtual CfigTreeItem Child(CfigTreeItem parent, int index) const = 0;
    virtual CfigTreeItem Parent(CfigTreeItem item) const = 0;
    // Selects an item (a drop selects its target); null for none.
    virtual void SelectItem(CfigTreeItem /*item*/) {}
    virtual CfigTreeItem SelectedItem() const { return nullptr; }

    // Rows with their children, appended under parent in one step (a node's groups and points); the
    // window's tree builds them apart and adds them at once.
    struct Row {
        QString text;
        uint32_t data = 0;
        std::vector<Row> children;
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
};

// ---------------------------------------------------------------------------------------------------

// What a family's node dialog returns and what SetNodeType stores into a new node: the type and the
// node values of the families (each family uses the fields it has; `extra` holds what only one has).
struct CfigNodeValues {
    int type = -1;
    QString desc;      // the user description
    uint32_t ip = 0;   // first octet in the high byte; 0 = none
    int port = 0;      // TCP port
    int loop = 1;      // Ostrel loop number
    int logging = 0;   // Kavra logging socket
    int images = 0;    // Kavra image saving
    QVariantMap extra;
};

// Which point dialog a point row opens (the kinds of vistrel/config/CfigPointDlgs.h), or none.
enum CfigPointDlgChoice : int {
    CFIG_NODEPT_NONE = -1,
    CFIG_NODEPT_DIAG = 0,
    CFIG_NODEPT_INPT = 1,
    CFIG_NODEPT_INPT2 = 2,
    CFIG_NODEPT_OUTPT = 3,
    CFIG_NODEPT_CHAN = 4,
    CFIG_NODEPT_LOGIC = 5,
    CFIG_NODEPT_FANOUT = 6,
};

class CCfigNodeTab;

// What a family declares. The defaults are the common rules; a family overrides what differs.
class CCfigNodeTraits
{
public:
    // Capacity and first address from the network geometry of netType.
    explicit CCfigNodeTraits(int netType);
    // A page of its own geometry (tests, stand-ins).
    CCfigNodeTraits(int netType, int capacity, int firstAddr);
    virtual ~CCfigNodeTraits() = default;

    // ---- data
    int m_netType;
    int m_capacity;
    int m_firstAddr;

    // What the page does each time it is shown.
    enum ShowRule : int {
        SHOW_NOTHING = 0,         // TRL, Lumeda
        SHOW_REFRESH = 1,         // node rows refreshed (Brannic)
        SHOW_IP_BY_COMMTYPE = 2,  // m_showIp = network page's comm type is 3, then rows refreshed
    };
    int m_showRule = SHOW_IP_BY_COMMTYPE;

    // What the page asks of the dialog when a node goes (before the purge over its own nodes).
    enum RemovalAction : int {
        REMOVAL_REFRESH_LISTS = 0,  // the SMS, redundancy and QVS Link lists are refreshed
        REMOVAL_CLEAR_OUTPUTS = 1,  // the dialog clears their references to the node (Velmor)
    };
    int m_removalAction = REMOVAL_REFRESH_LISTS;

    // The node dialog closed with OK and its type unchanged.
    enum SameTypeRule : int {
        SAME_TYPE_KEEPS = 0,         // nothing changes
        SAME_TYPE_TAKES_VALUES = 1,  // the node takes the dialog's values and its row is refreshed
    };
    int m_sameTypeRule = SAME_TYPE_TAKES_VALUES;
    // Whether that OK stamps the version (it always does when the type changed).
    bool m_stampSameType = true;

    // Point rows: the texts before the Brannic piece (Velmor), else after.
    bool m_textsBeforeBrannic = false;
    // Point elements' desc attributes in the screen language (Snv), else from the built-in table.
    bool m_pointDescOnScreen = false;
    // The input condition sets written and read (up to 3; only those the node has).
    int m_inputSets = 3;
    // An input dropped on an input copies its supervision set whether or not the target point has
    // supervision (TRL); otherwise a set the target lacks is cleared.
    bool m_dropAllInputSets = false;

    // ---- nodes
    // A node of the family's class for the type; null for a type the family does not know.
    virtual std::unique_ptr<CNode> CreateNode(int type, int address) const;
    // The family's node values stored into a new node, and taken back when the same type stays.
    virtual void ApplyNodeValues(CNode& node, const CfigNodeValues& values) const;
    // The values of an existing node (what its dialog starts from).
    virtual CfigNodeValues NodeValues(const CNode& node) const;
    // What follows the node's title in its row (default: the IP text when showIp).
    virtual QString RowSuffix(const CNode& node, bool showIp) const;
    // Dropping node row source onto another row: false when nothing is to be done; otherwise the values
    // of the copy (default: the IP address + 1 when not 0, so the last octet counts on, else 0).
    virtual bool DroppedNodeValues(const CNode* source, CfigNodeValues& copy) const;
    // Whether a node row of draggedType may be dropped on the row of targetAddress (default: yes).
    virtual bool AcceptsNodeDrop(const CCfigNodeTab& page, int draggedType, int targetAddress) const;
    // A string id when the node row of an address may not be edited (its message is shown and the
    // double-click goes on as the tree's own); 0 when it may (default).
    virtual unsigned NodeRowRefusal(const CCfigNodeTab& page, int address) const;
    // How many point rows of a group the node shows (default: all its points); the group row stands
    // whenever the node has points of that group.
    virtual int ShownPoints(const CNode& node, int group) const;

    // ---- the section
    // The attributes of the NODES start line after "<NODES" (default: ` db_ver="%d"`).
    virtual QString NodesStartAttrs(const CCfigNodeTab& page) const;
    // One attribute of the NODES start tag (default: db_ver into m_dbVer).
    virtual void ReadNodesAttr(CCfigNodeTab& page, const QString& name, const QString& value) const;
    // What a page without any node writes (default: nothing).
    virtual void WriteEmptySection(CCfigNodeTab& page, CXmlStream& xml) const;
    // Lines after the last node, before " </NODES>" (default: none).
    virtual void WriteSectionTail(CCfigNodeTab& page, CXmlStream& xml) const;
    // A start or empty tag inside NODES other than NODE; true when read (default: false, it is skipped).
    virtual bool ReadSectionChild(CCfigNodeTab& page, CXmlStream& xml, const QString& name, int kind) const;
    // One attribute of a NODE start tag beyond id and type (default: ignored).
    virtual void ReadNodeAttr(CfigNodeValues& values, const QString& name, const QString& value) const;
    // The NODE start line after its desc attribute, with its closing ">" (default: ">").
    virtual QString NodeLineTail(const CNode& node) const;
    // The family's own elements of a node, after its point elements (default: none).
    virtual void WriteNodeElements(const CNode& node, CXmlStream& xml) const;
    // A start or empty tag inside NODE that is not a point element; true when read (default: false, a
    // start tag is skipped with its content).
    virtual bool ReadNodeChild(CCfigNodeTab& page, CNode& node, CXmlStream& xml, const QString& name,
                               int kind) const;

    // ---- point elements: the family's children come first in the element
    // Pieces (each after a blank) the family writes in point element group/point/set; non-empty pieces
    // make the element written even when its common parts are empty.
    virtual QString PointChildren(const CNode& node, int group, int point, int set) const;
    // Reading: the family's scratch is cleared at each point element, its children are offered here
    // (true when taken), and at the end tag it is stored into the node before the point's own record;
    // false from EndPointElem drops the whole element, the point's own record included.
    virtual void BeginPointElem(int group, int point, int set);
    virtual bool ReadPointChild(CCfigNodeTab& page, CXmlStream& xml, const QString& name, int kind);
    virtual bool EndPointElem(CNode& node, int group, int point, int set);

    // ---- rows and points
    // Group rows beyond the common ones (default: none); called after the common groups are inserted.
    virtual void AppendFamilyRows(CCfigNodeTab& page, CNode& node, CfigTreeItem nodeRow) const;
    // The text of a point row of a family kind (21, 36, 37...); false for a kind the family has not.
    virtual bool FamilyPointText(const CCfigNodeTab& page, const CNode& node, int kind, int point,
                                 QString& text) const;
    // The dialog a point row of that kind opens (default: summary/comm/diag, input or input with
    // pre-alarm, output, and the Velmor kinds).
    virtual int PointDlgKind(const CNode& node, int kind, int point) const;
    // A drop of a family kind's point onto another of the node; true when something was copied.
    virtual bool DropFamilyPoint(CCfigNodeTab& page, CNode& node, int kind, int fromPoint, int toPoint,
                                 bool countOn) const;
};

// ---------------------------------------------------------------------------------------------------

class CCfigNodeTab : public CCfigTab
{
public:
    // The engine on a family's traits.
    explicit CCfigNodeTab(std::unique_ptr<CCfigNodeTraits> traits, ICfigOwner* owner = nullptr);
    // A page of plain geometry, first address 0 (stand-ins and recording pages that do their own reading).
    explicit CCfigNodeTab(int nodeCapacity, ICfigOwner* owner = nullptr);
    ~CCfigNodeTab() override;

    const CCfigNodeTraits& Traits() const { return *m_traits; }
    CCfigNodeTraits& Traits() { return *m_traits; }
    int FirstAddr() const { return m_traits->m_firstAddr; }
    // The slot of an address, -1 outside the page.
    int SlotOf(int address) const;

    // ---- tree
    // The tree the rows live in; the window side attaches its control (the rows are rebuilt in it) and
    // detaches it (null: back to the page's memory tree) before the control goes.
    void AttachTree(ICfigTree* tree);
    // The control goes with the page: the engine stops using it (its rows are not rebuilt elsewhere).
    void ReleaseTree();
    ICfigTree& Tree() const { return *m_tree; }
    // OnInitDialog: one "%d :" row per shown address.
    void InsertAddressRows();
    // The addresses shown, from the first (the capacity unless the family shortens its network).
    int RowCount() const { return m_rowCount; }
    // Shows n address rows (0..capacity): rows are appended empty, or the nodes beyond go with their
    // removal steps and their rows are deleted. Does not stamp.
    void SetRowCount(int n);
    // Before a document's rows are inserted: the number of rows it gives (cut to 0..capacity).
    void SetReadRowCount(int n);
    // Deletes the point rows of a group of a node row and inserts the shown ones again.
    void RebuildPointRows(CfigTreeItem nodeRow, int group);
    // The row of a slot (the slot-th top-level row), null outside.
    CfigTreeItem NodeRow(int slot) const;
    // The row of point (group or family kind, point) under the node of an address; null when none.
    CfigTreeItem FindPointRow(int address, int group, int point) const;

    // ---- nodes
    // The slot array of m_nodeCapacity nodes (an empty slot is null); the dialog hands it to the
    // edited service's descriptor.
    virtual CNode** GetNodeArray();
    // The node of a slot; null for an empty slot or one outside 0..capacity-1.
    virtual CNode* GetNode(int slot);
    // Creates, replaces or removes the node of an address and rebuilds its rows; the removal steps run
    // for a node that goes. Does not stamp.
    void SetNodeType(CfigTreeItem row, int address, int type, const CfigNodeValues& values);
    void RefreshNodeItem(CfigTreeItem row);
    void RefreshNodeItems();
    void RefreshAllItems();
    void UpdatePointItem(CfigTreeItem row, int address, int kind, int point);
    // The text of a point row: its label and one " (...)" per condition set with something in it.
    QString PointText(const CNode& node, int kind, int point) const;
    // The label alone ("Comm Fail", "3 : Zone 1").
    QString PointLabel(const CNode& node, int kind, int point) const;
    // What follows the label: one " (...)" per condition set with something in it, of a common kind
    // (1 to 5); the set's name leads when the point has more than one set.
    QString AsgnGroups(const CNode& node, int kind, int point) const;
    // The pieces of one condition set in a point row's text, joined by ", ".
    QString AsgnPieces(const PntAsgn& asgn, int kind) const;
    // The children of an assignment in a point element, each after a blank (group: the element's, which
    // decides the OnGuard type and the Genetec number).
    QString AsgnElems(const PntAsgn& asgn, int group) const;
    // The node an output reference targets as the writer sees it (this page's nodes for the own
    // service); null when it does not exist.
    const CNodeDesc* RefTarget(const QVPnt& ref) const;
    // The reader's check of a reference of a point element, with the target type read: net 0 becomes the
    // own service; one to another service whose node is missing or of another type is cleared and noted
    // (the section reads as 148). False when it was cleared.
    bool CheckReadRef(QVPnt& ref, int type);
    // One child of an assignment being read (GTXT_ON/GTXT_OFF start tags, QV_PNT, BRANNIC, OnG, GENETEC
    // empty tags) into rec, the reference's target type into qvType; false for any other tag.
    bool ReadAsgnChild(CXmlStream& xml, const QString& name, int kind, PntAsgn& rec, int& qvType) const;

    // ---- what the page does (the window side calls these)
    // Shown: the family's show rule.
    void OnShow();
    // A double-click on an item (null: none). The notification result: 1 for a node row (it neither
    // expands nor collapses), 0 otherwise.
    int OnDblClk(CfigTreeItem item);
    // Drag: false when the item cannot be dragged (a group row, none).
    bool BeginDrag(CfigTreeItem item, bool ctrlDown);
    // The cursor over an item of the tree (null: over no item); the drop target as it now stands.
    CfigTreeItem DragOver(CfigTreeItem over);
    // The button released: the copy onto the drop target, if any; true when something changed. The drag
    // state is cleared.
    bool Drop();
    // The drag ends without a drop (capture lost).
    void CancelDrag();
    bool IsDragging() const { return m_dragging; }

    // The family's node dialog for a slot, started from (and returning in) values; IDOK or IDCANCEL.
    // The window side of each family runs its dialog; the default changes nothing.
    virtual int RunNodeDlg(int slot, int address, CfigNodeValues& values);
    // The point dialog (CfigPointDlgChoice) of a point of a slot's node; IDOK after it wrote the node.
    virtual int RunPointDlg(int dlgKind, int slot, int group, int point);

    // ---- CCfigTab
    void SetDefaults() override;
    int ReadXml(CXmlStream& xml) override;
    void WriteXml(CXmlStream& xml) override;

    // ---- reports, lookups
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
    bool m_showIp = false;

    // The drag state.
    CfigTreeItem m_dragItem = nullptr;
    CfigTreeItem m_dropItem = nullptr;
    bool m_dragging = false;
    bool m_dragCopy = false;  // Ctrl was down when the drag began: copies count on

protected:
    // After the section was read: the window side shows its controls' values again.
    virtual void OnSectionRead() {}
    // While a document is read a node's rows are inserted once its element has been read, with the
    // texts of its points as read.
    bool m_deferRows = false;
    // The steps when the node of an address has gone (the dialog's lists, the purge, the refresh).
    void NodeRemoved(int address);
    // Deletes every node without the removal steps (a document replaces them all).
    void DeleteAllNodes();
    // Inserts the group and point rows of a node under its row.
    void InsertNodeRows(CfigTreeItem row, CNode& node);
    // A refused node row: the window side shows the message (default: nothing).
    virtual void ShowRefusal(unsigned /*stringId*/) {}
    QString NodeRowText(int address) const;

private:
    bool DropNode(CfigTreeItem target);
    bool DropPoint(CfigTreeItem target);
    // 148 when a reference was dropped.
    int ReadNode(CXmlStream& xml, bool emptyTag);
    // True when a reference was dropped.
    bool ReadPointElem(CXmlStream& xml, CNode& node, int group);
    void WritePointElems(CXmlStream& xml, const CNode& node) const;

    std::unique_ptr<CCfigNodeTraits> m_traits;
    int m_rowCount = 0;
    bool m_refDropped = false;  // a reference was cleared while the section was read
    std::vector<CNode*> m_nodes;  // owned; null where an address holds no node
    CCfigMemTree m_memTree;
    ICfigTree* m_tree;
};
