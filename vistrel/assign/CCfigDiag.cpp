#include "vistrel/assign/CCfigDiag.h"

#include "vistrel/common/core/Globals.h"
#include "vistrel/model/CCfigNodeTab.h"
#include "vistrel/model/CNode.h"

CCfigDiag::CCfigDiag(CNode* node, int category, int point, ICfigOwner* owner, QWidget* parent)
    : CAlrmPointDlg(156, owner, parent), m_pNode(node), m_nCategory(category), m_nPoint(point)
{
    const int kind = ASGNKIND_ALRM;
    MakeConditions(1, &kind, IDD_ASGN_ONG_ZONE);
}

bool CCfigDiag::OnInitDialog()
{
    CPointDlg::OnInitDialog();
    CAlrmPageSet& set = Condition(0);
    const bool smry = m_nCategory == SMRY;
    m_offer.onGuard = g_OnGuardConfigured;
    m_offer.genetec = smry && g_GatewayInstalled;
    const int frame = 0;
    CreateConditions(&frame);

    QString name, tag;
    const PntAsgn* rec = nullptr;
    if (m_pNode) {
        switch (m_nCategory) {
        case SMRY:
            name = m_pNode->GetSmryName(m_nPoint);
            tag = QStringLiteral("Smry");
            rec = m_pNode->SmryAsgn(m_nPoint);
            break;
        case COMM:
            name = m_pNode->GetCommName(m_nPoint);
            tag = QStringLiteral("Comm");
            rec = m_pNode->CommAsgn(m_nPoint);
            break;
        default:
            name = m_pNode->GetDiagName(m_nPoint);
            tag = QStringLiteral("Diag");
            rec = m_pNode->DiagAsgn(m_nPoint);
            break;
        }
    }
    setWindowTitle(name);
    if (smry)
        set.m_onG.SetStatusFixed(CCfigNodeTab::SmryOnGuardType(m_nPoint) - 1);
    const QString head = QStringLiteral("%1:%2:%3").arg(ServiceNo()).arg(m_pNode ? m_pNode->m_nAddr : 0).arg(m_nPoint);
    set.m_text.SetDefaultTexts({head + u' ' + tag, head + QStringLiteral(" -") + tag});
    if (rec) {
        m_stored = *rec;
        // Communication and diagnostic points carry no Genetec alarm.
        if (!smry)
            m_stored.gtecPnt = 0;
    }
    set.SetAssignment(m_stored);
    return true;
}

void CCfigDiag::OnOK()
{
    if (!ValidateConditions())
        return;
    const PntAsgn a = Condition(0).Collect(m_stored, m_offer);
    if (m_pNode) {
        const BnPair bn{a.bnPnt, a.bnType};
        const TextPair txt{a.onText.Str(), a.offText.Str()};
        const OnGTriple onG{a.onGPnl, a.onGPnt, a.onGType};
        switch (m_nCategory) {
        case SMRY: m_pNode->SetSmryAsgn(m_nPoint, a.qv, bn, txt, onG, a.gtecPnt); break;
        case COMM: m_pNode->SetCommAsgn(m_nPoint, a.qv, bn, txt, onG); break;
        default: m_pNode->SetDiagAsgn(m_nPoint, a.qv, bn, txt, onG); break;
        }
    }
    EndDialog(IDOK);
}
