#pragma once
// The Snv node dialog (139): the VXLT and, on a network reached over IP, its IP address.
#include <cstdint>

#include "vistrel/config/CCfigNode.h"

class CCfigSvNode : public CCfigNode
{
public:
    // node = nodes[address - 1].
    CCfigSvNode(CNode** nodes, int address, bool showIp, QWidget* parent = nullptr);

    bool m_showIp = false;
    uint32_t m_ip = 0;

protected:
    std::vector<int> OfferedTypes() const override { return {DEVTYPE_SV_VXLT}; }
    void OnInitFields() override { ShowIpField(m_showIp); }
    void DoDataExchange(CDataExchange* pDX) override;
};
