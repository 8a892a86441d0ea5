#include "vistrel/assign/sms/CCfigSmsHttp.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "vistrel/assign/sms/SmsSettings.h"
#include "vistrel/framework/DataExchange.h"

CCfigSmsHttp::CCfigSmsHttp(QWidget* parent) : CDialog(IDD, parent) {}

bool CCfigSmsHttp::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* edit = Item<QLineEdit>(IDC_PSWD);
    QWidget* eye = GetDlgItem(IDC_EYE);
    if (edit)
        m_echoMode = int(edit->echoMode());
    if (edit && eye) {
        const QRect e = edit->geometry();
        QRect r = eye->geometry();
        r.moveTopLeft(QPoint(e.right() + 1 + 8, e.center().y() - r.height() / 2));
        eye->setGeometry(r);
    }
    // Mouse moves over any control reach the dialog, as the platform's do.
    setMouseTracking(true);
    for (QWidget* w : findChildren<QWidget*>()) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    return true;
}

void CCfigSmsHttp::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_CRED, m_cred);
    DDV_Meaning(pDX, ValueNamed(kHttpValues, u"CRED"), m_cred);
    DDX_Text(pDX, IDC_PSWD, m_pswd);
    DDV_Meaning(pDX, ValueNamed(kHttpValues, u"PSWD"), m_pswd);
    DDX_Text(pDX, IDC_SEND, m_sndTimeout);
    DDV_Meaning(pDX, ValueNamed(kHttpValues, u"snd_timeout"), m_sndTimeout);
    DDX_Text(pDX, IDC_RECEIVE, m_rcvTimeout);
    DDV_Meaning(pDX, ValueNamed(kHttpValues, u"rcv_timoeut"), m_rcvTimeout);
    DDX_Text(pDX, IDC_RETRIES, m_retries);
    DDV_Meaning(pDX, ValueNamed(kHttpValues, u"retries"), m_retries);
}

void CCfigSmsHttp::OnMouseMove(const QPoint& pos)
{
    QWidget* eye = GetDlgItem(IDC_EYE);
    auto* edit = Item<QLineEdit>(IDC_PSWD);
    if (!eye || !edit)
        return;
    const bool inside = eye->geometry().contains(pos);
    if (inside == m_shown)
        return;
    edit->setEchoMode(inside ? QLineEdit::Normal : QLineEdit::EchoMode(m_echoMode));
    edit->update();
    m_shown = inside;
}

bool CCfigSmsHttp::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseMove) {
        auto* w = qobject_cast<QWidget*>(o);
        const auto* me = static_cast<QMouseEvent*>(e);
        if (w && w != this && isAncestorOf(w))
            OnMouseMove(w->mapTo(this, me->position().toPoint()));
    }
    return CDialog::eventFilter(o, e);
}

void CCfigSmsHttp::mouseMoveEvent(QMouseEvent* e)
{
    OnMouseMove(e->position().toPoint());
    CDialog::mouseMoveEvent(e);
}
