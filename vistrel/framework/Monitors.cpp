#include "vistrel/framework/Monitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <limits>

namespace {
CScreenMonitors g_screens;
IMonitors* g_monitors = nullptr;

CRect FromQRect(const QRect& r) { return CRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

long long DistanceSquared(const CRect& r, int x, int y) {
  long long dx = x < r.left ? r.left - x : (x >= r.right ? x - (r.right - 1) : 0);
  long long dy = y < r.top ? r.top - y : (y >= r.bottom ? y - (r.bottom - 1) : 0);
  return dx * dx + dy * dy;
}
}  // namespace

MonitorInfo IMonitors::NearestToPoint(int x, int y) const {
  std::vector<MonitorInfo> all = Monitors();
  if (all.empty()) return MonitorInfo{CRect{0, 0, 1024, 768}, CRect{0, 0, 1024, 768}, true};
  const MonitorInfo* best = &all.front();
  long long bestD = std::numeric_limits<long long>::max();
  for (const auto& m : all) {
    long long d = DistanceSquared(m.rcMonitor, x, y);
    if (d < bestD) {
      bestD = d;
      best = &m;
    }
  }
  return *best;
}

std::vector<MonitorInfo> CScreenMonitors::Monitors() const {
  std::vector<MonitorInfo> out;
  QScreen* primary = QGuiApplication::primaryScreen();
  for (QScreen* s : QGuiApplication::screens())
    out.push_back(MonitorInfo{FromQRect(s->geometry()), FromQRect(s->availableGeometry()), s == primary});
  return out;
}

CFakeMonitors::CFakeMonitors() { list.push_back(MonitorInfo{CRect{0, 0, 1920, 1080}, CRect{0, 0, 1920, 1040}, true}); }

IMonitors& Monitors() { return g_monitors ? *g_monitors : static_cast<IMonitors&>(g_screens); }
void SetMonitors(IMonitors* monitors) { g_monitors = monitors; }

CRect GetWindowRect(const QWidget* w) {
  if (!w) return {};
  return FromQRect(w->isWindow() ? w->frameGeometry() : w->geometry());
}

void MoveWindow(QWidget* w, const CRect& r, bool repaint) {
  if (!w) return;
  if (w->isWindow()) {
    // The frame (title bar, borders) stays around the client area; only the outer rectangle is given.
    QRect frame = w->frameGeometry(), client = w->geometry();
    int fw = frame.width() - client.width(), fh = frame.height() - client.height();
    w->move(r.left, r.top);
    w->resize(std::max(0, r.Width() - fw), std::max(0, r.Height() - fh));
  } else {
    w->setGeometry(r.left, r.top, r.Width(), r.Height());
  }
  if (repaint) w->update();
}
