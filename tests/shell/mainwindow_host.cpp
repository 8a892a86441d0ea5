// The program as it starts (start-up, the main window, its quit signals, the Qt dialogs and boxes), with
// service 1 at the loopback port argv[2] and the other pages at a port where nothing listens, driven as a
// user would: the simulation of service 1 is started, then Configure is opened and the Disable box
// changed; with argv[3] "box" a question stands above it whose Yes saves, and whose No brings a second.
// What happens is appended to the file argv[1], a line a step: "ready" once all stands, "shown <text>"
// for every box, "box <button>", "configure <saved>", "exit".
#include "vistrel/app/CQVVistrelApp.h"
#include "vistrel/app/CQVVistrelDlg.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/common/ProgramLook.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/framework/ModalLoops.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/simul/CSimulDlg.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString g_log;

void Log(const QString& line)
{
    QFile f(g_log);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write((line + QLatin1Char('\n')).toLocal8Bit());
}

// A loopback port where nothing listens.
int DeadPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

CConfigDlg* OpenConfigDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dlg = qobject_cast<CConfigDlg*>(w); dlg && dlg->isVisible())
            return dlg;
    }
    return nullptr;
}

// Calls step every 20 ms from the loop that runs until it returns true.
void Every20ms(QObject* owner, std::function<bool()> step)
{
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step)] {
        // Stopped first: a nested loop that the step starts does not delete it.
        if (step()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

// The Qt dialogs and boxes, each box's text noted first.
class CNotingUi : public CQtUiService
{
public:
    int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned type) override
    {
        Log(QStringLiteral("shown ") + text.section(u'\n', 0, 0));
        return CQtUiService::MessageBox(owner, text, caption, type);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    QApplication qtApp(argc, argv);
    g_log = QString::fromLocal8Bit(argv[1]);
    const int port = QByteArray(argv[2]).toInt();
    const bool box = QByteArray(argv[3]) == "box";
    UseProgramLook();
    CNotingUi ui;
    SetUiService(&ui);
    theApp.SetEnvironment(CStartupEnv::ForThisProgram({}));
    RegisterVistrelCfigPages();

    CServiceTab::SetConfigRunner([box](int serviceNo, QWidget* parent) {
        // Runs inside the dialog's own loop (the main window's and the dialog's).
        Every20ms(qApp, [box] {
            CConfigDlg* dlg = OpenConfigDialog();
            if (!dlg || CModalLoop::Running() != 2)
                return false;
            dlg->CheckDlgButton(CConfigDlg::IDC_DISABLE,
                                dlg->IsDlgButtonChecked(CConfigDlg::IDC_DISABLE) ? 0 : 1);
            if (!box) {
                Log(QStringLiteral("ready"));
                return true;
            }
            QTimer::singleShot(0, dlg, [dlg] {
                Every20ms(dlg, [] {
                    if (CModalLoop::Running() != 3)
                        return false;
                    Log(QStringLiteral("ready"));
                    return true;
                });
                // A No is asked about once more, as a dialog asks before it drops edits; each Yes saves.
                for (const char* question : {"Save the changes?", "Save them before they are lost?"}) {
                    const int answer = MessageBox(dlg, QString::fromLatin1(question), QStringLiteral("Configure"),
                                                  MB_YESNO | MB_ICONQUESTION);
                    Log(QStringLiteral("box %1").arg(answer));
                    if (answer == IDYES) {
                        dlg->ClickButton(IDOK);
                        break;
                    }
                }
            });
            return true;
        });
        const bool saved = RunConfigDialog(serviceNo, parent);
        Log(QStringLiteral("configure %1").arg(saved ? 1 : 0));
        return saved;
    });

    theApp.SetMainWindowRunner([port](CQVVistrelApp& app) {
        RunMainWindow(app, [port](CQVVistrelDlg& wnd) {
            std::array<int, CQVVistrelDlg::kPages> ports{};
            ports.fill(DeadPort());
            ports[0] = port;
            wnd.SetServicePorts(ports);
            wnd.SetTarget(QStringLiteral("localhost"), CQVVistrelDlg::kLoopback);
            Every20ms(&wnd, [&wnd] {
                CServiceTab* page = wnd.Page(0);
                if (!page || page->RunStatus() < 0 || wnd.CurPage() != 0)
                    return false;
                if (!page->SimulDlg()) {
                    page->OpenSimulation();
                    if (page->SimulDlg())
                        page->SimulDlg()->ClickButton(CSimulDlg::IDC_RUN_HALT);
                    return false;
                }
                if (!page->SimulDlg()->IsRunning())
                    return false;
                QTimer::singleShot(0, &wnd, [&wnd] { wnd.OnConfigure(); });
                return true;
            });
        });
    });
    theApp.InitInstance();
    Log(QStringLiteral("exit"));
    return 0;
}
