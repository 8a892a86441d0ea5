#include "vistrel/assign/CAsgnBnPnt.h"

#include <algorithm>
#include <climits>

#include "vistrel/framework/DataExchange.h"

CAsgnBnPnt::CAsgnBnPnt(unsigned templateId, QWidget* parent) : CAsgnPnt(templateId, parent)
{
    TrackChanges({IDC_POINT}, {IDC_DETECTION, IDC_TAMPER});
}

bool CAsgnBnPnt::OnInitDialog()
{
    CAsgnPnt::OnInitDialog();
    if (m_nKind == ASGNKIND_INPUT) {
        m_nPoint = ReadProfileInt(QStringLiteral("BnInPoint"), 1);
        m_nStatus = 0;
    } else {
        const QString infix = KindInfix(m_nKind);
        m_nPoint = ReadProfileInt(QStringLiteral("BnOut%1Point").arg(infix), 1);
        m_nStatus = ReadProfileInt(QStringLiteral("BnOut%1Status").arg(infix), 0);
    }
    if (auto* spin = Item<CSpinButtonCtrl>(IDC_SPIN))
        spin->SetRange(kMinPoint, kMaxPoint);
    Refresh(true);
    return false;
}

void CAsgnBnPnt::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_ENABLE, m_bEnabled);
    DDX_Text(pDX, IDC_POINT, m_nPoint);
    DDV_MinMaxInt(pDX, m_nPoint, kMinPoint, kMaxPoint);
    DDX_Radio(pDX, IDC_DETECTION, m_nStatus);
    // A page shown with no radio ticked keeps the status it had.
    if (pDX->m_bSaveAndValidate && m_nStatus < 0)
        m_nStatus = 0;
}

void CAsgnBnPnt::UpdateEnabling()
{
    EnableDlgItem(IDC_POINT, m_bEnabled);
    EnableDlgItem(IDC_SPIN, m_bEnabled);
    EnableDlgItem(IDC_DETECTION, m_bEnabled);
    EnableDlgItem(IDC_TAMPER, m_bEnabled && m_nKind != ASGNKIND_INPUT);
}

void CAsgnBnPnt::SetAssignment(const BnPair& part)
{
    m_bEnabled = part[1] != 0;
    if (m_bEnabled) {
        // A document's point and type may be any int: shown one up without overflow (the range check
        // of the next save refuses what is out of range).
        m_nPoint = int(std::min<qint64>(qint64(part[0]) + 1, INT_MAX));
        m_nStatus = int(std::clamp<qint64>(qint64(part[1]) - 1, 0, 1));
    }
    Refresh(true);
}

void CAsgnBnPnt::GetAssignment(BnPair& part)
{
    if (m_bEnabled)
        part = {m_nPoint - 1, m_nStatus + 1};
    StoreProfile();
}

void CAsgnBnPnt::StoreProfile()
{
    const int point = std::clamp(m_nPoint, kMinPoint, kMaxPoint);
    if (m_nKind == ASGNKIND_INPUT) {
        WriteProfileInt(QStringLiteral("BnInPoint"), point);
        return;
    }
    const QString infix = KindInfix(m_nKind);
    WriteProfileInt(QStringLiteral("BnOut%1Point").arg(infix), point);
    WriteProfileInt(QStringLiteral("BnOut%1Status").arg(infix), std::clamp(m_nStatus, 0, 1));
}
