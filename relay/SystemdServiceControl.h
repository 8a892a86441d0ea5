#pragma once

#include "relay/CServiceBase.h"

#include <atomic>
#include <string>

// Sends one sd_notify datagram ("READY=1", "STOPPING=1", ...) to $NOTIFY_SOCKET; false when there is none.
bool SdNotify(const std::string& text);

// The service manager under systemd: state reports become sd_notify messages, events go to syslog.
class SystemdServiceControl : public IServiceControl {
public:
    bool RegisterServiceCtrlHandler(const std::string& name, ServiceCtrlHandlerFn handler, DWORD& error) override;
    void SetServiceStatus(const SERVICE_STATUS& status) override;
    void ReportEvent(const std::string& source, WORD type, WORD category, DWORD eventId,
                     const std::string& serviceName, const std::string& message) override;

    ServiceCtrlHandlerFn Handler() const { return m_handler.load(); }
    DWORD LastState() const { return m_state.load(); }

    static SystemdServiceControl& Instance();

private:
    std::atomic<ServiceCtrlHandlerFn> m_handler{nullptr};
    std::atomic<DWORD> m_state{SERVICE_START_PENDING};
};

// Runs the one service of the process as the service control dispatcher does: ServiceMain on a thread of
// its own, then SIGTERM becomes the stop control on the calling thread, until SERVICE_STOPPED is reported.
// Fails with 1063 (not started by the service manager) when $NOTIFY_SOCKET is not set. Call it before any
// other thread exists, so that every thread keeps SIGTERM blocked.
bool RunServiceDispatcher(const char* name, void (*serviceMain)(DWORD, char**), DWORD& error);
