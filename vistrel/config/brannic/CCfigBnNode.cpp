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
    for (const auto& [id, m] : {std::pair{int(IDC_INPUTS_SPIN), &kBnActvInp}, std::pair{int(IDC_OUTPUTS_SPIN), &kBnActvOutp}})
        if (auto* spin = Item<CSpinButtonCtrl>(id))
            spin->SetRange(int(m->lo), int(m->hi));
}

void CCfigBnNode::DoDataExchange(CDataExchange* pDX)
{
    CCfigNode::DoDataExchange(pDX);
    ExchangeMeaning(pDX, IDC_INPUTS, m_inputs, kBnActvInp);
    ExchangeMeaning(pDX, IDC_OUTPUTS, m_outputs, kBnActvOutp);
}
