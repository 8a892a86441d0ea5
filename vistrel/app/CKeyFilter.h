#pragma once
#include <QObject>

#include <functional>

// The F2 key anywhere in the application runs the trace-tool command: only the first press counts
// (auto-repeat is ignored) and the key still reaches the window that has the focus.
class CKeyFilter : public QObject
{
    Q_OBJECT
public:
    explicit CKeyFilter(std::function<void()> traceToolCommand, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_command;
};

// The installed filter (null when none); installed by the main window when it is built.
extern CKeyFilter* g_hKeyHook;
// Installs the application-wide filter (replacing an earlier one); needs the application object.
void InstallKeyHook(std::function<void()> traceToolCommand);
void RemoveKeyHook();
