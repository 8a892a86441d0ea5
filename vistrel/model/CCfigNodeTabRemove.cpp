// Nodes come and go: SetNodeType creates, replaces or removes the node of an address, and a node that
// goes takes every reference to it with it (the dialog's lists, the purge over the page's nodes), so
// that the writer never meets a reference to a node that is gone.
#include "vistrel/model/CCfigNodeTab.h"

#include <algorithm>

#include "vistrel/model/CNode.h"

void CCfigNodeTab::SetRowCount(int n)
{
    n = std::clamp(n, 0, m_nodeCapacity);
    if (n >= m_rowCount) {
        m_rowCount = n;
        InsertAddressRows();
        return;
    }
    // The nodes beyond go as a removal would take them, so that no reference to them survives.
    for (int slot = n; slot < m_rowCount; ++slot)
        if (m_nodes[size_t(slot)])
            SetNodeType(NodeRow(slot), slot + m_traits->m_firstAddr, -1, CfigNodeValues());
    m_dragItem = m_dropItem = nullptr;
    m_dragging = false;
    while (m_tree->ChildCount(nullptr) > n)
        m_tree->DeleteItem(m_tree->Child(nullptr, m_tree->ChildCount(nullptr) - 1));
    m_rowCount = n;
}

void CCfigNodeTab::SetNodeType(CfigTreeItem row, int address, int type, const CfigNodeValues& values)
{
    const int slot = SlotOf(address);
    if (!row || slot < 0)
        return;
    if (m_dragItem && m_tree->Parent(m_dragItem) != nullptr)
        m_dragItem = nullptr;  // a point row may be among the children that go
    m_dropItem = nullptr;
    m_tree->DeleteChildren(row);
    if (CNode* old = m_nodes[size_t(slot)]) {
        m_nodes[size_t(slot)] = nullptr;
        delete old;
        if (!m_readingSection)
            NodeRemoved(address);
    }
    std::unique_ptr<CNode> made = type == -1 ? nullptr : m_traits->CreateNode(type, address);
    CNode* node = made.get();
    if (node) {
        node->m_nSvc = m_pOwner ? m_pOwner->ServiceNo() : 0;  // the node's own service
        m_traits->ApplyNodeValues(*node, values);
        m_nodes[size_t(slot)] = made.release();
    }
    m_tree->SetItemData(row, TreeItemData::Make(node ? node->m_nType : -1, address).value);
    m_tree->SetItemTextCallback(row);
    if (node && !m_deferRows)
        InsertNodeRows(row, *node);
}

void CCfigNodeTab::NodeRemoved(int address)
{
    const int service = m_pOwner ? m_pOwner->ServiceNo() : 0;
    if (m_pOwner) {
        // Clearing the references leaves the lists to be refilled as well.
        if (m_traits->m_removalAction == CCfigNodeTraits::REMOVAL_CLEAR_OUTPUTS)
            m_pOwner->ClearQVOutputsTo(service, address);
        m_pOwner->RefreshAfterNodeRemoved();
    }
    bool changed = false;
    for (CNode* n : m_nodes)
        if (n && n->PurgeAsgnTo(service, address))
            changed = true;
    if (changed)
        RefreshAllItems();
}

void CCfigNodeTab::DeleteAllNodes()
{
    for (CNode*& n : m_nodes) {
        delete n;
        n = nullptr;
    }
    m_dragItem = m_dropItem = nullptr;
    m_dragging = m_dragCopy = false;
}
