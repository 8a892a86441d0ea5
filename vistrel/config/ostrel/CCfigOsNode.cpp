#include "vistrel/config/ostrel/CCfigOsNode.h"

#include "vistrel/common/core/Strings.h"
#include "vistrel/config/ostrel/CCfigOsNodeTab.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/COsNode.h"

namespace {
constexpr const ValueMeaning& kOsLoop = ValueNamed(kOsNodeValues, u"loop");
// The port typed: the reader keeps the document's 16-bit number, 0 for none, but the field takes a port.
constexpr ValueMeaning kOsPort = ValueRange(u"tcp", 1, 65535);
}  // namespace

CCfigOsNode::CCfigOsNode(CNode** nodes, int address, bool showIp, QWidget* parent)
    : CCfigNode(IDD, address, -1, parent), m_showIp(showIp)
{
    if (const CNode* node = StartFromNode(nodes, NETTYPE_OS)) {
        m_ip = node->m_ip;
        m_port = node->m_port;
        if (const auto* os = dynamic_cast<const COsNode*>(node))
            m_loop = os->m_nLoop;
    }
}

std::vector<int> CCfigOsNode::OfferedTypes() const
{
    std::vector<int> types{DEVTYPE_OS_510, DEVTYPE_OS_520, DEVTYPE_OS_530, DEVTYPE_OS_6300};
    if (m_id < 100)
        types.push_back(DEVTYPE_OS_SBRX);
    types.push_back(DEVTYPE_OS_SBRD);
    return types;
}

void CCfigOsNode::PrepareControls()
{
    if (auto* spin = Item<CSpinButtonCtrl>(IDC_LOOP_SPIN)) {
        spin->SetRange(int(kOsLoop.lo), int(kOsLoop.hi));
        spin->SetPos(m_loop);
    }
    if (auto* spin = Item<CSpinButtonCtrl>(IDC_PORT_SPIN))
        spin->SetRange(int(kOsPort.lo), int(kOsPort.hi));
}

void CCfigOsNode::OnInitFields()
{
    SetDlgItemText(IDC_IP_LABEL, LoadString(m_showIp ? 166 : 165));
    ShowDlgItem(IDC_IP_LABEL, true);
    for (int id : {int(IDC_IP), int(IDC_PORT_LABEL), int(IDC_PORT), int(IDC_PORT_SPIN)})
        ShowDlgItem(id, m_showIp);
    ShowDlgItem(IDC_LOOP, !m_showIp);
    ShowDlgItem(IDC_LOOP_SPIN, !m_showIp);
}

void CCfigOsNode::DoDataExchange(CDataExchange* pDX)
{
    CCfigNode::DoDataExchange(pDX);
    ExchangeMeaning(pDX, IDC_LOOP, m_loop, kOsLoop);
    ExchangeMeaning(pDX, IDC_PORT, m_port, kOsPort);
    DDX_IPAddress(pDX, IDC_IP, m_ip);
}
