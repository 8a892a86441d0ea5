#include "vistrel/assign/CCfigOutpt.h"

#include "vistrel/assign/AsgnLists.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CNode.h"

namespace {
CNode* NodeAt(CNode** table, int index, int capacity)
{
    return table && index >= 0 && (capacity <= 0 || index < capacity) ? table[index] : nullptr;
}
}  // namespace

CCfigOutpt::CCfigOutpt(CNode** nodeTable, int capacity, int index, int output, ICfigOwner* owner, QWidget* parent)
    : CPointDlg(157, owner, parent), m_pNodeTable(nodeTable), m_nCapacity(capacity),
      m_pNode(NodeAt(nodeTable, index, capacity)), m_nOutput(output)
{
    OnNotify(IDC_ASGN_TAB, TCN_SELCHANGE, [this] { OnTabChange(); });
}

bool CCfigOutpt::OnInitDialog()
{
    CPointDlg::OnInitDialog();
    m_bOnGOffered = g_OnGuardConfigured;
    m_tabs.Attach(Item<CTabCtrl>(IDC_ASGN_TAB));
    InsertOutptTabs(m_tabs, m_bOnGOffered);
    m_pages.Create(this);
    m_pages.Place(FrameRect(IDC_ASGN_TAB));
    const int addr = m_pNode ? m_pNode->m_nAddr : 0;
    const QString head = QStringLiteral("%1:%2:%3").arg(ServiceNo()).arg(addr).arg(m_nOutput);
    m_pages.m_text.SetDefaultTexts({head + QStringLiteral(" On"), head + QStringLiteral(" Off")});
    setWindowTitle(m_pNode ? m_pNode->GetOutptName(m_nOutput) : QString());
    m_tabs.SelectByData(ReadProfileInt("AsgnOutpt", 0));
    m_pages.ShowPage(SelectedPage(m_tabs));
    if (const OutptAsgn* rec = m_pNode ? m_pNode->OutptAsgnRec(m_nOutput) : nullptr)
        m_stored = *rec;
    m_pages.SetAssignment(m_stored);
    return true;
}

void CCfigOutpt::OnTabChange()
{
    int page = SelectedPage(m_tabs);
    if (page != OUTPTPAGE_BN && page != OUTPTPAGE_ONG)
        page = OUTPTPAGE_TEXT;
    m_pages.ShowPage(page);
    WriteProfileInt("AsgnOutpt", page);
}

void CCfigOutpt::OnOK()
{
    const int failed = m_pages.Validate(m_bOnGOffered);
    if (failed >= 0) {
        m_pages.ShowFailed(m_tabs, failed);
        return;
    }
    const OutptAsgn a = m_pages.Collect(m_stored, m_bOnGOffered);
    if (m_pNode)
        m_pNode->SetOutptAsgn(m_nOutput, {a.bnPnt, a.bnType}, {a.onText.Str(), a.offText.Str()},
                              {a.onGPnl, a.onGPnt, a.onGType});
    EndDialog(IDOK);
}

CCfigChan::CCfigChan(CNode** nodeTable, int index, int channel, ICfigOwner* owner, QWidget* parent)
    : CPointDlg(199, owner, parent), m_pNode(NodeAt(nodeTable, index, 0)), m_nChannel(channel)
{
    OnNotify(IDC_ASGN_TAB, TCN_SELCHANGE, [this] { OnTabChange(); });
    OnCommand(IDC_CLEAR, [this] { OnClear(); });
    OnNotify(IDC_SRC_NODE, CBN_SELCHANGE, [this] {
        if (TakeHighChoice(*Combo(IDC_SRC_NODE), m_nSrcSlot, *Combo(IDC_SRC_POINT))) {
            FillPointCombo(m_nSrcSlot);
            Combo(IDC_SRC_POINT)->SetCurSel(-1);
        }
    });
    OnNotify(IDC_SRC_POINT, CBN_SELCHANGE, [this] {
        CComboBox* c = Combo(IDC_SRC_POINT);
        if (c->GetCurSel() >= 0)
            m_nSrcInput = int(c->GetItemData(c->GetCurSel()));
    });
}

CComboBox* CCfigChan::Combo(int id) const
{
    return Item<CComboBox>(id);
}

void CCfigChan::FillNodeCombo()
{
    FillNodeList(*Combo(IDC_SRC_NODE), NetDescs(), m_nOwnNet, true);
}

void CCfigChan::FillPointCombo(int slot)
{
    FillPointList(*Combo(IDC_SRC_POINT), NetSlotNode(NetDescs(), m_nOwnNet, slot), AsgnPointKind::AudioInputs);
}

bool CCfigChan::OnInitDialog()
{
    CPointDlg::OnInitDialog();
    m_nOwnNet = ServiceNo() - 1;
    m_nSrcSlot = ReadProfileInt("AudioSrcNode", 0);
    m_nSrcInput = ReadProfileInt("AudioSrcInput", 0);
    FillNodeCombo();
    m_tabs.Attach(Item<CTabCtrl>(IDC_ASGN_TAB));
    InsertOutptTabs(m_tabs, true);
    m_pages.Create(this);
    m_pages.Place(FrameRect(IDC_ASGN_TAB));
    setWindowTitle(m_pNode ? m_pNode->GetOutptName(m_nChannel) : QString());
    // The audio channel dialog goes by tab position.
    const int pos = ReadProfileInt("AsgnOutpt", 0);
    m_tabs.SetCurSel(pos >= 0 && pos < m_tabs.GetItemCount() ? pos : 0);
    m_pages.ShowPage(m_tabs.GetCurSel());
    if (m_pNode)
        m_pNode->GetAudioChan(m_nChannel, m_chan);
    m_desc = m_chan.desc.Str();

    CComboBox* nodes = Combo(IDC_SRC_NODE);
    CComboBox* points = Combo(IDC_SRC_POINT);
    const bool set = m_chan.src.pnt > 0;
    const int ni = set ? FindItemData(*nodes, m_chan.src.node, ItemWord::Low)
                       : FindItemData(*nodes, m_nSrcSlot, ItemWord::High);
    nodes->SetCurSel(ni);
    if (ni < 0) {
        points->ResetContent();
    } else {
        m_nSrcSlot = ItemHigh(*nodes, ni);
        FillPointCombo(m_nSrcSlot);
        points->SetCurSel(FindItemData(*points, set ? m_chan.src.pnt : m_nSrcInput, ItemWord::Whole));
    }
    if (const OutptAsgn* rec = m_pNode ? m_pNode->OutptAsgnRec(m_nChannel) : nullptr)
        m_stored = *rec;
    m_pages.SetAssignment(m_stored);
    UpdateData(false);
    return true;
}

void CCfigChan::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DESC, m_desc);
    DDV_Meaning(pDX, kAudioDesc, m_desc);
}

void CCfigChan::OnTabChange()
{
    const int pos = m_tabs.GetCurSel();
    m_pages.ShowPage(pos == OUTPTPAGE_BN || pos == OUTPTPAGE_ONG ? pos : OUTPTPAGE_TEXT);
    WriteProfileInt("AsgnOutpt", pos);
}

void CCfigChan::OnClear()
{
    m_desc.clear();
    SetDlgItemText(IDC_DESC, QString());
    Combo(IDC_SRC_POINT)->SetCurSel(-1);
    m_pages.SetAssignment(OutptAsgn());
}

void CCfigChan::OnOK()
{
    if (!UpdateData(true))
        return;
    const int failed = m_pages.Validate(true);
    if (failed >= 0) {
        m_pages.ShowFailed(m_tabs, failed);
        return;
    }
    m_chan.desc = TextCut(m_desc, kAudioDesc.hi);
    m_chan.src = QVPnt{ServiceNo(), 0, 0};
    CComboBox* nodes = Combo(IDC_SRC_NODE);
    CComboBox* points = Combo(IDC_SRC_POINT);
    if (nodes->GetCurSel() >= 0 && points->GetCurSel() >= 0) {
        m_chan.src.node = ItemLow(*nodes, nodes->GetCurSel());
        m_chan.src.pnt = int(points->GetItemData(points->GetCurSel()));
        m_nSrcSlot = ItemHigh(*nodes, nodes->GetCurSel());
        m_nSrcInput = m_chan.src.pnt;
    } else {
        m_chan.src = QVPnt();
    }
    if (m_pNode)
        m_pNode->SetAudioChan(m_nChannel, m_chan);
    WriteProfileInt("AudioSrcNode", m_nSrcSlot);
    WriteProfileInt("AudioSrcInput", m_nSrcInput);
    const OutptAsgn a = m_pages.Collect(m_stored, true);
    if (m_pNode)
        m_pNode->SetOutptAsgn(m_nChannel, {a.bnPnt, a.bnType}, {a.onText.Str(), a.offText.Str()},
                              {a.onGPnl, a.onGPnt, a.onGType});
    EndDialog(IDOK);
}
