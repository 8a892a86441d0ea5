#pragma once
// The Snv node dialog (139): the VXLT and, on a network reached over IP, its IP address.
#include "vistrel/config/CCfigIpNode.h"

class CCfigSvNode : public CCfigIpNode
{
public:
    // node = nodes[address - 1].
    CCfigSvNode(CNode** nodes, int address, bool showIp, QWidget* parent = nullptr)
        : CCfigIpNode(IDD, nodes, NETTYPE_SNV, address, showIp, parent)
    {
    }

protected:
    std::vector<int> OfferedTypes() const override { return {DEVTYPE_SV_VXLT}; }
};
