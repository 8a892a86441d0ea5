// The relay's unit file goes to the disk as every file of ours does: a temporary file of the owner's
// alone, every step checked, linked in under its name and the folder synced; a failure leaves nothing.
#include "relay/ServiceInstaller.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : mode_t(0);
}

// The system's calls, logged, with one of them made to fail.
class LoggingOps : public UnitFileOps
{
public:
    int writeError = 0, syncError = 0, folderError = 0;
    std::vector<std::string> log;
    mode_t modeAtOpen = 0, modeAtLink = 0;

    int Open(const fs::path& path, int flags, mode_t mode) override
    {
        log.push_back("open " + std::to_string(mode));
        const int fd = UnitFileOps::Open(path, flags, mode);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0)
            modeAtOpen = st.st_mode & 07777;
        return fd;
    }
    ssize_t Write(int fd, const char* data, size_t size) override
    {
        log.push_back("write");
        if (writeError) {
            errno = writeError;
            return -1;
        }
        return UnitFileOps::Write(fd, data, size);
    }
    int Sync(int fd) override
    {
        log.push_back("sync");
        if (syncError) {
            errno = syncError;
            return -1;
        }
        return UnitFileOps::Sync(fd);
    }
    int Close(int fd) override
    {
        log.push_back("close");
        return UnitFileOps::Close(fd);
    }
    int Link(const fs::path& from, const fs::path& to) override
    {
        log.push_back("link");
        modeAtLink = ModeOf(from);
        return UnitFileOps::Link(from, to);
    }
    int SyncFolder(const fs::path& dir) override
    {
        log.push_back("folder");
        if (folderError) {
            errno = folderError;
            return -1;
        }
        return UnitFileOps::SyncFolder(dir);
    }
};

class UnitFile : public testing::Test
{
protected:
    UnitFile()
    {
        char name[] = "/tmp/unitfile-XXXXXX";
        m_dir = ::mkdtemp(name);
    }
    ~UnitFile() override { fs::remove_all(m_dir); }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        return names;
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_dir;
};

TEST_F(UnitFile, IsTheOwnersAloneUntilItHasItsBytesAndThenItsMode)
{
    for (const mode_t mask : {mode_t(022), mode_t(0)}) {
        SCOPED_TRACE(mask);
        fs::remove(m_dir / "relay.service");
        LoggingOps ops;
        const mode_t old = ::umask(mask);
        const int rc = WriteNewFile(m_dir / "relay.service", "[Unit]\n", 0644, ops);
        ::umask(old);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(ops.modeAtOpen, mode_t(0600));
        EXPECT_EQ(ops.modeAtLink, mode_t(0644));
        EXPECT_EQ(ops.log, (std::vector<std::string>{"open 384", "write", "sync", "close", "link", "folder"}));
        EXPECT_EQ(ModeOf(m_dir / "relay.service"), mode_t(0644));
        EXPECT_EQ(Read(m_dir / "relay.service"), "[Unit]\n");
        EXPECT_EQ(Names(), std::vector<std::string>{"relay.service"});
    }
}

TEST_F(UnitFile, AFailedStepLeavesNoFileAndSaysWhy)
{
    const struct {
        const char* name;
        int LoggingOps::*fault;
        int error;
    } cases[] = {
        {"full disk", &LoggingOps::writeError, ENOSPC},
        {"sync fails", &LoggingOps::syncError, EIO},
        {"folder sync fails", &LoggingOps::folderError, EIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoggingOps ops;
        ops.*c.fault = c.error;
        EXPECT_EQ(WriteNewFile(m_dir / "relay.service", "[Unit]\n", 0644, ops), c.error);
        EXPECT_TRUE(Names().empty()) << Names().front();
    }
    // A unit that is there already is never written over.
    std::ofstream(m_dir / "relay.service") << "theirs";
    LoggingOps ops;
    EXPECT_EQ(WriteNewFile(m_dir / "relay.service", "[Unit]\n", 0644, ops), EEXIST);
    EXPECT_EQ(Read(m_dir / "relay.service"), "theirs");
    EXPECT_EQ(Names(), std::vector<std::string>{"relay.service"});
}

// Install writes the unit through that writer, and reports its failure as the service manager's.
TEST_F(UnitFile, InstallWritesTheUnitThroughTheWriter)
{
    ::setenv("KAVRA_SYSTEMD_UNIT_DIR", m_dir.c_str(), 1);
    ::setenv("KAVRA_SYSTEMCTL", "true", 1);
    LoggingOps ops;
    SetUnitFileOps(&ops);
    ops.folderError = EIO;
    testing::internal::CaptureStdout();
    InstallService();
    const std::string failed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(failed, "CreateService failed w/err 0x00000005\n");
    EXPECT_TRUE(Names().empty());

    ops.folderError = 0;
    ops.log.clear();
    testing::internal::CaptureStdout();
    InstallService();
    const std::string done = testing::internal::GetCapturedStdout();
    SetUnitFileOps(nullptr);
    EXPECT_EQ(done, "KavraRTSPServer is installed.\n");
    EXPECT_EQ(ops.log, (std::vector<std::string>{"open 384", "write", "sync", "close", "link", "folder"}));
    EXPECT_EQ(ModeOf(m_dir / "KavraRTSPServer.service"), mode_t(0644));
    EXPECT_NE(Read(m_dir / "KavraRTSPServer.service").find("ExecStart="), std::string::npos);
}

}  // namespace
