#include "vistrel/assign/CAsgnGTecPnt.h"

#include <algorithm>

#include "vistrel/framework/DataExchange.h"

CAsgnGTecPnt::CAsgnGTecPnt(unsigned templateId, QWidget* parent) : CAsgnPnt(templateId, parent)
{
    TrackChanges({IDC_ALARM}, {});
}

QString CAsgnGTecPnt::ProfileName() const
{
    // An input page remembers the alarm ID of the alarm conditions.
    const int kind = m_nKind == ASGNKIND_INPUT ? ASGNKIND_ALRM : m_nKind;
    return QStringLiteral("GTecZn%1Point").arg(KindInfix(kind));
}

bool CAsgnGTecPnt::OnInitDialog()
{
    CAsgnPnt::OnInitDialog();
    m_nAlarm = ReadProfileInt(ProfileName(), 1);
    if (auto* spin = Item<CSpinButtonCtrl>(IDC_SPIN))
        spin->SetRange(int(kGenetecAlarm.lo), kMaxAlarm);
    Refresh(true);
    return false;
}

void CAsgnGTecPnt::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_ENABLE, m_bEnabled);
    DDX_Text(pDX, IDC_ALARM, m_nAlarm);
    DDV_Meaning(pDX, kGenetecAlarm, m_nAlarm);
}

void CAsgnGTecPnt::UpdateEnabling()
{
    EnableDlgItem(IDC_ALARM, m_bEnabled);
    EnableDlgItem(IDC_SPIN, m_bEnabled);
}

void CAsgnGTecPnt::SetAssignment(int gtecPnt)
{
    m_bEnabled = gtecPnt != 0;
    if (m_bEnabled)
        m_nAlarm = gtecPnt;
    Refresh(true);
}

void CAsgnGTecPnt::GetAssignment(int& gtecPnt)
{
    if (m_bEnabled)
        gtecPnt = m_nAlarm;
    StoreProfile();
}

void CAsgnGTecPnt::StoreProfile()
{
    WriteProfileInt(ProfileName(), std::clamp(m_nAlarm, 1, kMaxAlarm));
}
