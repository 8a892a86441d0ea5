#pragma once
// The stand-in of the shell's execute function with its "runas" verb: starts a program that is not
// waited for, elevated when asked. Linux form: run directly when we are root already, else through pkexec.
#include <QString>
#include <QStringList>
#include <functional>

class IProcessLauncher;

class IElevation {
 public:
  virtual ~IElevation() = default;
  // Starts program (an absolute path) with its arguments (argv[0] not included), in workDir when one is
  // given. Returns 0 when it started, else the error code. A refusal that is only known later (the
  // elevation prompt dismissed) is passed to the failure handler with the code, from another thread.
  virtual int Execute(const QString& program, const QStringList& args, bool runAs, const QString& workDir = {}) = 0;
};

class CElevation : public IElevation {
 public:
  using FailureHandler = std::function<void(int error, const QString& program)>;
  // pkexecPath: the elevation helper; a fixed system program.
  explicit CElevation(IProcessLauncher& launcher, QString pkexecPath = QStringLiteral("/usr/bin/pkexec"));
  int Execute(const QString& program, const QStringList& args, bool runAs, const QString& workDir = {}) override;
  void SetFailureHandler(FailureHandler handler) { m_onFailure = std::move(handler); }
  // The test of "already elevated"; replaceable for tests.
  std::function<bool()> m_isRoot;

 private:
  IProcessLauncher& m_launcher;
  QString m_pkexec;
  FailureHandler m_onFailure;
};
