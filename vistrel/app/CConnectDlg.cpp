#include "vistrel/app/CConnectDlg.h"

#include "vistrel/app/NameResolver.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/Profile.h"
#include "vistrel/model/CNetDesc.h"

namespace {
const QString kSection = QStringLiteral("ConnectDlg");
const QString kLocalName = QStringLiteral("localhost");
QString RecentEntry(int n) { return QStringLiteral("Recent%1").arg(n); }
}  // namespace

CConnectDlg::CConnectDlg(const QString& targetName, uint32_t targetIp, QWidget* parent)
    : CDialog(IDD, parent),
      m_choice(!targetName.isEmpty() && targetName != kLocalName ? CHOICE_NAME : CHOICE_LOCAL),
      m_name(targetName),
      m_ip(targetIp)
{
    OnCommand(IDC_LOCAL, [this] { OnChoice(); });
    OnCommand(IDC_BY_NAME, [this] { OnChoice(); });
    OnCommand(IDC_BY_ADDRESS, [this] { OnChoice(); });
}

bool CConnectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* combo = Item<CComboBox>(IDC_NAME)) {
        for (int n = 1; n <= kRecentMax; ++n) {
            const QString name = AppProfile().GetProfileString(kSection, RecentEntry(n));
            if (!name.isEmpty() && name != kLocalName)
                combo->AddString(name);
        }
    }
    UpdateData(false);
    EnableFields();
    return true;
}

void CConnectDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_LOCAL, m_choice);
    DDX_CBStringExact(pDX, IDC_NAME, m_name);
    DDX_IPAddress(pDX, IDC_ADDRESS, m_ip);
}

void CConnectDlg::OnChoice()
{
    // The choice alone: the boxes are read at Connect, when the one not chosen is out of use.
    CDataExchange choice(this, true);
    DDX_Radio(&choice, IDC_LOCAL, m_choice);
    EnableFields();
}

void CConnectDlg::EnableFields()
{
    EnableDlgItem(IDC_NAME, m_choice == CHOICE_NAME);
    EnableDlgItem(IDC_ADDRESS, m_choice == CHOICE_ADDRESS);
}

void CConnectDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    switch (m_choice) {
    case CHOICE_LOCAL:
        m_name = kLocalName;
        m_ip = kLoopback;
        break;
    case CHOICE_NAME: {
        // A dotted address is read as the address boxes read it; only a name is looked up.
        uint32_t ip = 0;
        const TypedComputer typed = ReadTypedComputer(m_name, &ip);
        if (typed == TypedComputer::Neither
            || (typed == TypedComputer::Name && !NameResolver().Resolve(m_name.trimmed(), &ip)) || ip == 0) {
            Refuse(IDC_NAME);
            return;
        }
        m_ip = ip;
        break;
    }
    default:
        // An empty box is the address 0, which names no computer: connecting to it reaches this one.
        if (m_ip == 0) {
            Refuse(IDC_ADDRESS);
            return;
        }
        if (m_ip == kLoopback) {
            m_name = kLocalName;
        } else if (QString host; NameResolver().Reverse(m_ip, &host)) {
            m_name = host;
        } else {
            m_name = IpDwordToText(m_ip);
        }
        break;
    }
    WriteRecentNames();
    UpdateData(false);
    EndDialog(IDOK);
}

void CConnectDlg::Refuse(int id)
{
    MessageBox(QStringLiteral("Invalid computer identification"), AppTitle(), MB_OK);
    GotoDlgCtrl(id);
}

void CConnectDlg::WriteRecentNames()
{
    CProfile& profile = AppProfile();
    profile.WriteProfileString(kSection, RecentEntry(1), m_name);
    int next = 2;
    if (auto* combo = Item<CComboBox>(IDC_NAME)) {
        for (int i = 0; i < combo->GetCount() && next <= kRecentMax; ++i) {
            const QString name = combo->GetLBText(i);
            if (name != m_name)
                profile.WriteProfileString(kSection, RecentEntry(next++), name);
        }
    }
    for (; next <= kRecentMax; ++next)
        profile.DeleteProfileEntry(kSection, RecentEntry(next));
}
