#include "vistrel/config/pellix/CCfigPxNodeTab.h"

#include "vistrel/config/pellix/CCfigPxNode.h"
#include "vistrel/model/DevTypes.h"

CPxNodeTraits::CPxNodeTraits() : CIpNodeTraits(NETTYPE_PX)
{
    // The dialog holds nothing but the type: the same type changes nothing, stamp included.
    m_sameTypeRule = SAME_TYPE_KEEPS;
    m_stampSameType = false;
}

CCfigPxNodeTab::CCfigPxNodeTab(ICfigOwner* owner, QWidget* parent)
    : CCfigNodePage(IDD, std::make_unique<CPxNodeTraits>(), owner, parent)
{
}

int CCfigPxNodeTab::RunNodeDlg(int /*slot*/, int address, CfigNodeValues& values)
{
    CCfigPxNode dlg(GetNodeArray(), address, this);
    const int result = dlg.DoModal();
    if (result == IDOK) {
        values = CfigNodeValues();
        values.type = dlg.m_type;
    }
    return result;
}
