#pragma once
// Timers by id over QTimer, like window timers: SetTimer(id, ms) repeats every ms until KillTimer(id);
// setting an id that runs already replaces it (the period starts again). Runs on the owner's thread.
#include <QObject>
#include <cstdint>
#include <functional>
#include <map>

class QTimer;

class CTimerSet {
 public:
  explicit CTimerSet(QObject* owner);
  ~CTimerSet();
  CTimerSet(const CTimerSet&) = delete;
  CTimerSet& operator=(const CTimerSet&) = delete;

  void SetHandler(std::function<void(uint32_t id)> handler) { m_handler = std::move(handler); }
  void SetTimer(uint32_t id, uint32_t ms);
  // False when no timer of that id runs.
  bool KillTimer(uint32_t id);
  void KillAll();
  bool IsActive(uint32_t id) const;
  // The period of a running timer, 0 when it does not run.
  uint32_t Interval(uint32_t id) const;
  // Runs the handler as the expiry of a running timer would (for tests driven by a fake clock).
  bool Fire(uint32_t id);

 private:
  QObject* m_owner;
  std::map<uint32_t, QTimer*> m_timers;
  std::function<void(uint32_t)> m_handler;
};
