#include "vistrel/assign/CAsgnQVPnt.h"

#include "vistrel/assign/AsgnLists.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNodeDesc.h"


CAsgnQVPnt::CAsgnQVPnt(unsigned templateId, QWidget* parent) : CAsgnPnt(templateId, parent)
{
    OnNotify(IDC_NETWORK, CBN_SELCHANGE, [this] {
        if (TakeHighChoice(*Combo(IDC_NETWORK), m_nNetIdx, *Combo(IDC_NODE))) {
            FillNodeCombo(m_nNetIdx);
            m_nNodeSlot = -1;
            Combo(IDC_NODE)->SetCurSel(-1);
            Combo(IDC_POINT)->ResetContent();
        }
        m_bModified = true;
    });
    OnNotify(IDC_NODE, CBN_SELCHANGE, [this] {
        if (TakeHighChoice(*Combo(IDC_NODE), m_nNodeSlot, *Combo(IDC_POINT))) {
            FillPointCombo(m_nNodeSlot);
            Combo(IDC_POINT)->SetCurSel(-1);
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
    if (CComboBox* c = Combo(IDC_NETWORK)) {
        FillNetList(*c, m_pNetDesc);
        c->SetCurSel(FindItemData(*c, m_qvPnt.net, ItemWord::Low));
    }
}

void CAsgnQVPnt::FillNodeCombo(int networkIndex)
{
    if (CComboBox* c = Combo(IDC_NODE))
        FillNodeList(*c, m_pNetDesc, networkIndex);
}

void CAsgnQVPnt::FillPointCombo(int nodeSlot)
{
    if (CComboBox* c = Combo(IDC_POINT))
        FillPointList(*c, NetSlotNode(m_pNetDesc, m_nNetIdx, nodeSlot), AsgnPointKind::Outputs);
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
    const int ni = set ? FindItemData(*net, q.net, ItemWord::Low, true) : FindItemData(*net, m_nNetIdx, ItemWord::High, true);
    net->SetCurSel(ni);
    if (ni < 0) {
        node->ResetContent();
        point->ResetContent();
    } else {
        m_nNetIdx = ItemHigh(*net, ni);
        FillNodeCombo(m_nNetIdx);
        const int si = set ? FindItemData(*node, q.node, ItemWord::Low, true)
                           : FindItemData(*node, m_nNodeSlot, ItemWord::High, true);
        node->SetCurSel(si);
        if (si < 0) {
            point->ResetContent();
        } else {
            m_nNodeSlot = ItemHigh(*node, si);
            FillPointCombo(m_nNodeSlot);
            if (set) {
                const int pi = FindItemData(*point, q.pnt, ItemWord::Whole, true);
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
    Refresh(false);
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
            q.net = ItemLow(*net, ni);
            m_nNetIdx = ItemHigh(*net, ni);
        }
        if (si >= 0) {
            q.node = ItemLow(*node, si);
            m_nNodeSlot = ItemHigh(*node, si);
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
