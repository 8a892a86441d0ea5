#include "vistrel/config/kavra/CCfigKvNode.h"

#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CNode.h"

CCfigKvNode::CCfigKvNode(CNode** nodes, int address, bool showIp, QWidget* parent)
    : CCfigNode(IDD, address, -1, parent), m_showIp(showIp)
{
    if (const CNode* node = StartFromNode(nodes, NETTYPE_KV)) {
        m_ip = node->m_ip;
        m_logging = node->m_bLogging ? 1 : 0;
        m_imageSave = node->m_bImages ? 1 : 0;
    }
}

void CCfigKvNode::DoDataExchange(CDataExchange* pDX)
{
    CCfigNode::DoDataExchange(pDX);
    DDX_IPAddress(pDX, IDC_IP, m_ip);
    DDX_Check(pDX, IDC_LOGGING, m_logging);
    DDX_Check(pDX, IDC_IMAGE_SAVE, m_imageSave);
}
