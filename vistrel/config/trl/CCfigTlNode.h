#pragma once
// The TRL node dialog (139): the device type alone. The two types that occupy two addresses are offered
// only at an even address whose odd neighbour is free for them.
#include "vistrel/config/CCfigNode.h"

class CCfigTlNode : public CCfigNode
{
public:
    // type: the row's current type, neighbourType: that of the next address for an even address, of the
    // previous one for an odd address (-1 when empty).
    CCfigTlNode(int address, int type, int neighbourType, QWidget* parent = nullptr);

    int m_neighbourType = -1;

protected:
    std::vector<int> OfferedTypes() const override;
};
