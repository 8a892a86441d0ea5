#include "relay/KavraRTSPService.h"

#include "relay/ConfigLoader.h"
#include "relay/ServiceNames.h"

#include <cerrno>
#include <exception>

KavraRTSPService::KavraRTSPService(std::shared_ptr<ILogger> logger, IServiceControl& control)
    : CServiceBase(kServiceName, true, true, false, control), m_logger(std::move(logger))
{
}

// A server still held after a shutdown is stopped by its own destructor before it goes.
KavraRTSPService::~KavraRTSPService() = default;

void KavraRTSPService::OnStart(DWORD, char**)
{
    WriteEventLogEntry("KavraRTSPService starting service", EVENTLOG_INFORMATION_TYPE);
    m_exitStatus = kRelayExitFeedList;
    try {
        std::vector<std::string> notes;
        std::vector<ConfigEntry> entries = LoadConfig(&notes);
        for (const std::string& note : notes)
            m_logger->Warn(note);
        m_exitStatus = kRelayExitFailed;
        m_server = std::make_unique<RTSPServer>(entries, m_logger);
        m_server->Start();
    } catch (const std::exception& e) {
        const DWORD lastError = DWORD(errno);
        // The failure's own text, so that a refused feed-list line can be found.
        m_logger->Error(e.what());
        m_server.reset();
        WriteErrorLogEntry("Parsing config", lastError);
        throw;
    }
    m_exitStatus = kRelayExitOk;
    WriteEventLogEntry("KavraRTSPService started", EVENTLOG_INFORMATION_TYPE);
}

void KavraRTSPService::OnStop()
{
    if (m_server) {
        m_server->Stop();
        m_server.reset();
    }
    WriteEventLogEntry("KavraRTSPService stopped", EVENTLOG_INFORMATION_TYPE);
}
