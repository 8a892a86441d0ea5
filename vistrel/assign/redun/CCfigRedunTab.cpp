#include "vistrel/assign/redun/CCfigRedunTab.h"

#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/config/CfigAddressPairs.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/framework/core/Profile.h"
#include "vistrel/model/CCfigNodeTab.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/ConfigReports.h"

namespace {

// Every page of the set is hosted and collected, shown or not.
constexpr AsgnOffer kAllPages{true, true};

PntAsgn ToPntAsgn(const RedunAsgn& r)
{
    PntAsgn p;
    p.qv = r.Qv();
    p.bnPnt = r.bnPnt;
    p.bnType = r.bnType;
    p.onGPnl = r.onGPnl;
    p.onGPnt = r.onGPnt;
    p.onGType = r.onGType;
    p.onText = r.onText;
    p.offText = r.offText;
    p.gtecPnt = r.gtecPnt;
    return p;
}

RedunAsgn FromPntAsgn(const PntAsgn& p)
{
    RedunAsgn r;
    r.SetQv(p.qv);
    r.bnPnt = p.bnPnt;
    r.bnType = p.bnType;
    r.onText = p.onText;
    r.offText = p.offText;
    r.onGPnl = p.onGPnl;
    r.onGPnt = p.onGPnt;
    r.onGType = p.onGType;
    r.gtecPnt = p.gtecPnt;
    return r;
}

constexpr const ValueMeaning& kRedunMateTime = ValueNamed(kRedunValues, u"mate_time");

int LowWord(uintptr_t d) { return int(d & 0xFFFF); }

const QString kProfileAsgn = QStringLiteral("Asgn");

}  // namespace

CCfigRedunTab::CCfigRedunTab(ICfigOwner* owner, QWidget* parent)
    : CCfigTabWnd(IDD, owner, parent), m_pages(IDD_ASGN_ONG_ZONE)
{
    m_pages.SetKind(ASGNKIND_REDUN);
    OnNotify(IDC_TABS, TCN_SELCHANGE, [this] { OnSelchangeTab(); });
    AddAddressPairs();
}

void CCfigRedunTab::AddAddressPairs()
{
    const QString page = QStringLiteral("Redundancy");
    // Without either partner the section goes, and what it holds with it.
    AddAddressPair({CfigAddressPair::LEAVES_OUT, QStringLiteral("The %1 page").arg(page),
                    [this] { return m_data.primaryIp == 0 && m_data.alternateIp == 0; },
                    [this] {
                        // A question about the page leaves it as it is. Its QV output is the one it
                        // holds: before its lists are filled (just after a read) collecting takes none.
                        const QVPnt held = QVOutputSelection();
                        const QVPnt kept = m_pages.m_qv.m_qvPnt;
                        RedunData written = m_data;
                        written.mateOffline = Collect();
                        m_pages.m_qv.m_qvPnt = kept;
                        written.mateOffline.SetQv(held);
                        return RedunSettingsBeside(written, NetDescs());
                    },
                    [this] { FocusAddressBox(*this, IDC_PRIMARY); }});
    // With one partner the other is written as 0.0.0.0.
    AddAddressPair({CfigAddressPair::WRITES_ZERO, EntryOnPage(QStringLiteral("The Primary QV"), page),
                    [this] { return m_data.primaryIp == 0 && m_data.alternateIp != 0; }, nullptr,
                    [this] { FocusAddressBox(*this, IDC_PRIMARY); }});
    AddAddressPair({CfigAddressPair::WRITES_ZERO, EntryOnPage(QStringLiteral("The Alternate QV"), page),
                    [this] { return m_data.alternateIp == 0 && m_data.primaryIp != 0; }, nullptr,
                    [this] { FocusAddressBox(*this, IDC_ALTERNATE); }});
}

bool CCfigRedunTab::OnInitDialog()
{
    CCfigTabWnd::OnInitDialog();
    if (auto* spin = Item<CSpinButtonCtrl>(IDC_MATE_SPIN))
        spin->SetRange(int(kRedunMateTime.lo), int(kRedunMateTime.hi));

    m_pages.SetNetTable(NetDescs(), ServiceNo() - 1);
    m_pages.m_qv.m_bNetChoosable = true;
    m_pages.Create(this);
    ShowAssignment();

    m_tab.Attach(Item<CTabCtrl>(IDC_TABS));
    m_tab.InsertItem(m_tab.GetItemCount(), LoadString(220), ASGNPAGE_QV);
    m_tab.InsertItem(m_tab.GetItemCount(), LoadString(223), ASGNPAGE_TEXT);
    m_tab.InsertItem(m_tab.GetItemCount(), LoadString(221), ASGNPAGE_BN);
    if (g_GatewayInstalled)
        m_tab.InsertItem(m_tab.GetItemCount(), LoadString(225), ASGNPAGE_GTEC);
    const int remembered = AppProfile().GetProfileInt(QString::fromLatin1(kAsgnProfileSection), kProfileAsgn, 0);
    const int tab = m_tab.SelectByData(remembered);

    if (const QWidget* frame = GetDlgItem(IDC_PAGE_FRAME))
        m_pages.Place(frame->geometry());
    for (int page : {ASGNPAGE_QV, ASGNPAGE_BN, ASGNPAGE_TEXT, ASGNPAGE_ONG, ASGNPAGE_GTEC})
        SetPageRevealer(m_pages.Page(page), [this, page] {
            m_tab.SelectByData(page);
            ShowPage(page);
        });
    ShowPage(int(m_tab.GetItemData(tab)));
    UpdateAll(false);
    return true;
}

void CCfigRedunTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_IPAddress(pDX, IDC_PRIMARY, m_data.primaryIp);
    DDX_IPAddress(pDX, IDC_ALTERNATE, m_data.alternateIp);
    DDX_Text(pDX, IDC_MATE_TIME, m_data.mateTime);
    DDV_Meaning(pDX, kRedunMateTime, m_data.mateTime);
}

bool CCfigRedunTab::UpdateAll(bool saveAndValidate)
{
    if (!IsCreated())
        return true;
    if (!UpdateData(saveAndValidate))
        return false;
    for (int page : {ASGNPAGE_QV, ASGNPAGE_BN, ASGNPAGE_TEXT, ASGNPAGE_ONG, ASGNPAGE_GTEC})
        if (m_pages.Page(page)->IsCreated() && !m_pages.Page(page)->UpdateData(saveAndValidate))
            return false;
    return true;
}

void CCfigRedunTab::ShowPage(int page)
{
    if (page < ASGNPAGE_QV || page > ASGNPAGE_GTEC)
        page = ASGNPAGE_QV;
    // A page whose tab is not offered stays hidden.
    if ((page == ASGNPAGE_ONG && !g_OnGuardConfigured) || (page == ASGNPAGE_GTEC && !g_GatewayInstalled))
        page = ASGNPAGE_QV;
    m_shownPage = page;
    if (PagesUp())
        m_pages.ShowPage(page);
}

void CCfigRedunTab::OnSelchangeTab()
{
    const int sel = m_tab.GetCurSel();
    const int n = sel < 0 ? 0 : int(m_tab.GetItemData(sel));
    ShowPage(n);
    if (PagesUp())
        m_pages.Page(m_shownPage)->setFocus(Qt::TabFocusReason);
    AppProfile().WriteProfileInt(QString::fromLatin1(kAsgnProfileSection), kProfileAsgn, n);
}

void CCfigRedunTab::UpdateOnGuardPage()
{
    int at = -1;
    for (int i = 0; i < m_tab.GetItemCount(); ++i)
        if (m_tab.GetItemData(i) == ASGNPAGE_ONG)
            at = i;
    if (!g_OnGuardConfigured) {
        if (at < 0)
            return;
        const bool wasShown = m_tab.GetCurSel() == at;
        m_tab.DeleteItem(at);
        if (wasShown) {
            m_tab.SetCurSel(0);
            ShowPage(ASGNPAGE_QV);
        }
    } else if (at < 0) {
        m_tab.InsertItem(m_tab.GetItemCount(), LoadString(224), ASGNPAGE_ONG);
    }
}

void CCfigRedunTab::ShowAssignment()
{
    if (!PagesUp())
        return;
    // What the user chose before counts for the version stamp; the screen now shows the document.
    m_qvChanged = m_qvChanged || m_pages.m_qv.m_bModified;
    m_pages.m_qv.m_bModified = false;
    m_pages.SetAssignment(ToPntAsgn(m_data.mateOffline));
}

QVPnt CCfigRedunTab::ShownQVOutput() const
{
    const CAsgnQVPnt& qv = m_pages.m_qv;
    const auto* net = qv.Item<CComboBox>(CAsgnQVPnt::IDC_NETWORK);
    const auto* node = qv.Item<CComboBox>(CAsgnQVPnt::IDC_NODE);
    const auto* point = qv.Item<CComboBox>(CAsgnQVPnt::IDC_POINT);
    if (!qv.IsAsgnEnabled() || !net || !node || !point || net->GetCurSel() < 0 || node->GetCurSel() < 0 ||
        point->GetCurSel() < 0)
        return QVPnt();
    return QVPnt{LowWord(net->GetItemData(net->GetCurSel())), LowWord(node->GetItemData(node->GetCurSel())),
                 int(point->GetItemData(point->GetCurSel()))};
}

void CCfigRedunTab::TakeShownQVOutput()
{
    if (!PagesUp() || !m_pages.m_qv.m_bModified)
        return;
    m_pages.m_qv.m_qvPnt = ShownQVOutput();
    m_data.mateOffline.SetQv(m_pages.m_qv.m_qvPnt);
    m_qvChanged = true;
    m_pages.m_qv.m_bModified = false;
}

QVPnt CCfigRedunTab::QVOutputSelection() const
{
    if (!PagesUp())
        return m_data.mateOffline.Qv();
    return m_pages.m_qv.m_bModified ? ShownQVOutput() : m_pages.m_qv.m_qvPnt;
}

void CCfigRedunTab::SetQVOutputSelection(int net, int node)
{
    TakeShownQVOutput();
    QVPnt ref = PagesUp() ? m_pages.m_qv.m_qvPnt : m_data.mateOffline.Qv();
    ref.net = net;
    ref.node = node;
    m_pages.m_qv.m_qvPnt = ref;
    m_data.mateOffline.SetQv(ref);
}

void CCfigRedunTab::RefillQVOutput()
{
    if (!PagesUp())
        return;
    TakeShownQVOutput();
    // A reference to a node that has gone loses its node, so that a node made later at that address
    // does not take it over.
    QVPnt& ref = m_pages.m_qv.m_qvPnt;
    if (ref.pnt > 0 && ref.node != -1 && !LookupNetNode(NetDescs(), ref.net, ref.node)) {
        ref.node = -1;
        m_data.mateOffline.SetQv(ref);
    }
    m_pages.m_qv.FillNetCombo();
    m_pages.m_qv.SetAssignment(ref);
}

void CCfigRedunTab::ClearQVOutputsToNet(int service)
{
    TakeShownQVOutput();
    const QVPnt ref = PagesUp() ? m_pages.m_qv.m_qvPnt : m_data.mateOffline.Qv();
    if (ref.net != service)
        return;
    m_data.mateOffline.SetQv(QVPnt());
    m_pages.m_qv.m_qvPnt = QVPnt();
    if (!PagesUp())
        return;
    m_pages.m_qv.FillNetCombo();
    m_pages.m_qv.SetAssignment(QVPnt());
}

void CCfigRedunTab::SetDefaults()
{
    m_data.SetDefaults();
    m_pages.m_qv.m_qvPnt = QVPnt();
    ShowAssignment();
    if (IsCreated())
        UpdateData(false);
}

int CCfigRedunTab::ReadXml(CXmlStream& xml, int /*tagKind*/)
{
    const RedunReadContext ctx{ServiceNo(), NetDescs(), m_pOwner ? m_pOwner->IpAddrTable() : nullptr};
    const RedunReadResult r = ReadRedunSection(xml, ctx, m_data);
    if (r.children) {
        m_pages.m_qv.m_qvPnt = m_data.mateOffline.Qv();
        ShowAssignment();
    }
    UpdateAll(false);
    return r.problem;
}

bool CCfigRedunTab::AnyPageModified() const
{
    return m_qvChanged || m_pages.m_qv.m_bModified || m_pages.m_text.m_bModified || m_pages.m_bn.m_bModified ||
           m_pages.m_onG.m_bModified || m_pages.m_gtec.m_bModified;
}

RedunAsgn CCfigRedunTab::Collect()
{
    if (!PagesUp())
        return m_data.mateOffline;
    return FromPntAsgn(m_pages.Collect(ToPntAsgn(m_data.mateOffline), kAllPages));
}

void CCfigRedunTab::WriteXml(CXmlStream& xml)
{
    if (m_data.primaryIp == 0 && m_data.alternateIp == 0)
        return;
    if (AnyPageModified() && m_pOwner)
        if (CCfigNodeTab* nodeTab = m_pOwner->NodeTab())
            nodeTab->StampDbVer();
    m_data.mateOffline = Collect();
    WriteRedunSection(xml, m_data, NetDescs());
}

// Each report collects its page into a cleared value: the lines show what the pages show now.
RedunAsgn CCfigRedunTab::CollectForReport(int report)
{
    if (!PagesUp())
        return m_data.mateOffline;
    RedunAsgn a;
    switch (report) {
    case REPORT_QV_OUTPUTS: {
        QVPnt qv;
        m_pages.m_qv.GetAssignment(qv);  // the page's reference becomes what it shows
        m_data.mateOffline.SetQv(qv);
        a.SetQv(qv);
        break;
    }
    case REPORT_BRANNIC: {
        BnPair bn{0, 0};
        m_pages.m_bn.GetAssignment(bn);
        a.bnPnt = bn[0];
        a.bnType = bn[1];
        break;
    }
    case REPORT_TEXT: {
        TextPair texts;
        m_pages.m_text.GetAssignment(texts);
        a.onText = texts[0];
        a.offText = texts[1];
        break;
    }
    case REPORT_ONGUARD: {
        OnGTriple onG{0, 0, 0};
        m_pages.m_onG.GetAssignment(onG);
        a.onGPnl = onG[0];
        a.onGPnt = onG[1];
        a.onGType = onG[2];
        break;
    }
    case REPORT_GENETEC:
        m_pages.m_gtec.GetAssignment(a.gtecPnt);
        break;
    default:
        break;
    }
    return a;
}

void CCfigRedunTab::Export(QIODevice& file, int report)
{
    ExportRedunLine(file, report, CollectForReport(report), NetDescs());
}

void RegisterRedunPage()
{
    RegisterCfigPage(CFIG_ROLE_FIXED, CFIG_REDUN,
                     [](ICfigOwner* owner) { return std::make_unique<CCfigRedunTab>(owner); });
}
