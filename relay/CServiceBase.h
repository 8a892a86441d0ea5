#pragma once

#include <cstdint>
#include <string>

using DWORD = std::uint32_t;
using WORD = std::uint16_t;

// Service states, controls and event types with the values the service protocol gives them.
inline constexpr DWORD SERVICE_WIN32_OWN_PROCESS = 0x10;
inline constexpr DWORD SERVICE_STOPPED = 1;
inline constexpr DWORD SERVICE_START_PENDING = 2;
inline constexpr DWORD SERVICE_STOP_PENDING = 3;
inline constexpr DWORD SERVICE_RUNNING = 4;
inline constexpr DWORD SERVICE_CONTINUE_PENDING = 5;
inline constexpr DWORD SERVICE_PAUSE_PENDING = 6;
inline constexpr DWORD SERVICE_PAUSED = 7;
inline constexpr DWORD SERVICE_ACCEPT_STOP = 0x1;
inline constexpr DWORD SERVICE_ACCEPT_PAUSE_CONTINUE = 0x2;
inline constexpr DWORD SERVICE_ACCEPT_SHUTDOWN = 0x4;
inline constexpr DWORD SERVICE_CONTROL_STOP = 1;
inline constexpr DWORD SERVICE_CONTROL_PAUSE = 2;
inline constexpr DWORD SERVICE_CONTROL_CONTINUE = 3;
inline constexpr DWORD SERVICE_CONTROL_INTERROGATE = 4;
inline constexpr DWORD SERVICE_CONTROL_SHUTDOWN = 5;
inline constexpr WORD EVENTLOG_ERROR_TYPE = 0x1;
inline constexpr WORD EVENTLOG_WARNING_TYPE = 0x2;
inline constexpr WORD EVENTLOG_INFORMATION_TYPE = 0x4;

struct SERVICE_STATUS {
    DWORD dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    DWORD dwCurrentState = SERVICE_START_PENDING;
    DWORD dwControlsAccepted = 0;
    DWORD dwWin32ExitCode = 0;
    DWORD dwServiceSpecificExitCode = 0;
    DWORD dwCheckPoint = 0;
    DWORD dwWaitHint = 0;
};

using ServiceCtrlHandlerFn = void (*)(DWORD control);

// What the service base needs of the service manager and the system log (systemd and syslog in the
// program, a recording double in tests).
class IServiceControl {
public:
    virtual ~IServiceControl() = default;
    // Registers the control handler of the named service; false, with an error code, when it cannot.
    virtual bool RegisterServiceCtrlHandler(const std::string& name, ServiceCtrlHandlerFn handler,
                                            DWORD& error) = 0;
    virtual void SetServiceStatus(const SERVICE_STATUS& status) = 0;
    // One event of the named source, with the insertion strings service name and message.
    virtual void ReportEvent(const std::string& source, WORD type, WORD category, DWORD eventId,
                             const std::string& serviceName, const std::string& message) = 0;
};

// The service protocol for one service in a process of its own: state reports with check points,
// controls routed to hooks, failed steps written to the system log.
class CServiceBase {
public:
    static void ServiceMain(DWORD argc, char** argv);
    static void ServiceCtrlHandler(DWORD control);

    static CServiceBase* s_service;

    CServiceBase(const char* name, bool canStop, bool canShutdown, bool canPauseContinue,
                 IServiceControl& control);
    virtual ~CServiceBase();
    CServiceBase(const CServiceBase&) = delete;
    CServiceBase& operator=(const CServiceBase&) = delete;

    void Start(DWORD argc, char** argv);
    void Stop();
    void Pause();
    void Continue();
    void Shutdown();

    const char* Name() const { return m_name; }
    DWORD CurrentState() const { return m_status.dwCurrentState; }

protected:
    virtual void OnStart(DWORD argc, char** argv);
    virtual void OnStop();
    virtual void OnPause();
    virtual void OnContinue();
    virtual void OnShutdown();

    void SetServiceStatus(DWORD currentState, DWORD win32ExitCode = 0);
    void WriteEventLogEntry(const std::string& message, WORD type);
    void WriteErrorLogEntry(const std::string& function, DWORD error);

private:
    static DWORD s_checkPoint;

    const char* m_name;
    SERVICE_STATUS m_status;
    IServiceControl* m_statusHandle = nullptr;
    IServiceControl& m_control;
};
