#include "vistrel/framework/core/Clock.h"

#include <QElapsedTimer>
#include <atomic>

uint32_t CSystemClock::TickCount() const {
  // Milliseconds of the monotonic clock; the cast keeps the low 32 bits, so it wraps after 49.7 days.
  QElapsedTimer t;
  t.start();
  return static_cast<uint32_t>(t.msecsSinceReference());
}

QDateTime CSystemClock::LocalTime() const { return QDateTime::currentDateTime(); }

CFakeClock::CFakeClock(uint32_t tick, QDateTime local) : m_tick(tick), m_local(std::move(local)) {}

void CFakeClock::Advance(uint32_t ms) {
  m_tick += ms;
  m_local = m_local.addMSecs(ms);
}

namespace {
const CSystemClock g_systemClock;
std::atomic<const IClock*> g_clock{nullptr};
}  // namespace

const IClock& Clock() {
  const IClock* c = g_clock.load(std::memory_order_acquire);
  return c ? *c : g_systemClock;
}

void SetClock(const IClock* clock) { g_clock.store(clock, std::memory_order_release); }
