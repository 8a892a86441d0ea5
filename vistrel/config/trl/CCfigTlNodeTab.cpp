#include "vistrel/config/trl/CCfigTlNodeTab.h"

#include "vistrel/config/trl/CCfigTlNode.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/DevTypes.h"

CTlNodeTraits::CTlNodeTraits() : CCfigNodeTraits(NETTYPE_TL)
{
    m_showRule = SHOW_NOTHING;
    m_sameTypeRule = SAME_TYPE_KEEPS;
    m_stampSameType = false;
    m_inputSets = 2;
    m_dropAllInputSets = true;
    m_missingNodeId = -1;  // a NODE without id is skipped, not placed at address 0
    m_readWrappedNodeChildren = true;
}

bool CTlNodeTraits::IsTwoAddress(int type)
{
    return type == DEVTYPE_TL_JTKA || type == DEVTYPE_TL_ZLTO;
}

int CTlNodeTraits::TypeAt(const CCfigNodeTab& page, int address)
{
    const int slot = page.SlotOf(address);
    const CNode* node = slot < 0 ? nullptr : const_cast<CCfigNodeTab&>(page).GetNode(slot);
    return node ? node->m_nType : -1;
}

void CTlNodeTraits::ApplyNodeValues(CNode& /*node*/, const CfigNodeValues& /*values*/) const {}

unsigned CTlNodeTraits::NodeRowRefusal(const CCfigNodeTab& page, int address) const
{
    return address % 2 == 1 && IsTwoAddress(TypeAt(page, address - 1)) ? 138u : 0u;
}

bool CTlNodeTraits::AcceptsNodeDrop(const CCfigNodeTab& page, int draggedType, int targetAddress) const
{
    if (targetAddress % 2 == 1)
        return !IsTwoAddress(draggedType) && !IsTwoAddress(TypeAt(page, targetAddress - 1));
    // A pair must find its odd address free too.
    return !IsTwoAddress(draggedType) || TypeAt(page, targetAddress + 1) == -1;
}

CCfigTlNodeTab::CCfigTlNodeTab(ICfigOwner* owner, QWidget* parent)
    : CCfigNodePage(IDD, std::make_unique<CTlNodeTraits>(), owner, parent)
{
}

int CCfigTlNodeTab::RunNodeDlg(int /*slot*/, int address, CfigNodeValues& values)
{
    const int neighbour = CTlNodeTraits::TypeAt(*this, address % 2 == 0 ? address + 1 : address - 1);
    CCfigTlNode dlg(address, values.type, neighbour, this);
    const int result = dlg.DoModal();
    if (result != IDOK)
        return result;
    // A pair whose odd address holds a node (a document may place one there) would overlap it.
    if (CTlNodeTraits::IsTwoAddress(dlg.m_type) && dlg.m_type != values.type &&
        !Traits().AcceptsNodeDrop(*this, dlg.m_type, address))
        return IDCANCEL;
    values.type = dlg.m_type;
    return result;
}
