#include "vistrel/app/CMinimalMainWnd.h"

#include "vistrel/app/CKeyFilter.h"
#include "vistrel/app/CQVVistrelApp.h"
#include "vistrel/common/CTraceInfo.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Strings.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void RunMinimalMainWindow(CQVVistrelApp& app)
{
    QDialog wnd;
    wnd.setWindowTitle(LoadFormatMessage(104, g_VersionText));
    auto* layout = new QVBoxLayout(&wnd);
    layout->addWidget(new QLabel(LoadFormatMessage(103, g_VersionText), &wnd));
    auto* traceButton = new QPushButton(LoadString(102), &wnd);
    layout->addWidget(traceButton);

    auto* trace = new CTraceInfo(&wnd);
    trace->Create();
    SetTraceSink(trace);
    const auto showTrace = [trace] {
        trace->show();
        trace->raise();
    };
    QObject::connect(traceButton, &QPushButton::clicked, trace, showTrace);
    InstallKeyHook(showTrace);

    app.m_pMainWnd = &wnd;
    TracePrint("Vistrel %s started", g_VersionText);
    wnd.exec();
    app.m_pMainWnd = nullptr;

    RemoveKeyHook();
    SetTraceSink(nullptr);
}
