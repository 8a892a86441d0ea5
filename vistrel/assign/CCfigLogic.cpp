#include "vistrel/assign/CCfigLogic.h"

#include <algorithm>
#include <climits>

#include "vistrel/assign/AsgnLists.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/framework/ResPixmaps.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/CXmlStream.h"

namespace {
constexpr unsigned kTickImages = 184;
constexpr int kTickCell = 12;

constexpr int Lo(const ValueMeaning& m) { return int(m.lo); }
constexpr int Hi(const ValueMeaning& m) { return int(m.hi); }
constexpr const ValueMeaning& kPulse1 = ValueNamed(kLogicPulseValues, u"var1");
constexpr const ValueMeaning& kPulse2 = ValueNamed(kLogicPulseValues, u"var2");
constexpr const ValueMeaning& kFlash1 = ValueNamed(kLogicFlashValues, u"var1");
constexpr const ValueMeaning& kFlash2 = ValueNamed(kLogicFlashValues, u"var2");
constexpr const ValueMeaning& kCount = ValueNamed(kLogicCounterValues, u"var1");

// Rows LOGIC_NONE .. LOGIC_LOOP.
const LogicOperSpec kOperSpecs[] = {
    {0, 0, 0, 0, 0, 0, false, 1, 0, 0, false},                 // none
    {0, 0, 0, 0, 0, 0, false, 8, 0, 0, true},                  // AND
    {0, 0, 0, 0, 0, 0, false, 8, 0, 0, true},                  // OR
    {373, Lo(kPulse1), Hi(kPulse1), 374, Lo(kPulse2), Hi(kPulse2), true, 2, 369, 370, true},  // Pulse
    {374, Lo(kFlash1), Hi(kFlash1), 375, Lo(kFlash2), Hi(kFlash2), true, 2, 369, 370, true},  // Flash
    {0, 0, 0, 0, 0, 0, false, 2, 371, 370, true},              // Latch
    {376, Lo(kCount), Hi(kCount), 0, 0, 0, false, 2, 372, 370, true},  // Counter
    {0, 0, 0, 0, 0, 0, false, 1, 0, 0, false},                 // Loopback
};

const char* const kOperNames[] = {"AND", "OR", "Pulse", "Flash", "Latch", "Counter", "Loopback"};
const char* const kOnTrblNames[] = {"Use last known", "Force OFF", "Force ON"};

}  // namespace

const LogicOperSpec& GetLogicOperSpec(int oper)
{
    if (oper < LOGIC_NONE || oper > LOGIC_LOOP)
        oper = LOGIC_NONE;
    return kOperSpecs[oper + 1];
}

int ParseLogicParam(const QString& text, int oldValue, int minValue, int maxValue)
{
    // Numbers are read as everywhere in the document: "12abc" is 12, "abc" (and an empty text) 0.
    long long value = 0;
    const qsizetype colon = text.indexOf(u':');
    if (colon >= 0)
        value = (long long)XmlDecimal(QStringView(text).left(colon)) * 60 + XmlDecimal(QStringView(text).mid(colon + 1));
    else
        value = XmlDecimal(text);
    return value >= minValue && value <= maxValue ? int(value) : oldValue;
}

QString FormatMinSec(int seconds)
{
    return QString::asprintf("%d:%02d", seconds / 60, seconds % 60);
}

QString FormatInt(int value)
{
    return QString::number(value);
}

void LogicVars(int oper, int param1, int param2, int& var1, int& var2)
{
    var1 = var2 = 0;
    switch (oper) {
    case LOGIC_PULSE:
    case LOGIC_FLASH:
        var1 = param1;
        var2 = param2;
        break;
    case LOGIC_CNTR:
        var1 = param1;
        break;
    default:
        break;
    }
}

bool LogicHoldAfterChange(int oldOper, int newOper, bool hold)
{
    const auto andOr = [](int op) { return op == LOGIC_AND || op == LOGIC_OR; };
    if (andOr(newOper))
        return andOr(oldOper) ? hold : true;
    if (newOper >= LOGIC_PULSE && newOper <= LOGIC_LOOP)
        return false;
    return hold;
}

CCfigLogic::CCfigLogic(CNode** nodeTable, int index, int number, ICfigOwner* owner, QWidget* parent)
    : CAlrmPointDlg(204, owner, parent), m_pNode(nodeTable && index >= 0 ? nodeTable[index] : nullptr),
      m_nNumber(number)
{
    const int kinds[] = {ASGNKIND_ALRM, ASGNKIND_SUPRV};
    MakeConditions(2, kinds, IDD_ASGN_ONG_ALARM);
    OnNotify(IDC_OPER, CBN_SELCHANGE, [this] { OnOperChange(); });
    OnNotify(IDC_INPUT_TAB, TCN_SELCHANGE, [this] { OnInputTabChange(); });
    OnCommand(IDC_CLEAR, [this] { OnClear(); });
    OnCommand(IDC_SRC_ENABLE, [this] {
        m_bSrcEnabled = IsDlgButtonChecked(IDC_SRC_ENABLE) == BST_CHECKED;
        EnableSourceControls();
    });
    OnNotify(IDC_SRC_NET, CBN_SELCHANGE, [this] {
        if (TakeHighChoice(*Combo(IDC_SRC_NET), m_nSrcNet, *Combo(IDC_SRC_NODE))) {
            FillNodeCombo(m_nSrcNet);
            m_nSrcSlot = -1;
            Combo(IDC_SRC_NODE)->SetCurSel(-1);
            Combo(IDC_SRC_POINT)->ResetContent();
        }
    });
    OnNotify(IDC_SRC_NODE, CBN_SELCHANGE, [this] {
        if (TakeHighChoice(*Combo(IDC_SRC_NODE), m_nSrcSlot, *Combo(IDC_SRC_POINT))) {
            FillPointCombo(m_nSrcSlot);
            Combo(IDC_SRC_POINT)->SetCurSel(-1);
        }
    });
    OnNotify(IDC_SRC_POINT, CBN_SELCHANGE, [this] { m_nSrcPos = Combo(IDC_SRC_POINT)->GetCurSel(); });
    OnNotify(IDC_PARAM1, EN_KILLFOCUS, [this] { ParseParam(0); });
    OnNotify(IDC_PARAM2, EN_KILLFOCUS, [this] { ParseParam(1); });
}

CComboBox* CCfigLogic::Combo(int id) const
{
    return Item<CComboBox>(id);
}

bool CCfigLogic::OnInitDialog()
{
    CPointDlg::OnInitDialog();
    m_nSrcNet = ReadProfileInt("LogicSrcNet", 0);
    m_nSrcSlot = ReadProfileInt("LogicSrcNode", 0);
    m_nSrcPos = ReadProfileInt("LogicSrcInput", 0);
    m_bSrcInvert = ReadProfileInt("LogicSrcInvert", 0) != 0;
    m_nSrcOnTrbl = ReadProfileInt("LogicSrcOnTrbl", 0);
    for (const char* name : kOperNames)
        Combo(IDC_OPER)->AddString(QString::fromLatin1(name));
    for (const char* name : kOnTrblNames)
        Combo(IDC_SRC_ONTRBL)->AddString(QString::fromLatin1(name));
    FillNetCombo();

    m_inTabs.Attach(Item<CTabCtrl>(IDC_INPUT_TAB));
    if (QWidget* frame = GetDlgItem(IDC_INPUT_FRAME))
        m_inTabs.Ctrl()->setGeometry(frame->geometry());
    m_inTabs.SetImageList(LoadImageList(kTickImages, kTickCell));
    for (int id : {IDC_PARAM1_SPIN, IDC_PARAM2_SPIN}) {
        if (auto* spin = Item<CSpinButtonCtrl>(id)) {
            // The arrows step the value, not the text, which may be minutes and seconds.
            spin->SetBuddy(nullptr, false);
            spin->SetAccel({{0, 1}, {3, 5}, {10, 10}});
            const int i = id == IDC_PARAM1_SPIN ? 0 : 1;
            connect(spin, &CSpinButtonCtrl::deltaPos, this, [this, i](int, int delta) { OnSpin(i, delta); });
        }
    }

    if (!m_pNode || !m_pNode->GetLogicElem(m_nNumber, m_elem))
        m_elem = LogicElem();
    TakeElem();
    UpdateOperation();

    m_nInput = ReadProfileInt("AsgnQVIp", 0);
    if (m_nInput < 0 || m_nInput >= m_inTabs.GetItemCount())
        m_nInput = 0;
    m_inTabs.SetCurSel(m_nInput);
    SetSource(m_elem.src[m_nInput]);

    m_offer.onGuard = g_OnGuardConfigured;
    m_offer.genetec = g_GatewayInstalled;
    const int frames[] = {1132, 1133};
    CreateConditions(frames);
    setWindowTitle(m_pNode ? m_pNode->GetInptName(m_nNumber) : QString());
    for (int i = 0; i < ConditionCount(); ++i) {
        const PntAsgn* rec = m_pNode ? m_pNode->InptAsgn(m_nNumber, i) : nullptr;
        Condition(i).SetAssignment(rec ? *rec : PntAsgn());
    }
    UpdateData(false);
    return true;
}

void CCfigLogic::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DESC, m_desc);
    DDV_Meaning(pDX, kAsgnDesc, m_desc);
    DDX_Check(pDX, IDC_HOLD, m_bHold);
    DDX_Check(pDX, IDC_ELOG, m_bElog);
    if (!pDX->m_bSaveAndValidate)
        Combo(IDC_OPER)->SetCurSel(m_nOper >= LOGIC_AND && m_nOper <= LOGIC_LOOP ? m_nOper : -1);
}

void CCfigLogic::FillNetCombo()
{
    CComboBox* c = Combo(IDC_SRC_NET);
    FillNetList(*c, NetDescs());
    c->SetCurSel(c->GetCount() ? 0 : -1);
}

void CCfigLogic::FillNodeCombo(int networkIndex)
{
    FillNodeList(*Combo(IDC_SRC_NODE), NetDescs(), networkIndex);
}

void CCfigLogic::FillPointCombo(int slot)
{
    FillPointList(*Combo(IDC_SRC_POINT), NetSlotNode(NetDescs(), m_nSrcNet, slot), AsgnPointKind::Inputs);
}

QString CCfigLogic::FormatParam(int value) const
{
    return m_bMinSec ? FormatMinSec(value) : FormatInt(value);
}

void CCfigLogic::ShowParam(int i)
{
    const ParamState& p = m_param[i];
    SetDlgItemText(i == 0 ? IDC_PARAM1 : IDC_PARAM2, FormatParam(p.value));
    // A hidden parameter's arrows get no range of their own: nothing steps it.
    const bool shown = p.minValue != INT_MIN || p.maxValue != INT_MAX;
    if (auto* spin = Item<CSpinButtonCtrl>(i == 0 ? IDC_PARAM1_SPIN : IDC_PARAM2_SPIN))
        spin->SetRange(shown ? p.minValue : 0, shown ? p.maxValue : 0);
}

void CCfigLogic::ParseParam(int i)
{
    ParamState& p = m_param[i];
    p.value = ParseLogicParam(GetDlgItemText(i == 0 ? IDC_PARAM1 : IDC_PARAM2), p.value, p.minValue, p.maxValue);
    ShowParam(i);
}

void CCfigLogic::OnSpin(int i, int delta)
{
    ParamState& p = m_param[i];
    const long long next = (long long)p.value + delta;
    if (next >= p.minValue && next <= p.maxValue) {
        p.value = int(next);
        ShowParam(i);
    }
}

void CCfigLogic::UpdateOperation()
{
    const LogicOperSpec& spec = GetLogicOperSpec(m_nOper);
    m_bMinSec = spec.minSec;
    const int labels[2] = {spec.param1Label, spec.param2Label};
    const int mins[2] = {spec.param1Min, spec.param2Min};
    const int maxs[2] = {spec.param1Max, spec.param2Max};
    for (int i = 0; i < 2; ++i) {
        ParamState& p = m_param[i];
        const bool shown = labels[i] != 0;
        p.minValue = shown ? mins[i] : INT_MIN;
        p.maxValue = shown ? maxs[i] : INT_MAX;
        p.value = std::max(p.minValue, std::min(p.value, p.maxValue));
        const int label = i == 0 ? IDC_PARAM1_LABEL : IDC_PARAM2_LABEL;
        if (shown)
            SetDlgItemText(label, LoadString(unsigned(labels[i])));
        for (int id : {label, i == 0 ? IDC_PARAM1 : IDC_PARAM2, i == 0 ? IDC_PARAM1_SPIN : IDC_PARAM2_SPIN})
            ShowDlgItem(id, shown);
        ShowParam(i);
    }

    m_inTabs.DeleteAllItems();
    for (int t = 0; t < spec.tabCount; ++t) {
        QString caption;
        if (spec.tabCount == LOGIC_SRC_COUNT)
            caption = LoadFormatMessage(368, t + 1);
        else if (spec.tabCount == 2)
            caption = LoadString(unsigned(t == 0 ? spec.tab1Caption : spec.tab2Caption));
        m_inTabs.InsertItem(t, caption, t);
        SetTabImage(t);
    }
    EnableDlgItem(IDC_SRC_ENABLE, spec.sourcesUsed);
}

void CCfigLogic::SetTabImage(int tab)
{
    const bool used = GetLogicOperSpec(m_nOper).sourcesUsed;
    m_inTabs.SetItemImage(tab, used && tab < LOGIC_SRC_COUNT ? (m_elem.src[tab].pnt > 0 ? 1 : 0) : -1);
}

void CCfigLogic::EnableSourceControls()
{
    for (int id : {IDC_SRC_NET, IDC_SRC_NODE, IDC_SRC_POINT, IDC_SRC_INVERT, IDC_SRC_ONTRBL})
        EnableDlgItem(id, m_bSrcEnabled);
}

void CCfigLogic::SetSource(const LogicSrc& src)
{
    const bool set = src.pnt > 0;
    m_bSrcEnabled = set;
    CComboBox* net = Combo(IDC_SRC_NET);
    CComboBox* node = Combo(IDC_SRC_NODE);
    CComboBox* point = Combo(IDC_SRC_POINT);
    const int ni = set ? FindItemData(*net, src.net, ItemWord::Low) : FindItemData(*net, m_nSrcNet, ItemWord::High);
    net->SetCurSel(ni);
    if (ni < 0) {
        node->ResetContent();
        point->ResetContent();
    } else {
        m_nSrcNet = ItemHigh(*net, ni);
        FillNodeCombo(m_nSrcNet);
        const int si =
            set ? FindItemData(*node, src.node, ItemWord::Low) : FindItemData(*node, m_nSrcSlot, ItemWord::High);
        node->SetCurSel(si);
        if (si < 0) {
            point->ResetContent();
        } else {
            m_nSrcSlot = ItemHigh(*node, si);
            FillPointCombo(m_nSrcSlot);
            int pi = -1;
            if (set)
                pi = FindItemData(*point, src.pnt, ItemWord::Whole);
            else if (m_nSrcPos >= 0 && m_nSrcPos < point->GetCount())
                pi = m_nSrcPos;
            point->SetCurSel(pi);
        }
    }
    if (set) {
        m_bSrcInvert = src.invert != 0;
        m_nSrcOnTrbl = std::clamp(src.onTrbl, 0, 2);
    }
    CheckDlgButton(IDC_SRC_ENABLE, m_bSrcEnabled ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SRC_INVERT, m_bSrcInvert ? BST_CHECKED : BST_UNCHECKED);
    Combo(IDC_SRC_ONTRBL)->SetCurSel(std::clamp(m_nSrcOnTrbl, 0, 2));
    EnableSourceControls();
}

void CCfigLogic::GetSource(LogicSrc& out)
{
    m_bSrcEnabled = IsDlgButtonChecked(IDC_SRC_ENABLE) == BST_CHECKED;
    m_bSrcInvert = IsDlgButtonChecked(IDC_SRC_INVERT) == BST_CHECKED;
    m_nSrcOnTrbl = std::max(0, Combo(IDC_SRC_ONTRBL)->GetCurSel());
    CComboBox* net = Combo(IDC_SRC_NET);
    CComboBox* node = Combo(IDC_SRC_NODE);
    CComboBox* point = Combo(IDC_SRC_POINT);
    out = LogicSrc();
    if (m_bSrcEnabled && net->GetCurSel() >= 0 && node->GetCurSel() >= 0 && point->GetCurSel() >= 0) {
        out.net = ItemLow(*net, net->GetCurSel());
        out.node = ItemLow(*node, node->GetCurSel());
        out.pnt = int(point->GetItemData(point->GetCurSel()));
        out.invert = m_bSrcInvert ? 1 : 0;
        out.onTrbl = m_nSrcOnTrbl;
        m_nSrcNet = ItemHigh(*net, net->GetCurSel());
        m_nSrcSlot = ItemHigh(*node, node->GetCurSel());
        m_nSrcPos = point->GetCurSel();
    }
    WriteProfileInt("LogicSrcNet", m_nSrcNet);
    WriteProfileInt("LogicSrcNode", m_nSrcSlot);
    WriteProfileInt("LogicSrcInput", m_nSrcPos);
    WriteProfileInt("LogicSrcInvert", m_bSrcInvert ? 1 : 0);
    WriteProfileInt("LogicSrcOnTrbl", m_nSrcOnTrbl);
}

void CCfigLogic::OnOperChange()
{
    const int oper = Combo(IDC_OPER)->GetCurSel();
    if (oper == m_nOper || oper < LOGIC_AND || oper > LOGIC_LOOP)
        return;
    m_bHold = LogicHoldAfterChange(m_nOper, oper, IsDlgButtonChecked(IDC_HOLD) == BST_CHECKED);
    CheckDlgButton(IDC_HOLD, m_bHold ? BST_CHECKED : BST_UNCHECKED);
    // The source shown goes back into its own slot before the tabs are rebuilt.
    GetSource(m_elem.src[m_nInput]);
    ParseParam(0);
    ParseParam(1);
    m_nOper = oper;
    UpdateOperation();
    if (m_nInput >= m_inTabs.GetItemCount())
        m_nInput = 0;
    m_inTabs.SetCurSel(m_nInput);
    SetSource(m_elem.src[m_nInput]);
}

void CCfigLogic::OnInputTabChange()
{
    const int sel = m_inTabs.GetCurSel();
    if (sel < 0)
        return;
    GetSource(m_elem.src[m_nInput]);
    SetTabImage(m_nInput);
    m_nInput = sel;
    SetSource(m_elem.src[m_nInput]);
    WriteProfileInt("AsgnQVIp", m_nInput);
}

void CCfigLogic::TakeElem()
{
    m_desc = m_elem.desc.Str();
    m_nOper = m_elem.oper;
    m_bHold = m_elem.hold != 0;
    m_bElog = m_elem.elog != 0;
    m_param[0].value = m_elem.var1;
    m_param[1].value = m_elem.var2;
}

void CCfigLogic::OnClear()
{
    m_elem.Clear();
    TakeElem();
    UpdateData(false);
    UpdateOperation();
    m_nInput = 0;
    m_inTabs.SetCurSel(0);
    SetSource(m_elem.src[0]);
}

void CCfigLogic::OnOK()
{
    if (!UpdateData(true) || !ValidateConditions())
        return;
    ParseParam(0);
    ParseParam(1);
    m_elem.desc = TextCut(m_desc, kAsgnDesc.hi);
    m_elem.oper = m_nOper;
    m_elem.hold = m_bHold ? 1 : 0;
    m_elem.elog = m_bElog ? 1 : 0;
    LogicVars(m_nOper, m_param[0].value, m_param[1].value, m_elem.var1, m_elem.var2);
    GetSource(m_elem.src[m_nInput]);
    if (m_pNode)
        m_pNode->SetLogicElem(m_nNumber, m_elem);
    for (int i = 0; i < ConditionCount(); ++i) {
        const PntAsgn* rec = m_pNode ? m_pNode->InptAsgn(m_nNumber, i) : nullptr;
        const PntAsgn a = Condition(i).Collect(rec ? *rec : PntAsgn(), m_offer);
        if (m_pNode)
            m_pNode->SetInptAsgn(m_nNumber, i, a.qv, {a.bnPnt, a.bnType}, {a.onText.Str(), a.offText.Str()},
                                 {a.onGPnl, a.onGPnt, a.onGType}, a.gtecPnt);
    }
    EndDialog(IDOK);
}
