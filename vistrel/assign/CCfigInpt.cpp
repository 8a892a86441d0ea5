#include "vistrel/assign/CCfigInpt.h"

#include "vistrel/common/core/Globals.h"
#include "vistrel/model/CNode.h"

namespace {
constexpr int kKinds[] = {ASGNKIND_ALRM, ASGNKIND_SUPRV, ASGNKIND_PREA};
constexpr int kFrames[] = {1132, 1133, 1136};
const char* const kTags[] = {"Alrm", "Suprv", "PreA"};
}  // namespace

CCfigInpt::CCfigInpt(CNode* node, int input, ICfigOwner* owner, QWidget* parent)
    : CCfigInpt(185, 2, node, input, owner, parent)
{
}

CCfigInpt::CCfigInpt(unsigned templateId, int conditions, CNode* node, int input, ICfigOwner* owner,
                     QWidget* parent)
    : CAlrmPointDlg(templateId, owner, parent), m_pNode(node), m_nInput(input), m_stored(size_t(conditions))
{
    MakeConditions(conditions, kKinds, IDD_ASGN_ONG_ALARM);
}

bool CCfigInpt::OnInitDialog()
{
    CPointDlg::OnInitDialog();
    m_offer.onGuard = g_OnGuardConfigured;
    m_offer.genetec = g_GatewayInstalled;
    CreateConditions(kFrames);
    setWindowTitle(m_pNode ? m_pNode->GetInptName(m_nInput) : QString());
    const QString head =
        QStringLiteral("%1:%2:%3").arg(ServiceNo()).arg(m_pNode ? m_pNode->m_nAddr : 0).arg(m_nInput);
    for (int i = 0; i < ConditionCount(); ++i) {
        CAlrmPageSet& set = Condition(i);
        const QString tag = QLatin1String(kTags[i]);
        set.m_text.SetDefaultTexts({head + u' ' + tag, head + QStringLiteral(" -") + tag});
        if (const PntAsgn* rec = m_pNode ? m_pNode->InptAsgn(m_nInput, i) : nullptr)
            m_stored[size_t(i)] = *rec;
        set.SetAssignment(m_stored[size_t(i)]);
    }
    if (m_pNode && !m_pNode->HasSuprv(m_nInput)) {
        for (int p = ASGNPAGE_QV; p <= ASGNPAGE_GTEC; ++p)
            Condition(INPT_SUPRV).Page(p)->DisableEnableBox();
    }
    return true;
}

void CCfigInpt::OnOK()
{
    if (!ValidateConditions())
        return;
    for (int i = 0; i < ConditionCount(); ++i) {
        const PntAsgn a = Condition(i).Collect(m_stored[size_t(i)], m_offer);
        if (m_pNode)
            m_pNode->SetInptAsgn(m_nInput, i, a.qv, {a.bnPnt, a.bnType}, {a.onText.Str(), a.offText.Str()},
                                 {a.onGPnl, a.onGPnt, a.onGType}, a.gtecPnt);
    }
    EndDialog(IDOK);
}

CCfigInpt2::CCfigInpt2(CNode* node, int input, ICfigOwner* owner, QWidget* parent)
    : CCfigInpt(208, 3, node, input, owner, parent)
{
}
