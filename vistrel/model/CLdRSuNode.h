#pragma once
// The redundant sensor unit (type 1793): watches the zones of two other units.
#include "vistrel/model/CLdNode.h"

class CLdRSuNode : public CLdNode
{
public:
    CLdRSuNode(int addr, int zones);
};
