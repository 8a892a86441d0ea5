#pragma once
// The Dorvin node dialog (139): the sensor unit's generation and, on a network reached over IP, its IP
// address.
#include "vistrel/config/CCfigIpNode.h"

class CCfigDnNode : public CCfigIpNode
{
public:
    // node = nodes[address - 1].
    CCfigDnNode(CNode** nodes, int address, bool showIp, QWidget* parent = nullptr)
        : CCfigIpNode(IDD, nodes, NETTYPE_DN, address, showIp, parent)
    {
    }

protected:
    std::vector<int> OfferedTypes() const override { return {DEVTYPE_DN_SU_G1, DEVTYPE_DN_SU_G2}; }
};
