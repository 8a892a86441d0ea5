#include "vistrel/assign/CAsgnQVPnt.h"

#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNodeDesc.h"

namespace {
constexpr int kNetCount = 10;

int LowWord(uintptr_t d) { return int(d & 0xFFFF); }
int HighWord(uintptr_t d) { return int((d >> 16) & 0xFFFF); }

// From the last entry to the first, the one whose chosen word equals value; -1 for none.
int FindFromLast(const CComboBox* c, bool high, int value)
{
    for (int i = c ? c->GetCount() - 1 : -1; i >= 0; --i) {
        const uintptr_t d = c->GetItemData(i);
        if ((high ? HighWord(d) : LowWord(d)) == value)
            return i;
    }
    return -1;
}
}  // namespace

CAsgnQVPnt::CAsgnQVPnt(unsigned templateId, QWidget* parent) : CAsgnPnt(templateId, parent)
{
    OnCommand(IDC_ENABLE, [this] {
        m_bEnabled = IsDlgButtonChecked(IDC_ENABLE) == BST_CHECKED;
        UpdateEnabling();
        m_bModified = true;
    });
    OnNotify(IDC_NETWORK, CBN_SELCHANGE, [this] {
        const int sel = Combo(IDC_NETWORK)->GetCurSel();
        if (sel >= 0) {
            const int index = HighWord(Combo(IDC_NETWORK)->GetItemData(sel));
            if (index != m_nNetIdx) {
                m_nNetIdx = index;
                FillNodeCombo(index);
                m_nNodeSlot = -1;
                Combo(IDC_NODE)->SetCurSel(-1);
                Combo(IDC_POINT)->ResetContent();
            }
        }
        m_bModified = true;
    });
    OnNotify(IDC_NODE, CBN_SELCHANGE, [this] {
        const int sel = Combo(IDC_NODE)->GetCurSel();
        if (sel >= 0) {
            const int slot = HighWord(Combo(IDC_NODE)->GetItemData(sel));
            if (slot != m_nNodeSlot) {
                m_nNodeSlot = slot;
                FillPointCombo(slot);
                Combo(IDC_POINT)->SetCurSel(-1);
            }
        }
        m_bModified = true;
    });
    OnNotify(IDC_POINT, CBN_SELCHANGE, [this] {
        m_nPntPos = Combo(IDC_POINT)->GetCurSel();
        m_bModified = true;
    });
}

void CAsgnQVPnt::SetNetTable(const CNetDesc* descs, int presetIndex)
{
    m_pNetDesc = descs;
    m_nPresetNet = presetIndex;
    m_nNetIdx = presetIndex;
}

bool CAsgnQVPnt::OnInitDialog()
{
    CAsgnPnt::OnInitDialog();
    const QString infix = KindInfix(m_nKind);
    m_nNetIdx = m_nPresetNet;
    if (m_nKind != ASGNKIND_INPUT) {
        if (m_bNetChoosable)
            m_nNetIdx = ReadProfileInt(QStringLiteral("OPnt%1Net").arg(infix), m_nPresetNet);
        m_nNodeSlot = ReadProfileInt(QStringLiteral("OPnt%1Node").arg(infix), 0);
        m_nPntPos = ReadProfileInt(QStringLiteral("OPnt%1Output").arg(infix), 0);
    }
    FillNetCombo();
    SetAssignment(m_qvPnt);
    return false;
}

void CAsgnQVPnt::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_ENABLE, m_bEnabled);
}

void CAsgnQVPnt::FillNetCombo()
{
    CComboBox* c = Combo(IDC_NETWORK);
    if (!c)
        return;
    c->ResetContent();
    for (int i = 0; m_pNetDesc && i < kNetCount; ++i) {
        const CNetDesc& d = m_pNetDesc[i];
        if (d.m_nNetType == NETTYPE_NONE)
            continue;
        const int at = c->AddString(d.GetTitle());
        c->SetItemData(at, uintptr_t((i + 1) | (i << 16)));
        if (i + 1 == m_qvPnt.net)
            c->SetCurSel(at);
    }
}

void CAsgnQVPnt::FillNodeCombo(int networkIndex)
{
    CComboBox* c = Combo(IDC_NODE);
    if (!c)
        return;
    c->ResetContent();
    if (!m_pNetDesc || networkIndex < 0 || networkIndex >= kNetCount)
        return;
    const CNetDesc& d = m_pNetDesc[networkIndex];
    for (int slot = 0; d.HasNodeArray() && slot < d.m_nCapacity; ++slot) {
        if (const CNodeDesc* n = d.GetNode(slot)) {
            const int at = c->AddString(n->GetTitle());
            c->SetItemData(at, uintptr_t((slot << 16) | (n->m_nAddr & 0xFFFF)));
        }
    }
}

void CAsgnQVPnt::FillPointCombo(int nodeSlot)
{
    CComboBox* c = Combo(IDC_POINT);
    if (!c)
        return;
    c->ResetContent();
    if (!m_pNetDesc || m_nNetIdx < 0 || m_nNetIdx >= kNetCount)
        return;
    const CNodeDesc* n = m_pNetDesc[m_nNetIdx].GetNode(nodeSlot);
    for (int o = 1; n && o <= n->m_nOutpt; ++o) {
        const int at = c->AddString(QStringLiteral("%1 : %2").arg(o).arg(n->GetOutptName(o)));
        c->SetItemData(at, uintptr_t(o));
    }
}

void CAsgnQVPnt::SetAssignment(const QVPnt& q)
{
    m_qvPnt = q;
    m_bEnabled = q.pnt > 0;
    CComboBox* net = Combo(IDC_NETWORK);
    CComboBox* node = Combo(IDC_NODE);
    CComboBox* point = Combo(IDC_POINT);
    if (!net || !node || !point)
        return;
    const bool set = q.pnt > 0;
    const int ni = set ? FindFromLast(net, false, q.net) : FindFromLast(net, true, m_nNetIdx);
    net->SetCurSel(ni);
    if (ni < 0) {
        node->ResetContent();
        point->ResetContent();
    } else {
        m_nNetIdx = HighWord(net->GetItemData(ni));
        FillNodeCombo(m_nNetIdx);
        const int si = set ? FindFromLast(node, false, q.node) : FindFromLast(node, true, m_nNodeSlot);
        node->SetCurSel(si);
        if (si < 0) {
            point->ResetContent();
        } else {
            m_nNodeSlot = HighWord(node->GetItemData(si));
            FillPointCombo(m_nNodeSlot);
            if (set) {
                int pi = -1;
                for (int i = point->GetCount() - 1; i >= 0 && pi < 0; --i)
                    if (int(point->GetItemData(i)) == q.pnt)
                        pi = i;
                if (pi < 0) {
                    // The output is beyond the node's: neither node nor point stays selected.
                    node->SetCurSel(-1);
                    point->ResetContent();
                } else {
                    point->SetCurSel(pi);
                }
            } else if (m_nPntPos >= 0 && m_nPntPos < point->GetCount()) {
                point->SetCurSel(m_nPntPos);
            }
        }
    }
    m_bLoading = true;
    UpdateData(false);
    m_bLoading = false;
    UpdateEnabling();
}

void CAsgnQVPnt::UpdateEnabling()
{
    EnableDlgItem(IDC_NETWORK, m_bEnabled && m_bNetChoosable);
    EnableDlgItem(IDC_NODE, m_bEnabled);
    EnableDlgItem(IDC_POINT, m_bEnabled);
}

void CAsgnQVPnt::GetAssignment(QVPnt& out)
{
    out = QVPnt();
    CComboBox* net = Combo(IDC_NETWORK);
    CComboBox* node = Combo(IDC_NODE);
    CComboBox* point = Combo(IDC_POINT);
    if (m_bEnabled && net && node && point) {
        QVPnt q;
        const int ni = net->GetCurSel();
        const int si = node->GetCurSel();
        const int pi = point->GetCurSel();
        if (ni >= 0) {
            q.net = LowWord(net->GetItemData(ni));
            m_nNetIdx = HighWord(net->GetItemData(ni));
        }
        if (si >= 0) {
            q.node = LowWord(node->GetItemData(si));
            m_nNodeSlot = HighWord(node->GetItemData(si));
        }
        if (pi >= 0) {
            m_nPntPos = pi;
            q.pnt = int(point->GetItemData(pi));
        }
        if (ni >= 0 && si >= 0 && pi >= 0)
            out = q;
    }
    m_qvPnt = out;
    StoreProfile();
}

void CAsgnQVPnt::StoreProfile()
{
    if (m_nKind == ASGNKIND_INPUT)
        return;
    const QString infix = KindInfix(m_nKind);
    WriteProfileInt(QStringLiteral("OPnt%1Net").arg(infix), m_nNetIdx);
    WriteProfileInt(QStringLiteral("OPnt%1Node").arg(infix), m_nNodeSlot);
    WriteProfileInt(QStringLiteral("OPnt%1Output").arg(infix), m_nPntPos);
}

CAsgnQVPntDlg::CAsgnQVPntDlg(QWidget* parent) : CAsgnQVPnt(IDD_ASGN_QVPNT_DLG, parent)
{
}

void CAsgnQVPntDlg::OnOK()
{
    CAsgnQVPnt::GetAssignment(m_qvPnt);
    EndDialog(IDOK);
}
