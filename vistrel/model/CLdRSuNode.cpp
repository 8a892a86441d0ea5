#include "vistrel/model/CLdRSuNode.h"

#include "vistrel/model/DevTypes.h"

CLdRSuNode::CLdRSuNode(int addr, int zones) : CLdNode(addr, DEVTYPE_LD_RSU, zones)
{
    m_nTopology = LD_TOPOLOGY_NONE;
}
