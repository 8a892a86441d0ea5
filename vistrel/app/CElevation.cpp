#include "vistrel/app/IElevation.h"

#include "vistrel/app/IProcessLauncher.h"

#include <QFileInfo>
#include <cerrno>
#include <thread>
#include <unistd.h>

CElevation::CElevation(IProcessLauncher& launcher, QString pkexecPath)
    : m_isRoot([] { return ::geteuid() == 0; }), m_launcher(launcher), m_pkexec(std::move(pkexecPath)) {}

int CElevation::Execute(const QString& program, const QStringList& args, bool runAs, const QString& workDir) {
  const bool viaPkexec = runAs && !m_isRoot();
  QString exe = program;
  QStringList argv;
  if (viaPkexec) {
    // pkexec would start whatever it finds first; it must not get a missing file to guess from.
    if (!QFileInfo(program).isFile()) return ENOENT;
    exe = m_pkexec;
    argv << m_pkexec << program;
  } else {
    argv << QFileInfo(program).fileName();
  }
  argv << args;
  int error = 0;
  const ProcessRecord rec = m_launcher.Start(exe, argv, &error, workDir);
  if (rec.IsEmpty()) return error ? error : -1;
  // Nobody waits for these programs; a reaper takes their end, and reports a refused elevation
  // (pkexec ends with 126 when the prompt was dismissed, 127 when not authorised).
  IProcessLauncher* launcher = &m_launcher;
  FailureHandler onFailure = viaPkexec ? m_onFailure : FailureHandler();
  std::thread([launcher, rec, onFailure, program] {
    launcher->WaitForEnd(rec, -1);
    const int status = launcher->ExitStatus(rec);
    if (onFailure && (status == 126 || status == 127)) onFailure(status, program);
  }).detach();
  return 0;
}
