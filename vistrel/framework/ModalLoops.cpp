#include "vistrel/framework/ModalLoops.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CModalLoop*>& Loops()
{
  static std::vector<CModalLoop*> loops;
  return loops;
}

// Windows waiting for the loops under them to return.
std::vector<QPointer<QWidget>>& Waiting()
{
  static std::vector<QPointer<QWidget>> waiting;
  return waiting;
}

// While the program ends: the window whose own loop stays, and that loop (null when it has none).
QPointer<QWidget> g_endingBase;
const CModalLoop* g_endingBaseLoop = nullptr;

// Whether w is on or an ancestor of on, across window boundaries.
bool Covers(const QWidget* w, const QObject* on)
{
  for (const QObject* o = on; o; o = o->parent())
    if (o == w) return true;
  return false;
}

}  // namespace

CModalLoop::CModalLoop(QWidget* on, std::function<void()> end) : m_on(on), m_end(std::move(end))
{
  m_ended = ModalLoopsEnding();
  Loops().push_back(this);
}

CModalLoop::~CModalLoop()
{
  if (this == g_endingBaseLoop) {
    g_endingBaseLoop = nullptr;
    g_endingBase = nullptr;
  }
  auto& loops = Loops();
  loops.erase(std::remove(loops.begin(), loops.end(), this), loops.end());
  // Every waiting window that no running loop holds any more goes once the caller's handlers return (a
  // loop whose window went some other way holds nothing).
  auto& waiting = Waiting();
  for (auto it = waiting.begin(); it != waiting.end();) {
    QWidget* w = *it;
    const bool held = w && std::any_of(loops.begin(), loops.end(), [w](const CModalLoop* l) {
                        return Covers(w, l->m_on.data());
                      });
    if (held) {
      ++it;
      continue;
    }
    if (w) w->deleteLater();
    it = waiting.erase(it);
  }
}

int CModalLoop::Running()
{
  return static_cast<int>(Loops().size());
}

void DestroyWindow(QWidget* w)
{
  if (!w) return;
  bool held = false;
  // A copy: ending a loop may start or end others.
  const std::vector<CModalLoop*> loops = Loops();
  for (CModalLoop* l : loops) {
    if (!Covers(w, l->m_on.data())) continue;
    held = true;
    if (!l->m_ended) {
      l->m_ended = true;
      if (l->m_end) l->m_end();
    }
  }
  if (!held) {
    delete w;
    return;
  }
  w->hide();
  auto& waiting = Waiting();
  if (std::find(waiting.begin(), waiting.end(), w) == waiting.end()) waiting.emplace_back(w);
}

bool ModalLoopsEnding()
{
  return !g_endingBase.isNull();
}

void EndModalLoopsAbove(QWidget* base)
{
  if (!base) return;
  const std::vector<CModalLoop*> loops = Loops();
  auto own = std::find_if(loops.begin(), loops.end(), [base](const CModalLoop* l) { return l->m_on == base; });
  g_endingBase = base;
  g_endingBaseLoop = own == loops.end() ? nullptr : *own;
  const auto above = own == loops.end() ? loops.begin() : own + 1;
  // Innermost first; a copy, since ending a loop may start or end others. A loop already gone (ended
  // by an end before it) is not called.
  for (auto it = loops.end(); it != above;) {
    CModalLoop* l = *--it;
    if (std::find(Loops().begin(), Loops().end(), l) == Loops().end() || l->m_ended) continue;
    l->m_ended = true;
    if (l->m_end) l->m_end();
  }
}
