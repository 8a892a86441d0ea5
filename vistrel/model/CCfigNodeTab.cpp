#include "vistrel/model/CCfigNodeTab.h"

#include "vistrel/framework/core/Clock.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/NodeRecords.h"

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

CCfigNodeTab::CCfigNodeTab(int nodeCapacity, ICfigOwner* owner)
    : CCfigTab(owner), m_nodeCapacity(nodeCapacity), m_dbVer(0)
{
    StampDbVer();
}

void CCfigNodeTab::StampDbVer()
{
    m_dbVer = CurrentLocalTime().toSecsSinceEpoch();
}

CNodeDesc* CCfigNodeTab::GetNetNode(int net, int address)
{
    if (!m_pOwner || net < 1 || net > 10)
        return nullptr;
    return LookupNetNode(m_pOwner->NetDescs(), net, address);
}

int CCfigNodeTab::GetNextOutpt(const QVPnt& ref)
{
    const CNodeDesc* node = GetNetNode(ref.net, ref.node);
    const int p = ref.pnt;
    if (!node)
        return p;
    bool next;
    switch (node->m_nType) {
    case 4: case 518: case 520: case 532:
        next = p < 2;
        break;
    case 5: case 261:
        next = p < 2 || p == 3 || p == 5;
        break;
    case 6:
        next = p < 6 || p == 7;
        break;
    case 519: case 524:
        next = p < 4 || p == 5 || p == 7;
        break;
    case 515: case 522:
        next = p < 12 || p == 13;
        break;
    default:
        next = p < node->m_nOutpt;
        break;
    }
    return next ? p + 1 : p;
}

void CCfigNodeTab::CountOnAsgn(PntAsgn& asgn)
{
    if (asgn.qv.pnt > 0)
        asgn.qv.pnt = GetNextOutpt(asgn.qv);
    // Brannic points are stored one below the point shown (1..1024).
    if (asgn.bnType != 0 && asgn.bnPnt + 1 < 1024)
        ++asgn.bnPnt;
    if (asgn.onGPnt != 0 && asgn.onGPnt < 2048)
        ++asgn.onGPnt;
    if (asgn.gtecPnt != 0 && asgn.gtecPnt < 9999999)
        ++asgn.gtecPnt;
}

void CCfigNodeTab::CountOnAsgn(OutptAsgn& asgn)
{
    if (asgn.bnType != 0 && asgn.bnPnt + 1 < 1024)
        ++asgn.bnPnt;
    if (asgn.onGPnt != 0 && asgn.onGPnt < 512)
        ++asgn.onGPnt;
}

int CCfigNodeTab::SmryOnGuardType(int point)
{
    return (point == 1 || point == 3) ? 1 : 2;
}

bool CCfigNodeTab::IsDropTarget(const TreeItemData& dragged, const TreeItemData& over)
{
    if (dragged == over)
        return false;
    const bool draggedNode = dragged.Group() == TREEITEM_NODE && dragged.Point() == 0;
    const bool overNode = over.Group() == TREEITEM_NODE && over.Point() == 0;
    if (draggedNode || overNode)
        return draggedNode && overNode;
    if (dragged.Point() < 1 || over.Point() < 1)
        return false;  // group rows are neither dragged nor dropped on
    return dragged.Address() == over.Address() && GetTreeItemKind(dragged) == GetTreeItemKind(over);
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
