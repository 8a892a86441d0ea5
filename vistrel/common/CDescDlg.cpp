#include "vistrel/common/CDescDlg.h"

#include "vistrel/common/WindowPos.h"
#include "vistrel/framework/DataExchange.h"

namespace {
const QString kPopupSection = QStringLiteral("Popup");
}

CDescDlg::CDescDlg(const QString& caption, const QString& description, QWidget* parent, int maxChars)
    : CDialog(IDD, parent), m_caption(caption), m_desc(description), m_maxChars(maxChars)
{
}

bool CDescDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    RestoreWindowPos(kPopupSection, this, false);
    setWindowTitle(m_caption);
    UpdateData(false);
    m_bInit = true;
    return true;
}

void CDescDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DESC, m_desc);
    DDV_MaxChars(pDX, m_desc, m_maxChars);
}

void CDescDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    // Moves made while the window is placed are not a user's choice.
    if (m_bInit)
        SaveWindowPos(kPopupSection, this);
}
