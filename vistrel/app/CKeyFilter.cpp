#include "vistrel/app/CKeyFilter.h"

#include <QApplication>
#include <QWidget>
#include <QKeyEvent>

CKeyFilter* g_hKeyHook = nullptr;

CKeyFilter::CKeyFilter(std::function<void()> traceToolCommand, QObject* parent)
    : QObject(parent), m_command(std::move(traceToolCommand))
{
}

bool CKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && m_command) {
        auto* key = static_cast<QKeyEvent*>(event);
        // An unhandled key press travels on to the parents of its first receiver; count it only there
        // (the focus widget, or the active window when nothing has the focus).
        QWidget* focus = QApplication::focusWidget();
        const bool firstReceiver = focus ? watched == focus : static_cast<QWidget*>(watched)->isWindow();
        if (key->key() == Qt::Key_F2 && !key->isAutoRepeat() && firstReceiver)
            m_command();
    }
    return QObject::eventFilter(watched, event);
}

void InstallKeyHook(std::function<void()> traceToolCommand)
{
    RemoveKeyHook();
    if (!QCoreApplication::instance())
        return;
    g_hKeyHook = new CKeyFilter(std::move(traceToolCommand), QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_hKeyHook);
}

void RemoveKeyHook()
{
    if (g_hKeyHook) {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(g_hKeyHook);
        delete g_hKeyHook;
        g_hKeyHook = nullptr;
    }
}
