#include "vistrel/config/CCfigIpNode.h"

#include "vistrel/framework/DataExchange.h"
#include "vistrel/framework/IPAddressCtrl.h"
#include "vistrel/model/CNode.h"

CCfigIpNode::CCfigIpNode(unsigned templateId, CNode** nodes, int netType, int address, bool showIp,
                         QWidget* parent)
    : CCfigNode(templateId, address, -1, parent), m_showIp(showIp)
{
    m_node = StartFromNode(nodes, netType);
    if (m_node)
        m_ip = m_node->m_ip;
}

void CCfigIpNode::DoDataExchange(CDataExchange* pDX)
{
    CCfigNode::DoDataExchange(pDX);
    DDX_IPAddress(pDX, IDC_IP, m_ip);
}

bool CCfigIpNode::OnInitDialog()
{
    CCfigNode::OnInitDialog();
    auto* box = m_focusIp && m_showIp ? Item<CIPAddressCtrl>(IDC_IP) : nullptr;
    if (!box)
        return true;
    GotoDlgCtrl(IDC_IP);
    box->SelectField(0);
    return false;
}
