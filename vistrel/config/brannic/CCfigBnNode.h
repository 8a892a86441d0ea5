#pragma once
// The Brannic node dialog (175): the device and how many of its inputs and outputs are in use.
#include "vistrel/config/CCfigNode.h"
#include "vistrel/config/brannic/CCfigBnNodeTab.h"

class CCfigBnNode : public CCfigNode
{
public:
    enum { IDD = 175, IDC_INPUTS = 1091, IDC_INPUTS_SPIN = 1092, IDC_OUTPUTS = 1093, IDC_OUTPUTS_SPIN = 1094 };
    static constexpr int kMaxCount = CBnNodeTraits::kMaxCount;

    // node = nodes[slot]; the slot is also the address.
    CCfigBnNode(CNode** nodes, int slot, QWidget* parent = nullptr);

    int m_inputs = 0;
    int m_outputs = 0;

protected:
    std::vector<int> OfferedTypes() const override { return {DEVTYPE_BN_DEV}; }
    void PrepareControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
