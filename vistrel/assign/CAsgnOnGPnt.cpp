#include "vistrel/assign/CAsgnOnGPnt.h"

#include <algorithm>
#include <climits>

#include "vistrel/framework/DataExchange.h"

CAsgnOnGPnt::CAsgnOnGPnt(unsigned templateId, QWidget* parent) : CAsgnPnt(templateId, parent)
{
    TrackChanges({IDC_PANEL, IDC_POINT}, {IDC_STATUS1, IDC_STATUS2});
}

QString CAsgnOnGPnt::ProfileName(const char* what) const
{
    if (m_nKind == ASGNKIND_INPUT)
        return QStringLiteral("OnGRly%1").arg(QLatin1String(what));
    return QStringLiteral("OnGZn%1%2").arg(KindInfix(m_nKind), QLatin1String(what));
}

bool CAsgnOnGPnt::OnInitDialog()
{
    CAsgnPnt::OnInitDialog();
    m_nPanel = ReadProfileInt(ProfileName("Panel"), 1);
    m_nPoint = ReadProfileInt(ProfileName("Point"), 1);
    if (m_nKind != ASGNKIND_INPUT && !m_bStatusFixed)
        m_nStatus = ReadProfileInt(ProfileName("Status"), 0);
    if (auto* spin = Item<CSpinButtonCtrl>(IDC_PANEL_SPIN))
        spin->SetRange(int(kOnGPanel.lo), kMaxPanel);
    if (auto* spin = Item<CSpinButtonCtrl>(IDC_POINT_SPIN))
        spin->SetRange(int(kOnGPoint.lo), kMaxPoint);
    Refresh(true);
    return false;
}

void CAsgnOnGPnt::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_ENABLE, m_bEnabled);
    DDX_Text(pDX, IDC_PANEL, m_nPanel);
    DDV_Meaning(pDX, kOnGPanel, m_nPanel);
    DDX_Text(pDX, IDC_POINT, m_nPoint);
    DDV_Meaning(pDX, kOnGPoint, m_nPoint);
    const int before = m_nStatus;
    DDX_Radio(pDX, IDC_STATUS1, m_nStatus);
    if (pDX->m_bSaveAndValidate && m_nStatus < 0)
        m_nStatus = std::clamp(before, 0, 1);
}

void CAsgnOnGPnt::UpdateEnabling()
{
    EnableDlgItem(IDC_PANEL, m_bEnabled);
    EnableDlgItem(IDC_PANEL_SPIN, m_bEnabled);
    EnableDlgItem(IDC_POINT, m_bEnabled);
    EnableDlgItem(IDC_POINT_SPIN, m_bEnabled);
    const bool radios = m_bEnabled && !m_bStatusFixed && ItemTemplate(IDC_STATUS1) &&
                        !ItemTemplate(IDC_STATUS1)->Has("hidden");
    EnableDlgItem(IDC_STATUS1, radios);
    EnableDlgItem(IDC_STATUS2, radios);
}

void CAsgnOnGPnt::SetStatusFixed(int statusIndex)
{
    m_bStatusFixed = true;
    m_nStatus = std::clamp(statusIndex, 0, 1);
    if (IsCreated())
        Refresh(false);
}

void CAsgnOnGPnt::SetAssignment(const OnGTriple& part)
{
    m_bEnabled = part[1] != 0;
    if (m_bEnabled) {
        m_nPanel = part[0];
        m_nPoint = part[1];
        // A fixed status belongs to the point, whatever the record held.
        if (!m_bStatusFixed)
            m_nStatus = int(std::clamp<qint64>(qint64(part[2]) - 1, 0, 1));  // a document's type may be any int
    }
    Refresh(true);
}

void CAsgnOnGPnt::GetAssignment(OnGTriple& part)
{
    if (m_bEnabled)
        part = {m_nPanel, m_nPoint, m_nStatus + 1};
    StoreProfile();
}

void CAsgnOnGPnt::StoreProfile()
{
    WriteProfileInt(ProfileName("Panel"), std::clamp(m_nPanel, 1, kMaxPanel));
    WriteProfileInt(ProfileName("Point"), std::clamp(m_nPoint, 1, kMaxPoint));
    if (m_nKind != ASGNKIND_INPUT)
        WriteProfileInt(ProfileName("Status"), std::clamp(m_nStatus, 0, 1));
}
