#pragma once
// "HTTP Settings" (dialog 286): credentials, password, send and receive timeouts and retries of the
// generic text HTTP interface. The host copies the values back only when the dialog ends with Save.
// The password shows in plain text while the mouse is on the eye icon beside it.
#include <QString>

class QMouseEvent;

#include "vistrel/framework/Dialog.h"

class CCfigSmsHttp : public CDialog
{
    Q_OBJECT
public:
    enum { IDD = 286, IDC_CRED = 1003, IDC_PSWD = 1153, IDC_EYE = 1161, IDC_SEND = 1290, IDC_RECEIVE = 1292, IDC_RETRIES = 1294 };
    explicit CCfigSmsHttp(QWidget* parent = nullptr);

    // The mouse is at a point of the dialog: the password shows while the point is on the eye.
    void OnMouseMove(const QPoint& pos);
    bool PasswordShown() const { return m_shown; }

    QString m_cred;
    QString m_pswd;
    int m_sndTimeout = 10000;
    int m_rcvTimeout = 500;
    int m_retries = 1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    int m_echoMode = 0;  // the password edit's own echo mode
    bool m_shown = false;
};
