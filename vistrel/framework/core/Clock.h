#pragma once
// The one source of the tick count and the local time, so that timing rules are tested without waiting.
#include <QDateTime>
#include <cstdint>

class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds since an arbitrary start, 32 bits, wrapping like the system tick count.
  virtual uint32_t TickCount() const = 0;
  virtual QDateTime LocalTime() const = 0;
};

// The monotonic system clock and the local wall time.
class CSystemClock : public IClock {
 public:
  uint32_t TickCount() const override;
  QDateTime LocalTime() const override;
};

// A clock that moves only when told; local time moves with Advance as well.
class CFakeClock : public IClock {
 public:
  explicit CFakeClock(uint32_t tick = 1000,
                      QDateTime local = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
  uint32_t TickCount() const override { return m_tick; }
  QDateTime LocalTime() const override { return m_local; }
  void Advance(uint32_t ms);  // wraps like the real tick count
  void SetTick(uint32_t tick) { m_tick = tick; }
  void SetLocalTime(const QDateTime& t) { m_local = t; }

 private:
  uint32_t m_tick;
  QDateTime m_local;
};

// The clock in use (the system clock unless a test installed another).
const IClock& Clock();
// Installs a clock (not owned; null restores the system clock). Tests only; not thread-safe.
void SetClock(const IClock* clock);
inline uint32_t GetTickCount() { return Clock().TickCount(); }
inline QDateTime CurrentLocalTime() { return Clock().LocalTime(); }

// Installs a clock for one scope.
class CScopedClock {
 public:
  explicit CScopedClock(const IClock& clock) { SetClock(&clock); }
  ~CScopedClock() { SetClock(nullptr); }
  CScopedClock(const CScopedClock&) = delete;
  CScopedClock& operator=(const CScopedClock&) = delete;
};
