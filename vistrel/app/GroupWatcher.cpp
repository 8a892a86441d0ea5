#include "vistrel/app/GroupWatcher.h"

#include <cerrno>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

WatcherForkSeam g_secondFork = nullptr;

constexpr int kOwnSignals[] = {SIGHUP, SIGINT, SIGTERM, SIGPIPE};

void SetOwnSignals(void (*handler)(int)) {
  struct sigaction act{};
  act.sa_handler = handler;
  for (int sig : kOwnSignals) ::sigaction(sig, &act, nullptr);
}

// The watcher itself: only calls that a signal handler may make, as the child of a program with threads
// allows; everything it needs was worked out before the fork.
[[noreturn]] void Watch(int readFd, int maxFd) {
  // Nothing of Vistrel's stays open in it (a link's socket would stay up), only the pipe, as fd 0.
  if (readFd != 0 && ::dup2(readFd, 0) != 0) ::_exit(1);
  if (::syscall(SYS_close_range, 1U, ~0U, 0U) != 0)
    for (int fd = 1; fd < maxFd; ++fd) ::close(fd);
  // Until it joins the console's group it is in Vistrel's, whose signals are not its own: ignoring them
  // drops those already pending too. None of Vistrel's handlers ever runs here: the fork was made with
  // every signal blocked.
  SetOwnSignals(SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // No group comes when no console was started; a group that is gone already needs no watching.
  pid_t group = 0;
  ssize_t r;
  while ((r = ::read(0, &group, sizeof group)) < 0 && errno == EINTR) {
  }
  if (r != static_cast<ssize_t>(sizeof group) || group <= 1 || ::setpgid(0, group) != 0) ::_exit(0);
  SetOwnSignals(SIG_DFL);
  char c;
  do {
    r = ::read(0, &c, 1);
  } while (r > 0 || (r < 0 && errno == EINTR));
  ::kill(0, SIGKILL);
  ::_exit(0);
}

}  // namespace

void SetWatcherForkSeam(WatcherForkSeam seam) { g_secondFork = seam; }

CGroupWatcher::~CGroupWatcher() {
  if (m_writeFd >= 0) ::close(m_writeFd);
  if (m_readFd >= 0) ::close(m_readFd);
}

bool CGroupWatcher::Start() {
  if (m_writeFd >= 0) return false;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  rlimit files{};
  const int maxFd = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 65536
                        ? static_cast<int>(files.rlim_cur) : 65536;
  sigset_t all, old;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &old);
  const pid_t first = ::fork();
  if (first == 0) {
    // The child of a program with threads may call only what a signal handler may: _Fork, not fork,
    // whose handlers may take locks that other threads held at the first fork.
    const pid_t second = g_secondFork ? g_secondFork() : ::_Fork();
    if (second != 0) ::_exit(second > 0 ? 0 : 1);
    Watch(fds[0], maxFd);
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  int status = 0;
  pid_t waited = -1;
  if (first > 0) {
    while ((waited = ::waitpid(first, &status, 0)) < 0 && errno == EINTR) {
    }
  }
  // The first child tells whether the watcher was made.
  if (first < 0 || waited != first || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  m_readFd = fds[0];
  m_writeFd = fds[1];
  return true;
}

void CGroupWatcher::TellGroup() const {
  if (m_writeFd < 0) return;
  // A few bytes into an empty pipe: written whole at once, or not at all.
  const pid_t group = ::getpgrp();
  (void)!::write(m_writeFd, &group, sizeof group);
}
