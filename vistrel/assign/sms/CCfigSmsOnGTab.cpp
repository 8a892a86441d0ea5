#include "vistrel/assign/sms/CCfigSmsOnGTab.h"

#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/ConfigReports.h"

CCfigSmsOnGTab::CCfigSmsOnGTab(std::array<uint32_t, 2>& servers, ICfigOwner* owner, QWidget* parent)
    : CCfigTabWnd(IDD, owner, parent), m_servers(servers)
{
    OnCommand(IDC_EXPORT, [this] {
        if (Owner())
            Owner()->ExportCsvReport(REPORT_ONGUARD);
    });
}

bool CCfigSmsOnGTab::OnInitDialog()
{
    CCfigTabWnd::OnInitDialog();
    UpdateData(false);
    return true;
}

void CCfigSmsOnGTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_IPAddress(pDX, IDC_SERVER, m_servers[0]);
}

void CCfigSmsOnGTab::SetDefaults()
{
    m_servers = {0, 0};
    if (IsCreated())
        UpdateData(false);
}

CCfigSmsGtecSCTab::CCfigSmsGtecSCTab(bool& enable, ICfigOwner* owner, QWidget* parent)
    : CCfigTabWnd(IDD, owner, parent), m_enable(enable)
{
    OnCommand(IDC_EXPORT, [this] {
        if (Owner())
            Owner()->ExportCsvReport(REPORT_GENETEC);
    });
}

bool CCfigSmsGtecSCTab::OnInitDialog()
{
    // The SMS page's final exchange fills the box.
    CDialog::OnInitDialog();
    SetCfigBackground(this);
    return true;
}

void CCfigSmsGtecSCTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_ENABLE, m_enable);
}

void CCfigSmsGtecSCTab::SetDefaults()
{
    m_enable = false;
    if (IsCreated())
        UpdateData(false);
}
