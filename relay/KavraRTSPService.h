#pragma once

#include "relay/CServiceBase.h"
#include "relay/ILogger.h"
#include "relay/RTSPServer.h"

#include <memory>

// The relay as a service: loads the feed list and starts the RTSP server at start, stops it at stop.
class KavraRTSPService : public CServiceBase {
public:
    KavraRTSPService(std::shared_ptr<ILogger> logger, IServiceControl& control);
    ~KavraRTSPService() override;

    // The program's exit status for how the last start went (kRelayExit...).
    int ExitStatus() const { return m_exitStatus; }

protected:
    void OnStart(DWORD argc, char** argv) override;
    void OnStop() override;

private:
    std::unique_ptr<RTSPServer> m_server;
    std::shared_ptr<ILogger> m_logger;
    int m_exitStatus = 0;
};
