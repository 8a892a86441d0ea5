#pragma once
// The Tools menu's outside programs: the seven companion programs of a service, the password
// maintenance program, the services console and the elevated registry writer. Programs are started with
// argument lists, never through a shell.
#include "vistrel/app/IProcessLauncher.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

#include <sys/types.h>

class IElevation;

enum class CompanionTool { Status, EventLog, EvadViewer, Plot, Audio, Trace, TraceHD };

struct CompanionToolRow {
  int command;              // menu command id
  const char* programFile;  // bare file name, also argv[0]
  const char* hkcuValue;    // where a located path is kept
  const char* eventPrefix;  // named event: prefix + process id
  int slot;                 // process slot per service; the two trace programs share one
};

const CompanionToolRow& CompanionRow(CompanionTool tool);
// The tool of a menu command id; false when the id is none of the seven.
bool CompanionFromCommand(int command, CompanionTool* tool);

// argv of a companion program: its bare file name, /QV=n, /IP-a.b.c.d and the family switch of the plot
// and audio programs. targetIp has the first octet in the high byte; family is the reported byte (255
// before the service reported it).
QStringList CompanionArgs(CompanionTool tool, int serviceNo, std::uint32_t targetIp, int family);
// Arguments (without argv[0]) of the password maintenance program and of the registry writer.
QStringList PasswordMaintenanceArgs(unsigned languageId);
QStringList RegistryWriterArgs(const QString& regKeyPath, unsigned languageId);

// The services console that "Services..." runs (or the program the per-user setting "MMC" names), as the
// user: its list of the services needs no rights.
inline constexpr const char* kServicesConsolePath = "/usr/bin/systemctl";
QStringList ServicesConsoleArgs();
// The desktop's terminal, in which the console's list is shown when there is one.
inline constexpr const char* kTerminalProgram = "x-terminal-emulator";
// How long the console may take when its output is collected for Vistrel's own window.
inline constexpr int kServicesCaptureMs = 10000;

// The line that ends a console listing which was cut off at the time limit.
QString ListingCutOffLine(int timeoutMs);
// The line the window shows while the console still lists (at most timeoutMs).
QString ListingComingLine(int timeoutMs);

// Starts program with its arguments (argv[0] not included) and collects what it writes to its standard
// output and error, without waiting for it: done is called from the event loop when it has ended
// (err 0, whatever its exit status), when it ran timeoutMs and was ended (cutOff set, the output what it
// wrote until then), or when it could not be started (err the error code, errno). The program runs in
// a process group of its own, and its end, by itself or ended, ends the whole group: what it started in
// the background goes with it. The run belongs to owner: destroying owner ends the program, and done is
// then not called. When Vistrel ends however it ends (SIGKILL too), a watcher that lives in the group
// ends the whole group; only a process that leaves the group on purpose (setsid, setpgid) escapes.
using CollectDone = std::function<void(int err, const QString& output, bool cutOff)>;
void CollectOutput(QObject* owner, const QString& program, const QStringList& args, int timeoutMs, CollectDone done);

// Per-user and machine-wide values under the application key (HKCU and HKLM).
class IToolSettings {
 public:
  virtual ~IToolSettings() = default;
  virtual QString ReadHkcu(const QString& name, const QString& defaultText) = 0;
  // Both return the registry status: 0 on success. An empty text deletes the value.
  virtual int WriteHkcu(const QString& name, const QString& text) = 0;
  virtual int WriteHklm(const QString& name, const QString& text) = 0;
};

// The registry helpers under g_RegKeyPath.
class CRegToolSettings : public IToolSettings {
 public:
  QString ReadHkcu(const QString& name, const QString& defaultText) override;
  int WriteHkcu(const QString& name, const QString& text) override;
  int WriteHklm(const QString& name, const QString& text) override;
};

// The program-locating dialog as the launchers use it: true on OK with *path replaced.
class IFileLocator {
 public:
  virtual ~IFileLocator() = default;
  virtual bool Locate(QString* path) = 0;
};

// True when a file system entry exists at path and is not a folder.
bool ProgramFileExists(const QString& path);

// Where an administrator installs the companion programs: a folder of root's in Vistrel's own folder.
QString CompanionFolder(const QString& moduleDir);
// What is said when the companion program file path is not started for the user (JudgeProgramFile).
QString UntrustedCompanionText(const QString& path, const QString& refuser, const QString& why, const QString& user,
                               const QString& companionFolder);

struct CompanionContext {
  QString rootDir;     // g_RootDir
  QString moduleDir;   // g_ModuleDir (without a final separator)
  QString regKeyPath;  // g_RegKeyPath
};

// The companion-program table of the main window (m_toolProcs) and the launchers that use it.
class CCompanionLauncher {
 public:
  static constexpr int kSlots = 6;
  static constexpr int kPages = 10;

  CCompanionLauncher(IProcessLauncher& processes, IElevation& elevation, IToolSettings& settings,
                     IFileLocator& locator, CompanionContext context);

  // One companion program for the current page (-1: none).
  void LaunchTool(CompanionTool tool, int curPage, std::uint32_t targetIp, int family);
  void OnPasswordMaintenance(unsigned languageId);
  // "Services...": the console's list in the terminal, else collected and given to m_showText when the
  // console ends (returns at once); a console that cannot be started is traced as the other programs are,
  // and the window says so.
  void OnServices();
  // The registry writer, a step of the language change; not waited for.
  void StartRegistryWriter(unsigned languageId);

  const ProcessRecord& Record(int page, int slot) const { return m_toolProcs[page][slot]; }
  // Trace output (one line per failure); the program routes it to its trace.
  std::function<void(const QString&)> m_trace;
  // The terminal's path, empty when the desktop has none; replaceable for tests.
  std::function<QString()> m_findTerminal;
  // Shows the console's output in a read-only text window where there is no terminal.
  std::function<void(const QString&)> m_showText;
  // Shows that window at once with one line while the console lists, in place of an earlier listing.
  std::function<void(const QString&)> m_showComing;
  // Says why a companion program is not started (its file or a folder on its way is another user's to
  // change); the program shows it in a message box.
  std::function<void(const QString&)> m_refused;
  // The account the programs would run as; replaceable for tests.
  uid_t m_user;
  // Sets a named event; replaceable for tests.
  std::function<bool(const QString&)> m_setEvent;
  // How long the console may run when its output is collected; replaceable for tests.
  int m_servicesCaptureMs = kServicesCaptureMs;

 private:
  // The access test: true when a machine-wide value can be written (and is deleted again).
  bool AccessTest();
  void Trace(const QString& line);

  IProcessLauncher& m_processes;
  IElevation& m_elevation;
  IToolSettings& m_settings;
  IFileLocator& m_locator;
  CompanionContext m_context;
  std::array<std::array<ProcessRecord, kSlots>, kPages> m_toolProcs{};
  // Owns the console runs still collecting: they end with the launcher.
  QObject m_runs;
};
