#include <gtest/gtest.h>

#include <QWidget>

#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/Monitors.h"

TEST(MonitorsTest, NearestMonitorToAPoint) {
  CFakeMonitors fake;
  fake.list = {MonitorInfo{CRect{0, 0, 1920, 1080}, CRect{0, 0, 1920, 1040}, true},
               MonitorInfo{CRect{1920, 0, 3200, 1024}, CRect{1920, 0, 3200, 1024}, false}};
  struct Case { int x, y, left; } cases[] = {
      {20, 10, 0},        // inside the first
      {1920, 0, 1920},    // right edge is exclusive: the second
      {5000, 500, 1920},  // off to the right
      {-300, 2000, 0},    // below left
      {2500, 1070, 1920},  // 46 pixels below the second, 581 right of the first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    MonitorInfo m = fake.NearestToPoint(c.x, c.y);
    EXPECT_EQ(m.rcMonitor.left, c.left);
  }
  SetMonitors(&fake);
  EXPECT_EQ(Monitors().Monitors().size(), 2u);
  SetMonitors(nullptr);
}

TEST(MonitorsTest, WindowRectRoundTripsThroughMoveWindow) {
  EnsureTestApp();
  QWidget w;
  w.show();
  MoveWindow(&w, CRect{20, 10, 320, 210});
  CRect r = GetWindowRect(&w);
  EXPECT_EQ(r, (CRect{20, 10, 320, 210}));
  MoveWindow(&w, r);
  EXPECT_EQ(GetWindowRect(&w), r);  // again and again: the size never drifts
}

TEST(MonitorsTest, CentredDialogSitsInTheMiddleOfThePrimaryWorkArea) {
  EnsureTestApp();
  CFakeMonitors fake;
  SetMonitors(&fake);
  CDlgTemplate t;
  QString error;
  ASSERT_TRUE(ParseDialogTemplate("DIALOG 188 \"\" 50 50 center\n", t, error));
  CDialog dlg(t);
  ASSERT_TRUE(dlg.Create());
  EXPECT_NEAR(dlg.x() + dlg.width() / 2.0, 960, 1);  // odd sizes lose half a pixel
  EXPECT_NEAR(dlg.y() + dlg.height() / 2.0, 520, 1);
  SetMonitors(nullptr);
}
