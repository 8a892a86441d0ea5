// The relay's feed list as a Kavra page rewrites it (exact bytes, read back by the relay's own loader) and
// the relay restart through the service manager: the bound of the whole restart against a double on a fake
// clock, and the systemd form against a fake systemctl.
#include "FakeServiceManager.h"
#include "vistrel/config/kavra/RelayFeedList.h"
#include "vistrel/framework/IPAddressCtrl.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/ValueMeaning.h"
#include "vistrel/model/CNetDesc.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#ifdef HAVE_RELAY_LOADER
#include "relay/ConfigLoader.h"
#include <sstream>
#endif

namespace {

// Nodes 1 and 3 of service 2, as the relay table's rows use them.
const std::vector<RelayFeedNode> kNodes13 = {{3, 0xC0000203u}, {1, 0xC000020Au}};

struct RewriteCase {
    const char* name;
    QByteArray old;
    int service;
    std::vector<RelayFeedNode> nodes;
    QByteArray expected;
};

void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }

class RelayFeedRewrite : public testing::TestWithParam<RewriteCase> {};

TEST_P(RelayFeedRewrite, GivesTheExactBytes)
{
    const RewriteCase& c = GetParam();
    EXPECT_EQ(RewriteRelayFeedList(c.old, c.service, c.nodes).toStdString(), c.expected.toStdString());
}

const QByteArray kOwn = "2,192.0.2.10,10009,KV2_1\r\n2,192.0.2.3,10009,KV2_3\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, RelayFeedRewrite,
    testing::Values(
        // Services 2 and 5 mixed, first fields that only look like 2, an empty line, fifth fields, a mixed
        // line end and a last line without one.
        RewriteCase{"mixed",
                    "2,10.0.0.1,10009,KV2_1\n"
                    "5,10.0.0.5,10009,KV5_1\r\n"
                    "02,10.0.0.2,10009,KV02_1\n"
                    " 2,10.0.0.3,10009,KVx\n"
                    "10,10.0.0.10,10009,KV10_1,1\n"
                    "\n"
                    "2,10.0.0.9,10009,KV2_9,1\r\n"
                    "5,10.0.0.6,10009,KV5_2,1",
                    2, kNodes13,
                    "5,10.0.0.5,10009,KV5_1\r\n"
                    "02,10.0.0.2,10009,KV02_1\r\n"
                    " 2,10.0.0.3,10009,KVx\r\n"
                    "10,10.0.0.10,10009,KV10_1,1\r\n"
                    "\r\n"
                    "5,10.0.0.6,10009,KV5_2,1\r\n" +
                        kOwn},
        // A line without a comma belongs to the service only when it is exactly its number.
        RewriteCase{"no comma", "2\n25\n2 \n", 2, kNodes13, "25\r\n2 \r\n" + kOwn},
        RewriteCase{"empty file", "", 2, kNodes13, kOwn},
        RewriteCase{"no nodes", "2,10.0.0.1,10009,KV2_1\r\n5,1.2.3.4,10009,KV5_1\r\n", 2, {},
                    "5,1.2.3.4,10009,KV5_1\r\n"},
        RewriteCase{"address 0.0.0.0 and service 10", "", 10, {{32, 0}, {1, 0xFFFFFFFFu}},
                    "10,255.255.255.255,10009,KV10_1\r\n10,0.0.0.0,10009,KV10_32\r\n"},
        // A CR that is not before an LF is part of the line.
        RewriteCase{"lone CR", "5,a\rb\r\r\n", 2, {}, "5,a\rb\r\r\n"}),
    [](const testing::TestParamInfo<RewriteCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(RelayFeedRewrite, RewritingTwiceGivesTheSameBytes)
{
    const QByteArray old = "5,10.0.0.5,10009,KV5_1\n2,10.0.0.1,10009,KV2_1";
    const QByteArray once = RewriteRelayFeedList(old, 2, kNodes13);
    EXPECT_EQ(RewriteRelayFeedList(once, 2, kNodes13), once);
}

#ifdef HAVE_RELAY_LOADER
TEST(RelayFeedRewrite, TheRelaysLoaderReadsTheResult)
{
    const QByteArray text = RewriteRelayFeedList(
        "5,10.0.0.5,10009,KV5_1\n\n10,10.0.0.10,10009,KV10_1,1\n2,10.0.0.1,10009,KV2_1,1", 2, kNodes13);
    std::istringstream in(text.toStdString());
    const std::vector<ConfigEntry> entries = ReadConfig(in);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].endpoint, "KV5_1");
    EXPECT_TRUE(entries[1].decorations);
    EXPECT_EQ(entries[2].reserved, "2");
    EXPECT_EQ(entries[2].ip, "192.0.2.10");
    EXPECT_EQ(entries[2].port, "10009");
    EXPECT_EQ(entries[2].endpoint, "KV2_1");
    EXPECT_FALSE(entries[2].decorations);  // the hand-added fifth field of an own line is gone
    EXPECT_EQ(entries[3].endpoint, "KV2_3");
}

// One reader of an address: the document's rows, the address box, the network descriptors and the relay
// take the same texts as the same address, and refuse the same others; the relay then serves the address
// as the Kavra page writes it (the system's resolver would read 010 as octal).
TEST(RelayFeedRewrite, EveryReaderTakesAnAddressAsTheRowsDo)
{
    const struct {
        const char* text;
        bool address;
        uint32_t value;
    } rows[] = {
        {"192.0.2.10", true, 0xC000020A}, {"010.0.0.1", true, 0x0A000001}, {"0.0.0.0", true, 0},
        {"255.255.255.255", true, 0xFFFFFFFF}, {"256.0.0.1", false, 0}, {"192.0.2", false, 0},
        {"1.2.3.4.5", false, 0}, {"0177.0.0.1", false, 0}, {"1.2.3.4/24", false, 0}, {"+1.2.3.4", false, 0},
        {"1.2.3.-4", false, 0}, {"1..2.3", false, 0}, {"", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const QString text = QString::fromLatin1(row.text);
        uint32_t doc = 1, box = 2;
        EXPECT_EQ(ParseIpv4Address(text, doc), row.address);
        EXPECT_EQ(CIPAddressCtrl::ParseAddress(text, box), row.address);
        if (row.address) {
            EXPECT_EQ(doc, row.value);
            EXPECT_EQ(box, row.value);
        }
        EXPECT_EQ(IpTextToDword(text), row.value);
        const QByteArray written = RelayFeedLine(1, RelayFeedNode{1, row.value});
        const std::string line = std::string("1,") + row.text + ",10009,KV1_1";
        ConfigEntry entry;
        bool served = true;
        try {
            ParseConfigLine(line, entry);
        } catch (const std::runtime_error&) {
            served = false;
        }
        EXPECT_EQ(served, row.address);
        if (row.address) {
            EXPECT_EQ(entry.ip + ",10009,KV1_1\r\n", written.mid(2).toStdString());
        }
    }
    // Blanks around an address are nothing to a document or a box; the feed list takes no blank.
    uint32_t a = 0;
    EXPECT_TRUE(ParseIpv4Address(QStringLiteral(" 10.0.0.1\r\n"), a));
    EXPECT_TRUE(CIPAddressCtrl::ParseAddress(QStringLiteral(" 10.0.0.1\r\n"), a));
    ConfigEntry entry;
    EXPECT_THROW(ParseConfigLine("1, 10.0.0.1,10009,KV1_1", entry), std::runtime_error);
}
#endif

// ---- the file and the restart together

class RelayFeedFile : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }
    QString Path() const { return RelayFeedListPath(m_root.path()); }
    void Write(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(Path()).path());
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Read() const
    {
        QFile f(Path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // What the page does: the list read whole, then rewritten and the relay restarted.
    RelayFeedOutcome Update(const std::vector<RelayFeedNode>& nodes)
    {
        RelayFeedOutcome out;
        if (const std::optional<QByteArray> old = ReadRelayFeedList(m_root.path(), m_files, out))
            SaveRelayFeedList(m_root.path(), *old, 2, nodes, m_files, m_manager, out);
        return out;
    }

    // The files themselves, except for a folder that allows no new file and a disk that takes none
    // (tests run as root, whom the rights would not stop).
    struct Files : CFeedListFiles {
        bool folderForbidsNewFiles = false;
        bool diskRefuses = false;
        Replaced Replace(const QString& path, const QByteArray& bytes, QString& error) override
        {
            if (diskRefuses) {
                error = QStringLiteral("No space left on device");
                return Replaced::Failed;
            }
            if (!folderForbidsNewFiles)
                return CFeedListFiles::Replace(path, bytes, error);
            error = QStringLiteral("Permission denied");
            return Replaced::NoTemporary;
        }
    };

    QTemporaryDir m_root;
    CFakeClock m_clock;
    CScopedClock m_scoped{m_clock};
    FakeServiceManager m_manager{&m_clock};
    Files m_files;
};

TEST_F(RelayFeedFile, MissingListIsNeitherCreatedNorFollowedByARestart)
{
    for (bool withFolder : {false, true}) {
        if (withFolder)
            QDir().mkpath(QFileInfo(Path()).path());
        const RelayFeedOutcome out = Update(kNodes13);
        EXPECT_EQ(out.file, RelayFeedOutcome::NoFile);
        EXPECT_FALSE(out.Failed());
        EXPECT_FALSE(QFileInfo::exists(Path()));
        EXPECT_TRUE(m_manager.calls.empty());
    }
}

TEST_F(RelayFeedFile, RewritesThenRestartsTheRelay)
{
    Write("5,10.0.0.5,10009,KV5_1\n2,10.0.0.1,10009,KV2_1\n");
    // The relay's account reads the list: the new file keeps the old one's rights.
    const QFile::Permissions rights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(Path(), rights));
    m_manager.statuses = {Status(SvcState::Running), Status(SvcState::StopPending), Status(SvcState::Stopped)};
    const RelayFeedOutcome out = Update(kNodes13);
    EXPECT_EQ(out.file, RelayFeedOutcome::Written);
    EXPECT_FALSE(out.Failed()) << out.Message().toStdString();
    EXPECT_EQ(Read(), "5,10.0.0.5,10009,KV5_1\r\n" + kOwn);
    EXPECT_EQ(QFile::permissions(Path()) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), rights);
    ASSERT_TRUE(out.restart);
    EXPECT_EQ(out.restart->result, RestartOutcome::Started);
    EXPECT_EQ(m_manager.calls.back(), "start");
    EXPECT_TRUE(QDir(QFileInfo(Path()).path()).entryList(QDir::Files | QDir::Hidden) == QStringList{"config.txt"})
        << "no temporary file left behind";
}

// Archive and then Save and Restart while the dialog stays open: each line once, two restarts.
TEST_F(RelayFeedFile, ArchiveThenSaveGivesTheSameFile)
{
    Write("5,10.0.0.5,10009,KV5_1\n");
    m_manager.statuses = {Status(SvcState::Stopped)};
    Update(kNodes13);
    const QByteArray first = Read();
    Update(kNodes13);
    EXPECT_EQ(Read(), first);
    EXPECT_EQ(m_manager.Count("start"), 2);
}

TEST_F(RelayFeedFile, UnreadableListIsLeftAloneAndReported)
{
    QDir().mkpath(Path());  // a folder where the list should be
    const RelayFeedOutcome out = Update(kNodes13);
    EXPECT_EQ(out.file, RelayFeedOutcome::ReadFailed);
    EXPECT_TRUE(out.Failed());
    EXPECT_TRUE(QFileInfo(Path()).isDir());
    EXPECT_TRUE(m_manager.calls.empty());
}

// A file that opens but fails when read: the shorter (here empty) text must not pass for the list, or the
// other services' lines would be dropped and the save reported as done.
TEST_F(RelayFeedFile, ReadErrorIsAnErrorNotAShorterList)
{
    QDir().mkpath(QFileInfo(Path()).path());
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), Path()));
    const RelayFeedOutcome out = Update(kNodes13);
    EXPECT_EQ(out.file, RelayFeedOutcome::ReadFailed) << out.Message().toStdString();
    EXPECT_TRUE(out.Failed());
    EXPECT_TRUE(out.Message().contains("cannot be read"));
    EXPECT_TRUE(QFileInfo(Path()).isSymLink());
    EXPECT_TRUE(m_manager.calls.empty());
}

// The site granted write access to the list but not to its folder: the list is written over in place
// (the same file) and the relay restarted.
TEST_F(RelayFeedFile, FolderWithoutNewFilesGetsTheListInPlace)
{
    Write("5,10.0.0.5,10009,KV5_1\n2,10.0.0.1,10009,KV2_1\n");
    QFile probe(Path());
    ASSERT_TRUE(probe.open(QIODevice::ReadOnly));  // held open: a rename would leave it on the old text
    m_files.folderForbidsNewFiles = true;
    m_manager.statuses = {Status(SvcState::Stopped)};
    const RelayFeedOutcome out = Update(kNodes13);
    EXPECT_EQ(out.file, RelayFeedOutcome::Written);
    EXPECT_TRUE(out.inPlace);
    EXPECT_FALSE(out.Failed()) << out.Message().toStdString();
    EXPECT_EQ(Read(), "5,10.0.0.5,10009,KV5_1\r\n" + kOwn);
    EXPECT_EQ(probe.readAll(), "5,10.0.0.5,10009,KV5_1\r\n" + kOwn) << "the same file, written in place";
    EXPECT_EQ(m_manager.Count("start"), 1);
}

// The list stands for a file in a folder where nothing can be created: the old list stays whole.
TEST_F(RelayFeedFile, FailedWriteKeepsTheOldListAndIsReported)
{
    Write("5,10.0.0.5,10009,KV5_1\r\n");
    m_files.diskRefuses = true;
    const QByteArray before = Read();
    const RelayFeedOutcome out = Update(kNodes13);
    EXPECT_EQ(out.file, RelayFeedOutcome::WriteFailed);
    EXPECT_TRUE(out.Failed());
    EXPECT_FALSE(out.Message().isEmpty());
    EXPECT_EQ(Read(), before);
    EXPECT_TRUE(m_manager.calls.empty());
}

TEST_F(RelayFeedFile, FailedRestartIsReported)
{
    Write("");
    m_manager.open = SvcResult::NotInstalled;
    const RelayFeedOutcome out = Update(kNodes13);
    EXPECT_EQ(out.file, RelayFeedOutcome::Written);
    EXPECT_TRUE(out.Failed());
    EXPECT_TRUE(out.Message().contains("KavraRTSPServer"));
    EXPECT_EQ(Read(), kOwn);
}

// ---- the restart against the double

struct RestartCase {
    const char* name;
    SvcResult open, stop, start;
    std::deque<std::optional<SvcStatus>> statuses;
    RestartOutcome::Result result;
    bool timedOut;
    std::vector<std::string> calls;
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class RelayRestart : public testing::TestWithParam<RestartCase> {};

TEST_P(RelayRestart, StopsWaitsWithinTheLimitsAndStarts)
{
    const RestartCase& c = GetParam();
    CFakeClock clock;
    CScopedClock scoped(clock);
    FakeServiceManager manager(&clock);
    manager.open = c.open;
    manager.stop = c.stop;
    manager.start = c.start;
    manager.statuses = c.statuses;
    const RestartOutcome out =
        RestartService(manager, "KavraRTSPServer", RestartLimits{100, 1000, 5000, 2000});
    EXPECT_EQ(out.result, c.result);
    EXPECT_EQ(out.stopTimedOut, c.timedOut);
    EXPECT_EQ(manager.calls, c.calls);
}

const std::optional<SvcStatus> kRunning = Status(SvcState::Running);
const std::optional<SvcStatus> kStopped = Status(SvcState::Stopped);
const std::optional<SvcStatus> kStopPending = Status(SvcState::StopPending);

INSTANTIATE_TEST_SUITE_P(
    Table, RelayRestart,
    testing::Values(
        // A wait hint of 0 still pauses the minimum; a long hint is cut to the maximum.
        RestartCase{"running", SvcResult::Ok, SvcResult::Ok, SvcResult::Ok,
                    {kRunning, Status(SvcState::StopPending, 0), Status(SvcState::StopPending, 5000), kStopped},
                    RestartOutcome::Started, false,
                    {"open", "query", "stop", "query", "pause 100", "query", "pause 1000", "query", "start"}},
        RestartCase{"stopped", SvcResult::Ok, SvcResult::Ok, SvcResult::Ok, {kStopped}, RestartOutcome::Started, false,
                    {"open", "query", "stop", "query", "start"}},
        RestartCase{"start pending", SvcResult::Ok, SvcResult::Ok, SvcResult::Ok,
                    {Status(SvcState::StartPending, 300), Status(SvcState::StartPending, 300), kStopped},
                    RestartOutcome::Started, false,
                    {"open", "query", "stop", "query", "pause 300", "query", "start"}},
        RestartCase{"not installed", SvcResult::NotInstalled, SvcResult::Ok, SvcResult::Ok, {kRunning},
                    RestartOutcome::NotOpened, false, {"open"}},
        // Authorisation refused at the stop: as if the service could not be opened, so no start either.
        RestartCase{"refused", SvcResult::Ok, SvcResult::Refused, SvcResult::Ok, {kRunning}, RestartOutcome::NotOpened,
                    false, {"open", "query", "stop"}},
        RestartCase{"open refused", SvcResult::Refused, SvcResult::Ok, SvcResult::Ok, {kRunning},
                    RestartOutcome::NotOpened, false, {"open"}},
        // No status from the query nor the stop: no wait, the start at once.
        RestartCase{"query failing", SvcResult::Ok, SvcResult::Failed, SvcResult::Ok, {}, RestartOutcome::Started,
                    false, {"open", "query", "stop", "start"}},
        RestartCase{"query failing in the wait", SvcResult::Ok, SvcResult::Ok, SvcResult::Ok,
                    {kRunning, kStopPending, std::nullopt}, RestartOutcome::Started, false,
                    {"open", "query", "stop", "query", "pause 100", "query", "start"}},
        RestartCase{"start failing", SvcResult::Ok, SvcResult::Ok, SvcResult::Failed, {kStopped},
                    RestartOutcome::StartFailed, false, {"open", "query", "stop", "query", "start"}}),
    [](const testing::TestParamInfo<RestartCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(RelayRestartBound, ServiceThatNeverStopsIsStartedAfterTheLimit)
{
    CFakeClock clock;
    CScopedClock scoped(clock);
    FakeServiceManager manager(&clock);
    manager.statuses = {kRunning, kStopPending};
    const RestartOutcome out = RestartService(manager, "KavraRTSPServer", RestartLimits{100, 1000, 5000, 2000});
    EXPECT_TRUE(out.stopTimedOut);
    EXPECT_EQ(out.result, RestartOutcome::Started);
    EXPECT_EQ(manager.pausedMs, 3000);
    EXPECT_EQ(manager.Count("pause"), 30);
    EXPECT_EQ(manager.calls.back(), "start");
    EXPECT_TRUE(out.Describe("KavraRTSPServer").contains("did not stop"));
}

// A manager whose every call is slow (a systemctl waiting on a busy bus): from the first call to the end
// of the start request the restart keeps its bound, and the start is always asked for.
TEST(RelayRestartBound, SlowCallsKeepTheWholeRestartWithinTheBound)
{
    for (int callMs : {0, 700, 1500, 4000, 10000}) {
        CFakeClock clock;
        CScopedClock scoped(clock);
        FakeServiceManager manager(&clock);
        manager.callMs = callMs;
        manager.statuses = {kRunning, kStopPending};  // never stops
        const uint32_t begin = clock.TickCount();
        const RestartOutcome out = RestartService(manager, "KavraRTSPServer");
        ASSERT_FALSE(manager.calls.empty());
        EXPECT_EQ(manager.calls.back(), "start") << callMs;
        EXPECT_LE(manager.callTicks.back() - begin, 13000u) << callMs << ": the start keeps its reserve";
        EXPECT_LE(clock.TickCount() - begin, 15000u) << callMs;
        EXPECT_TRUE(out.stopTimedOut) << callMs;
        // A call that fits in the start's reserve gets the start through.
        EXPECT_EQ(out.result, callMs <= 2000 ? RestartOutcome::Started : RestartOutcome::StartFailed) << callMs;
    }
}

// ---- the systemd form against a fake systemctl

class SystemdForm : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_log = m_dir.filePath("calls");
    }
    // A systemctl that logs its arguments, prints the state file for "show" and fails as told.
    QString Fake(const QByteArray& showOut, const QByteArray& failWith = {}, const QByteArray& failOn = "stop")
    {
        const QString path = m_dir.filePath("systemctl");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho \"$@\" >> '" + m_log.toUtf8() + "'\n");
        f.write("case \"$*\" in *show*) printf '%s\\n' '" + showOut + "' ;; esac\n");
        if (!failWith.isEmpty())
            f.write("case \"$*\" in *" + failOn + "*) echo '" + failWith + "' >&2; exit 1 ;; esac\n");
        f.write("exit 0\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QStringList Calls() const
    {
        QFile f(m_log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                           : QStringList();
    }

    QTemporaryDir m_dir;
    QString m_log;
};

TEST_F(SystemdForm, RunsSystemctlWithArgumentListsWithoutPrompting)
{
    CSystemdServiceManager m(Fake("loaded"));
    EXPECT_EQ(m.Open("KavraRTSPServer", 5000), SvcResult::Ok);
    EXPECT_EQ(m.Stop("KavraRTSPServer", 5000), SvcResult::Ok);
    EXPECT_EQ(m.Start("KavraRTSPServer", 5000), SvcResult::Ok);
    EXPECT_EQ(Calls(), (QStringList{
                           "--no-ask-password show --property=LoadState --value KavraRTSPServer.service",
                           "--no-ask-password --no-block stop KavraRTSPServer.service",
                           "--no-ask-password --no-block start KavraRTSPServer.service",
                       }));
}

TEST_F(SystemdForm, MapsUnitStates)
{
    const std::pair<const char*, SvcState> table[] = {
        {"active", SvcState::Running},         {"reloading", SvcState::Running},
        {"inactive", SvcState::Stopped},       {"failed", SvcState::Stopped},
        {"activating", SvcState::StartPending}, {"deactivating", SvcState::StopPending},
        {"maintenance", SvcState::Other},
    };
    for (const auto& [text, state] : table) {
        CSystemdServiceManager m(Fake(text));
        const std::optional<SvcStatus> s = m.QueryStatus("KavraRTSPServer", 5000);
        ASSERT_TRUE(s) << text;
        EXPECT_EQ(s->state, state) << text;
    }
}

TEST_F(SystemdForm, TellsNotInstalledRefusedAndFailedApart)
{
    EXPECT_EQ(CSystemdServiceManager(Fake("not-found")).Open("KavraRTSPServer", 5000), SvcResult::NotInstalled);
    EXPECT_EQ(CSystemdServiceManager(Fake("loaded", "Failed to stop KavraRTSPServer.service: Access denied"))
                  .Stop("KavraRTSPServer", 5000),
              SvcResult::Refused);
    EXPECT_EQ(CSystemdServiceManager(Fake("loaded", "Failed to start: Interactive authentication required.", "start"))
                  .Start("KavraRTSPServer", 5000),
              SvcResult::Refused);
    EXPECT_EQ(CSystemdServiceManager(Fake("loaded", "Failed to connect to bus")).Stop("KavraRTSPServer", 5000),
              SvcResult::Failed);
    EXPECT_EQ(CSystemdServiceManager(m_dir.filePath("no-such-program")).Open("KavraRTSPServer", 5000),
              SvcResult::Failed);
    EXPECT_FALSE(CSystemdServiceManager(m_dir.filePath("no-such-program")).QueryStatus("KavraRTSPServer", 5000));
}

// Where no service manager runs (a container) or systemctl is not there, the restart's message says what
// systemctl said, or why it did not answer, not only "failed".
TEST_F(SystemdForm, SaysWhatSystemctlSaid)
{
    // systemctl's own two lines in a container.
    const QString noManagerPath = m_dir.filePath("no-manager");
    QFile script(noManagerPath);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ncat >&2 <<'EOF'\nSystem has not been booted with systemd as init system (PID 1). Can't "
                 "operate.\nFailed to connect to bus: Host is down\nEOF\nexit 1\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const QString noManager = QStringLiteral(
        "System has not been booted with systemd as init system (PID 1). Can't operate. Failed to connect to bus: "
        "Host is down");
    const struct {
        const char* name;
        std::function<QString()> systemctl;  // made for its row: the fake stand-in is one file
        RestartOutcome::Result result;
        QString says;
    } rows[] = {
        {"no service manager", [&] { return noManagerPath; }, RestartOutcome::NotOpened,
         QStringLiteral("The service KavraRTSPServer cannot be opened (failed: %1); it was not restarted.").arg(noManager)},
        {"a masked unit", [&] { return Fake("masked"); }, RestartOutcome::NotOpened,
         QStringLiteral("cannot be opened (failed: its unit is masked)")},
        {"no systemctl", [&] { return m_dir.filePath("no-such-program"); }, RestartOutcome::NotOpened,
         QStringLiteral("(failed: %1 could not be run (").arg(m_dir.filePath("no-such-program"))},
        {"a start that fails", [&] { return Fake("loaded", "Failed to start KavraRTSPServer.service: Unit is masked.", "start"); },
         RestartOutcome::StartFailed,
         QStringLiteral("could not be started (failed: Failed to start KavraRTSPServer.service: Unit is masked).")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CSystemdServiceManager m(row.systemctl());
        const RestartOutcome out = RestartService(m, "KavraRTSPServer", RestartLimits{10, 10, 300, 200});
        EXPECT_EQ(out.result, row.result);
        EXPECT_TRUE(out.Describe("KavraRTSPServer").contains(row.says)) << out.Describe("KavraRTSPServer").toStdString();
    }
}

// A systemctl that hangs is given up at the call's own limit or at the one it was given, the lower.
TEST_F(SystemdForm, HangingCallIsBounded)
{
    const QString path = m_dir.filePath("hang");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexec sleep 30\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    for (const auto& [own, given] : {std::pair{300, 20000}, std::pair{20000, 300}}) {
        CSystemdServiceManager m(path, own);
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(m.QueryStatus("KavraRTSPServer", given));
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_TRUE(m.LastFailure().contains("did not answer in time")) << m.LastFailure().toStdString();
    }
}

// The systemctl named by VISTREL_SYSTEMCTL answers each call slowly and the service never stops: the
// whole restart keeps the bound it was given and ends with the start request.
TEST_F(SystemdForm, SlowSystemctlRestartKeepsItsBound)
{
    const QString path = m_dir.filePath("slow");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho \"$@\" >> '" + m_log.toUtf8() + "'\nsleep 0.2\n");
    f.write("case \"$*\" in *LoadState*) echo loaded ;; *show*) echo deactivating ;; esac\nexit 0\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    qputenv("VISTREL_SYSTEMCTL", path.toUtf8());
    CSystemdServiceManager m;
    qunsetenv("VISTREL_SYSTEMCTL");
    EXPECT_EQ(m.Program(), path);
    QElapsedTimer t;
    t.start();
    const RestartOutcome out = RestartService(m, "KavraRTSPServer", RestartLimits{100, 1000, 1500, 700});
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_TRUE(out.stopTimedOut);
    EXPECT_EQ(out.result, RestartOutcome::Started);
    ASSERT_FALSE(Calls().isEmpty());
    EXPECT_EQ(Calls().back(), "--no-ask-password --no-block start KavraRTSPServer.service");
}

}  // namespace
