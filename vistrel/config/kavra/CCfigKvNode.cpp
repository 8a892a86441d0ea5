#include "vistrel/config/kavra/CCfigKvNode.h"

#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CNode.h"

CCfigKvNode::CCfigKvNode(CNode** nodes, int address, bool showIp, QWidget* parent)
    : CCfigIpNode(IDD, nodes, NETTYPE_KV, address, showIp, parent)
{
    if (m_node) {
        m_logging = m_node->m_bLogging ? 1 : 0;
        m_imageSave = m_node->m_bImages ? 1 : 0;
    }
}

void CCfigKvNode::DoDataExchange(CDataExchange* pDX)
{
    CCfigIpNode::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_LOGGING, m_logging);
    DDX_Check(pDX, IDC_IMAGE_SAVE, m_imageSave);
}
