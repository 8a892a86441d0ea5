#include "vistrel/assign/sms/CCfigSmsTab.h"

#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/SerialPorts.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/config/CfigNetPorts.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CCfigNodeTab.h"
#include "vistrel/model/CConfigDoc.h"

namespace {
constexpr const ValueMeaning& kSmsAlarmHold = ValueNamed(kSmsValues, u"alarm_hold");
constexpr const ValueMeaning& kSmsQueueTime = ValueNamed(kSmsValues, u"queue_time");
}  // namespace

CCfigSmsTab::CCfigSmsTab(ICfigOwner* owner, QWidget* parent)
    : CCfigTabWnd(IDD, owner, parent), m_tcpTab(m_s.tcp, owner), m_gtxtTab(m_s.gtxt, owner), m_bnTab(m_s.bn, owner),
      m_onGTab(m_s.onGuard, owner), m_gtecTab(m_s.genetec, owner)
{
    m_s.SetDefaults(owner ? owner->ServiceNo() : 0);
    OnNotify(IDC_TABS, TCN_SELCHANGE, [this] { OnSelchangeTabs(); });
    // The section is the page's: Save asks about its sub-pages' addresses through it.
    for (const CCfigTab* sub : {static_cast<const CCfigTab*>(&m_tcpTab), static_cast<const CCfigTab*>(&m_gtxtTab),
                                static_cast<const CCfigTab*>(&m_bnTab)})
        for (const CfigAddressPair& pair : sub->AddressPairs())
            AddAddressPair(pair);
}

// The sub-pages are members; their windows are children of this page and must go before it.
CCfigSmsTab::~CCfigSmsTab()
{
    for (CDialog* page : {static_cast<CDialog*>(&m_tcpTab), static_cast<CDialog*>(&m_onGTab),
                          static_cast<CDialog*>(&m_bnTab), static_cast<CDialog*>(&m_gtxtTab),
                          static_cast<CDialog*>(&m_gtecTab)})
        page->setParent(nullptr);
}

bool CCfigSmsTab::OnInitDialog()
{
    // The sub-pages share the page's owner (the pages get it only after they are built).
    for (CCfigTab* tab : {static_cast<CCfigTab*>(&m_tcpTab), static_cast<CCfigTab*>(&m_gtxtTab),
                          static_cast<CCfigTab*>(&m_bnTab), static_cast<CCfigTab*>(&m_onGTab),
                          static_cast<CCfigTab*>(&m_gtecTab)})
        tab->SetOwner(Owner());
    for (CDialog* page : {static_cast<CDialog*>(&m_tcpTab), static_cast<CDialog*>(&m_onGTab),
                          static_cast<CDialog*>(&m_bnTab), static_cast<CDialog*>(&m_gtxtTab),
                          static_cast<CDialog*>(&m_gtecTab)})
        page->Create(this);
    SetDefaults();
    CCfigTabWnd::OnInitDialog();

    const int height = ClientSize().height();
    SCROLLINFO si;
    si.nMin = 0;
    si.nMax = height - 1;
    si.nPage = unsigned(height);
    si.nPos = 0;
    SetScrollInfo(SB_VERT, si);
    if (auto* spin = Item<CSpinButtonCtrl>(IDC_ALARM_HOLD_SPIN)) {
        spin->SetRange(int(kSmsAlarmHold.lo), int(kSmsAlarmHold.hi));
        spin->SetAccel({{0, 5}});
    }
    if (auto* spin = Item<CSpinButtonCtrl>(IDC_QUEUE_TIME_SPIN)) {
        spin->SetRange(int(kSmsQueueTime.lo), int(kSmsQueueTime.hi));
        spin->SetAccel({{0, 5}, {3, 15}});
    }
    m_tabs.Attach(Item<CTabCtrl>(IDC_TABS));
    m_tabs.InsertItem(0, LoadString(207), SMSTAB_TCP);
    m_tabs.InsertItem(1, LoadString(208), SMSTAB_TEXT);
    m_tabs.InsertItem(2, LoadString(209), SMSTAB_BRANNIC);
    if (g_GatewayInstalled)
        m_tabs.InsertItem(3, LoadString(211), SMSTAB_GENETEC);
    const QRect area = m_tabs.Ctrl() ? m_tabs.DisplayRect() : rect();
    for (int data : {SMSTAB_TCP, SMSTAB_TEXT, SMSTAB_BRANNIC, SMSTAB_ONGUARD, SMSTAB_GENETEC}) {
        PlacePage(SubPage(data), area);
        SubPage(data)->setVisible(data == SMSTAB_TCP);
        SetPageRevealer(SubPage(data), [this, data] {
            m_tabs.SelectByData(data);
            ShowSubPage(data);
        });
    }
    UpdateAll(false);
    return true;
}

void CCfigSmsTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_ALARM_HOLD, m_s.alarmHold);
    DDV_Meaning(pDX, kSmsAlarmHold, m_s.alarmHold);
    DDX_Text(pDX, IDC_QUEUE_TIME, m_s.queueTime);
    DDV_Meaning(pDX, kSmsQueueTime, m_s.queueTime);
}

bool CCfigSmsTab::UpdateAll(bool saveAndValidate)
{
    if (!IsCreated())
        return true;
    return UpdateData(saveAndValidate) && m_tcpTab.UpdateAll(saveAndValidate) && m_onGTab.UpdateAll(saveAndValidate) &&
           m_bnTab.UpdateAll(saveAndValidate) && m_gtxtTab.UpdateAll(saveAndValidate) &&
           m_gtecTab.UpdateAll(saveAndValidate);
}

void CCfigSmsTab::SetDefaults()
{
    m_s.alarmHold = 5;
    m_s.queueTime = 0;
    m_tcpTab.SetDefaults();
    m_onGTab.SetDefaults();
    m_bnTab.SetDefaults();
    m_gtxtTab.SetDefaults();
    m_gtecTab.SetDefaults();
    // What is shown follows, so that a document without the section leaves nothing stale on screen.
    if (IsCreated())
        UpdateData(false);
}

int CCfigSmsTab::ReadXml(CXmlStream& xml)
{
    const ICfigOwner* owner = Owner();
    const int problem = ReadSmsSection(xml, m_s, owner ? owner->ServiceNo() : 0, owner ? owner->NetDescs() : nullptr);
    if (!PortListed(ComBoxItems(&m_gtxtTab.ItfPageSerial(), CCfigSmsGTxtSerial::IDC_PORT, true), m_s.gtxt.port))
        MessageBox(LoadString(140), QString(), MB_OK | MB_ICONEXCLAMATION);
    if (!m_bnTab.SerialPortListed())
        MessageBox(LoadString(141), QString(), MB_OK | MB_ICONEXCLAMATION);
    m_tcpTab.UpdateControls();
    m_gtxtTab.ShowItfPage();
    m_bnTab.ShowItfPage();
    UpdateAll(false);
    // A document loaded into the open dialog has its OnGuard tab follow it too.
    UpdateOnGuardPage();
    return problem;
}

void CCfigSmsTab::WriteXml(CXmlStream& xml)
{
    const ICfigOwner* owner = Owner();
    if (m_tcpTab.m_modified && owner && owner->NodeTab())
        owner->NodeTab()->StampDbVer();
    WriteSmsSection(xml, m_s, owner ? owner->NetDescs() : nullptr);
}

void CCfigSmsTab::ExportQVOutputs(QIODevice& file)
{
    ExportSmsQVOutputs(file, m_s, Owner() ? Owner()->NetDescs() : nullptr);
}

void CCfigSmsTab::ExportText(QIODevice& file)
{
    ExportSmsText(file, m_s);
}

void CCfigSmsTab::UpdateOnGuardPage()
{
    if (!m_tabs.Ctrl())
        return;
    int index = -1;
    for (int i = 0; i < m_tabs.GetItemCount(); ++i)
        if (m_tabs.GetItemData(i) == SMSTAB_ONGUARD)
            index = i;
    if (!g_OnGuardConfigured && index >= 0) {
        const bool wasShown = m_tabs.GetCurSel() == index;
        m_tabs.DeleteItem(index);
        if (wasShown) {
            m_tabs.SetCurSel(0);
            ShowSubPage(SMSTAB_TCP);
        }
    } else if (g_OnGuardConfigured && index < 0) {
        m_tabs.InsertItem(m_tabs.GetItemCount(), LoadString(210), SMSTAB_ONGUARD);
    }
}

void CCfigSmsTab::ClearQVOutputsTo(int service, int node)
{
    bool changed = false;
    for (SmsClient& c : m_s.tcp.client) {
        if (c.net == service && c.node == node) {
            c.net = Owner() ? Owner()->ServiceNo() : 0;
            c.node = -1;
            changed = true;
        }
    }
    if (changed)
        m_tcpTab.RefreshQVOutputs();
}

CDialog* CCfigSmsTab::SubPage(int data)
{
    switch (data) {
    case SMSTAB_TEXT: return &m_gtxtTab;
    case SMSTAB_BRANNIC: return &m_bnTab;
    case SMSTAB_ONGUARD: return &m_onGTab;
    case SMSTAB_GENETEC: return &m_gtecTab;
    default: return &m_tcpTab;
    }
}

void CCfigSmsTab::ShowSubPage(int data)
{
    CDialog* shown = SubPage(data);
    for (int d : {SMSTAB_TCP, SMSTAB_TEXT, SMSTAB_BRANNIC, SMSTAB_ONGUARD, SMSTAB_GENETEC})
        SubPage(d)->setVisible(SubPage(d) == shown);
}

void CCfigSmsTab::OnSelchangeTabs()
{
    const int sel = m_tabs.GetCurSel();
    ShowSubPage(sel < 0 ? SMSTAB_TCP : int(m_tabs.GetItemData(sel)));
}

void CCfigSmsTab::OnSize(int /*cx*/, int cy)
{
    SCROLLINFO si;
    si.fMask = SIF_PAGE;
    si.nPage = unsigned(std::max(cy, 0));
    SetScrollInfo(SB_VERT, si);
}

void CCfigSmsTab::OnVScroll(int code, int pos, CScrollBar* bar)
{
    if (bar)
        return;  // a scroll-bar control's message: default handling
    SCROLLINFO si;
    if (!GetScrollInfo(SB_VERT, si))
        return;
    const int page = int(si.nPage);
    int step = 0;
    switch (code) {
    case SB_LINEUP: step = -page / 10; break;
    case SB_LINEDOWN: step = page / 10; break;
    case SB_PAGEUP: step = -page; break;
    case SB_PAGEDOWN: step = page; break;
    case SB_THUMBTRACK: step = pos - si.nPos; break;
    default: break;
    }
    const int newPos = std::clamp(si.nPos + step, 0, std::max(0, si.nMax - page));
    const int delta = newPos - si.nPos;
    if (delta == 0)
        return;
    SetScrollPos(SB_VERT, newPos);
    ScrollWindow(0, -delta);
}

void RegisterSmsPages()
{
    RegisterCfigPage(CFIG_ROLE_FIXED, CFIG_SMS, [](ICfigOwner* owner) { return std::make_unique<CCfigSmsTab>(owner); });
}
