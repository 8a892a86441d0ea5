#pragma once
// The Dorvin node dialog (139): the sensor unit's generation and, on a network reached over IP, its IP
// address.
#include <cstdint>

#include "vistrel/config/CCfigNode.h"

class CCfigDnNode : public CCfigNode
{
public:
    // node = nodes[address - 1].
    CCfigDnNode(CNode** nodes, int address, bool showIp, QWidget* parent = nullptr);

    bool m_showIp = false;
    uint32_t m_ip = 0;

protected:
    std::vector<int> OfferedTypes() const override { return {DEVTYPE_DN_SU_G1, DEVTYPE_DN_SU_G2}; }
    void OnInitFields() override { ShowIpField(m_showIp); }
    void DoDataExchange(CDataExchange* pDX) override;
};
