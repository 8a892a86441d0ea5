#include "vistrel/app/IProcessLauncher.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QHash>

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Exit statuses of reaped children, kept so that a second wait and ExitStatus still answer.
QMutex g_reapedLock;
QHash<std::int64_t, int> g_reaped;

bool TryReap(pid_t pid, int options) {
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid, &status, options);
  } while (r < 0 && errno == EINTR);
  if (r == pid) {
    QMutexLocker lock(&g_reapedLock);
    g_reaped.insert(pid, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return true;
  }
  // ECHILD: not (or no longer) our child; it cannot be waited for, so it counts as ended.
  return r < 0 && errno == ECHILD;
}

bool AlreadyReaped(pid_t pid) {
  QMutexLocker lock(&g_reapedLock);
  return g_reaped.contains(pid);
}

}  // namespace

ProcessRecord CProcessLauncher::Start(const QString& program, const QStringList& argv, int* error,
                                      const QString& workDir) {
  const QByteArray path = program.toLocal8Bit();
  std::vector<QByteArray> args;
  args.reserve(argv.size());
  for (const QString& a : argv) args.push_back(a.toLocal8Bit());
  std::vector<char*> cargv;
  for (QByteArray& a : args) cargv.push_back(a.data());
  if (cargv.empty()) cargv.push_back(const_cast<char*>(path.constData()));
  cargv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  const QByteArray dir = workDir.toLocal8Bit();
  if (!dir.isEmpty()) ::posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, path.constData(), &actions, nullptr, cargv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    if (error) *error = rc;
    return {};
  }
  if (error) *error = 0;
  return ProcessRecord{pid};
}

bool CProcessLauncher::WaitForEnd(const ProcessRecord& rec, int timeoutMs) {
  if (rec.IsEmpty()) return true;
  const auto pid = static_cast<pid_t>(rec.pid);
  if (AlreadyReaped(pid)) return true;
  if (timeoutMs < 0) return TryReap(pid, 0);
  if (TryReap(pid, WNOHANG)) return true;
  // A pidfd becomes readable when the process ends, so the wait needs no polling loop.
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd >= 0) {
    pollfd p{fd, POLLIN, 0};
    int r;
    do {
      r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    ::close(fd);
    return TryReap(pid, WNOHANG);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (TryReap(pid, WNOHANG)) return true;
  }
  return false;
}

int CProcessLauncher::ExitStatus(const ProcessRecord& rec) {
  QMutexLocker lock(&g_reapedLock);
  return g_reaped.value(rec.pid, -1);
}

CProcessLauncher& CProcessLauncher::Instance() {
  static CProcessLauncher launcher;
  return launcher;
}
