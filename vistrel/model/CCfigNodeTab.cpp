// The page itself: its construction, its slots and tree, what a show or a double-click does, and the
// lookups the point dialogs and reports ask of it. Rows, nodes coming and going, drags and the section
// each have their own file beside this one.
#include "vistrel/model/CCfigNodeTab.h"

#include <algorithm>

#include "vistrel/framework/core/Clock.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/DevTypes.h"

namespace {

// The dialogs' OK, as the framework numbers it.
constexpr int kIdOk = 1;

}  // namespace

// ---------------------------------------------------------------------------------------------------
// CCfigNodeTab

CCfigNodeTab::CCfigNodeTab(std::unique_ptr<CCfigNodeTraits> traits, ICfigOwner* owner)
    : CCfigTab(owner), m_nodeCapacity(traits ? traits->m_capacity : 0), m_dbVer(0), m_traits(std::move(traits)),
      m_tree(&m_memTree)
{
    if (!m_traits)
        m_traits = std::make_unique<CCfigNodeTraits>(NETTYPE_NONE, 0, 0);
    m_nodeCapacity = std::max(0, m_traits->m_capacity);
    m_rowCount = m_nodeCapacity;
    m_nodes.assign(size_t(m_nodeCapacity), nullptr);
    m_memTree.SetTextSource([this](uint32_t data) { return RowText(TreeItemData(data)); });
    StampDbVer();
    InsertAddressRows();
}

CCfigNodeTab::CCfigNodeTab(int nodeCapacity, ICfigOwner* owner)
    : CCfigNodeTab(std::make_unique<CCfigNodeTraits>(NETTYPE_NONE, nodeCapacity, 0), owner)
{
}

CCfigNodeTab::~CCfigNodeTab()
{
    if (m_tree != &m_memTree)
        m_tree->SetTextSource(nullptr);
    m_tree = &m_memTree;
    for (CNode*& n : m_nodes) {
        delete n;
        n = nullptr;
    }
}

void CCfigNodeTab::StampDbVer()
{
    m_dbVer = CurrentLocalTime().toSecsSinceEpoch();
}

int CCfigNodeTab::SlotOf(int address) const
{
    const qint64 slot = qint64(address) - m_traits->m_firstAddr;  // an address from a document may be any int
    return slot >= 0 && slot < m_nodeCapacity ? int(slot) : -1;
}

CNode** CCfigNodeTab::GetNodeArray()
{
    return m_nodes.data();
}

CNode* CCfigNodeTab::GetNode(int slot)
{
    return slot >= 0 && slot < m_nodeCapacity ? m_nodes[size_t(slot)] : nullptr;
}

// ---- tree

void CCfigNodeTab::AttachTree(ICfigTree* tree)
{
    if (m_tree != &m_memTree && m_tree != tree)
        m_tree->SetTextSource(nullptr);
    m_tree = tree ? tree : &m_memTree;
    m_tree->SetTextSource([this](uint32_t data) { return RowText(TreeItemData(data)); });
    m_dragItem = m_dropItem = nullptr;
    m_dragging = m_dragCopy = false;
    m_tree->DeleteAllItems();
    InsertAddressRows();
    for (int slot = 0; slot < m_rowCount; ++slot) {
        if (CNode* node = m_nodes[size_t(slot)]) {
            CfigTreeItem row = NodeRow(slot);
            m_tree->SetItemData(row, TreeItemData::Make(node->m_nType, node->m_nAddr).value);
            m_tree->SetItemTextCallback(row);
            InsertNodeRows(row, *node);
        }
    }
}

void CCfigNodeTab::ReleaseTree()
{
    // The control may still paint after the page has gone: it asks nobody.
    if (m_tree != &m_memTree)
        m_tree->SetTextSource(nullptr);
    m_tree = &m_memTree;
    m_memTree.DeleteAllItems();
    m_dragItem = m_dropItem = nullptr;
    m_dragging = m_dragCopy = false;
}

// ---- what the page does

void CCfigNodeTab::OnShow()
{
    switch (m_traits->m_showRule) {
    case CCfigNodeTraits::SHOW_IP_BY_COMMTYPE:
        m_showIp = m_pOwner && m_pOwner->NetCommType() == 3;
        RefreshNodeItems();
        break;
    case CCfigNodeTraits::SHOW_REFRESH:
        RefreshNodeItems();
        break;
    default:
        break;
    }
}

int CCfigNodeTab::RunNodeDlg(int /*slot*/, int /*address*/, CfigNodeValues& /*values*/)
{
    return 2;
}

int CCfigNodeTab::RunPointDlg(int /*dlgKind*/, int /*slot*/, int /*group*/, int /*point*/)
{
    return 2;
}

int CCfigNodeTab::OnDblClk(CfigTreeItem item)
{
    if (!item)
        return 0;
    const TreeItemData d(m_tree->GetItemData(item));
    const int address = d.Address();
    const int slot = SlotOf(address);
    if (slot < 0)
        return 0;
    if (d.IsNodeRow()) {
        if (const unsigned refusal = m_traits->NodeRowRefusal(*this, address)) {
            ShowRefusal(refusal);
            return 0;
        }
        CNode* current = m_nodes[size_t(slot)];
        const int rowType = d.Type();
        CfigNodeValues values = current ? m_traits->NodeValues(*current) : CfigNodeValues();
        values.type = rowType;
        if (RunNodeDlg(slot, address, values) == kIdOk) {
            if (values.type == rowType) {
                if (m_traits->m_sameTypeRule == CCfigNodeTraits::SAME_TYPE_TAKES_VALUES) {
                    if (current) {
                        const int inputs = m_traits->ShownPoints(*current, TREEITEM_INPT);
                        const int outputs = m_traits->ShownPoints(*current, TREEITEM_OUTPT);
                        m_traits->ApplyNodeValues(*current, values);
                        // Counts of shown points may have changed; assignments beyond them stay in the node.
                        if (m_traits->ShownPoints(*current, TREEITEM_INPT) != inputs)
                            RebuildPointRows(item, TREEITEM_INPT);
                        if (m_traits->ShownPoints(*current, TREEITEM_OUTPT) != outputs)
                            RebuildPointRows(item, TREEITEM_OUTPT);
                    }
                    RefreshNodeItem(item);  // an empty row too: it now reads "%d:"
                }
                if (m_traits->m_stampSameType)
                    StampDbVer();
            } else {
                SetNodeType(item, address, values.type, values);
                StampDbVer();
            }
        }
        return 1;
    }
    if (!d.IsPointRow())
        return 0;  // a group row expands or collapses
    CNode* node = m_nodes[size_t(slot)];
    if (!node)
        return 0;
    const int kind = GetTreeItemKind(d);
    const int dlg = m_traits->PointDlgKind(*node, kind, d.Point());
    if (dlg == CFIG_NODEPT_NONE)
        return 0;
    if (RunPointDlg(dlg, slot, d.Group(), d.Point()) == kIdOk) {
        UpdatePointItem(item, address, kind, d.Point());
        StampDbVer();
    }
    return 0;
}

CNodeDesc* CCfigNodeTab::GetNetNode(int net, int address)
{
    if (!m_pOwner || net < 1 || net > 10)
        return nullptr;
    return LookupNetNode(m_pOwner->NetDescs(), net, address);
}

void CCfigNodeTab::FillNodeCombos(ICfigCombo& nodeCombo, ICfigCombo& outptCombo, int address, int output)
{
    nodeCombo.ResetContent();
    int count = 0;
    int selected = -1;
    CNode* selNode = nullptr;
    for (int slot = 0; slot < m_nodeCapacity; ++slot) {
        CNode* node = GetNode(slot);
        if (!node)
            continue;
        const int index = nodeCombo.AddString(node->GetTitle());
        nodeCombo.SetItemData(index, node->m_nAddr);
        ++count;
        if (node->m_nAddr == address) {
            selected = index;
            selNode = node;
        }
    }
    if (count == 0) {
        // Clears the edit part as well.
        nodeCombo.AddString(QString());
        nodeCombo.ResetContent();
    }
    nodeCombo.SetCurSel(selected);

    outptCombo.ResetContent();
    int outCount = 0;
    if (selNode) {
        for (int n = 1; n <= selNode->m_nOutpt; ++n) {
            const int index = outptCombo.AddString(QStringLiteral("%1 : %2").arg(n).arg(selNode->GetOutptName(n)));
            outptCombo.SetItemData(index, n);
            ++outCount;
        }
        if (output <= selNode->m_nOutpt)
            outptCombo.SetCurSel(output - 1 >= 0 ? output - 1 : -1);
    }
    if (outCount == 0) {
        outptCombo.AddString(QString());
        outptCombo.ResetContent();
    }
}
