#include "vistrel/assign/sms/CCfigSmsBnTab.h"

#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/ConfigReports.h"

namespace {
// The interface radios in the order of the document's comm_type.
constexpr int kSmsBnInterfaceRadios[] = {1000, 1001, 1014, 1110, 1016};
static_assert(std::size(kSmsBnInterfaceRadios) == ValueNamed(kBnLinkValues, u"comm_type").hi + 1);
}  // namespace

CCfigSmsBnTab::CCfigSmsBnTab(BnLinkSettings& settings, ICfigOwner* owner, QWidget* parent)
    : CCfigTabWnd(IDD, owner, parent), m_s(settings)
{
    for (int id : kSmsBnInterfaceRadios)
        OnCommand(id, [this] {
            // The interface first: the pages of the others are then out of use.
            CDataExchange choice(this, true);
            DDX_Radio(&choice, IDC_SERIAL, m_s.commType);
            ShowItfPage();
            UpdateAll(true);
            UpdateAll(false);
        });
    OnCommand(IDC_EXPORT, [this] {
        if (Owner())
            Owner()->ExportCsvReport(REPORT_BRANNIC);
    });
    // The settings, not the pages: they are what Save writes, the pages' windows built or not.
    m_itf.AddAddressPairs(
        *this, LoadString(209),
        [this] {
            return BnLinkAddresses{m_s.commType, m_s.tcpIp,    m_s.tcpPort,   m_s.client.ip,
                                   m_s.client.port, m_s.serverIp, m_s.serverPort};
        });
}

bool CCfigSmsBnTab::OnInitDialog()
{
    CCfigTabWnd::OnInitDialog();
    m_itf.Create(this);
    m_itf.PlaceIn(*this, IDC_FRAME);
    UpdateAll(false);
    return true;
}

void CCfigSmsBnTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_SERIAL, m_s.commType);
}

void CCfigSmsBnTab::ToPages()
{
    m_itf.m_serialPage.m_portText = m_s.port;
    m_itf.m_serialPage.m_baudText = m_s.baud;
    m_itf.m_tcpPage.m_ip = m_s.tcpIp;
    m_itf.m_tcpPage.m_tcpPort = unsigned(m_s.tcpPort);
    m_itf.m_clientPage.m_ip = m_s.client.ip;
    for (size_t k = 0; k < 2; ++k)
        m_itf.m_clientPage.m_tcpPort[k] = unsigned(m_s.client.port[k]);
    m_itf.m_serverPage.m_tcpPort = unsigned(m_s.serverPort);
    m_itf.m_serverPage.m_ip = m_s.serverIp;
}

void CCfigSmsBnTab::FromPages()
{
    m_s.port = m_itf.m_serialPage.m_portText;
    m_s.baud = m_itf.m_serialPage.m_baudText;
    m_s.tcpIp = m_itf.m_tcpPage.m_ip;
    m_s.tcpPort = int(m_itf.m_tcpPage.m_tcpPort);
    m_s.client.ip = m_itf.m_clientPage.m_ip;
    for (size_t k = 0; k < 2; ++k)
        m_s.client.port[k] = int(m_itf.m_clientPage.m_tcpPort[k]);
    m_s.serverPort = int(m_itf.m_serverPage.m_tcpPort);
    m_s.serverIp = m_itf.m_serverPage.m_ip;
}

bool CCfigSmsBnTab::UpdateAll(bool saveAndValidate)
{
    if (!IsCreated())
        return true;
    if (!UpdateData(saveAndValidate))
        return false;
    if (!saveAndValidate) {
        ToPages();
        return m_itf.UpdateAll(false);
    }
    // The pages' members take what is shown; the settings change only when all of it is valid.
    ToPages();
    if (!m_itf.UpdateAll(true))
        return false;
    FromPages();
    return true;
}

void CCfigSmsBnTab::SetDefaults()
{
    m_s.SetDefaults();
    ToPages();
    if (IsCreated())
        UpdateAll(false);
    ShowItfPage();
}

bool CCfigSmsBnTab::SerialPortListed()
{
    ToPages();
    return m_itf.SerialPortListed();
}
