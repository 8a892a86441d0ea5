#include "vistrel/config/dorvin/CCfigDnNode.h"

#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CNode.h"

CCfigDnNode::CCfigDnNode(CNode** nodes, int address, bool showIp, QWidget* parent)
    : CCfigNode(IDD, address, -1, parent), m_showIp(showIp)
{
    if (const CNode* node = StartFromNode(nodes, NETTYPE_DN))
        m_ip = node->m_ip;
}

void CCfigDnNode::DoDataExchange(CDataExchange* pDX)
{
    CCfigNode::DoDataExchange(pDX);
    DDX_IPAddress(pDX, IDC_IP, m_ip);
}
