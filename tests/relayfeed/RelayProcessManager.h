#pragma once
// A service manager whose one service is a real relay process run in console mode from its folder (as
// the systemd unit would run it): stop is Ctrl+C, the state is whether the process still runs. The
// end-to-end test and the save benchmark restart the relay through it.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "vistrel/common/core/ServiceManager.h"

extern char** environ;

class RelayProcessManager : public IServiceManager
{
public:
    // program: the relay's copy in its folder; log: where its output goes (each start appends).
    RelayProcessManager(std::string program, std::string log) : m_program(std::move(program)), m_log(std::move(log)) {}
    ~RelayProcessManager() override { Kill(); }

    SvcResult Open(const QString&, int) override { return SvcResult::Ok; }
    std::optional<SvcStatus> QueryStatus(const QString&, int) override
    {
        Reap();
        if (m_pid <= 0)
            return SvcStatus{SvcState::Stopped, 0};
        return SvcStatus{m_stopping ? SvcState::StopPending : SvcState::Running, 0};
    }
    SvcResult Stop(const QString&, int) override
    {
        Reap();
        if (m_pid > 0) {
            ::kill(m_pid, SIGINT);
            m_stopping = true;
        }
        return SvcResult::Ok;
    }
    SvcResult Start(const QString&, int) override
    {
        Reap();
        if (m_pid > 0)
            return SvcResult::Failed;  // still running
        m_readyAt = ReadyCount() + 1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
        std::string arg0 = m_program, arg1 = "-console";
        char* argv[] = {arg0.data(), arg1.data(), nullptr};
        const int rc = ::posix_spawn(&m_pid, m_program.c_str(), &actions, &attr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        m_stopping = false;
        ++starts;
        if (rc != 0) {
            m_pid = -1;
            return SvcResult::Failed;
        }
        return SvcResult::Ok;
    }
    void Pause(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // Waits until the last start has told it listens; false at the limit or when it ended.
    bool WaitReady(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (ReadyCount() >= m_readyAt)
                return true;
            Reap();
            if (m_pid <= 0)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    std::string Log() const
    {
        std::ifstream in(m_log, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Running()
    {
        Reap();
        return m_pid > 0;
    }
    void Kill()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            int status;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

    int starts = 0;

private:
    void Reap()
    {
        int status;
        if (m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_pid = -1;
    }
    int ReadyCount() const
    {
        const std::string log = Log();
        int n = 0;
        for (size_t at = log.find(kReady); at != std::string::npos; at = log.find(kReady, at + 1))
            ++n;
        return n;
    }

    static constexpr const char* kReady = "Press Ctrl+C to exit...";
    std::string m_program;
    std::string m_log;
    pid_t m_pid = -1;
    bool m_stopping = false;
    int m_readyAt = 1;
};
