// QVS Vistrel: the start-up sequence runs the main window; the program ends when it closes.
#include "vistrel/app/CQVVistrelApp.h"
#include "vistrel/app/CQVVistrelDlg.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/app/CommandLine.h"
#include "vistrel/common/ProgramLook.h"
#include "vistrel/framework/core/SerialComm.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Asked from a terminal, perhaps one without a display: the GUI application would end the program
    // for want of one before the options are read.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (UsageOnConsole(arguments, DisplayNamed())) {
        std::printf("%s\n", kCommandLineHelpText);
        return 0;
    }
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
