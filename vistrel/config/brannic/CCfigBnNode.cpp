#include "vistrel/config/brannic/CCfigBnNode.h"

#include "vistrel/model/CBnNode.h"

CCfigBnNode::CCfigBnNode(CNode** nodes, int slot, QWidget* parent) : CCfigNode(IDD, slot, -1, parent)
{
    if (const auto* dev = dynamic_cast<const CBnDevNode*>(StartFromNode(nodes, NETTYPE_BN))) {
        m_inputs = dev->m_nInptUsed;
        m_outputs = dev->m_nOutptUsed;
    }
}

void CCfigBnNode::PrepareControls()
{
    for (int id : {IDC_INPUTS_SPIN, IDC_OUTPUTS_SPIN}) {
        if (auto* spin = Item<CSpinButtonCtrl>(id))
            spin->SetRange(0, kMaxCount);
    }
}

void CCfigBnNode::DoDataExchange(CDataExchange* pDX)
{
    CCfigNode::DoDataExchange(pDX);
    ExchangeMeaning(pDX, IDC_INPUTS, m_inputs, kBnActvInp);
    ExchangeMeaning(pDX, IDC_OUTPUTS, m_outputs, kBnActvOutp);
}
