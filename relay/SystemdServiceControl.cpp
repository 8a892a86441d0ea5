#include "relay/SystemdServiceControl.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

bool SdNotify(const std::string& text)
{
    const char* path = std::getenv("NOTIFY_SOCKET");
    if (!path || !*path)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const size_t len = std::strlen(path);
    if (len >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path, len);
    if (addr.sun_path[0] == '@')  // abstract socket
        addr.sun_path[0] = '\0';
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const ssize_t sent = ::sendto(fd, text.data(), text.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr),
                                  socklen_t(offsetof(sockaddr_un, sun_path) + len));
    ::close(fd);
    return sent == ssize_t(text.size());
}

SystemdServiceControl& SystemdServiceControl::Instance()
{
    static SystemdServiceControl instance;
    return instance;
}

bool SystemdServiceControl::RegisterServiceCtrlHandler(const std::string&, ServiceCtrlHandlerFn handler, DWORD&)
{
    m_handler = handler;
    return true;
}

void SystemdServiceControl::SetServiceStatus(const SERVICE_STATUS& status)
{
    m_state = status.dwCurrentState;
    std::string text;
    switch (status.dwCurrentState) {
    case SERVICE_START_PENDING: text = "STATUS=Starting"; break;
    case SERVICE_RUNNING: text = "READY=1\nSTATUS=Running"; break;
    case SERVICE_STOP_PENDING: text = "STOPPING=1\nSTATUS=Stopping"; break;
    case SERVICE_PAUSE_PENDING: text = "STATUS=Pausing"; break;
    case SERVICE_PAUSED: text = "STATUS=Paused"; break;
    case SERVICE_CONTINUE_PENDING: text = "STATUS=Resuming"; break;
    case SERVICE_STOPPED:
        text = "STATUS=Stopped";
        if (status.dwWin32ExitCode != 0)
            text += "\nERRNO=" + std::to_string(status.dwWin32ExitCode);
        break;
    default: return;
    }
    SdNotify(text);
}

void SystemdServiceControl::ReportEvent(const std::string&, WORD type, WORD, DWORD, const std::string& serviceName,
                                        const std::string& message)
{
    int priority = LOG_INFO;
    if (type == EVENTLOG_ERROR_TYPE)
        priority = LOG_ERR;
    else if (type == EVENTLOG_WARNING_TYPE)
        priority = LOG_WARNING;
    // The ident is the program's name, which is the service's; the logger's syslog sink opens it the same.
    ::syslog(LOG_DAEMON | priority, "%s: %s", serviceName.c_str(), message.c_str());
}

bool RunServiceDispatcher(const char* name, void (*serviceMain)(DWORD, char**), DWORD& error)
{
    const char* notify = std::getenv("NOTIFY_SOCKET");
    if (!notify || !*notify) {
        error = 1063;  // the program was not started by the service manager
        return false;
    }
    auto& control = SystemdServiceControl::Instance();

    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) {
        error = DWORD(errno);
        return false;
    }

    // The start runs to its end before any control is taken, so a stop never overtakes it.
    std::string arg0 = name;
    char* argv[] = {arg0.data(), nullptr};
    try {
        std::thread main([&] { serviceMain(1, argv); });
        main.join();
    } catch (const std::system_error& e) {
        error = DWORD(e.code().value());
        return false;
    }

    while (control.LastState() != SERVICE_STOPPED) {
        ServiceCtrlHandlerFn handler = control.Handler();
        if (!handler)
            break;  // the service never registered its handler
        int signal = 0;
        if (sigwait(&set, &signal) != 0)
            continue;
        if (signal == SIGTERM)
            handler(SERVICE_CONTROL_STOP);
    }
    return true;
}
