// The program ends when the desktop tells it, whatever dialog stands: the host (the program with its
// pages at the service stand-in) has a simulation running and Configure open with an edit, with or
// without a question above it, when a quit signal comes. The dialogs end as their Cancel does, nothing
// is saved, the service hears the simulation stop and the link's farewell, and the process is gone
// within 2 s.
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/QvMsgCodes.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/UiTypes.h"
#include "vistrel/framework/core/RegKey.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

#include "QvStandIn.h"
#include "tests/support/TestDocs.h"

extern char** environ;

namespace {

const QString kHost = QStringLiteral(TEST_BIN_DIR "/mainwindow-host");

// From main's return to the process's end; the leak check of a sanitizer build runs in between.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kExitMs = 10000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kExitMs = 10000;
#else
constexpr int kExitMs = 2000;
#endif
#else
constexpr int kExitMs = 2000;
#endif

bool WaitUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QThread::msleep(5);
    return done();
}

QStringList Lines(const QString& path)
{
    return QString::fromLocal8Bit(ReadFileBytes(path)).split(u'\n', Qt::SkipEmptyParts);
}

// The host in a process group of its own with the quit signals at their defaults, as a desktop starts
// it; whatever a row leaves goes with the group.
class HostRun
{
public:
    HostRun(const QString& log, int port, const char* mode)
    {
        const QByteArray host = QFile::encodeName(kHost), a1 = QFile::encodeName(log), a2 = QByteArray::number(port);
        char* argv[] = {const_cast<char*>(host.constData()), const_cast<char*>(a1.constData()),
                        const_cast<char*>(a2.constData()), const_cast<char*>(mode), nullptr};
        posix_spawnattr_t attr;
        ::posix_spawnattr_init(&attr);
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        for (int sig : {SIGHUP, SIGINT, SIGTERM})
            sigaddset(&defaults, sig);
        ::posix_spawnattr_setsigmask(&attr, &none);
        ::posix_spawnattr_setsigdefault(&attr, &defaults);
        ::posix_spawnattr_setpgroup(&attr, 0);
        ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        if (::posix_spawn(&m_pid, host.constData(), nullptr, &attr, argv, environ) != 0)
            m_pid = 0;
        ::posix_spawnattr_destroy(&attr);
    }
    ~HostRun()
    {
        if (Running())
            ::kill(-m_pid, SIGKILL);
        WaitUntil([this] { return !Running(); }, 5000);
    }
    pid_t Pid() const { return m_pid; }
    bool Running()
    {
        if (m_pid <= 0 || m_ended)
            return false;
        if (::waitpid(m_pid, &m_status, WNOHANG) != m_pid)
            return true;
        m_ended = true;
        return false;
    }
    int Status() const { return m_status; }

private:
    pid_t m_pid = 0;
    bool m_ended = false;
    int m_status = 0;
};

struct Row
{
    const char* name;
    int signal;
    const char* mode;   // "dialog": Configure alone; "box": a question above it
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class DesktopEnd : public ::testing::TestWithParam<Row>
{
};

TEST_P(DesktopEnd, ModalDialogsEndAsCancelTheSimulationStopsAndTheProgramGoes)
{
    const Row& row = GetParam();
    CScopedRegistryDirs registry;
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    CRegKey machine;
    ASSERT_EQ(machine.Create(HKEY_LOCAL_MACHINE, g_RegKeyPath), ERROR_SUCCESS);
    ASSERT_EQ(machine.SetString("ROOTDIR", root.path()), ERROR_SUCCESS);
    machine.Close();
    const QDir folder(root.filePath("Network 1"));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    QByteArray doc = ReadFileBytes(QStringLiteral(CORPUS_DIR "/own_vm.xml"));
    ASSERT_FALSE(doc.isEmpty());
    // The seed's logic source (no id, no input), audio channel (no source), a point's name edited by
    // hand and an attribute no reader takes are told in a box, as Save cannot write them; this test
    // wants the document read whole, so they go.
    auto units = [](const QString& s) { return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); };
    doc.replace(units(QStringLiteral(" <QV_PNT net=\"1\"/>")), QByteArray());
    doc.replace(units(QStringLiteral(" <AUDIO>Gate &amp; A</AUDIO>")), QByteArray());
    doc.replace(units(QStringLiteral(" a=\"1\"")), QByteArray());
    doc.replace(units(QStringLiteral(" desc=\"x\"")), QByteArray());
    ASSERT_TRUE(WriteFileBytes(folder.filePath("QV.xml"), doc));
    const QString log = root.filePath("host.log");

    qvs::Options opt;
    opt.basePort = 0;
    qvs::ServiceScript service = qvs::DefaultService(1);
    service.runStatus = 0x33;
    opt.services = {service};
    qvs::StandIn standIn(opt);
    ASSERT_TRUE(standIn.Start());

    HostRun host(log, standIn.Port(1), row.mode);
    ASSERT_GT(host.Pid(), 1);
    ASSERT_TRUE(WaitUntil([&] { return Lines(log).contains("ready"); }, 60000))
        << "the host came up to its dialog: " << Lines(log).join(" | ").toStdString();
    ASSERT_TRUE(standIn.SimRunning(1)) << "the simulation runs";
    ASSERT_TRUE(standIn.Connected(1));

    QElapsedTimer sinceSignal;
    sinceSignal.start();
    ASSERT_EQ(::kill(host.Pid(), row.signal), 0);
    ASSERT_TRUE(WaitUntil([&] { return Lines(log).contains("exit") || !host.Running(); }, 2000))
        << "the program still runs 2 s after the signal";
    EXPECT_LT(sinceSignal.elapsed(), 2000);
    EXPECT_TRUE(Lines(log).contains("exit")) << "the program ended otherwise";
    ASSERT_TRUE(WaitUntil([&] { return !host.Running(); }, kExitMs)) << "the program did not exit";
    EXPECT_TRUE(WIFEXITED(host.Status()) && WEXITSTATUS(host.Status()) == 0) << "wait status " << host.Status();

    // The dialog ended as its Cancel does; a question above it got the close's answer, never its Yes,
    // and so did the one asked after it, at once.
    QStringList expected;
    if (QByteArray(row.mode) == "box")
        expected << "shown Save the changes?" << QStringLiteral("box %1").arg(IDNO)
                 << "shown Save them before they are lost?" << QStringLiteral("box %1").arg(IDNO);
    expected << "configure 0" << "exit";
    QStringList got = Lines(log);
    got.removeAll("ready");
    EXPECT_EQ(got.join(" | ").toStdString(), expected.join(" | ").toStdString());

    // Nothing saved: the document as it was, no copy or temporary file beside it, no restart asked.
    EXPECT_EQ(ReadFileBytes(folder.filePath("QV.xml")), doc);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{"QV.xml"});
    const std::vector<qvs::Bytes> received = standIn.Received(1);
    EXPECT_TRUE(std::none_of(received.begin(), received.end(),
                             [](const qvs::Bytes& b) { return !b.empty() && b[0] == QVMSG_RESTART; }));

    // The service heard the simulation stop, then the link's farewell, and the link closed.
    const auto stop = std::find(received.begin(), received.end(), qvs::Bytes{0xD9, 0});
    ASSERT_NE(stop, received.end()) << "no simulation stop";
    EXPECT_NE(std::find(stop, received.end(), qvs::Bytes{QVMSG_EVENT_PORT, 0, 0}), received.end())
        << "no farewell after the stop";
    EXPECT_TRUE(standIn.WaitFor([&] { return !standIn.Connected(1); }, std::chrono::milliseconds(1000)));
    EXPECT_FALSE(standIn.SimRunning(1));
}

INSTANTIATE_TEST_SUITE_P(Signals, DesktopEnd,
                         ::testing::Values(Row{"SIGTERM with Configure open", SIGTERM, "dialog"},
                                           Row{"SIGTERM with a question above Configure", SIGTERM, "box"},
                                           Row{"SIGHUP with a question above Configure", SIGHUP, "box"}),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

}  // namespace
