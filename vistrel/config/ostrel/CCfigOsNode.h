#pragma once
// The Ostrel node dialog (139): the device type and, as the network is wired, the loop the node is
// reached on or, in a star of TCP/IP links, its IP address and TCP port.
#include <cstdint>

#include "vistrel/config/CCfigNode.h"

class CCfigOsNode : public CCfigNode
{
public:
    enum { IDC_LOOP = 1087, IDC_LOOP_SPIN = 1088, IDC_PORT_LABEL = 1060, IDC_PORT = 1089, IDC_PORT_SPIN = 1090 };

    // node = nodes[address]; showIp: the star of TCP/IP links.
    CCfigOsNode(CNode** nodes, int address, bool showIp, QWidget* parent = nullptr);

    bool m_showIp = false;
    int m_loop = 1;
    int m_port = 10001;
    uint32_t m_ip = 0;

protected:
    std::vector<int> OfferedTypes() const override;
    void PrepareControls() override;
    void OnInitFields() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
