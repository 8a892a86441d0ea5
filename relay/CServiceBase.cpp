#include "relay/CServiceBase.h"

#include <cstdio>

CServiceBase* CServiceBase::s_service = nullptr;
DWORD CServiceBase::s_checkPoint = 1;

CServiceBase::CServiceBase(const char* name, bool canStop, bool canShutdown, bool canPauseContinue,
                           IServiceControl& control)
    : m_name(name), m_control(control)
{
    m_status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    m_status.dwCurrentState = SERVICE_START_PENDING;
    if (canStop)
        m_status.dwControlsAccepted |= SERVICE_ACCEPT_STOP;
    if (canShutdown)
        m_status.dwControlsAccepted |= SERVICE_ACCEPT_SHUTDOWN;
    if (canPauseContinue)
        m_status.dwControlsAccepted |= SERVICE_ACCEPT_PAUSE_CONTINUE;
}

CServiceBase::~CServiceBase() = default;

void CServiceBase::ServiceMain(DWORD argc, char** argv)
{
    CServiceBase* service = s_service;
    if (!service)
        return;
    DWORD error = 0;
    if (!service->m_control.RegisterServiceCtrlHandler(service->m_name, &CServiceBase::ServiceCtrlHandler,
                                                       error)) {
        // No state can be reported without the handler; the log is all that is left.
        service->WriteErrorLogEntry("RegisterServiceCtrlHandler", error);
        return;
    }
    service->m_statusHandle = &service->m_control;
    service->Start(argc, argv);
}

void CServiceBase::ServiceCtrlHandler(DWORD control)
{
    CServiceBase* service = s_service;
    if (!service)
        return;
    switch (control) {
    case SERVICE_CONTROL_STOP: service->Stop(); break;
    case SERVICE_CONTROL_PAUSE: service->Pause(); break;
    case SERVICE_CONTROL_CONTINUE: service->Continue(); break;
    case SERVICE_CONTROL_SHUTDOWN: service->Shutdown(); break;
    default: break;
    }
}

void CServiceBase::Start(DWORD argc, char** argv)
{
    try {
        SetServiceStatus(SERVICE_START_PENDING);
        OnStart(argc, argv);
        SetServiceStatus(SERVICE_RUNNING);
    } catch (DWORD error) {
        WriteErrorLogEntry("Service Start", error);
        SetServiceStatus(SERVICE_STOPPED, error);
    } catch (...) {
        WriteEventLogEntry("Service failed to start.", EVENTLOG_ERROR_TYPE);
        SetServiceStatus(SERVICE_STOPPED);
    }
}

void CServiceBase::Stop()
{
    const DWORD original = m_status.dwCurrentState;
    try {
        SetServiceStatus(SERVICE_STOP_PENDING);
        OnStop();
        SetServiceStatus(SERVICE_STOPPED);
    } catch (DWORD error) {
        WriteErrorLogEntry("Service Stop", error);
        SetServiceStatus(original);
    } catch (...) {
        WriteEventLogEntry("Service failed to stop.", EVENTLOG_ERROR_TYPE);
        SetServiceStatus(original);
    }
}

void CServiceBase::Pause()
{
    try {
        SetServiceStatus(SERVICE_PAUSE_PENDING);
        OnPause();
        SetServiceStatus(SERVICE_PAUSED);
    } catch (DWORD error) {
        WriteErrorLogEntry("Service Pause", error);
        SetServiceStatus(SERVICE_RUNNING);
    } catch (...) {
        WriteEventLogEntry("Service failed to pause.", EVENTLOG_ERROR_TYPE);
        SetServiceStatus(SERVICE_RUNNING);
    }
}

void CServiceBase::Continue()
{
    try {
        SetServiceStatus(SERVICE_CONTINUE_PENDING);
        OnContinue();
        SetServiceStatus(SERVICE_RUNNING);
    } catch (DWORD error) {
        WriteErrorLogEntry("Service Continue", error);
        SetServiceStatus(SERVICE_PAUSED);
    } catch (...) {
        WriteEventLogEntry("Service failed to resume.", EVENTLOG_ERROR_TYPE);
        SetServiceStatus(SERVICE_PAUSED);
    }
}

void CServiceBase::Shutdown()
{
    try {
        OnShutdown();
        SetServiceStatus(SERVICE_STOPPED);
    } catch (DWORD error) {
        WriteErrorLogEntry("Service Shutdown", error);
    } catch (...) {
        WriteEventLogEntry("Service failed to shut down.", EVENTLOG_ERROR_TYPE);
    }
}

void CServiceBase::OnStart(DWORD, char**) {}
void CServiceBase::OnStop() {}
void CServiceBase::OnPause() {}
void CServiceBase::OnContinue() {}
void CServiceBase::OnShutdown() {}

void CServiceBase::SetServiceStatus(DWORD currentState, DWORD win32ExitCode)
{
    m_status.dwCurrentState = currentState;
    m_status.dwWin32ExitCode = win32ExitCode;
    m_status.dwWaitHint = 0;
    m_status.dwCheckPoint =
        (currentState == SERVICE_RUNNING || currentState == SERVICE_STOPPED) ? 0 : s_checkPoint++;
    if (m_statusHandle)
        m_statusHandle->SetServiceStatus(m_status);
}

void CServiceBase::WriteEventLogEntry(const std::string& message, WORD type)
{
    m_control.ReportEvent(m_name, type, 0, 0, m_name, message);
}

void CServiceBase::WriteErrorLogEntry(const std::string& function, DWORD error)
{
    char text[260];
    std::snprintf(text, sizeof text, "%s failed w/err 0x%08lx", function.c_str(), static_cast<unsigned long>(error));
    WriteEventLogEntry(text, EVENTLOG_ERROR_TYPE);
}
