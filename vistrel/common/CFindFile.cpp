#include "vistrel/common/CFindFile.h"

#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/framework/UiService.h"

#include <QFileInfo>
#include <QLineEdit>

CFindFile::CFindFile(const QString& programPath, QWidget* parent)
    : CDialog(IDD, parent), m_programPath(programPath) {
  OnNotify(IDC_PATH, EN_CHANGE, [this] { OnPathChange(); });
  OnCommand(IDC_BROWSE, [this] { OnBrowse(); });
}

bool CFindFile::OnInitDialog() {
  CDialog::OnInitDialog();
  const QString name = m_programPath.mid(m_programPath.lastIndexOf(QLatin1Char('/')) + 1);
  setWindowTitle(LoadFormatMessage(134, name));
  m_prompt = LoadFormatMessage(135, name);
  m_quiet = true;
  UpdateData(false);
  m_quiet = false;
  EnableDlgItem(IDOK, true);
  return true;
}

void CFindFile::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_PATH, m_programPath);
  if (!pDX->m_bSaveAndValidate) SetDlgItemText(IDC_PROMPT, m_prompt);
}

void CFindFile::OnPathChange() {
  if (m_quiet) return;
  m_programPath = GetDlgItemText(IDC_PATH);
  const QFileInfo info(m_programPath);
  EnableDlgItem(IDOK, !m_programPath.isEmpty() && info.exists() && !info.isDir());
}

void CFindFile::ShowPath(const QString& path) {
  m_quiet = true;
  SetDlgItemText(IDC_PATH, path);
  m_quiet = false;
}

void CFindFile::OnBrowse() {
  CFileDialog dlg(true, QStringLiteral("exe"), m_programPath,
                  OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR,
                  QStringLiteral("Executable files (*.exe)|*.exe|All Files (*.*)|*.*||"), this);
  if (dlg.DoModal() != IDOK) return;
  m_programPath = dlg.GetPathName();
  ShowPath(m_programPath);
  EnableDlgItem(IDOK, true);
}
