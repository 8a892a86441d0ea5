#include "vistrel/framework/core/TimerSet.h"

#include <QTimer>

CTimerSet::CTimerSet(QObject* owner) : m_owner(owner) {}

CTimerSet::~CTimerSet() { KillAll(); }

void CTimerSet::SetTimer(uint32_t id, uint32_t ms) {
  auto it = m_timers.find(id);
  QTimer* t;
  if (it != m_timers.end()) {
    t = it->second;
  } else {
    t = new QTimer(m_owner);
    t->setTimerType(Qt::PreciseTimer);
    QObject::connect(t, &QTimer::timeout, m_owner, [this, id] {
      if (m_handler) m_handler(id);
    });
    m_timers.emplace(id, t);
  }
  t->start(static_cast<int>(ms));  // restarting a running QTimer replaces its pending expiry
}

bool CTimerSet::KillTimer(uint32_t id) {
  auto it = m_timers.find(id);
  if (it == m_timers.end()) return false;
  QTimer* t = it->second;
  m_timers.erase(it);
  t->stop();
  t->deleteLater();  // the handler may be running from this timer's signal
  return true;
}

void CTimerSet::KillAll() {
  for (auto& [id, t] : m_timers) {
    t->stop();
    t->disconnect();
    t->deleteLater();
  }
  m_timers.clear();
}

bool CTimerSet::IsActive(uint32_t id) const { return m_timers.count(id) != 0; }

uint32_t CTimerSet::Interval(uint32_t id) const {
  auto it = m_timers.find(id);
  return it == m_timers.end() ? 0 : static_cast<uint32_t>(it->second->interval());
}

bool CTimerSet::Fire(uint32_t id) {
  if (!IsActive(id)) return false;
  if (m_handler) m_handler(id);
  return true;
}
