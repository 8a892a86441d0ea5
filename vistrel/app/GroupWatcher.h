#pragma once
// The watcher of a collected console's process group. The kernel's signal at the parent's death reaches
// the console alone, so what the console started would live on under init when Vistrel is killed. A
// watcher in the console's group ends the whole group then: it waits on a pipe whose write end only
// Vistrel holds, and the kernel closes that with Vistrel however it ends. Being a member, it also keeps
// the group's id from being taken by another process.
//
// It is made before the console starts, and the console's own child tells it the group before it runs
// the console, so no moment passes in which the console runs unwatched. It is forked twice, so that
// init reaps it; both children run nothing but system calls that are safe after a fork in a program
// with threads.
#include <sys/types.h>

class CGroupWatcher {
 public:
  CGroupWatcher() = default;
  CGroupWatcher(const CGroupWatcher&) = delete;
  CGroupWatcher& operator=(const CGroupWatcher&) = delete;
  // Closing the write end ends the group too; by then its owner has ended it already.
  ~CGroupWatcher();
  // Makes the watcher, which then waits to be told its group. False when none could be made (either
  // fork failed); nothing of it is left then.
  bool Start();
  // In the console's child once it leads its own group, before it runs the console: the watcher joins
  // that group. Only system calls, as the child of a program with threads allows; nothing without a
  // watcher.
  void TellGroup() const;

 private:
  int m_writeFd = -1;
  // Kept open, so that the console's child cannot meet a pipe without reader when it tells the group.
  int m_readFd = -1;
};

// Tests only: takes the place of the watcher's second fork, in the first child (null: the real one).
using WatcherForkSeam = pid_t (*)();
void SetWatcherForkSeam(WatcherForkSeam seam);
