// QVS Vistrel: the start-up sequence runs the main window; the program ends when it closes.
#include "vistrel/app/CQVVistrelApp.h"
#include "vistrel/app/CQVVistrelDlg.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/common/ProgramLook.h"
#include "vistrel/framework/core/SerialComm.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    UseProgramLook();
    theApp.SetEnvironment(CStartupEnv::ForThisProgram(qtApp.arguments().mid(1)));
    RegisterVistrelCfigPages();
    // The port lists show the machine's serial devices under their COMn names.
    CSysfsSerialCommProvider serialPorts;
    SetSerialCommProvider(&serialPorts);
    theApp.SetMainWindowRunner([](CQVVistrelApp& app) { RunMainWindow(app); });
    theApp.InitInstance();
    return 0;
}
