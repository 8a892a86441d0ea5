#include <QApplication>

#include "QvCfgDoc.h"
#include "vistrel/app/CfigPagesSetup.h"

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
    return RunQvCfgDoc(args, out, err, RegisterVistrelCfigPages);
}
