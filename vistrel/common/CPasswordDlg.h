#pragma once
// The password dialog of the configuration and simulation locks (dialog 149): 4 to 10 characters.
#include <QByteArray>
#include <QString>

#include "vistrel/framework/Dialog.h"

class CPasswordDlg : public CDialog
{
    Q_OBJECT
public:
    enum { IDD = 149, IDC_PASSWORD = 1198 };
    static constexpr int kMinChars = 4;
    static constexpr int kMaxChars = 10;

    explicit CPasswordDlg(QWidget* parent = nullptr);

    QString m_password;   // the entered password, read after IDOK

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

// The lock check of an action: with the HKLM value valueName empty or missing the action goes ahead at
// once; otherwise the password dialog comes again until the scrambled entry equals the stored value
// (true), or the user cancels (false). A wrong entry brings no message.
bool PasswordLockPasses(const QByteArray& valueName, const QString& key, QWidget* parent);
