#include "vistrel/assign/CPointDlg.h"

#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/framework/core/Profile.h"
#include "vistrel/model/CCfigTab.h"

CPointDlg::CPointDlg(unsigned templateId, ICfigOwner* owner, QWidget* parent)
    : CDialog(templateId, parent), m_pOwner(owner)
{
}

int CPointDlg::ServiceNo() const
{
    return m_pOwner ? m_pOwner->ServiceNo() : 0;
}

const CNetDesc* CPointDlg::NetDescs() const
{
    return m_pOwner ? m_pOwner->NetDescs() : nullptr;
}

bool CPointDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetCfigBackground(this);
    return true;
}

int CPointDlg::ReadProfileInt(const char* entry, int def)
{
    return AppProfile().GetProfileInt(QString::fromLatin1(kAsgnProfileSection), QString::fromLatin1(entry), def);
}

void CPointDlg::WriteProfileInt(const char* entry, int value)
{
    AppProfile().WriteProfileInt(QString::fromLatin1(kAsgnProfileSection), QString::fromLatin1(entry), value);
}

QRect CPointDlg::FrameRect(int id) const
{
    QWidget* w = GetDlgItem(id);
    if (auto* tab = dynamic_cast<CTabCtrl*>(w))
        return tab->DisplayRect();
    return w ? w->geometry() : QRect();
}

CAlrmPointDlg::CAlrmPointDlg(unsigned templateId, ICfigOwner* owner, QWidget* parent)
    : CPointDlg(templateId, owner, parent)
{
    OnNotify(IDC_ASGN_TAB, TCN_SELCHANGE, [this] { OnAsgnTabChange(); });
}

void CAlrmPointDlg::MakeConditions(int count, const int* kinds, unsigned onGTemplate)
{
    m_conds.clear();
    for (int i = 0; i < count; ++i) {
        auto set = std::make_unique<CAlrmPageSet>(onGTemplate);
        set->SetKind(kinds[i]);
        set->SetNetTable(NetDescs(), ServiceNo() - 1);
        m_conds.push_back(std::move(set));
    }
}

void CAlrmPointDlg::CreateConditions(const int* frames)
{
    m_asgnTabs.Attach(Item<CTabCtrl>(IDC_ASGN_TAB));
    InsertAlrmTabs(m_asgnTabs, m_offer);
    for (size_t i = 0; i < m_conds.size(); ++i) {
        m_conds[i]->Create(this);
        m_conds[i]->Place(FrameRect(frames[i] ? frames[i] : IDC_ASGN_TAB));
    }
    m_asgnTabs.SelectByData(ReadProfileInt("Asgn", 0));
    ShowAsgnPage(SelectedPage(m_asgnTabs));
}

void CAlrmPointDlg::ShowAsgnPage(int page)
{
    for (auto& set : m_conds)
        set->ShowPage(page);
}

void CAlrmPointDlg::OnAsgnTabChange()
{
    int page = SelectedPage(m_asgnTabs);
    if (page < ASGNPAGE_QV || page > ASGNPAGE_GTEC)
        page = ASGNPAGE_QV;
    ShowAsgnPage(page);
    WriteProfileInt("Asgn", page);
}

bool CAlrmPointDlg::ValidateConditions()
{
    for (auto& set : m_conds) {
        const int failed = set->Validate(m_offer);
        if (failed >= 0) {
            m_asgnTabs.SelectByData(failed);
            ShowAsgnPage(SelectedPage(m_asgnTabs));
            set->Page(failed)->FocusFailedCtrl();
            return false;
        }
    }
    return true;
}
