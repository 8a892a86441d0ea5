#pragma once

// Helpers of the relay's process tests: a private network namespace, a temporary program folder with a
// copy of the relay, child processes with their output, and a notify socket standing in for systemd.
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/PrivateNetwork.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace relaytest {

using namespace std::chrono_literals;

// Moves the calling process into a network namespace of its own with loopback up, so that the relay's
// fixed port 7444 and the camera's port never meet the host's. Needs root; false otherwise.
inline bool EnterPrivateNetwork()
{
    return testnet::EnterPrivateNetwork();
}

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kavra-relay-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A child process with standard output and error gathered into one text.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {})
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        for (const std::string& e : extraEnv) {
            const std::string key = e.substr(0, e.find('=') + 1);
            std::erase_if(env, [&](const std::string& x) { return x.rfind(key, 0) == 0; });
            if (e.back() != '=')  // "NAME=" alone removes the variable
                env.push_back(e);
        }
        std::vector<char*> argv, envp;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);

        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
        const int rc = ::posix_spawn(&m_pid, argv[0], &actions, &attr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            throw std::runtime_error("spawn " + args[0] + ": " + std::strerror(rc));
        }
        m_reader = std::thread([this, fd = fds[0]] {
            char buf[4096];
            ssize_t n;
            while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
                if (n <= 0)
                    continue;
                std::lock_guard lock(m_mutex);
                m_output.append(buf, size_t(n));
                m_changed.notify_all();
            }
            ::close(fd);
            std::lock_guard lock(m_mutex);
            m_eof = true;
            m_changed.notify_all();
        });
    }

    ~Child()
    {
        if (m_pid > 0 && !m_exited) {
            ::kill(m_pid, SIGKILL);
            int status;
            ::waitpid(m_pid, &status, 0);
        }
        if (m_reader.joinable())
            m_reader.join();
    }

    pid_t pid() const { return m_pid; }

    std::string Output()
    {
        std::lock_guard lock(m_mutex);
        return m_output;
    }

    // Waits until the output holds the text; false at the time limit or at the end of the output.
    bool WaitFor(const std::string& text, std::chrono::milliseconds limit = 20s)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_output.find(text) != std::string::npos || m_eof; }) &&
               m_output.find(text) != std::string::npos;
    }

    void Signal(int signal) { ::kill(m_pid, signal); }

    // Exit status when the process ends in time; -2 when it had to be killed, 128+n when a signal ended it.
    int Wait(std::chrono::milliseconds limit = 20s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (true) {
            const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
            if (r == m_pid)
                break;
            if (std::chrono::steady_clock::now() > end) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                m_exited = true;
                if (m_reader.joinable())
                    m_reader.join();
                return -2;
            }
            std::this_thread::sleep_for(10ms);
        }
        m_exited = true;
        if (m_reader.joinable())
            m_reader.join();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_output;
    bool m_eof = false;
};

// A program folder holding a copy of the relay (it reads config.txt and finds plugins in its own folder).
class RelayFolder {
public:
    explicit RelayFolder(bool withPlugin = false)
    {
        std::filesystem::copy_file(RELAY_BIN, program());
        if (withPlugin)
            std::filesystem::copy_file(PLUGIN_FILE, m_dir.path() / std::filesystem::path(PLUGIN_FILE).filename());
    }
    std::filesystem::path dir() const { return m_dir.path(); }
    std::string program() const { return (m_dir.path() / "KavraRTSPServer").string(); }
    void WriteConfig(const std::string& text) const { WriteFile(m_dir.path() / "config.txt", text); }

private:
    TempDir m_dir;
};

// Stands in for systemd's notify socket: gathers the datagrams the service sends.
class NotifySocket {
public:
    explicit NotifySocket(const std::filesystem::path& path) : m_path(path.string())
    {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, m_path.c_str(), sizeof addr.sun_path - 1);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            throw std::runtime_error("bind notify socket");
    }
    ~NotifySocket() { ::close(m_fd); ::unlink(m_path.c_str()); }
    const std::string& path() const { return m_path; }

    // Waits for a datagram that holds the text; everything received is kept in messages().
    bool WaitFor(const std::string& text, std::chrono::milliseconds limit = 20s)
    {
        for (const std::string& m : m_messages)
            if (m.find(text) != std::string::npos)
                return true;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            timeval tv{0, 100000};
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            char buf[1024];
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n > 0) {
                m_messages.emplace_back(buf, size_t(n));
                if (m_messages.back().find(text) != std::string::npos)
                    return true;
            }
        }
        return false;
    }
    const std::vector<std::string>& messages() const { return m_messages; }

private:
    std::string m_path;
    int m_fd = -1;
    std::vector<std::string> m_messages;
};

}  // namespace relaytest
