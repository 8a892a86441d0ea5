#pragma once
// The program-locating dialog: shown when the stored path of a program does not lead to a file; the
// user types the full path or browses for it. OK is enabled only for an existing file.
#include "vistrel/framework/Dialog.h"

#include <QString>

class CFindFile : public CDialog {
  Q_OBJECT
 public:
  enum { IDD = 148 };
  enum : int { IDC_PROMPT = 2249, IDC_PATH = 2329, IDC_BROWSE = 2280 };

  CFindFile(const QString& programPath, QWidget* parent = nullptr);

  QString m_programPath;
  QString m_prompt;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  void OnPathChange();
  void OnBrowse();
  // Puts a text into the edit without the existence test (the dialog's own texts).
  void ShowPath(const QString& path);

  bool m_quiet = false;
};
