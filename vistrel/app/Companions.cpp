#include "vistrel/app/Companions.h"

#include "vistrel/app/CNamedEvent.h"
#include "vistrel/app/GroupWatcher.h"
#include "vistrel/app/IElevation.h"
#include "vistrel/app/TrustedProgram.h"

#include "vistrel/common/core/RegHelpers.h"
#include "vistrel/common/core/Trace.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <memory>

#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const CompanionToolRow kRows[] = {
    {32773, "QV Status.exe", "Path_StatusTool", "QVStatus", 0},
    {32782, "QV Event Log.exe", "Path_EventLogTool", "QVEventLog", 1},
    // The viewer answers to the event log program's event name, with its own process id.
    {32803, "QV EvAD Viewer.exe", "Path_EvadViewerTool", "QVEventLog", 2},
    {32774, "QV Plot.exe", "Path_PlotTool", "QVPlot", 3},
    {32786, "QVS Audio.exe", "Path_AudioTool", "QVSAudio", 4},
    {32781, "QVS Trace.exe", "Path_TraceTool", "QVSTrace", 5},
    {32787, "QVS Trace HD.exe", "Path_TraceHDTool", "QVSTrace", 5},
};

constexpr int kFamilyOstrel = 0;
constexpr int kFamilyVelmor = 2;
constexpr int kFamilyDorvin = 8;

QString DottedIp(std::uint32_t ip) {
  return QStringLiteral("%1.%2.%3.%4")
      .arg((ip >> 24) & 0xFF)
      .arg((ip >> 16) & 0xFF)
      .arg((ip >> 8) & 0xFF)
      .arg(ip & 0xFF);
}

QString FolderOf(const QString& path) {
  const int cut = path.lastIndexOf(QLatin1Char('/'));
  return cut < 0 ? QString() : path.left(cut);
}

}  // namespace

const CompanionToolRow& CompanionRow(CompanionTool tool) { return kRows[static_cast<int>(tool)]; }

bool CompanionFromCommand(int command, CompanionTool* tool) {
  for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i) {
    if (kRows[i].command == command) {
      *tool = static_cast<CompanionTool>(i);
      return true;
    }
  }
  return false;
}

QStringList CompanionArgs(CompanionTool tool, int serviceNo, std::uint32_t targetIp, int family) {
  QStringList argv{QString::fromLatin1(CompanionRow(tool).programFile), QStringLiteral("/QV=%1").arg(serviceNo),
                   QStringLiteral("/IP-") + DottedIp(targetIp)};
  if (tool == CompanionTool::Plot) {
    if (family == kFamilyOstrel) argv << QStringLiteral("/Ostrel");
    if (family == kFamilyVelmor) argv << QStringLiteral("/Velmor");
    if (family == kFamilyDorvin) argv << QStringLiteral("/Dorvin");
  } else if (tool == CompanionTool::Audio && family == kFamilyVelmor) {
    argv << QStringLiteral("/Velmor");
  }
  return argv;
}

QStringList PasswordMaintenanceArgs(unsigned languageId) {
  if (languageId == 1024) return {QStringLiteral("/QV")};
  return {QStringLiteral("/QV"), QStringLiteral("/LG:%1").arg(languageId)};
}

QStringList RegistryWriterArgs(const QString& regKeyPath, unsigned languageId) {
  return {regKeyPath, QStringLiteral("LanguageId"), QStringLiteral("DWORD"), QString::number(languageId)};
}

QStringList ServicesConsoleArgs() {
  return {QStringLiteral("list-units"), QStringLiteral("--type=service")};
}

QString CRegToolSettings::ReadHkcu(const QString& name, const QString& defaultText) {
  return ReadHkcuValue(name, defaultText);
}

int CRegToolSettings::WriteHkcu(const QString& name, const QString& text) {
  return static_cast<int>(WriteRegValue(HKEY_CURRENT_USER, name, text));
}

int CRegToolSettings::WriteHklm(const QString& name, const QString& text) {
  return static_cast<int>(WriteRegValue(HKEY_LOCAL_MACHINE, name, text));
}

bool ProgramFileExists(const QString& path) {
  const QFileInfo info(path);
  return !path.isEmpty() && info.exists() && !info.isDir();
}

QString CompanionFolder(const QString& moduleDir) { return moduleDir + QStringLiteral("/companions"); }

QString UntrustedCompanionText(const QString& path, const QString& refuser, const QString& why, const QString& user,
                               const QString& companionFolder) {
  return QStringLiteral("%1 is not started, because %2 %3. A companion program is started as %4 only from a file "
                        "that no one but root or %4 can change, in folders likewise. An administrator installs the "
                        "companion programs in %5, a folder that only root can write.")
      .arg(path, refuser, why, user, companionFolder);
}

QString ListingCutOffLine(int timeoutMs) {
  return QStringLiteral("(The listing was cut off after %1 s.)\n").arg(QString::number(timeoutMs / 1000.0));
}

QString ListingComingLine(int timeoutMs) {
  return QStringLiteral("(The list of the services is coming; it takes at most %1 s.)\n")
      .arg(QString::number(timeoutMs / 1000.0));
}

namespace {

// A collecting run that its owner ends: the end it is given is not reported. The program leads a process
// group of its own, so that ending it ends what it started too.
class CCollectingProcess : public QProcess {
 public:
  explicit CCollectingProcess(QObject* owner) : QProcess(owner) {
    // Without its watcher the group still ends with the console, but not when Vistrel is killed.
    if (!m_watcher.Start()) TracePrint("No watcher for the services console's group");
    // The kernel ends the console when the thread that starts it (the user-interface thread) ends, even
    // by SIGKILL; a parent already gone by then ends it here. A console that cannot lead its own group
    // does not run, so that the group ended is always its own; the watcher joins it before the console runs.
    setChildProcessModifier([parent = ::getpid(), watcher = &m_watcher] {
      if (::setpgid(0, 0) != 0 || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
      watcher->TellGroup();
    });
  }
  ~CCollectingProcess() override {
    disconnect();
    if (state() != NotRunning) {
      KillGroup();
      kill();
      waitForFinished(1000);
    }
  }
  // Also set from here, so that the group is there whichever side runs first.
  void JoinOwnGroup() {
    const qint64 pid = processId();
    if (pid <= 1) return;
    ::setpgid(static_cast<pid_t>(pid), static_cast<pid_t>(pid));
    m_group = static_cast<pid_t>(pid);
  }
  // Only the group made for the console: never ours, and once the console was waited for, only while no
  // other process has taken its id (while the group has members, the id stays theirs).
  void KillGroup() {
    if (m_group <= 1 || m_group == ::getpgrp()) return;
    if (state() == NotRunning && (::kill(m_group, 0) == 0 || errno != ESRCH)) return;
    ::kill(-m_group, SIGKILL);
  }

 private:
  pid_t m_group = 0;
  CGroupWatcher m_watcher;
};

int StartError(const QString& program) {
  const QFileInfo info(program);
  return !info.exists() ? ENOENT : !info.isExecutable() || info.isDir() ? EACCES : EIO;
}

}  // namespace

void CollectOutput(QObject* owner, const QString& program, const QStringList& args, int timeoutMs, CollectDone done) {
  auto* proc = new CCollectingProcess(owner);
  proc->setProcessChannelMode(QProcess::MergedChannels);
  proc->setStandardInputFile(QProcess::nullDevice());
  auto* limit = new QTimer(proc);
  limit->setSingleShot(true);
  auto cutOff = std::make_shared<bool>(false);
  // Reported once; the process goes after its report.
  auto finish = [proc, done = std::move(done)](int err, bool cut) {
    proc->disconnect();
    proc->deleteLater();
    const QString output = err ? QString() : QString::fromLocal8Bit(proc->readAll());
    if (done) done(err, output, cut);
  };
  // A console that hangs is ended; what it wrote so far is still shown.
  QObject::connect(limit, &QTimer::timeout, proc, [proc, cutOff] {
    *cutOff = true;
    proc->KillGroup();
    proc->kill();
  });
  // What a console that ended left running in its group goes with it.
  QObject::connect(proc, &QProcess::finished, proc, [proc, finish, cutOff] {
    proc->KillGroup();
    finish(0, *cutOff);
  });
  QObject::connect(proc, &QProcess::errorOccurred, proc, [finish, program](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) finish(StartError(program), false);  // else its end follows
  });
  limit->start(timeoutMs);
  proc->start(program, args, QIODevice::ReadOnly);
  proc->JoinOwnGroup();
}

CCompanionLauncher::CCompanionLauncher(IProcessLauncher& processes, IElevation& elevation,
                                       IToolSettings& settings, IFileLocator& locator,
                                       CompanionContext context)
    : m_findTerminal([] { return QStandardPaths::findExecutable(QString::fromLatin1(kTerminalProgram)); }),
      m_user(::geteuid()),
      m_setEvent(&NamedEvent::Set),
      m_processes(processes),
      m_elevation(elevation),
      m_settings(settings),
      m_locator(locator),
      m_context(std::move(context)) {}

void CCompanionLauncher::Trace(const QString& line) {
  if (m_trace) m_trace(line);
}

void CCompanionLauncher::LaunchTool(CompanionTool tool, int curPage, std::uint32_t targetIp, int family) {
  if (curPage < 0 || curPage >= kPages) return;
  const CompanionToolRow& row = CompanionRow(tool);
  ProcessRecord& rec = m_toolProcs[curPage][row.slot];
  if (!rec.IsEmpty()) {
    if (!m_processes.WaitForEnd(rec, 500)) {
      m_setEvent(QString::fromLatin1(row.eventPrefix) + QString::number(rec.pid));
      return;
    }
    rec = ProcessRecord{};
  }
  const QStringList argv = CompanionArgs(tool, curPage + 1, targetIp, family);
  const QString hkcu = QString::fromLatin1(row.hkcuValue);
  const QString file = QString::fromLatin1(row.programFile);
  // Where the package installs them, else the root folder, where a site may have kept them.
  const QString installed = CompanionFolder(m_context.moduleDir) + QLatin1Char('/') + file;
  QString path = m_settings.ReadHkcu(
      hkcu, ProgramFileExists(installed) ? installed : m_context.rootDir + QLatin1Char('/') + file);
  const bool located = !ProgramFileExists(path);
  if (located && !m_locator.Locate(&path)) return;
  // The program runs as this user: never one that another user can have put there or changed.
  const ProgramTrust trust = JudgeProgramFile(path, m_user);
  if (!trust.trusted) {
    const passwd* pw = ::getpwuid(m_user);
    const QString text = UntrustedCompanionText(path, trust.refuser, trust.why,
                                                pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(m_user),
                                                CompanionFolder(m_context.moduleDir));
    Trace(text);
    if (m_refused) m_refused(text);
    return;
  }
  if (located) m_settings.WriteHkcu(hkcu, path);
  // A failed start leaves the slot empty and is not reported.
  rec = m_processes.Start(path, argv);
}

bool CCompanionLauncher::AccessTest() {
  const QString name = QStringLiteral("Access Test");
  if (m_settings.WriteHklm(name, QStringLiteral("Test")) != 0) return false;
  m_settings.WriteHklm(name, QString());
  return true;
}

void CCompanionLauncher::OnPasswordMaintenance(unsigned languageId) {
  const QStringList args = PasswordMaintenanceArgs(languageId);
  const bool admin = AccessTest();
  const QString program = m_context.moduleDir + QStringLiteral("/Tarnquill.exe");
  if (const int err = m_elevation.Execute(program, args, !admin, m_context.moduleDir))
    Trace(QStringLiteral("Error %1 starting %2/Tarnquill.exe").arg(err).arg(m_context.moduleDir));
}

void CCompanionLauncher::OnServices() {
  QString path = m_settings.ReadHkcu(QStringLiteral("MMC"), QString::fromLatin1(kServicesConsolePath));
  if (!ProgramFileExists(path)) {
    if (!m_locator.Locate(&path)) return;
    m_settings.WriteHkcu(QStringLiteral("MMC"), path);
  }
  const auto traceFailure = [this](int err, const QString& program) {
    Trace(QStringLiteral("Error %1 starting %2/%3").arg(err).arg(FolderOf(program), QFileInfo(program).fileName()));
  };
  // Listing the services needs no rights, so nothing is elevated. The list goes where the operator sees
  // it: the desktop's terminal (whose pager keeps it open), else Vistrel's own text window.
  const QString terminal = m_findTerminal ? m_findTerminal() : QString();
  if (!terminal.isEmpty()) {
    const int err = m_elevation.Execute(terminal, QStringList{QStringLiteral("-e"), path} + ServicesConsoleArgs(), false);
    if (err == 0) return;
    traceFailure(err, terminal);
  }
  // Collected without waiting, so that the links and the windows carry on while the console runs; the
  // window says at once that the list is on its way.
  const int limitMs = m_servicesCaptureMs;
  if (m_showComing) m_showComing(ListingComingLine(limitMs));
  CollectOutput(&m_runs, path, ServicesConsoleArgs(), limitMs,
                [this, path, limitMs, traceFailure](int err, QString output, bool cutOff) {
                  if (err) {
                    traceFailure(err, path);
                    // The window that waits for the list says that none comes, also for a console
                    // file that may not be run.
                    if (m_showText)
                      m_showText(QStringLiteral("(The services console could not be started.)\n"));
                    return;
                  }
                  if (cutOff) {
                    if (!output.isEmpty() && !output.endsWith(QLatin1Char('\n'))) output += QLatin1Char('\n');
                    output += ListingCutOffLine(limitMs);
                  }
                  if (m_showText) m_showText(output);
                });
}

void CCompanionLauncher::StartRegistryWriter(unsigned languageId) {
  const QString program = m_context.moduleDir + QStringLiteral("/Velkrand.exe");
  if (const int err =
          m_elevation.Execute(program, RegistryWriterArgs(m_context.regKeyPath, languageId), true, m_context.moduleDir))
    Trace(QStringLiteral("Error %1 starting %2/Velkrand.exe").arg(err).arg(m_context.moduleDir));
}
