// Every reader of a file an operator may put there (the service folders, the relay's folder, the settings
// store) reads only a regular file: a FIFO, a device, a socket or a link to a device is refused at once,
// without waiting in the open, and so is a file far beyond any of ours; each is told, and nothing is
// written over it or beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "QvCfgDoc.h"
#include "ReadTestSupport.h"
#include "tests/support/TestDocs.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/app/EvadExport.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/kavra/RelayFeedList.h"
#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FileReader.h"
#include "vistrel/framework/core/FileWriter.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/RegKey.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/CLdSuNode.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/simul/SimulNodeFile.h"
#ifdef HAVE_RELAY
#include "relay/ConfigLoader.h"
#endif

namespace {

enum class Kind { Fifo, Device, Socket, LinkToDevice, SparseHuge };

const struct {
    Kind kind;
    const char* name;
    const char* told;
} kKinds[] = {
    {Kind::Fifo, "a FIFO", "it is not a regular file"},
    {Kind::Device, "a device", "it is not a regular file"},
    {Kind::Socket, "a socket", "it is not a regular file"},
    // Every reader's file lies in the site or the settings, where no link is followed at all.
    {Kind::LinkToDevice, "a link to a device", "is a symbolic link, which is not followed"},
    {Kind::SparseHuge, "a sparse file beyond the bound", "it is larger than 256 MiB (268435457 bytes)"},
};

// Puts the special file at path; false (with why) where this system does not allow it (a device node
// needs the right to make one).
bool MakeSpecial(Kind kind, const QString& path, int& socketFd, std::string& why)
{
    const QByteArray p = QFile::encodeName(path);
    switch (kind) {
        case Kind::Fifo:
            return ::mkfifo(p.constData(), 0660) == 0;
        case Kind::Device:
            if (::mknod(p.constData(), S_IFCHR | 0660, makedev(1, 5)) == 0) return true;
            why = std::string("no device node can be made here: ") + std::strerror(errno);
            return false;
        case Kind::Socket: {
            socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            if (size_t(p.size()) >= sizeof addr.sun_path) return false;
            std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
            return ::bind(socketFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        }
        case Kind::LinkToDevice:
            return ::symlink("/dev/zero", p.constData()) == 0;
        case Kind::SparseHuge: {
            const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
            const bool made = fd >= 0 && ::ftruncate(fd, kLargestReadFile + 1) == 0;
            if (fd >= 0) ::close(fd);
            return made;
        }
    }
    return false;
}

// What stands at a path, and what its folder holds: a write over it or a copy beside it changes either.
QString Standing(const QString& path)
{
    struct stat st{};
    QString text = ::lstat(QFile::encodeName(path).constData(), &st) == 0
                       ? QStringLiteral("mode %1 size %2 ino %3").arg(st.st_mode, 0, 8).arg(st.st_size).arg(st.st_ino)
                       : QStringLiteral("gone");
    const QFileInfo at(path);
    text +=
        u'\n' + at.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(u',');
    return text;
}

// A reader read from the file at its path and then, where it writes that file, wrote: what it told, or
// one of these where it took the file.
const QString kRead = QStringLiteral("<read>");
const QString kWritten = QStringLiteral("<written>");
const QString kCopied = QStringLiteral("<copied>");

struct SpecialReader {
    const char* name;
    std::function<QString()> path;
    std::function<QString()> readAndWrite;
    bool tells = true;  // false: it has codes, not texts, and says kSpecialRefused
};
const QString kSpecialRefused = QStringLiteral("<refused>");

QString RunToolOnService1()
{
    QString out, err;
    QTextStream os(&out), es(&err);
    const int rc = RunQvCfgDoc({QStringLiteral("--root"), g_RootDir, QStringLiteral("--service"), QStringLiteral("1")},
                               os, es, RegisterVistrelCfigPages);
    ClearCfigPageRegistry();
    SetUiService(nullptr);
    return QStringLiteral("exit %1: %2").arg(rc).arg(err);
}

// The document and its write: the write is refused as its read was.
QString ReadDocAndSave(int service, bool peer)
{
    CNotedDoc doc(1);
    const QString path = CConfigDoc::ServiceDocPath(service);
    if (peer)
        doc.LoadNetDescs();
    else
        doc.ReadConfigFile(path);
    QString error;
    const bool written = doc.WriteConfigFile(path, &error);
    return doc.notes + (written ? kWritten : error);
}

QString SimulFilePath()
{
    return QDir(CConfigDoc::ServiceFolder(1)).filePath(QStringLiteral("VmNode7.xml"));
}
QString ZoneFilePath()
{
    return QDir(CConfigDoc::ServiceFolder(1)).filePath(QStringLiteral("LdNode3.xml"));
}
QString KeyFolder()
{
    return RegRootDir(HKEY_LOCAL_MACHINE) + QStringLiteral("/Software/Orvane");
}

std::vector<SpecialReader> SpecialReaders()
{
    return {
        {"the document tool", [] { return CConfigDoc::ServiceDocPath(1); }, RunToolOnService1},
        {"the service's document", [] { return CConfigDoc::ServiceDocPath(1); },
         [] { return ReadDocAndSave(1, false); }},
        {"another service's document", [] { return CConfigDoc::ServiceDocPath(2); },
         [] { return ReadDocAndSave(2, true); }},
        {"the zone file", ZoneFilePath,
         [] {
             CLdSuNode unit(3, LD_MAX_ZONES);
             unit.m_nSvc = 1;
             QString why;
             const QString told = unit.ReadZoneFile(ZoneFilePath());
             return told + u'\n' + (unit.WriteZoneFile(ZoneFilePath(), &why) ? kWritten : why);
         }},
        {"the simulated-node file", SimulFilePath,
         [] {
             uint16_t dbVer = 0;
             QString refused, why;
             ReadSimulNodeFile(SimulFilePath(), 532, dbVer, {}, {}, nullptr, &refused);
             const SimulFileResult r = WriteSimulNodeFile(SimulFilePath(), 532, QStringLiteral("GX200"), dbVer, {}, &why);
             return refused + u'\n' + (r == SimulFileResult::Written ? kWritten : why);
         }},
        {"the feed list of the Kavra page", [] { return RelayFeedListPath(g_RootDir); },
         [] {
             RelayFeedOutcome outcome;
             const bool read = ReadRelayFeedList(g_RootDir, RelayFeedListFiles(), outcome).has_value();
             return read ? kRead : outcome.Message();
         }},
#ifdef HAVE_RELAY
        {"the feed list of the relay", [] { return RelayFeedListPath(g_RootDir); },
         [] {
             try {
                 LoadConfigFile(QFile::encodeName(RelayFeedListPath(g_RootDir)).toStdString());
                 return kRead;
             } catch (const std::runtime_error& e) {
                 return QString::fromStdString(e.what());
             }
         }},
#endif
        {"the settings store's values", [] { return KeyFolder() + QStringLiteral("/%values"); },
         [] {
             // The store has codes, not texts: a value that cannot be read is not there, and none is
             // written over the file.
             CRegKey key;
             QString value;
             const long opened = key.Open(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Orvane"));
             const long queried = key.QueryString(QStringLiteral("ROOTDIR"), value);
             const long set = key.SetString(QStringLiteral("ROOTDIR"), QStringLiteral("/srv"));
             if (opened == ERROR_SUCCESS && queried == ERROR_ACCESS_DENIED && set == ERROR_ACCESS_DENIED)
                 return kSpecialRefused;
             return QStringLiteral("opened %1 queried %2 set %3").arg(opened).arg(queried).arg(set);
         },
         false},
        {"the event-analysis export",
         [] { return QDir(CConfigDoc::ServiceFolder(1)).filePath(QStringLiteral("EvAD 20240101.txt")); },
         [] {
             QString error;
             const QString src = QDir(CConfigDoc::ServiceFolder(1)).filePath(QStringLiteral("EvAD 20240101.txt"));
             const EvadCopyResult r =
                 CopyFileNoReplace(src, QDir(g_RootDir).filePath(QStringLiteral("copy.txt")), &error);
             const bool copied = QFile::exists(QDir(g_RootDir).filePath(QStringLiteral("copy.txt")));
             return r != EvadCopyResult::Failed || copied ? kCopied : error;
         }},
    };
}

class SpecialFiles : public ReadRootTest
{
protected:
    void SetUp() override
    {
        ReadRootTest::SetUp();
        for (const char* folder : {"Network 1", "Network 2", "GStreamer"})
            ASSERT_TRUE(QDir(g_RootDir).mkpath(QString::fromLatin1(folder)));
        ASSERT_TRUE(QDir().mkpath(KeyFolder()));
    }
};

TEST_F(SpecialFiles, AreRefusedAtOnceToldAndNothingIsWritten)
{
    for (const SpecialReader& reader : SpecialReaders()) {
        for (const auto& kind : kKinds) {
            SCOPED_TRACE(std::string(reader.name) + ", " + kind.name);
            const QString path = reader.path();
            int socketFd = -1;
            std::string why;
            if (!MakeSpecial(kind.kind, path, socketFd, why)) {
                if (socketFd >= 0) ::close(socketFd);
                ASSERT_FALSE(why.empty()) << "cannot make it: " << std::strerror(errno);
                std::cout << "[ SKIPPED ] " << why << '\n';
                continue;
            }
            const QString before = Standing(path);
            // A reader that waits in the open of a FIFO is let go after a while, so that the test fails
            // rather than hangs.
            std::atomic<bool> done{false};
            std::thread watchdog([&] {
                for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                while (!done) {
                    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) ::close(fd);
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            });
            QElapsedTimer timer;
            timer.start();
            const QString told = reader.readAndWrite();
            const qint64 took = timer.elapsed();
            done = true;
            watchdog.join();
            EXPECT_LT(took, 2000) << "it waited on the file";
            EXPECT_TRUE(reader.tells ? told.contains(QLatin1String(kind.told)) : told == kSpecialRefused)
                << told.toStdString();
            EXPECT_FALSE(told.contains(kRead) || told.contains(kWritten) || told.contains(kCopied))
                << told.toStdString();
            EXPECT_EQ(Standing(path), before) << "written over or beside it";
            if (socketFd >= 0) ::close(socketFd);
            ::unlink(QFile::encodeName(path).constData());
        }
    }
}

// The feed list is rewritten in place after its read took a regular file; one swapped for a special file
// in between is refused at the write too, without waiting in its open (a FIFO with no reader).
TEST_F(SpecialFiles, TheInPlaceRewriteRefusesThemWithoutWaiting)
{
    const QString path = QDir(g_RootDir).filePath(QStringLiteral("GStreamer/config.txt"));
    for (const auto& kind : kKinds) {
        if (kind.kind == Kind::SparseHuge || kind.kind == Kind::LinkToDevice)
            continue;  // a regular file, and a link, which the write refuses as a link
        SCOPED_TRACE(kind.name);
        int socketFd = -1;
        std::string why;
        if (!MakeSpecial(kind.kind, path, socketFd, why)) {
            if (socketFd >= 0) ::close(socketFd);
            std::cout << "[ SKIPPED ] " << why << '\n';
            continue;
        }
        const QString before = Standing(path);
        QElapsedTimer timer;
        timer.start();
        QString told;
        EXPECT_FALSE(CFileWriter::WriteInPlace(path, QByteArrayLiteral("1,10.0.0.1,10009,KV1_1\n"), &told));
        EXPECT_LT(timer.elapsed(), 2000) << "it waited on the file";
        EXPECT_TRUE(told.contains(QLatin1String("not a regular file"))) << told.toStdString();
        EXPECT_EQ(Standing(path), before);
        if (socketFd >= 0) ::close(socketFd);
        ::unlink(QFile::encodeName(path).constData());
    }
}

}  // namespace
