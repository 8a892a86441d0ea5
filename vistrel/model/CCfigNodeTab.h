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
//   3. It registers in its family's own folder (RegisterCfigPageClass with CFIG_ROLE_NODE in
//      vistrel/config/<family>/Cfig<Xx>Pages.cpp, declared in vistrel/config/CfigFamilyPages.h).
// The engine itself holds no widget: it works on an ICfigTree, which the window side adapts to its tree
// control and which tests and tools fill in memory (CCfigMemTree). Its rows keep no texts: the tree asks
// the engine (RowText) when a row is painted or read, so a refresh only marks rows.
//
// The engine's rooms: CCfigNodeTabTree.h (item data, tree interface, memory tree), CCfigNodeTabTraits.h
// (what a family declares); CCfigNodeTab.cpp (the page, its double-click dispatch and lookups),
// CCfigNodeTabRows.cpp (rows and their texts), CCfigNodeTabRemove.cpp (nodes created, replaced and
// removed, with the purge), CCfigNodeTabDrag.cpp (drag and drop, counting on), CCfigNodeTabSection.cpp
// (the NODES section read and written).
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "vistrel/framework/core/ValueMeaning.h"
#include "vistrel/model/BoundedText.h"
#include "vistrel/model/CCfigNodeTabTraits.h"
#include "vistrel/model/CCfigNodeTabTree.h"
#include "vistrel/model/CCfigTab.h"
#include "vistrel/model/XmlIdOnce.h"

class CNode;
class CNodeDesc;
class CXmlStream;
struct QVPnt;
struct PntAsgn;
struct OutptAsgn;

// The records one node's point elements stored while its element was read, each id of the node's
// list of records: a record written twice in a node is told with both lines.
class CfigPointsRead
{
public:
    // The elements of that node follow.
    void Begin(const CNode& node);
    // The record of that group, point and set is stored by the stream's current element, and the
    // family's own record of its key too when not -1: told when an element of this node stored either.
    void Stored(CXmlStream& xml, int group, int point, int set, int familyKey);

private:
    // The record's index in the node's list, -1 outside it (the family's own: group 0, its key as point).
    qint64 Key(int group, int point, int set) const;

    CXmlIdOnce m_read;
    int m_nComm = 0, m_nDiag = 0, m_nInpt = 0, m_nOutpt = 0;
};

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
    // The children of an assignment in a point element (group: the element's, which decides the
    // OnGuard type and the Genetec number).
    void WriteAsgnElems(CXmlStream& xml, const PntAsgn& asgn, int group) const;
    // False only where WriteAsgnElems writes nothing for the record.
    static bool AsgnMayWrite(const PntAsgn& asgn, int group);
    // The device type the writer gives an output reference's target: the node's as it stands (this
    // page's nodes for the own service); for an own address that holds no node, the type the document
    // gave this reference (QVPnt::docType). False when there is neither: the reference is not written.
    bool RefWrittenType(const QVPnt& ref, int& type) const;
    // The reader's check of a reference of a point element, with the target type read: net 0 becomes the
    // own service; one to another service whose node is missing or of another type is cleared and noted
    // (the section reads as 148), told at the line of the reference ReadAsgnChild read last, or of the
    // current tag where that is the reference. A reference to the own service is kept as read, node or
    // not (a node added at that address makes it valid again) with the type read as its docType. False
    // when it was cleared.
    // The type of a reference to the own service that is not its node's is told once the document is
    // read (Save writes the node's).
    bool CheckReadRef(CXmlStream& xml, QVPnt& ref, int type, bool current = false);
    // One child of an assignment being read (GTXT_ON/GTXT_OFF start tags, QV_PNT, BRANNIC, OnG, GENETEC
    // empty tags) of a point of that group into rec, the reference's target type into qvType; false
    // for any other tag. A child the group's points do not keep is told.
    bool ReadAsgnChild(CXmlStream& xml, const QString& name, PntAsgn& rec, int& qvType, int group = TREEITEM_SMRY) const;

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
    // The text of any row from its item data (the trees' text source): the node row's, the group's
    // name, or the point text of the node's point as it now stands.
    QString RowText(const TreeItemData& data);

private:
    bool DropNode(CfigTreeItem target);
    bool DropPoint(CfigTreeItem target);
    // 148 when a reference was dropped.
    int ReadNode(CXmlStream& xml);
    // True when a reference was dropped.
    bool ReadPointElem(CXmlStream& xml, CNode& node, int group);
    void WritePointElems(CXmlStream& xml, const CNode& node) const;
    // The desc a point element is written with: the point's name, an input's with its condition's.
    static QString PointElemDesc(const CNode& node, int group, int point, int set, bool onScreen);

    std::unique_ptr<CCfigNodeTraits> m_traits;
    int m_rowCount = 0;
    bool m_refDropped = false;  // a reference was cleared while the section was read
    // The section as read held attributes that the form without nodes does not write: they outlive
    // the last node, and the section keeps them.
    bool m_sectionAttrsKept = false;
    bool m_readingSection = false;  // the section is being read: a replaced node goes without removal steps
    // The point reader's scratch: a tag name, a description, a text.
    QString m_readName;
    QString m_readDesc;
    mutable QString m_readText;
    mutable qsizetype m_readRefAt = -1;  // the place of the QV_PNT ReadAsgnChild read last, -1 none
    // The last on and off texts read: a point's text that repeats one shares its memory.
    mutable Text64 m_lastOnText, m_lastOffText;
    CXmlIdOnce m_nodesRead;
    CfigPointsRead m_pointsRead;
    std::vector<CNode*> m_nodes;  // owned; null where an address holds no node
    CCfigMemTree m_memTree;
    ICfigTree* m_tree;
};
