// The relay's log reaches syslog under the service's name. The test takes /dev/log for itself in a private
// mount namespace (root), so no system log daemon is needed and the host's log is not touched.
#include "RelayTestSupport.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

using namespace relaytest;

namespace {

class PrivateDevLog {
public:
    PrivateDevLog()
    {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return;
        const std::filesystem::path old = m_dir.path() / "dev";
        std::filesystem::create_directory(old);
        if (::mount("/dev", old.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
            ::mount("tmpfs", "/dev", "tmpfs", 0, "mode=0755") != 0)
            return;
        // What the programs need of /dev, taken from the real one.
        for (const char* name : {"null", "zero", "urandom", "random"}) {
            const std::string target = std::string("/dev/") + name;
            WriteFile(target, "");
            ::mount((old / name).c_str(), target.c_str(), nullptr, MS_BIND, nullptr);
        }
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, "/dev/log", sizeof addr.sun_path - 1);
        m_ok = ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~PrivateDevLog()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_ok; }

    std::vector<std::string> Read(std::chrono::milliseconds limit)
    {
        std::vector<std::string> out;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            timeval tv{0, 100000};
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            char buf[2048];
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n > 0)
                out.emplace_back(buf, size_t(n));
        }
        return out;
    }

private:
    TempDir m_dir;
    int m_fd = -1;
    bool m_ok = false;
};

TEST(RelaySyslog, LogLinesGoToSyslogUnderTheServiceName)
{
    PrivateDevLog devlog;
    if (!devlog.ok())
        GTEST_SKIP() << "needs root for a private mount namespace";
    RelayFolder relay;
    Child child({relay.program(), "-console"});  // no config.txt: one info line, one error line
    EXPECT_EQ(child.Wait(30s), 0) << child.Output();
    const std::vector<std::string> messages = devlog.Read(500ms);
    ASSERT_EQ(messages.size(), 2u) << child.Output();
    // <facility daemon (3) * 8 + severity>: info 6, error 3.
    EXPECT_EQ(messages[0].rfind("<30>", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("KavraRTSPServer["), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("[kv_logger] [info] GStreamer plugin path: " + relay.dir().string()),
              std::string::npos)
        << messages[0];
    EXPECT_EQ(messages[1].rfind("<27>", 0), 0u) << messages[1];
    EXPECT_NE(messages[1].find("[kv_logger] [error] Failed to open config file"), std::string::npos) << messages[1];
}

}  // namespace
