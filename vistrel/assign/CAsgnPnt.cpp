#include "vistrel/assign/CAsgnPnt.h"

#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/framework/core/Profile.h"

CAsgnPnt::CAsgnPnt(unsigned templateId, QWidget* parent) : CDialog(templateId, parent)
{
    OnCommand(IDC_ENABLE, [this] {
        m_bEnabled = IsDlgButtonChecked(IDC_ENABLE) == BST_CHECKED;
        UpdateEnabling();
        m_bModified = true;
    });
}

void CAsgnPnt::Refresh(bool unmodified)
{
    m_bLoading = true;
    UpdateData(false);
    m_bLoading = false;
    UpdateEnabling();
    if (unmodified)
        m_bModified = false;
}

bool CAsgnPnt::CreatePage(QWidget* host)
{
    return Create(host);
}

void CAsgnPnt::Place(const QRect& rect)
{
    PlacePage(this, rect);
}

void CAsgnPnt::ShowPage(bool show)
{
    setVisible(show);
}

void CAsgnPnt::DisableEnableBox()
{
    EnableDlgItem(IDC_ENABLE, false);
}

QString CAsgnPnt::KindInfix(int kind)
{
    switch (kind) {
    case ASGNKIND_SUPRV: return QStringLiteral("Suprv");
    case ASGNKIND_PREA: return QStringLiteral("PreA");
    case ASGNKIND_INPUT: return {};
    case ASGNKIND_REDUN: return QStringLiteral("Redun");
    default: return QStringLiteral("Alrm");
    }
}

bool CAsgnPnt::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetCfigBackground(this);
    return false;
}

void CAsgnPnt::OnCancel()
{
    if (auto* host = dynamic_cast<CDialog*>(parentWidget()))
        host->SendCommand(IDCANCEL);
}

int CAsgnPnt::ReadProfileInt(const QString& entry, int def) const
{
    return AppProfile().GetProfileInt(QString::fromLatin1(kAsgnProfileSection), entry, def);
}

void CAsgnPnt::WriteProfileInt(const QString& entry, int value) const
{
    AppProfile().WriteProfileInt(QString::fromLatin1(kAsgnProfileSection), entry, value);
}

void CAsgnPnt::TrackChanges(std::initializer_list<int> editIds, std::initializer_list<int> buttonIds)
{
    for (int id : editIds)
        OnNotify(id, EN_CHANGE, [this] {
            if (!m_bLoading)
                m_bModified = true;
        });
    for (int id : buttonIds)
        OnCommand(id, [this] { m_bModified = true; });
}
