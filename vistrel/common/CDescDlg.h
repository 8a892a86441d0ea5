#pragma once
// The one-line description editor (dialog 150): at most 50 characters unless the caller's row allows
// more, a caption chosen by the caller, and a window position shared by every use (profile section
// "Popup").
#include <QString>

#include "vistrel/framework/Dialog.h"

class CDescDlg : public CDialog
{
    Q_OBJECT
public:
    enum { IDD = 150, IDC_DESC = 1015 };
    static constexpr int kMaxChars = 50;

    CDescDlg(const QString& caption, const QString& description, QWidget* parent = nullptr, int maxChars = kMaxChars);

    bool m_bInit = false;
    QString m_caption;
    QString m_desc;  // the description given, and after IDOK the one entered
    int m_maxChars;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnMove(int x, int y) override;
};
