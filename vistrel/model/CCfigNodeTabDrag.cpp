// Drag and drop on the node tree: which rows may be dragged and where they may go, the copy a drop
// makes, and the counting on of a copy made with Ctrl, held at the numbers the assignment pages accept.
#include "vistrel/model/CCfigNodeTab.h"

#include <algorithm>

#include "vistrel/model/CNode.h"
#include "vistrel/model/NodeRecords.h"

bool CCfigNodeTab::BeginDrag(CfigTreeItem item, bool ctrlDown)
{
    if (!item)
        return false;
    const TreeItemData d(m_tree->GetItemData(item));
    if (!d.IsNodeRow() && !d.IsPointRow())
        return false;
    m_dragItem = item;
    m_dropItem = nullptr;
    m_dragCopy = ctrlDown;
    m_dragging = true;
    return true;
}

CfigTreeItem CCfigNodeTab::DragOver(CfigTreeItem over)
{
    if (!m_dragging)
        return nullptr;
    // Over no item, or over the dragged one, the last target stays.
    if (!over || over == m_dragItem)
        return m_dropItem;
    const TreeItemData dragged(m_tree->GetItemData(m_dragItem));
    const TreeItemData hovered(m_tree->GetItemData(over));
    bool target = IsDropTarget(dragged, hovered);
    if (target && dragged.IsNodeRow())
        target = m_traits->AcceptsNodeDrop(*this, dragged.Type(), hovered.Address());
    m_dropItem = target ? over : nullptr;
    return m_dropItem;
}

void CCfigNodeTab::CancelDrag()
{
    m_dragging = false;
    m_dragItem = m_dropItem = nullptr;
    m_dragCopy = false;
}

bool CCfigNodeTab::Drop()
{
    if (!m_dragging)
        return false;
    m_dragging = false;
    CfigTreeItem target = m_dropItem;
    bool changed = false;
    if (target && m_dragItem) {
        m_tree->SelectItem(target);
        if (TreeItemData(m_tree->GetItemData(m_dragItem)).IsNodeRow())
            changed = DropNode(target);
        else
            changed = DropPoint(target);
    }
    m_dropItem = nullptr;
    m_dragItem = nullptr;
    m_dragCopy = false;
    return changed;
}

bool CCfigNodeTab::DropNode(CfigTreeItem target)
{
    const TreeItemData src(m_tree->GetItemData(m_dragItem));
    const TreeItemData dst(m_tree->GetItemData(target));
    if (src.Type() == dst.Type())
        return false;
    const CNode* source = GetNode(SlotOf(src.Address()));
    CfigNodeValues copy = source ? m_traits->NodeValues(*source) : CfigNodeValues();
    copy.type = src.Type();
    if (!m_traits->DroppedNodeValues(source, copy))
        return false;
    SetNodeType(target, dst.Address(), src.Type(), copy);
    StampDbVer();
    return true;
}

bool CCfigNodeTab::DropPoint(CfigTreeItem target)
{
    const TreeItemData src(m_tree->GetItemData(m_dragItem));
    const TreeItemData dst(m_tree->GetItemData(target));
    CNode* node = GetNode(SlotOf(dst.Address()));
    if (!node)
        return false;
    const int kind = GetTreeItemKind(dst);
    const int from = src.Point();
    const int to = dst.Point();
    bool copied = false;
    switch (kind) {
    case TREEITEM_SMRY:
        if (const PntAsgn* s = node->SmryAsgn(from); s && node->SmryAsgn(to)) {
            PntAsgn a = *s;
            if (m_dragCopy)
                CountOnAsgn(a);
            a.onGType = SmryOnGuardType(to);
            *node->SmryAsgn(to) = a;
            copied = true;
        }
        break;
    case TREEITEM_COMM:
    case TREEITEM_DIAG: {
        const PntAsgn* s = kind == TREEITEM_COMM ? node->CommAsgn(from) : node->DiagAsgn(from);
        PntAsgn* t = kind == TREEITEM_COMM ? node->CommAsgn(to) : node->DiagAsgn(to);
        if (s && t) {
            PntAsgn a = *s;
            if (m_dragCopy)
                CountOnAsgn(a);
            a.gtecPnt = t->gtecPnt;  // these points carry no Genetec number
            *t = a;
            copied = true;
        }
        break;
    }
    case TREEITEM_INPT:
        for (int set = 0; set < std::min(3, m_traits->m_inputSets); ++set) {
            PntAsgn* t = node->InptAsgn(to, set);
            if (!t)
                continue;
            const bool has = set == INPT_ALARM ||
                             (set == INPT_SUPRV ? m_traits->m_dropAllInputSets || node->HasSuprv(to) : node->HasPreAlarm(to));
            const PntAsgn* s = node->InptAsgn(from, set);
            if (!has || !s) {
                t->Clear();
                continue;
            }
            PntAsgn a = *s;
            if (m_dragCopy)
                CountOnAsgn(a);
            *t = a;
        }
        copied = node->InptAsgn(to, INPT_ALARM) != nullptr;
        break;
    case TREEITEM_OUTPT:
        if (const OutptAsgn* s = node->OutptAsgnRec(from); s && node->OutptAsgnRec(to)) {
            OutptAsgn a = *s;
            if (m_dragCopy)
                CountOnAsgn(a);
            *node->OutptAsgnRec(to) = a;
            copied = true;
        }
        break;
    default:
        copied = m_traits->DropFamilyPoint(*this, *node, kind, from, to, m_dragCopy);
        break;
    }
    if (!copied)
        return false;
    UpdatePointItem(target, dst.Address(), kind, to);
    StampDbVer();
    return true;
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
    if (asgn.bnType != 0 && asgn.bnPnt < 1023)
        ++asgn.bnPnt;
    if (asgn.onGPnt != 0 && asgn.onGPnt < 2048)
        ++asgn.onGPnt;
    if (asgn.gtecPnt != 0 && asgn.gtecPnt < 9999999)
        ++asgn.gtecPnt;
}

void CCfigNodeTab::CountOnAsgn(OutptAsgn& asgn)
{
    if (asgn.bnType != 0 && asgn.bnPnt < 1023)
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
