// What an operator plants in the site (a link in place of a folder, a key or a file, a folder of another
// user's) is never written through, read through or widened by a save of another user, root included:
// the save is refused naming what was planted, and nothing outside the site is touched. And the checked
// read never opens what its name stands for until it has looked at it through the descriptor it reads.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "QvCfgDoc.h"
#include "tests/filewrite/SaveTestSupport.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestDocs.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/checkedread/CheckedRead.h"
#include "vistrel/framework/checkedread/SafePath.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/FileReader.h"
#include "vistrel/framework/core/FileWriter.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/RegKey.h"
#include "vistrel/framework/core/SerialComm.h"
#include "vistrel/model/CConfigDoc.h"

#ifdef HAVE_RELAY
#include "relay/ConfigLoader.h"
#endif

namespace {

// Everything under a folder as it stands: kind, bytes, mode, owner, group, a link's target.
std::map<std::string, std::string> TreeState(const QString& folder)
{
    std::map<std::string, std::string> state;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st{};
        ::lstat(QFile::encodeName(path).constData(), &st);
        QString entry = QStringLiteral("%1 %2:%3 ").arg(st.st_mode, 0, 8).arg(st.st_uid).arg(st.st_gid);
        if (S_ISREG(st.st_mode))
            entry += QString::fromLatin1(ReadFileBytes(path).toHex());
        state[QDir(folder).relativeFilePath(path).toStdString()] = entry.toStdString();
    }
    return state;
}

// Every open, read, write, change of rights, new or removed name in a folder and the folders below it.
class CTouchWatch
{
public:
    explicit CTouchWatch(const QString& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        const uint32_t events = IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                IN_MOVED_TO;
        // Listed before the first watch, which the listing would set off.
        QStringList folders{folder};
        QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            folders << it.next();
        for (const QString& path : folders)
            Watch(path, events);
    }
    ~CTouchWatch() { ::close(m_fd); }
    bool Ok() const { return m_fd >= 0 && m_watches > 0; }
    // How many events came since the watch began.
    int Touches() const
    {
        int n = 0;
        char buf[4096] __attribute__((aligned(__alignof__(struct inotify_event))));
        for (ssize_t got; (got = ::read(m_fd, buf, sizeof buf)) > 0;)
            for (char* at = buf; at < buf + got; at += sizeof(struct inotify_event) + reinterpret_cast<struct inotify_event*>(at)->len)
                ++n;
        return n;
    }

private:
    void Watch(const QString& path, uint32_t events)
    {
        if (::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), events) >= 0)
            ++m_watches;
    }
    int m_fd;
    int m_watches = 0;
};

struct Outcome {
    bool ok = true;
    QString message;
};

struct Site {
    QString root;     // the root folder of the services' data
    QString hklm;     // the machine settings folder
    QString outside;  // what the plant points at: root's own files elsewhere
    CRecordingUi* ui;
};

QByteArray SoundDoc() { return ReadFileBytes(QStringLiteral(CORPUS_DIR "/full_vm.xml")); }

// The document tool as root runs it for service 1.
Outcome Tool(const Site& s)
{
    QString out, err;
    QTextStream os(&out), es(&err);
    const int rc = RunQvCfgDoc({QStringLiteral("--root"), s.root, QStringLiteral("--service"), QStringLiteral("1")}, os, es,
                               RegisterVistrelCfigPages);
    return {rc == 0, out + err};
}

// The configuration window of service 1, saving to path.
Outcome Window(const QString& path)
{
    RegisterVistrelCfigPages();
    CConfigDlg dlg(1);
    EXPECT_TRUE(dlg.BuildAndInit());
    QString error;
    const bool ok = dlg.SaveTo(path, &error);
    ClearCfigPageRegistry();
    return {ok, error};
}

// A folder outside the site with root's private document in it, for a link to name.
QString PrivateFolder(const Site& s)
{
    const QString folder = QDir(s.outside).filePath(QStringLiteral("private"));
    EXPECT_TRUE(WriteFileBytes(QDir(folder).filePath(QStringLiteral("QV.xml")), SoundDoc()));
    EXPECT_TRUE(WriteFileBytes(QDir(folder).filePath(QStringLiteral("values.txt")), "\"ROOTDIR\" sz \"/\"\n"));
    ::chmod(QFile::encodeName(QDir(folder).filePath(QStringLiteral("QV.xml"))).constData(), 0600);
    return folder;
}

// A link in place of a service folder, as an operator puts it after renaming the folder she made.
void LinkServiceFolder(const Site& s, int service)
{
    ASSERT_TRUE(QFile::link(PrivateFolder(s), QDir(s.root).filePath(QStringLiteral("Network %1").arg(service))));
}

QString KeyFolder(const Site& s, const QString& key) { return QDir(s.hklm).filePath(QString(key).replace(u'\\', u'/')); }

struct Attack {
    const char* name;
    std::function<void(const Site&)> plant;
    std::function<Outcome(const Site&)> save;
    const char* named;  // what the refusal names; null: the save goes on without it (a free name)
    bool needsRoot = false;
};

std::vector<Attack> Attacks()
{
    return {
        {"service_folder_window", [](const Site& s) { LinkServiceFolder(s, 1); },
         [](const Site&) { return Window(CConfigDoc::ServiceDocPath(1)); }, "Network 1 is a symbolic link"},
        {"service_folder_tool", [](const Site& s) { LinkServiceFolder(s, 1); }, Tool, "Network 1 is a symbolic link"},
        {"service_folder_read",
         [](const Site& s) { LinkServiceFolder(s, 2); },
         [](const Site&) {
             const FileRead read = ReadFileChecked(CConfigDoc::ServiceDocPath(2));
             return Outcome{read.Ok(), read.Reason()};
         },
         "Network 2 is a symbolic link"},
        {"kept_copy",
         [](const Site& s) {
             QByteArray damaged = SoundDoc();
             damaged.chop(40);
             ASSERT_TRUE(WriteFileBytes(CConfigDoc::ServiceDocPath(1), damaged));
             ASSERT_TRUE(QFile::link(QDir(PrivateFolder(s)).filePath(QStringLiteral("QV.xml")),
                                     QDir(s.root).filePath(QStringLiteral("Network 1/QV damaged 20261216_1433.xml"))));
         },
         Tool, nullptr},
        {"kept_copy_removed",
         [](const Site& s) { LinkServiceFolder(s, 1); },
         [](const Site& s) {
             // As a save that failed after it kept its copy takes the copy away again.
             QString why;
             const bool ok = CFileWriter::RemoveFile(QDir(s.root).filePath(QStringLiteral("Network 1/QV.xml")), &why);
             return Outcome{ok, why};
         },
         "Network 1 is a symbolic link"},
        {"archive",
         [](const Site& s) {
             ASSERT_TRUE(WriteFileBytes(CConfigDoc::ServiceDocPath(1), SoundDoc()));
             ASSERT_TRUE(QFile::link(QDir(PrivateFolder(s)).filePath(QStringLiteral("QV.xml")),
                                     QDir(s.root).filePath(QStringLiteral("QVS 1 20261216_1433.xml"))));
         },
         [](const Site& s) { return Window(QDir(s.root).filePath(QStringLiteral("QVS 1 20261216_1433.xml"))); },
         "symbolic link"},
        {"settings_key",
         [](const Site& s) {
             ASSERT_TRUE(QDir().mkpath(KeyFolder(s, QStringLiteral("Software\\Orvane"))));
             ASSERT_TRUE(QFile::link(PrivateFolder(s), KeyFolder(s, g_RegKeyPath)));
         },
         [](const Site&) {
             CRegKey key;
             long rc = key.Create(HKEY_LOCAL_MACHINE, g_RegKeyPath);
             if (rc == ERROR_SUCCESS)
                 rc = key.SetString(QStringLiteral("ROOTDIR"), QStringLiteral("/home/operator"));
             return Outcome{rc == ERROR_SUCCESS, QString()};
         },
         ""},
        {"settings_key_deleted",
         [](const Site& s) {
             ASSERT_TRUE(QDir().mkpath(KeyFolder(s, QStringLiteral("Software\\Orvane"))));
             ASSERT_TRUE(QFile::link(PrivateFolder(s), KeyFolder(s, g_RegKeyPath)));
         },
         [](const Site&) { return Outcome{CRegKey::DeleteKey(HKEY_LOCAL_MACHINE, g_RegKeyPath) == ERROR_SUCCESS, QString()}; },
         ""},
        {"hardware_key",
         [](const Site& s) {
             ASSERT_TRUE(QDir().mkpath(s.hklm));
             ASSERT_TRUE(QFile::link(PrivateFolder(s), KeyFolder(s, QStringLiteral("Hardware"))));
         },
         [](const Site& s) {
             // A serial port in a sysfs of the test's own.
             const QString tty = QDir(s.root).filePath(QStringLiteral("sys-class-tty"));
             EXPECT_TRUE(QDir().mkpath(tty + QStringLiteral("/ttyS0/device")));
             CSysfsSerialCommProvider ports(tty);
             return Outcome{ports.Refresh(), QString()};
         },
         ""},
        {"service_folder_of_another_user",
         [](const Site& s) {
             const QString folder = QDir(s.root).filePath(QStringLiteral("Network 1"));
             ASSERT_TRUE(WriteFileBytes(QDir(folder).filePath(QStringLiteral("QV.xml")), SoundDoc()));
             ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
             ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
         },
         Tool, "Network 1 is neither yours nor the operators' group's", true},
    };
}

class SiteLinks : public SaveProgramFixture<::testing::TestWithParam<size_t>>
{
protected:
    void SetUp() override
    {
        SaveProgramFixture::SetUp();
        ASSERT_TRUE(m_root.isValid() && m_outside.isValid());
        g_RootDir = m_root.path();
    }

    CFakeClock m_clock{1000, QDateTime(QDate(2026, 12, 16), QTime(14, 33, 50))};
    CScopedClock m_useClock{m_clock};
    QTemporaryDir m_root, m_outside;
};

TEST_P(SiteLinks, ArePlantedInVainAndNamed)
{
    const Attack attack = Attacks()[GetParam()];
    if (attack.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give a folder to another user";
    const Site site{m_root.path(), m_reg.HklmDir(), m_outside.path(), &m_ui};
    attack.plant(site);
    ASSERT_FALSE(HasFailure());
    const std::map<std::string, std::string> before = TreeState(m_outside.path());
    Outcome outcome;
    int touches = 0;
    {
        const CTouchWatch watch(m_outside.path());
        ASSERT_TRUE(watch.Ok());
        outcome = attack.save(site);
        touches = watch.Touches();
    }
    EXPECT_EQ(touches, 0) << "something outside the site was opened, read or changed";
    EXPECT_EQ(TreeState(m_outside.path()), before);
    if (!attack.named) {
        EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
        return;
    }
    EXPECT_FALSE(outcome.ok) << "written through what was planted";
    EXPECT_TRUE(outcome.message.contains(QLatin1String(attack.named))) << outcome.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Plants, SiteLinks, ::testing::Range<size_t>(0, Attacks().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return std::string(Attacks()[info.param].name); });

// What the seam swaps in after the reader looked at the name.
QByteArray g_swapFrom, g_swapTo;
void SwapBeforeOpen(const char*)
{
    ::unlink(g_swapFrom.constData());
    ::symlink(g_swapTo.constData(), g_swapFrom.constData());
}

// What a program took of the file at a path: its bytes, or nothing when it refused it.
struct ProgramReader {
    const char* name;
    std::function<std::optional<QByteArray>(const QByteArray& path)> read;
};

std::vector<ProgramReader> ProgramReaders()
{
    return {
        {"Vistrel",
         [](const QByteArray& path) -> std::optional<QByteArray> {
             FileRead read = ReadFileChecked(QFile::decodeName(path));
             if (!read.Ok())
                 return std::nullopt;
             return std::move(read.bytes);
         }},
#ifdef HAVE_RELAY
        {"the relay",
         [](const QByteArray& path) -> std::optional<QByteArray> {
             try {
                 QByteArray text;
                 for (const ConfigEntry& e : LoadConfigFile(path.toStdString()))
                     text += QByteArray::fromStdString(e.reserved + "," + e.ip + "," + e.port + "," + e.endpoint + "\r\n");
                 return text;
             } catch (const std::runtime_error&) {
                 return std::nullopt;
             }
         }},
#endif
    };
}

// A FIFO, or a link to one, put where a file is read: looked at through a descriptor that opens nothing,
// and never opened (its open would wait for a writer, a device's would act); a name swapped for one
// after the look still reads the file looked at. In both programs.
TEST(CheckedOpen, NeverOpensWhatItRefusesNorWhatIsSwappedIn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QByteArray name = QFile::encodeName(dir.filePath(QStringLiteral("config.txt")));
    const QByteArray content = "5,192.0.2.1,10009,KV5_1\r\n";
    const struct {
        const char* name;
        bool regular;  // a regular file at the name at the look, a link to the FIFO swapped in after it
    } rows[] = {
        {"a link to a FIFO", false},
        {"a file swapped for a link to a FIFO after the look", true},
    };
    for (const ProgramReader& reader : ProgramReaders()) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(reader.name) + ", " + row.name);
            ::unlink(name.constData());
            if (row.regular)
                ASSERT_TRUE(WriteFileBytes(QFile::decodeName(name), content));
            else
                ASSERT_EQ(::symlink(fifo.constData(), name.constData()), 0);
            g_swapFrom = name;
            g_swapTo = fifo;
            FileReadSeam seam;
            seam.beforeOpen = SwapBeforeOpen;
            SetFileReadSeam(seam);
            const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            ASSERT_GE(::inotify_add_watch(watch, fifo.constData(), IN_OPEN), 0);
            const std::optional<QByteArray> taken = reader.read(name);
            SetFileReadSeam({});
            char buf[256];
            EXPECT_LT(::read(watch, buf, sizeof buf), 0) << "the FIFO was opened";
            ::close(watch);
            EXPECT_EQ(taken.has_value(), row.regular);
            if (row.regular && taken) {
                EXPECT_EQ(*taken, content);
            }
        }
    }
}

// Below a folder others write in, a link at the file itself is not read through either.
TEST(CheckedOpen, BelowTheRootFolderNamesALinkAtTheFile)
{
    QTemporaryDir root, outside;
    ASSERT_TRUE(root.isValid() && outside.isValid());
    g_RootDir = root.path();
    const QString secret = outside.filePath(QStringLiteral("secret"));
    ASSERT_TRUE(WriteFileBytes(secret, "root's own"));
    const QString doc = root.filePath(QStringLiteral("Network 1/QV.xml"));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("Network 1"))));
    ASSERT_TRUE(QFile::link(secret, doc));
    const FileRead read = ReadFileChecked(doc);
    ResetProgramGlobals();
    EXPECT_FALSE(read.Ok());
    EXPECT_TRUE(read.Reason().contains(QStringLiteral("QV.xml is a symbolic link"))) << read.Reason().toStdString();
}

}  // namespace
