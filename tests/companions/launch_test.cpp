// Companion-program command lines, their slots and named events, against the companion stand-in; the
// system tools through an elevation double; the elevation layer itself against the stand-in.
#include "StandinLog.h"
#include "vistrel/app/CNamedEvent.h"
#include "vistrel/app/Companions.h"
#include "vistrel/app/GroupWatcher.h"
#include "vistrel/app/IElevation.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString kStandin = QStringLiteral(TEST_BIN_DIR "/companion-standin");

struct FakeSettings : IToolSettings {
  QHash<QString, QString> hkcu;
  QHash<QString, QString> hklm;
  bool hklmWritable = true;
  int hkcuWrites = 0;
  QString ReadHkcu(const QString& name, const QString& def) override { return hkcu.value(name, def); }
  int WriteHkcu(const QString& name, const QString& text) override {
    ++hkcuWrites;
    hkcu[name] = text;
    return 0;
  }
  int WriteHklm(const QString& name, const QString& text) override {
    if (!hklmWritable) return 5;
    if (text.isEmpty())
      hklm.remove(name);
    else
      hklm[name] = text;
    return 0;
  }
};

struct FakeLocator : IFileLocator {
  QStringList asked;
  QString answer;  // empty: Cancel
  bool Locate(QString* path) override {
    asked << *path;
    if (answer.isEmpty()) return false;
    *path = answer;
    return true;
  }
};

struct ExecCall {
  QString program;
  QStringList args;
  bool runAs;
  QString workDir;
};

struct FakeElevation : IElevation {
  std::vector<ExecCall> calls;
  int result = 0;
  int Execute(const QString& program, const QStringList& args, bool runAs, const QString& workDir) override {
    calls.push_back({program, args, runAs, workDir});
    return result;
  }
};

class CompanionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path() + "/root";
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/events"));
    qputenv("VISTREL_EVENT_DIR", QFile::encodeName(tmp.path() + "/events"));
    log = tmp.path() + "/standin.log";
    qputenv("STANDIN_LOG", QFile::encodeName(log));
    for (const char* name : {"QV Status.exe", "QV Plot.exe", "QVS Trace.exe", "QVS Trace HD.exe"})
      ASSERT_TRUE(QFile::link(kStandin, root + "/" + name));
    owner = std::make_unique<CCompanionLauncher>(CProcessLauncher::Instance(), elevation, settings, locator,
        CompanionContext{root, "/opt/vistrel", "Software\\Orvane\\Quorvel"});
    launcher = owner.get();
    launcher->m_trace = [this](const QString& l) { traces << l; };
  }
  void TearDown() override {
    for (const QString& l : ReadLog(log))
      if (l.startsWith("start\t")) ::kill(l.section('\t', 1, 1).toInt(), SIGTERM);
    for (const QString& l : ReadLog(log))
      if (l.startsWith("start\t")) CProcessLauncher::Instance().WaitForEnd({l.section('\t', 1, 1).toLongLong()}, 5000);
    qunsetenv("STANDIN_LOG");
  }
  // Starts the tool and waits until its stand-in listens on its event; returns the start line.
  QString LaunchAndWait(CompanionTool tool, int page, std::uint32_t ip = 0x7F000001, int family = 255) {
    const int before = CountLines(log, "ready\t");
    launcher->LaunchTool(tool, page, ip, family);
    const std::int64_t pid = launcher->Record(page, CompanionRow(tool).slot).pid;
    if (pid == 0 || CountLines(log, "ready\t") < before) return {};
    WaitForLine(log, QStringLiteral("ready\t%1").arg(pid));
    return WaitForLine(log, QStringLiteral("start\t%1\t").arg(pid));
  }

  QTemporaryDir tmp;
  QString root, log;
  QStringList traces;
  FakeSettings settings;
  FakeLocator locator;
  FakeElevation elevation;
  std::unique_ptr<CCompanionLauncher> owner;
  CCompanionLauncher* launcher = nullptr;
};

}  // namespace

TEST(CompanionArgsTest, CommandLinesByToolAndFamily) {
  struct Case {
    CompanionTool tool;
    int family;
    QStringList tail;  // after /IP-
  } cases[] = {
      {CompanionTool::Status, 2, {}},          {CompanionTool::Plot, 2, {"/Velmor"}},
      {CompanionTool::Plot, 0, {"/Ostrel"}},   {CompanionTool::Plot, 8, {"/Dorvin"}},
      {CompanionTool::Plot, 7, {}},            {CompanionTool::Plot, 255, {}},
      {CompanionTool::Audio, 2, {"/Velmor"}},  {CompanionTool::Audio, 8, {}},
      {CompanionTool::TraceHD, 2, {}},
  };
  for (const Case& c : cases) {
    QStringList want{CompanionRow(c.tool).programFile, "/QV=3", "/IP-10.0.0.7"};
    want << c.tail;
    EXPECT_EQ(CompanionArgs(c.tool, 3, 0x0A000007, c.family), want) << CompanionRow(c.tool).programFile;
  }
  EXPECT_EQ(PasswordMaintenanceArgs(1024), QStringList{"/QV"});
  EXPECT_EQ(PasswordMaintenanceArgs(1042), (QStringList{"/QV", "/LG:1042"}));
  EXPECT_EQ(RegistryWriterArgs("Software\\Orvane\\Quorvel", 1033),
            (QStringList{"Software\\Orvane\\Quorvel", "LanguageId", "DWORD", "1033"}));
  CompanionTool t;
  ASSERT_TRUE(CompanionFromCommand(32781, &t));
  EXPECT_EQ(t, CompanionTool::Trace);
  EXPECT_FALSE(CompanionFromCommand(32788, &t));
}

TEST_F(CompanionTest, StartsOncePerServiceAndRaisesTheRunningCopy) {
  const QString first = LaunchAndWait(CompanionTool::Status, 2, 0x0A000007);
  ASSERT_FALSE(first.isEmpty());
  const std::int64_t pid = launcher->Record(2, 0).pid;
  EXPECT_EQ(first.section('\t', 2), "QV Status.exe\t/QV=3\t/IP-10.0.0.7");

  launcher->LaunchTool(CompanionTool::Status, 2, 0x0A000007, 255);
  EXPECT_FALSE(WaitForLine(log, QStringLiteral("raised\t%1").arg(pid)).isEmpty());
  EXPECT_EQ(CountLines(log, "start\t"), 1);
  EXPECT_EQ(launcher->Record(2, 0).pid, pid);

  // Another service gets a copy of its own.
  ASSERT_FALSE(LaunchAndWait(CompanionTool::Status, 3).isEmpty());
  EXPECT_EQ(CountLines(log, "start\t"), 2);

  // Once the program has ended, the next choice starts it again.
  ::kill(static_cast<pid_t>(pid), SIGTERM);
  ASSERT_TRUE(CProcessLauncher::Instance().WaitForEnd({pid}, 5000));
  ASSERT_FALSE(LaunchAndWait(CompanionTool::Status, 2).isEmpty());
  EXPECT_NE(launcher->Record(2, 0).pid, pid);
  EXPECT_EQ(CountLines(log, "start\t"), 3);
  EXPECT_EQ(settings.hkcuWrites, 0) << "found programs are not stored";
}

TEST_F(CompanionTest, TraceAndTraceHdShareTheirSlot) {
  ASSERT_FALSE(LaunchAndWait(CompanionTool::Trace, 0).isEmpty());
  const std::int64_t tracePid = launcher->Record(0, 5).pid;
  launcher->LaunchTool(CompanionTool::TraceHD, 0, 0x7F000001, 255);
  EXPECT_FALSE(WaitForLine(log, QStringLiteral("raised\t%1").arg(tracePid)).isEmpty());
  EXPECT_EQ(CountLines(log, "start\t"), 1);

  const QString hd = LaunchAndWait(CompanionTool::TraceHD, 1);
  EXPECT_TRUE(hd.contains("\tQVS Trace HD.exe\t/QV=2\t/IP-127.0.0.1")) << hd.toStdString();
}

TEST_F(CompanionTest, PlotOnVelmorGetsItsFamilySwitch) {
  const QString line = LaunchAndWait(CompanionTool::Plot, 0, 0xC0A80105, 2);
  EXPECT_TRUE(line.endsWith("\tQV Plot.exe\t/QV=1\t/IP-192.168.1.5\t/Velmor")) << line.toStdString();
}

TEST_F(CompanionTest, MissingProgramIsLocatedAndKept) {
  // Cancel: nothing started, nothing stored.
  launcher->LaunchTool(CompanionTool::EventLog, 0, 0x7F000001, 255);
  ASSERT_EQ(locator.asked, QStringList{root + "/QV Event Log.exe"});
  EXPECT_TRUE(launcher->Record(0, 1).IsEmpty());
  EXPECT_FALSE(settings.hkcu.contains("Path_EventLogTool"));

  // A stored path that no longer exists is offered; OK stores the new one and starts it.
  settings.hkcu["Path_EventLogTool"] = "/gone/QV Event Log.exe";
  const QString located = tmp.path() + "/elsewhere/QV Event Log.exe";
  ASSERT_TRUE(QDir().mkpath(tmp.path() + "/elsewhere"));
  ASSERT_TRUE(QFile::link(kStandin, located));
  locator.answer = located;
  ASSERT_FALSE(LaunchAndWait(CompanionTool::EventLog, 0).isEmpty());
  EXPECT_EQ(locator.asked.last(), "/gone/QV Event Log.exe");
  EXPECT_EQ(settings.hkcu["Path_EventLogTool"], located);
}

// Another user's file is never started as this user: a planted file in the root folder is refused, saying
// whose it is and where an administrator installs it.
TEST_F(CompanionTest, APlantedCompanionIsRefusedSayingWhereItBelongs) {
  if (::geteuid() != 0) GTEST_SKIP() << "owners are set only as root";
  QStringList refused;
  launcher->m_refused = [&](const QString& text) { refused << text; };
  launcher->m_user = 64301;
  const QString planted = root + "/QV Event Log.exe";
  ASSERT_TRUE(QFile::copy(kStandin, planted));
  ASSERT_EQ(::chown(QFile::encodeName(planted).constData(), 64302, 0), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 03775), 0);
  launcher->LaunchTool(CompanionTool::EventLog, 0, 0x7F000001, 255);
  EXPECT_TRUE(launcher->Record(0, 1).IsEmpty());
  ASSERT_EQ(refused.size(), 1);
  EXPECT_TRUE(refused[0].startsWith(planted + " is not started, because " + planted + " belongs to 64302:root with "
                                    "the rights 0755.")) << refused[0].toStdString();
  EXPECT_TRUE(refused[0].endsWith("installs the companion programs in /opt/vistrel/companions, a folder that only "
                                  "root can write.")) << refused[0].toStdString();
  EXPECT_EQ(traces, refused);
  EXPECT_TRUE(locator.asked.isEmpty());
  EXPECT_EQ(settings.hkcuWrites, 0);

  // A located file another user can change is not kept either.
  settings.hkcu["Path_EventLogTool"] = "/gone/QV Event Log.exe";
  locator.answer = planted;
  launcher->LaunchTool(CompanionTool::EventLog, 0, 0x7F000001, 255);
  EXPECT_EQ(refused.size(), 2);
  EXPECT_EQ(settings.hkcu["Path_EventLogTool"], "/gone/QV Event Log.exe");
  EXPECT_EQ(CountLines(log, "start\t"), 0);
}

TEST_F(CompanionTest, NoCurrentPageStartsNothing) {
  launcher->LaunchTool(CompanionTool::Status, -1, 0x7F000001, 255);
  EXPECT_TRUE(locator.asked.isEmpty());
  EXPECT_EQ(CountLines(log, "start\t"), 0);
}

TEST_F(CompanionTest, SystemToolsElevateOnlyWithoutAdminRights) {
  launcher->OnPasswordMaintenance(1042);
  settings.hklmWritable = false;
  launcher->OnPasswordMaintenance(1024);
  launcher->StartRegistryWriter(1042);
  ASSERT_EQ(elevation.calls.size(), 3u);
  EXPECT_EQ(elevation.calls[0].program, "/opt/vistrel/Tarnquill.exe");
  EXPECT_EQ(elevation.calls[0].args, (QStringList{"/QV", "/LG:1042"}));
  EXPECT_FALSE(elevation.calls[0].runAs) << "the access test succeeded";
  EXPECT_EQ(elevation.calls[0].workDir, "/opt/vistrel");
  EXPECT_FALSE(settings.hklm.contains("Access Test")) << "the test value is deleted again";
  EXPECT_TRUE(elevation.calls[1].runAs);
  EXPECT_EQ(elevation.calls[1].args, QStringList{"/QV"});
  EXPECT_EQ(elevation.calls[2].program, "/opt/vistrel/Velkrand.exe");
  EXPECT_TRUE(elevation.calls[2].runAs) << "the registry writer is always elevated";

  elevation.result = 2;
  launcher->OnPasswordMaintenance(1024);
  EXPECT_EQ(traces, QStringList{"Error 2 starting /opt/vistrel/Tarnquill.exe"});
}

namespace {

// A fake console program in the test's folder, made the one "Services..." runs.
QString WriteConsole(const QString& path, const QByteArray& script) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(script) != script.size()) return {};
  f.close();
  if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) return {};
  return path;
}

// Runs the event loop until done() holds, at most ms.
bool PumpLaunchUntil(const std::function<bool()>& done, int ms = 10000) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

QByteArray ReadFileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The process runs (a zombie that nobody waits for has ended).
bool ProcessAlive(int pid) {
  const QByteArray stat = ReadFileBytes(QStringLiteral("/proc/%1/stat").arg(pid));
  const int name = stat.lastIndexOf(')');
  return pid > 1 && name > 0 && stat.mid(name + 2, 1) != "Z";
}

}  // namespace

TEST_F(CompanionTest, ServicesShowsTheListInTheTerminalElseInAWindow) {
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  // A fake console that says what it was given.
  const QString console =
      WriteConsole(root + "/systemctl", "#!/bin/sh\necho \"UNIT LOAD ACTIVE SUB\"\necho \"args: $*\"\necho oops >&2\n");
  ASSERT_FALSE(console.isEmpty());
  settings.hkcu["MMC"] = console;
  QStringList shown;
  launcher->m_showText = [&shown](const QString& text) { shown << text; };

  // Without a terminal the output, error lines too, goes to Vistrel's window; nothing is elevated.
  launcher->m_findTerminal = [] { return QString(); };
  launcher->OnServices();
  ASSERT_TRUE(PumpLaunchUntil([&] { return !shown.isEmpty(); }));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0], "UNIT LOAD ACTIVE SUB\nargs: list-units --type=service\noops\n");
  EXPECT_TRUE(elevation.calls.empty());
  EXPECT_TRUE(traces.isEmpty());

  // With one the terminal runs the console itself, as the user.
  launcher->m_findTerminal = [] { return QStringLiteral("/usr/bin/x-terminal-emulator"); };
  launcher->OnServices();
  ASSERT_EQ(elevation.calls.size(), 1u);
  EXPECT_EQ(elevation.calls[0].program, "/usr/bin/x-terminal-emulator");
  EXPECT_EQ(elevation.calls[0].args, (QStringList{"-e", console, "list-units", "--type=service"}));
  EXPECT_FALSE(elevation.calls[0].runAs);
  EXPECT_EQ(shown.size(), 1);

  // A terminal that fails is traced and the window shows the list instead.
  elevation.result = 2;
  launcher->OnServices();
  EXPECT_EQ(traces, QStringList{"Error 2 starting /usr/bin/x-terminal-emulator"});
  EXPECT_TRUE(PumpLaunchUntil([&] { return shown.size() == 2; }));

  // A console file that may not be run is traced as the other programs are, and the window says so.
  traces.clear();
  launcher->m_findTerminal = [] { return QString(); };
  ASSERT_TRUE(QFile::setPermissions(console, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                 QFile::ReadOther));
  launcher->OnServices();
  EXPECT_TRUE(PumpLaunchUntil([&] { return !traces.isEmpty(); }));
  EXPECT_EQ(traces, QStringList{QStringLiteral("Error 13 starting %1/systemctl").arg(root)});
  ASSERT_TRUE(PumpLaunchUntil([&] { return shown.size() == 3; }));
  EXPECT_EQ(shown[2], "(The services console could not be started.)\n");

  // A console path that does not exist is located first; Cancel ends the command.
  settings.hkcu["MMC"] = "/gone/console";
  launcher->OnServices();
  EXPECT_EQ(locator.asked, QStringList{"/gone/console"});
  EXPECT_EQ(shown.size(), 3);
  EXPECT_EQ(traces.size(), 1);
}

TEST_F(CompanionTest, ServicesListingComesWithoutStoppingTheProgramAndSaysWhenItWasCutOff) {
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  QStringList shown, coming;
  launcher->m_showText = [&shown](const QString& text) { shown << text; };
  launcher->m_showComing = [&coming](const QString& text) { coming << text; };
  launcher->m_findTerminal = [] { return QString(); };

  // A slow console: the command returns at once and the event loop runs on until the listing is there;
  // the window says at once that the list is coming.
  settings.hkcu["MMC"] = WriteConsole(root + "/slow-console", "#!/bin/sh\nsleep 1\necho a.service loaded\n");
  ASSERT_FALSE(settings.hkcu["MMC"].isEmpty());
  launcher->OnServices();
  EXPECT_TRUE(shown.isEmpty()) << "the console is not waited for";
  EXPECT_EQ(coming, QStringList{"(The list of the services is coming; it takes at most 10 s.)\n"});
  QStringList seenByTimer{"not fired"};
  QTimer::singleShot(50, [&] { seenByTimer = shown; });
  ASSERT_TRUE(PumpLaunchUntil([&] { return !shown.isEmpty(); }));
  EXPECT_TRUE(seenByTimer.isEmpty()) << "a timer fired while the console ran";
  EXPECT_EQ(shown, QStringList{"a.service loaded\n"}) << "a complete listing says nothing more";

  // A console that outlasts the limit is ended, and the window says that its listing is not whole.
  launcher->m_servicesCaptureMs = 500;
  for (const char* tail : {"\n", ""}) {
    shown.clear();
    settings.hkcu["MMC"] = WriteConsole(root + "/hung-console",
                                        QByteArray("#!/bin/sh\nprintf 'a.service loaded") + tail + "'\nexec sleep 30\n");
    launcher->OnServices();
    ASSERT_TRUE(PumpLaunchUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringList{"a.service loaded\n(The listing was cut off after 0.5 s.)\n"});
  }
  EXPECT_TRUE(traces.isEmpty());

  // What the console started goes with it at the cut-off, not on under another parent.
  const QString pids = root + "/console-pids";
  settings.hkcu["MMC"] = WriteConsole(root + "/waiting-console",
                                      "#!/bin/sh\nsleep 60 &\necho $$ $! > '" + QFile::encodeName(pids) + "'\nwait\n");
  shown.clear();
  launcher->OnServices();
  ASSERT_TRUE(PumpLaunchUntil([&] { return !shown.isEmpty(); }));
  const QStringList ids = QString::fromLatin1(ReadFileBytes(pids)).simplified().split(' ');
  ASSERT_EQ(ids.size(), 2) << "the console ran";
  EXPECT_TRUE(PumpLaunchUntil([&] { return !ProcessAlive(ids[0].toInt()) && !ProcessAlive(ids[1].toInt()); }))
      << "the console's sleep " << ids[1].toStdString() << " outlived the cut-off";
  if (ProcessAlive(ids[1].toInt())) ::kill(ids[1].toInt(), SIGKILL);

  // A launcher that goes while its console runs ends the console and reports nothing.
  const QString hungPid = root + "/hung-pid";
  settings.hkcu["MMC"] = WriteConsole(root + "/hung-console", "#!/bin/sh\necho $$ > '" + QFile::encodeName(hungPid) +
                                                                  "'\necho a.service loaded\nexec sleep 30\n");
  shown.clear();
  launcher->m_servicesCaptureMs = 20000;
  launcher->OnServices();
  ASSERT_TRUE(PumpLaunchUntil([&] { return ReadFileBytes(hungPid).endsWith('\n'); }, 5000)) << "the console ran";
  const int hung = ReadFileBytes(hungPid).trimmed().toInt();
  QElapsedTimer took;
  took.start();
  owner.reset();
  EXPECT_LT(took.elapsed(), 5000);
  EXPECT_TRUE(PumpLaunchUntil([&] { return !ProcessAlive(hung); }, 3000))
      << "the console " << hung << " outlived its launcher";
  if (ProcessAlive(hung)) ::kill(hung, SIGKILL);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_TRUE(shown.isEmpty());
}

namespace {

const QString kConsoleHost = QStringLiteral(TEST_BIN_DIR "/console-host");

// Waits at most ms for done(), without an event loop.
bool WaitUntil(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) QThread::msleep(10);
  return done();
}

// The processes of the process table whose state, parent and group match.
QStringList Processes(const std::function<bool(const QByteArray& state, int ppid, int pgrp)>& match) {
  QStringList found;
  for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QByteArray stat = ReadFileBytes(QStringLiteral("/proc/%1/stat").arg(name));
    const int end = stat.lastIndexOf(')');
    if (end < 0) continue;
    const QList<QByteArray> fields = stat.mid(end + 2).split(' ');  // state, ppid, pgrp, ...
    if (fields.size() > 2 && match(fields[0], fields[1].toInt(), fields[2].toInt())) found << name;
  }
  return found;
}

// The live processes of process group pgid.
QStringList GroupMembers(int pgid) {
  return Processes([pgid](const QByteArray& state, int, int pgrp) { return state != "Z" && pgrp == pgid; });
}

// Each process as "pid (name)", so that a failure shows what was left.
std::string Named(const QStringList& pids) {
  QStringList named;
  for (const QString& pid : pids)
    named << pid + " (" + QString::fromLatin1(ReadFileBytes("/proc/" + pid + "/comm").trimmed()) + ")";
  return named.join(' ').toStdString();
}

// Only a group that is not ours; a test never signals its own.
void KillGroup(int pgid) {
  if (pgid > 1 && pgid != ::getpgrp()) ::kill(-pgid, SIGKILL);
}

// The host in a process group of its own, as a shell starts a program, with the three quit signals
// unblocked and at their defaults whatever the test runner set. Whatever a test leaves, the host's
// group and the console's go with it.
class ConsoleHostRun {
 public:
  ConsoleHostRun(const QString& console, const QString& shown) {
    const QByteArray host = QFile::encodeName(kConsoleHost), a1 = QFile::encodeName(console),
                     a2 = QFile::encodeName(shown);
    char* argv[] = {const_cast<char*>(host.constData()), const_cast<char*>(a1.constData()),
                    const_cast<char*>(a2.constData()), nullptr};
    posix_spawnattr_t attr;
    ::posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&defaults, sig);
    ::posix_spawnattr_setsigmask(&attr, &none);
    ::posix_spawnattr_setsigdefault(&attr, &defaults);
    ::posix_spawnattr_setpgroup(&attr, 0);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (::posix_spawn(&m_pid, host.constData(), nullptr, &attr, argv, environ) != 0) m_pid = 0;
    ::posix_spawnattr_destroy(&attr);
  }
  ~ConsoleHostRun() {
    if (Running()) KillGroup(m_pid);
    WaitForExit(5000);
    KillGroup(m_consoleGroup);
  }
  pid_t Pid() const { return m_pid; }
  void SetConsoleGroup(int pgid) { m_consoleGroup = pgid; }
  bool Running() {
    if (m_pid <= 0 || m_ended) return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
    m_ended = true;
    m_status = status;
    return false;
  }
  // True when the host ended within ms; *status is its wait status.
  bool WaitForExit(int ms, int* status = nullptr) {
    const bool ended = WaitUntil([this] { return !Running(); }, ms);
    if (status) *status = m_status;
    return ended && m_ended;
  }

 private:
  pid_t m_pid = 0;
  bool m_ended = false;
  int m_status = 0;
  int m_consoleGroup = 0;
};

}  // namespace

// However the program ends, nothing of the console it collects from is left within 2 s: the quit signals
// close it and it ends the console's group first, SIGKILL of the program takes the console's whole group
// along, even in the console's first moments, and a console that ends by itself takes its background
// child along while the program runs on.
TEST(ServicesConsoleEnd, NothingOfTheConsoleOutlivesTheProgramOrItsOwnEnd) {
  struct Row {
    const char* name;
    int signal;      // 0: none, the console ends by itself
    bool toGroup;    // to the program's process group, else to the program alone
    bool byConsole;  // sent by the console's script, else by the test once the console ran
    const char* script;
  } rows[] = {
      {"SIGHUP to the program's group", SIGHUP, true, false, "sleep 60 &\necho $$ $! > \"$PIDS\"\nwait\n"},
      {"SIGTERM to the program's group", SIGTERM, true, false, "sleep 60 &\necho $$ $! > \"$PIDS\"\nwait\n"},
      {"SIGINT to the program's group", SIGINT, true, false, "sleep 60 &\necho $$ $! > \"$PIDS\"\nwait\n"},
      // Nothing runs in the program any more: the watcher in the console's group ends it.
      {"SIGKILL of the program", SIGKILL, false, false, "sleep 60 &\necho $$ $! > \"$PIDS\"\nwait\n"},
      // Before the program is back from starting the console.
      {"SIGKILL of the program at the console's start", SIGKILL, false, true,
       "sleep 60 &\necho $$ $! > \"$PIDS\"\nkill -KILL $PPID\nwait\n"},
      {"the console ends by itself", 0, false, false,
       "sleep 60 &\necho $$ $! > \"$PIDS\"\necho a.service loaded\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString pids = tmp.path() + "/pids", shown = tmp.path() + "/shown";
    const QString console = WriteConsole(tmp.path() + "/console", "#!/bin/sh\nPIDS='" + QFile::encodeName(pids) +
                                                                       "'\n" + row.script);
    ASSERT_FALSE(console.isEmpty());
    ConsoleHostRun host(console, shown);
    ASSERT_GT(host.Pid(), 1) << "the host started";
    ASSERT_NE(host.Pid(), ::getpgrp());
    const int wanted = QByteArray(row.script).contains('&') ? 2 : 1;
    QStringList ids;
    ASSERT_TRUE(WaitUntil([&] {
      ids = QString::fromLatin1(ReadFileBytes(pids)).split(' ', Qt::SkipEmptyParts);
      return ReadFileBytes(pids).endsWith('\n') && ids.size() == wanted;
    }, 5000)) << "the console ran";
    const int group = ids[0].trimmed().toInt();
    host.SetConsoleGroup(group);
    ASSERT_NE(group, host.Pid()) << "the console leads a group of its own";

    if (row.signal == 0) {
      ASSERT_TRUE(WaitUntil([&] { return !ReadFileBytes(shown).isEmpty(); }, 5000));
      EXPECT_EQ(ReadFileBytes(shown), "a.service loaded\n");
    } else {
      if (!row.byConsole) ::kill(row.toGroup ? -host.Pid() : host.Pid(), row.signal);
      int status = 0;
      ASSERT_TRUE(host.WaitForExit(5000, &status)) << "the program ended";
      const bool handled = row.signal != SIGKILL;
      EXPECT_EQ(WIFEXITED(status) && WEXITSTATUS(status) == 0, handled) << "wait status " << status;
      EXPECT_EQ(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, !handled) << "wait status " << status;
    }
    EXPECT_TRUE(WaitUntil([&] {
      bool left = !GroupMembers(group).isEmpty();
      for (const QString& id : ids) left = left || ProcessAlive(id.trimmed().toInt());
      return !left;
    }, 2000)) << "left of the console: " << Named(GroupMembers(group));
    if (row.signal == 0) {
      EXPECT_TRUE(host.Running()) << "the console ended by itself, the program runs on";
    }
  }
}

// The watcher alone. Told its group by a process that leads one, it joins that group and ends it when
// its owner's end of the pipe closes. When its second fork fails, Start says so and leaves nothing: no
// process, no zombie, no open file.
TEST(GroupWatcherTest, JoinsTheGroupItIsToldAndAFailedForkLeavesNothing) {
  const auto children = [] {
    return Processes([self = ::getpid()](const QByteArray&, int ppid, int) { return ppid == self; });
  };
  const auto openFiles = [] { return QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::System).size(); };
  {
    auto watcher = std::make_unique<CGroupWatcher>();
    ASSERT_TRUE(watcher->Start());
    const pid_t leader = ::fork();
    if (leader == 0) {
      if (::setpgid(0, 0) != 0) ::_exit(127);
      watcher->TellGroup();
      ::execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_GT(leader, 0);
    EXPECT_TRUE(WaitUntil([&] { return GroupMembers(leader).size() == 2; }, 5000))
        << "in the group: " << Named(GroupMembers(leader));
    watcher.reset();
    EXPECT_TRUE(WaitUntil([&] { return GroupMembers(leader).isEmpty(); }, 5000))
        << "left of the group: " << Named(GroupMembers(leader));
    KillGroup(leader);
    ::waitpid(leader, nullptr, 0);
  }

  const QStringList childrenBefore = children();
  const int filesBefore = openFiles();
  SetWatcherForkSeam([]() -> pid_t {
    errno = EAGAIN;
    return -1;
  });
  {
    CGroupWatcher watcher;
    EXPECT_FALSE(watcher.Start()) << "the second fork failed";
    EXPECT_EQ(openFiles(), filesBefore);
  }
  SetWatcherForkSeam(nullptr);
  EXPECT_EQ(children(), childrenBefore) << "the first child was waited for";
}

TEST_F(CompanionTest, ElevationRunsDirectlyAsRootElseThroughPkexec) {
  // The stand-in plays pkexec as well, so its log shows what pkexec was given.
  CElevation elev(CProcessLauncher::Instance(), kStandin);
  const QString program = root + "/QV Status.exe";
  elev.m_isRoot = [] { return true; };
  ASSERT_EQ(elev.Execute(program, {"/QV"}, true, root), 0);
  EXPECT_TRUE(WaitForLine(log, "start\t").endsWith("\tQV Status.exe\t/QV"));
  EXPECT_EQ(WaitForLine(log, "cwd\t").section('\t', 2), QDir(root).canonicalPath()) << "started in its folder";
  ::kill(WaitForLine(log, "start\t").section('\t', 1, 1).toInt(), SIGTERM);

  QFile::remove(log);
  elev.m_isRoot = [] { return false; };
  ASSERT_EQ(elev.Execute(program, {"/QV", "/LG:1042"}, true), 0);
  EXPECT_TRUE(WaitForLine(log, "start\t").endsWith("\t" + kStandin + "\t" + program + "\t/QV\t/LG:1042"))
      << WaitForLine(log, "start\t").toStdString();
  ::kill(WaitForLine(log, "start\t").section('\t', 1, 1).toInt(), SIGTERM);

  EXPECT_EQ(elev.Execute(root + "/missing.exe", {}, true), ENOENT);
  EXPECT_EQ(elev.Execute(root + "/missing.exe", {}, false), ENOENT);
}

TEST_F(CompanionTest, RefusedElevationIsReported) {
  CElevation elev(CProcessLauncher::Instance(), kStandin);
  elev.m_isRoot = [] { return false; };
  std::atomic<int> refused{0};
  elev.SetFailureHandler([&](int code, const QString&) { refused = code; });
  qputenv("STANDIN_EXIT", "126");
  ASSERT_EQ(elev.Execute(root + "/QV Status.exe", {}, true), 0);
  qunsetenv("STANDIN_EXIT");
  QDeadlineTimer deadline(10000);
  while (refused == 0 && !deadline.hasExpired()) QThread::msleep(5);
  EXPECT_EQ(refused, 126);
}

TEST_F(CompanionTest, NamedEventReachesOnlyItsListener) {
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  EXPECT_FALSE(NamedEvent::Set("QVPlot4242")) << "nobody listens";
  EXPECT_TRUE(NamedEvent::PathOf("../x").isEmpty());
  CNamedEventListener listener;
  ASSERT_TRUE(listener.Create("QVPlot4242"));
  int raised = 0;
  QObject::connect(&listener, &CNamedEventListener::Raised, [&] { ++raised; });
  EXPECT_TRUE(NamedEvent::Set("QVPlot4242"));
  EXPECT_TRUE(NamedEvent::Set("QVPlot4242"));
  EXPECT_FALSE(NamedEvent::Set("QVPlot4243"));
  QDeadlineTimer deadline(5000);
  while (raised < 2 && !deadline.hasExpired()) app.processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(raised, 2);
}
