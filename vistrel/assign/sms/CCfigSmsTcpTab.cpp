#include "vistrel/assign/sms/CCfigSmsTcpTab.h"

#include "vistrel/assign/sms/CCfigSmsLdAdv.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/framework/ResPixmaps.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNodeDesc.h"
#include "vistrel/model/ConfigReports.h"
#include "vistrel/model/DevTypes.h"

#include <QPushButton>

const CCfigSmsTcpTab::Column CCfigSmsTcpTab::kColumns[2] = {
    {IDC_GROUP1, IDC_NET1, IDC_NODE1, IDC_PNT1, IDC_QV1},
    {IDC_GROUP2, IDC_NET2, IDC_NODE2, IDC_PNT2, IDC_QV2},
};

CCfigSmsTcpTab::CCfigSmsTcpTab(SmsTcpSettings& settings, ICfigOwner* owner, QWidget* parent)
    : CCfigTabWnd(IDD, owner, parent), m_s(settings)
{
    OnCommand(IDC_FLIP, [this] { OnFlip(); });
    for (int k = 0; k < 2; ++k) {
        OnCommand(kColumns[k].qv, [this, k] { OnQVOutput(k); });
        OnNotify(kColumns[k].net, CBN_SELCHANGE, [this, k] { OnNetChange(k); });
        OnNotify(kColumns[k].node, CBN_SELCHANGE, [this, k] { OnNodeChange(k); });
        OnNotify(kColumns[k].pnt, CBN_SELCHANGE, [this, k] { OnPointChange(k); });
    }
    for (int id : {int(IDC_TLS1), int(IDC_TLS2)})
        OnCommand(id, [this] {
            UpdateData(true);
            m_modified = true;
        });
    OnCommand(IDC_LOCN_RPRT, [this] { OnLocnRprt(); });
    OnCommand(IDC_ADVANCED, [this] { OnAdvanced(); });
    OnCommand(IDC_BROWSE, [this] { OnBrowse(); });
    OnCommand(IDC_EXPORT, [this] {
        if (Owner())
            Owner()->ExportCsvReport(REPORT_QV_OUTPUTS);
    });
    // A client without an address is not written, and its TLS and QV output go with it; the reader tells
    // nothing of them.
    for (int n = 0; n < SMS_CLIENT_COUNT; ++n) {
        QString name = LoadString(314);
        name.replace(QStringLiteral("%d"), QString::number(n + 1));
        const SmsClient& c = m_s.client[size_t(n)];
        AddAddressPair({CfigAddressPair::LEAVES_OUT_UNTOLD, name, [&c] { return c.ip == 0; },
                        [&c] {
                            QStringList settings;
                            if (c.tls)
                                settings << QStringLiteral("TLS");
                            if (c.qvOutput)
                                settings << QStringLiteral("QV output");
                            return settings;
                        },
                        [this, n] { FocusClientAddress(n); }});
    }
}

bool CCfigSmsTcpTab::OnInitDialog()
{
    CCfigTabWnd::OnInitDialog();
    EnableRow(0);
    EnableRow(1);
    if (auto* flip = Item<QPushButton>(IDC_FLIP)) {
        flip->setIcon(LoadResIcon(170));
        flip->setIconSize(QSize(8, 8));
    }
    UpdateData(false);
    return true;
}

void CCfigSmsTcpTab::DoDataExchange(CDataExchange* pDX)
{
    SmsClient& a = m_s.client[size_t(m_first)];
    SmsClient& b = m_s.client[size_t(m_first + 1)];
    DDX_IPAddress(pDX, IDC_IP1, a.ip);
    DDX_IPAddress(pDX, IDC_IP2, b.ip);
    DDX_Check(pDX, IDC_QV1, a.qvOutput);
    DDX_Check(pDX, IDC_QV2, b.qvOutput);
    DDX_Check(pDX, IDC_TLS1, a.tls);
    DDX_Check(pDX, IDC_TLS2, b.tls);
    DDX_Text(pDX, IDC_TLS_FILE, m_s.tlsKeyFile);
    DDX_Check(pDX, IDC_LOCN_RPRT, m_s.locnRprt);
    DDX_Check(pDX, IDC_LOCN_TRACK, m_s.locnTrack);
    DDX_Check(pDX, IDC_ALARM_FILTER, m_s.alarmFilter);
    DDX_Check(pDX, IDC_PRE_ALARM, m_s.preAlarm);
}

void CCfigSmsTcpTab::SetDefaults()
{
    m_s.SetDefaults(Owner() ? Owner()->ServiceNo() : 0);
    if (IsCreated())
        UpdateData(false);
}

void CCfigSmsTcpTab::FillRow(int column, int client)
{
    SmsClient& c = m_s.client[size_t(client)];
    const Column& col = kColumns[column];
    auto* net = Item<CComboBox>(col.net);
    auto* node = Item<CComboBox>(col.node);
    auto* pnt = Item<CComboBox>(col.pnt);
    if (!IsCreated() || !net || !node || !pnt || !Owner()) {
        // Without the lists the same rule applies to the references themselves.
        const CNetDesc* descs = Owner() ? Owner()->NetDescs() : nullptr;
        const bool netOk = descs && c.net >= 1 && c.net <= 10 && descs[c.net - 1].m_nNetType != NETTYPE_NONE;
        const CNodeDesc* n = netOk ? LookupNetNode(descs, c.net, c.node) : nullptr;
        if (!netOk)
            c.net = -1;
        if (!n)
            c.node = -1;
        if (!n || c.pnt < 1 || c.pnt > n->m_nOutpt)
            c.pnt = -1;
        return;
    }
    CCfigComboAdapter netA(net), nodeA(node), pntA(pnt);
    Owner()->FillNetCombos(&netA, &nodeA, &pntA, c.net, c.node, c.pnt);
    auto selected = [](CComboBox* box) {
        return box->GetCurSel() < 0 ? -1 : int(intptr_t(box->GetItemData(box->GetCurSel())));
    };
    c.net = selected(net);
    c.node = selected(node);
    c.pnt = selected(pnt);
}

void CCfigSmsTcpTab::RefreshQVOutputs()
{
    const int hidden = (m_first + 2) % SMS_CLIENT_COUNT;
    FillRow(0, hidden);
    FillRow(1, hidden + 1);
    FillRow(0, m_first);
    FillRow(1, m_first + 1);
}

void CCfigSmsTcpTab::EnableRow(int column)
{
    const Column& col = kColumns[column];
    const bool on = m_s.client[size_t(m_first + column)].qvOutput;
    for (int id : {col.net, col.node, col.pnt})
        EnableDlgItem(id, on);
}

void CCfigSmsTcpTab::UpdateControls()
{
    if (!IsCreated())
        return;
    EnableRow(0);
    EnableRow(1);
    EnableDlgItem(IDC_LOCN_TRACK, m_s.locnRprt);
    const bool lumeda = Owner() && Owner()->NetType() == NETTYPE_LD;
    ShowDlgItem(IDC_ADVANCED, lumeda);
    EnableDlgItem(IDC_ADVANCED, lumeda && m_s.locnRprt);
}

void CCfigSmsTcpTab::OnFlip()
{
    if (!UpdateData(true))
        return;
    m_first = (m_first + 2) % SMS_CLIENT_COUNT;
    for (int k = 0; k < 2; ++k) {
        QString title = LoadString(314);
        title.replace(QStringLiteral("%d"), QString::number(m_first + k + 1));
        SetDlgItemText(kColumns[k].group, title);
        FillRow(k, m_first + k);
        EnableRow(k);
    }
    UpdateData(false);
}

void CCfigSmsTcpTab::FocusClientAddress(int client)
{
    if (client < 0 || client >= SMS_CLIENT_COUNT || !IsCreated())
        return;
    if (client / 2 * 2 != m_first)
        OnFlip();
    if (client / 2 * 2 != m_first)
        return;  // the pair shown could not be taken
    FocusAddressBox(*this, client % 2 ? IDC_IP2 : IDC_IP1);
}

void CCfigSmsTcpTab::OnQVOutput(int column)
{
    UpdateData(true);
    EnableRow(column);
    m_modified = true;
}

void CCfigSmsTcpTab::OnNetChange(int column)
{
    SmsClient& c = m_s.client[size_t(m_first + column)];
    auto* net = Item<CComboBox>(kColumns[column].net);
    if (!net || net->GetCurSel() < 0)
        return;
    c.net = int(intptr_t(net->GetItemData(net->GetCurSel())));
    c.node = -1;
    c.pnt = -1;
    FillRow(column, m_first + column);
    m_modified = true;
}

void CCfigSmsTcpTab::OnNodeChange(int column)
{
    SmsClient& c = m_s.client[size_t(m_first + column)];
    auto* node = Item<CComboBox>(kColumns[column].node);
    auto* pnt = Item<CComboBox>(kColumns[column].pnt);
    if (!node || !pnt || node->GetCurSel() < 0 || !Owner())
        return;
    c.node = int(intptr_t(node->GetItemData(node->GetCurSel())));
    c.pnt = -1;
    CCfigComboAdapter nodeA(node), pntA(pnt);
    Owner()->FillNodeCombos(&nodeA, &pntA, c.net, c.node, c.pnt);
    m_modified = true;
}

void CCfigSmsTcpTab::OnPointChange(int column)
{
    auto* pnt = Item<CComboBox>(kColumns[column].pnt);
    if (!pnt)
        return;
    m_s.client[size_t(m_first + column)].pnt = pnt->GetCurSel() < 0 ? -1 : int(intptr_t(pnt->GetItemData(pnt->GetCurSel())));
    m_modified = true;
}

void CCfigSmsTcpTab::OnLocnRprt()
{
    UpdateData(true);
    EnableDlgItem(IDC_LOCN_TRACK, m_s.locnRprt);
    EnableDlgItem(IDC_ADVANCED, m_s.locnRprt);
}

void CCfigSmsTcpTab::OnAdvanced()
{
    CCfigSmsLdAdv dlg(this);
    dlg.m_alarmClass = m_s.alarmClass ? 1 : 0;
    dlg.m_cutLocn = m_s.cutLocn ? 1 : 0;
    if (dlg.DoModal() != IDOK)
        return;
    m_s.alarmClass = dlg.m_alarmClass != 0;
    m_s.cutLocn = dlg.m_cutLocn != 0;
}

void CCfigSmsTcpTab::OnBrowse()
{
    CFileDialog dlg(true, QStringLiteral("pem"), QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    QStringLiteral("PEM files (*.pem)|*.pem|"), this);
    if (dlg.DoModal() != IDOK)
        return;
    // The text typed so far is kept with the other fields; the chosen file replaces the key file.
    UpdateData(true);
    m_s.tlsKeyFile = dlg.GetPathName();
    UpdateData(false);
}
