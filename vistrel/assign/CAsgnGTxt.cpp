#include "vistrel/assign/CAsgnGTxt.h"

#include "vistrel/framework/DataExchange.h"

CAsgnGTxt::CAsgnGTxt(unsigned templateId, QWidget* parent) : CAsgnPnt(templateId, parent)
{
    TrackChanges({IDC_TEXT_ON, IDC_TEXT_OFF}, {});
}

bool CAsgnGTxt::OnInitDialog()
{
    CAsgnPnt::OnInitDialog();
    Refresh(true);
    return false;
}

void CAsgnGTxt::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_ENABLE, m_bEnabled);
    DDX_Text(pDX, IDC_TEXT_ON, m_texts[0]);
    DDV_Meaning(pDX, ValueNamed(kGTxtValues, u"GTXT_ON"), m_texts[0]);
    DDX_Text(pDX, IDC_TEXT_OFF, m_texts[1]);
    DDV_Meaning(pDX, ValueNamed(kGTxtValues, u"GTXT_OFF"), m_texts[1]);
}

void CAsgnGTxt::UpdateEnabling()
{
    EnableDlgItem(IDC_TEXT_ON, m_bEnabled);
    EnableDlgItem(IDC_TEXT_OFF, m_bEnabled);
}

void CAsgnGTxt::SetDefaultTexts(const TextPair& texts)
{
    m_defaults = texts;
    m_texts = texts;
}

void CAsgnGTxt::SetAssignment(const TextPair& texts)
{
    m_bEnabled = HasGTxtAsgn(texts);
    m_texts = m_bEnabled ? texts : m_defaults;
    Refresh(true);
}

void CAsgnGTxt::GetAssignment(TextPair& texts)
{
    if (m_bEnabled)
        texts = {TextCut(m_texts[0], ASGN_TEXT_MAX), TextCut(m_texts[1], ASGN_TEXT_MAX)};
    else
        texts = {QString(), QString()};
}
