#include <QApplication>

#include "QvCfgDoc.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/framework/core/SerialComm.h"

int main(int argc, char** argv)
{
    // The dialog is built but never shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The pages list the machine's serial ports as the window's do: the machine settings' key of them is
    // written again when the dialog opens.
    CSysfsSerialCommProvider serialPorts;
    SetSerialCommProvider(&serialPorts);
    SetQvCfgDocVersion();
    return RunQvCfgDoc(args, out, err, RegisterVistrelCfigPages);
}
