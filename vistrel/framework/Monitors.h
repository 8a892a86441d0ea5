#pragma once
// The monitors of the desktop (their rectangles and work areas) behind a small interface, so that window
// placement is tested against any layout; and window rectangles in screen coordinates as the platform
// gives them (the outer frame, right and bottom exclusive).
#include <QWidget>
#include <vector>

#include "vistrel/framework/UiTypes.h"

struct MonitorInfo {
  CRect rcMonitor;
  CRect rcWork;
  bool primary = false;
};

class IMonitors {
 public:
  virtual ~IMonitors() = default;
  virtual std::vector<MonitorInfo> Monitors() const = 0;
  // The monitor holding the point, else the one nearest to it (the primary one when there is none).
  MonitorInfo NearestToPoint(int x, int y) const;
};

// The screens of the running Qt application.
class CScreenMonitors : public IMonitors {
 public:
  std::vector<MonitorInfo> Monitors() const override;
};

// A fixed layout for tests; by default one 1920 x 1080 monitor with a 40-pixel task bar at the bottom.
class CFakeMonitors : public IMonitors {
 public:
  CFakeMonitors();
  std::vector<MonitorInfo> Monitors() const override { return list; }
  std::vector<MonitorInfo> list;
};

IMonitors& Monitors();
void SetMonitors(IMonitors* monitors);  // null restores the screens; not owned

// The window's outer rectangle in screen coordinates (a child's: in its parent's coordinates).
CRect GetWindowRect(const QWidget* w);
// Moves and sizes the window so that its outer rectangle becomes r.
void MoveWindow(QWidget* w, const CRect& r, bool repaint = true);
