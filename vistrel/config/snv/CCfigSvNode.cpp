#include "vistrel/config/snv/CCfigSvNode.h"

#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CNode.h"

CCfigSvNode::CCfigSvNode(CNode** nodes, int address, bool showIp, QWidget* parent)
    : CCfigNode(IDD, address, -1, parent), m_showIp(showIp)
{
    if (const CNode* node = StartFromNode(nodes, NETTYPE_SNV))
        m_ip = node->m_ip;
}

void CCfigSvNode::DoDataExchange(CDataExchange* pDX)
{
    CCfigNode::DoDataExchange(pDX);
    DDX_IPAddress(pDX, IDC_IP, m_ip);
}
