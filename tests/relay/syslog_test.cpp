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
        // The device nodes the programs need, held open so they can be bound back over the private /dev.
        // (Never bind the real /dev into a folder: removing that folder would empty the real /dev.)
        const char* names[] = {"null", "zero", "urandom", "random"};
        int fds[4];
        for (int i = 0; i < 4; ++i)
            fds[i] = ::open((std::string("/dev/") + names[i]).c_str(), O_PATH | O_CLOEXEC);
        if (::mount("tmpfs", "/dev", "tmpfs", 0, "mode=0755") != 0)
            return;
        m_mounted = true;
        for (int i = 0; i < 4; ++i) {
            const std::string target = std::string("/dev/") + names[i];
            WriteFile(target, "");
            const std::string source = "/proc/self/fd/" + std::to_string(fds[i]);
            ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr);
            ::close(fds[i]);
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
        if (m_mounted)
            ::umount2("/dev", MNT_DETACH);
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
    bool m_mounted = false;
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
    EXPECT_EQ(child.Wait(30s), 6) << child.Output();  // the feed list's status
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
