#include "vistrel/common/CPasswordDlg.h"

#include "vistrel/common/core/RegHelpers.h"
#include "vistrel/common/core/Scramble.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/DataExchange.h"

namespace {
constexpr unsigned IDS_PASSWORD_ERROR = 136;
constexpr unsigned IDS_PASSWORD_TOO_SHORT = 137;
}  // namespace

CPasswordDlg::CPasswordDlg(QWidget* parent) : CDialog(IDD, parent) {}

bool CPasswordDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GotoDlgCtrl(IDC_PASSWORD);
    return false;   // the focus has been set
}

void CPasswordDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PASSWORD, m_password);
    DDV_MaxChars(pDX, m_password, kMaxChars);
}

void CPasswordDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    if (m_password.size() >= kMinChars) {
        EndDialog(IDOK);
        return;
    }
    MessageBox(LoadString(IDS_PASSWORD_TOO_SHORT), LoadString(IDS_PASSWORD_ERROR), MB_ICONERROR);
    GotoDlgCtrl(IDC_PASSWORD);
    m_password.clear();
    UpdateData(false);
}

bool PasswordLockPasses(const QByteArray& valueName, const QString& key, QWidget* parent)
{
    const QByteArray stored = ReadHklmValueA(valueName);
    if (stored.isEmpty())
        return true;
    QByteArray entered;
    while (entered != stored) {
        CPasswordDlg dlg(parent);
        if (dlg.DoModal() != IDOK)
            return false;
        ScramblePassword(entered, key, dlg.m_password);
    }
    return true;
}
