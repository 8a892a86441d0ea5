#include "relay/RelayProgram.h"

#include "relay/ConfigLoader.h"
#include "relay/KavraRTSPService.h"
#include "relay/RTSPServer.h"
#include "relay/ServiceInstaller.h"
#include "relay/ServiceNames.h"
#include "relay/SpdLogger.h"
#include "relay/SystemdServiceControl.h"

#include <fmt/format.h>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>

#include <pthread.h>
#include <strings.h>

namespace {

bool g_StopRequested = false;
std::mutex g_StopMutex;
std::condition_variable g_StopCondition;

// Ctrl+C of the console: SIGINT is blocked in every thread and taken here by sigwait, so the stop is an
// ordinary lock and notify, never work inside a signal handler.
class ConsoleCtrlHandler {
public:
    bool Install()
    {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGINT);
        if (pthread_sigmask(SIG_BLOCK, &m_set, nullptr) != 0)
            return false;
        if (pthread_create(&m_thread, nullptr, &ConsoleCtrlHandler::Wait, this) != 0)
            return false;
        m_running = true;
        return true;
    }

    ~ConsoleCtrlHandler()
    {
        if (m_running) {
            {
                std::lock_guard lock(m_mutex);
                m_quit = true;
            }
            pthread_kill(m_thread, SIGINT);
            pthread_join(m_thread, nullptr);
        }
        // SIGINT stays blocked: a second Ctrl+C while the program ends is ignored, not a kill.
    }

private:
    static void* Wait(void* self)
    {
        auto* handler = static_cast<ConsoleCtrlHandler*>(self);
        int signal = 0;
        while (sigwait(&handler->m_set, &signal) != 0) {
        }
        {
            std::lock_guard lock(handler->m_mutex);
            if (handler->m_quit)
                return nullptr;
        }
        std::lock_guard lock(g_StopMutex);
        g_StopRequested = true;
        g_StopCondition.notify_all();
        return nullptr;
    }

    sigset_t m_set{};
    pthread_t m_thread{};
    bool m_running = false;
    std::mutex m_mutex;
    bool m_quit = false;
};

int RunConsole(const std::shared_ptr<ILogger>& logger)
{
    // Blocked before the server makes its threads, so that they all leave SIGINT to the waiting thread.
    ConsoleCtrlHandler handler;
    const bool handled = handler.Install();
    std::vector<ConfigEntry> entries;
    std::vector<std::string> notes;
    try {
        entries = LoadConfig(&notes);
    } catch (const std::exception& e) {
        logger->Error(e.what());
        return kRelayExitFeedList;
    }
    for (const std::string& note : notes)
        logger->Warn(note);
    try {
        RTSPServer server(entries, logger);
        server.Start();
        if (!handled)
            std::fputs("Error: Could not set control handler.\n", stderr);
        std::fputs("\nPress Ctrl+C to exit...\n\n", stdout);
        std::fflush(stdout);
        std::unique_lock lock(g_StopMutex);
        g_StopCondition.wait(lock, [] { return g_StopRequested; });
        std::fputs("Ctrl+C pressed. Exiting...\n", stdout);
        std::fflush(stdout);
        server.Stop();
    } catch (const std::exception& e) {
        // A port that cannot be bound, a thread that cannot start: say why, then end.
        logger->Error(e.what());
        return kRelayExitFailed;
    }
    return kRelayExitOk;
}

int RunService(const std::shared_ptr<ILogger>& logger)
{
    std::fputs(kRelayUsage, stdout);
    std::fflush(stdout);

    KavraRTSPService service(logger, SystemdServiceControl::Instance());
    CServiceBase::s_service = &service;
    DWORD error = 0;
    int status = kRelayExitFailed;
    if (!RunServiceDispatcher(kServiceName, &CServiceBase::ServiceMain, error)) {
        std::printf("Service failed to run w/err 0x%08lx\n", static_cast<unsigned long>(error));
        std::fflush(stdout);
    } else {
        status = service.ExitStatus();
    }
    CServiceBase::s_service = nullptr;
    return status;
}

}  // namespace

const char* const kRelayUsage =
    "Parameters:\n"
    " -install  to install the service.\n"
    " -remove   to remove the service.\n"
    " -console  to run in the console until Ctrl+C.\n"
    " --help    to show these parameters (also -h).\n";

void SetGStreamerPluginPath(const std::shared_ptr<ILogger>& logger)
{
    const std::string dir = GetProcessDirectory().string();
    ::setenv("GST_PLUGIN_PATH", dir.c_str(), 1);
    logger->Info(fmt::format("GStreamer plugin path: {}", dir));
}

int RelayMain(int argc, char** argv)
{
    // Log lines reach a pipe or a file as they are written, like on a console.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // The stop signal of the mode is blocked before anything else, so that one arriving during the start
    // is taken by the mode's waiting thread instead of ending the process.
    const bool flagged = argc > 1 && (argv[1][0] == '-' || argv[1][0] == '/');
    sigset_t stopSignal;
    sigemptyset(&stopSignal);
    if (flagged && strcasecmp(argv[1] + 1, "console") == 0)
        sigaddset(&stopSignal, SIGINT);
    else if (!flagged)
        sigaddset(&stopSignal, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignal, nullptr);

    auto logger = std::make_shared<SpdLogger>();
    try {
        SetGStreamerPluginPath(logger);
    } catch (const std::exception& e) {
        logger->Error(e.what());
        return kRelayExitFailed;
    }

    if (flagged) {
        const char* word = argv[1] + 1;
        if (strcasecmp(word, "install") == 0)
            return InstallService() ? kRelayExitOk : kRelayExitFailed;
        if (strcasecmp(word, "remove") == 0)
            return RemoveService() ? kRelayExitOk : kRelayExitFailed;
        if (strcasecmp(word, "console") == 0)
            return RunConsole(logger);
        if (strcasecmp(word, "help") == 0 || strcasecmp(word, "-help") == 0 || strcasecmp(word, "h") == 0) {
            std::fputs(kRelayUsage, stdout);
            return kRelayExitOk;
        }
        std::fprintf(stderr, "Unknown parameter %s\n", argv[1]);
        std::fputs(kRelayUsage, stderr);
        return kRelayExitUsage;
    }
    return RunService(logger);
}
