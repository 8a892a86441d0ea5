#pragma once
// The Pellix node dialog (139): the device type alone. The network controller stands at address 0 and
// nowhere else.
#include "vistrel/config/CCfigNode.h"

class CCfigPxNode : public CCfigNode
{
public:
    // node = nodes[address].
    CCfigPxNode(CNode** nodes, int address, QWidget* parent = nullptr);

protected:
    std::vector<int> OfferedTypes() const override;
};
