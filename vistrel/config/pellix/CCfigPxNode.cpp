#include "vistrel/config/pellix/CCfigPxNode.h"

CCfigPxNode::CCfigPxNode(CNode** nodes, int address, QWidget* parent) : CCfigNode(IDD, address, -1, parent)
{
    StartFromNode(nodes, NETTYPE_PX);
}

std::vector<int> CCfigPxNode::OfferedTypes() const
{
    if (m_id == 0)
        return {DEVTYPE_PX_NC};
    return {DEVTYPE_PX_IF, DEVTYPE_PX_LTU, DEVTYPE_PX_SM, DEVTYPE_PX_TU};
}
