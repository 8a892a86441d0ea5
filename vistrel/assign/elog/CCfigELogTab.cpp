#include "vistrel/assign/elog/CCfigELogTab.h"

#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CConfigDoc.h"

CCfigELogTab::CCfigELogTab(ICfigOwner* owner, QWidget* parent) : CCfigTabWnd(IDD, owner, parent)
{
    for (int id : {int(IDC_ELOG), int(IDC_EVAD)})
        OnCommand(id, [this] {
            // The check boxes first: a day field they turn off is then neither read nor checked.
            CDataExchange choice(this, true);
            DDX_Check(&choice, IDC_ELOG, m_data.keepELog);
            DDX_Check(&choice, IDC_EVAD, m_data.keepEvad);
            EnableDays();
            UpdateData(true);
            UpdateEnabling();
        });
}

bool CCfigELogTab::OnInitDialog()
{
    CCfigTabWnd::OnInitDialog();
    for (int id : {int(IDC_ELOG_SPIN), int(IDC_EVAD_SPIN)})
        if (auto* spin = Item<CSpinButtonCtrl>(id)) {
            spin->SetRange(int(kELogDays.lo), int(kELogDays.hi));
            spin->SetAccel({{0, 1}, {2, 5}, {5, 10}});
        }
    UpdateEnabling();
    return true;
}

void CCfigELogTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_ELOG, m_data.keepELog);
    DDX_Text(pDX, IDC_ELOG_DAYS, m_data.elogDays);
    DDV_Meaning(pDX, kELogDays, m_data.elogDays);
    DDX_Check(pDX, IDC_EVAD, m_data.keepEvad);
    DDX_Text(pDX, IDC_EVAD_DAYS, m_data.evadDays);
    DDV_Meaning(pDX, kELogDays, m_data.evadDays);
}

void CCfigELogTab::EnableDays()
{
    EnableDlgItem(IDC_ELOG_DAYS, m_data.keepELog);
    EnableDlgItem(IDC_ELOG_SPIN, m_data.keepELog);
    EnableDlgItem(IDC_EVAD_DAYS, m_data.keepEvad);
    EnableDlgItem(IDC_EVAD_SPIN, m_data.keepEvad);
}

void CCfigELogTab::UpdateEnabling()
{
    EnableDays();
    UpdateData(false);
}

void CCfigELogTab::SetDefaults()
{
    m_data.SetDefaults();
    if (IsCreated())
        UpdateEnabling();
}

int CCfigELogTab::ReadXml(CXmlStream& xml)
{
    ReadELogSection(xml, m_data);
    if (IsCreated())
        UpdateEnabling();
    return 0;
}

CCfigDrkTab::CCfigDrkTab(ICfigOwner* owner, QWidget* parent) : CCfigTabWnd(IDD, owner, parent) {}

void CCfigDrkTab::DoDataExchange(CDataExchange* pDX)
{
    for (int n = 0; n < DRK_CLIENTS; ++n)
        DDX_IPAddress(pDX, IDC_CLIENT1 + n, m_clients[size_t(n)]);
}

void CCfigDrkTab::SetDefaults()
{
    m_clients = DrkClients{};
    if (IsCreated())
        UpdateData(false);
}

int CCfigDrkTab::ReadXml(CXmlStream& xml)
{
    ReadDrkSection(xml, m_clients);
    if (IsCreated())
        UpdateData(false);
    return 0;
}

void RegisterELogPages()
{
    RegisterCfigPage(CFIG_ROLE_FIXED, CFIG_ELOG,
                     [](ICfigOwner* owner) { return std::make_unique<CCfigELogTab>(owner); });
    RegisterCfigPage(CFIG_ROLE_FIXED, CFIG_DRK,
                     [](ICfigOwner* owner) { return std::make_unique<CCfigDrkTab>(owner); });
}
