#include "vistrel/common/WindowPos.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/Monitors.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/Profile.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

namespace {

class WindowPosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        AppProfile().SetRegistryKey("Orvane\\Quorvel", "QVS Vistrel");
    }
    void TearDown() override { SetMonitors(nullptr); }

    // Monitors as the session would have them; the nearest to a point is chosen as the system does.
    void UseMonitors(const std::vector<CRect>& monitors)
    {
        fake.list.clear();
        for (const CRect& m : monitors)
            fake.list.push_back({m, m, fake.list.empty()});
        SetMonitors(&fake);
    }
    void Store(const char* section, int l, int t, int r, int b)
    {
        AppProfile().WriteProfileInt(section, "LEFT", l);
        AppProfile().WriteProfileInt(section, "TOP", t);
        AppProfile().WriteProfileInt(section, "RIGHT", r);
        AppProfile().WriteProfileInt(section, "BOTTOM", b);
    }

    CScopedRegistryDirs dirs;
    CFakeMonitors fake;
};

TEST_F(WindowPosTest, RestoreKeepsTheWindowOnTheNearestMonitor)
{
    const CRect one{0, 0, 1920, 1080};
    const CRect right{1920, 0, 3840, 1080};
    struct Case {
        const char* name;
        std::vector<CRect> monitors;
        std::optional<CRect> stored;  // none: the section is missing
        bool withSize;
        CRect expected;
    };
    const Case cases[] = {
        {"missing section", {one}, std::nullopt, true, {20, 10, 420, 310}},
        {"same place", {one}, CRect{100, 50, 500, 350}, true, {100, 50, 500, 350}},
        {"second monitor", {one, right}, CRect{2000, 100, 2400, 400}, true, {2000, 100, 2400, 400}},
        {"detached on the right", {one}, CRect{2500, 100, 2900, 400}, true, {1520, 100, 1920, 400}},
        {"detached below", {one}, CRect{100, 1300, 500, 1600}, true, {100, 780, 500, 1080}},
        {"detached left and above", {one}, CRect{-1500, -200, -1100, 100}, true, {0, 0, 400, 300}},
        {"monitor left of the main one", {CRect{-1280, 0, 0, 1024}, one}, CRect{-1200, 30, -800, 330}, true,
         {-1200, 30, -800, 330}},
        {"smaller stored size ignored", {one}, CRect{100, 100, 300, 200}, true, {100, 100, 500, 400}},
        {"larger stored size used", {one}, CRect{100, 100, 700, 600}, true, {100, 100, 700, 600}},
        {"larger size without size", {one}, CRect{100, 100, 700, 600}, false, {100, 100, 500, 400}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString section = QString("Wnd%1").arg(n++);
        if (c.stored)
            Store(section.toLatin1(), c.stored->left, c.stored->top, c.stored->right, c.stored->bottom);
        UseMonitors(c.monitors);
        QWidget w;
        w.resize(400, 300);  // the template size
        const auto [width, height] = RestoreWindowPos(section, &w, c.withSize);
        EXPECT_EQ(width, 400) << c.name;
        EXPECT_EQ(height, 300) << c.name;
        EXPECT_EQ(GetWindowRect(&w), c.expected) << c.name;
    }
}

TEST_F(WindowPosTest, RestoringAndSavingAgainAndAgainKeepsTheSize)
{
    UseMonitors({{0, 0, 1920, 1080}});
    Store("Trace", 2500, 900, 3100, 1300);  // partly off the monitor, larger than the template
    for (bool withSize : {true, false}) {
        std::optional<CRect> first;
        for (int round = 0; round < 4; ++round) {
            QWidget w;
            w.resize(400, 300);
            const auto [width, height] = RestoreWindowPos("Trace", &w, withSize);
            EXPECT_EQ(width, 400);
            EXPECT_EQ(height, 300);
            SaveWindowPos("Trace", &w);
            const CRect now = GetWindowRect(&w);
            if (!first)
                first = now;
            EXPECT_EQ(now, *first) << "round " << round << (withSize ? " with size" : "");
        }
    }
}

TEST_F(WindowPosTest, EnsureMinWindowSizeOnlyEnlarges)
{
    QWidget w;
    MoveWindow(&w, {30, 40, 230, 140});
    EnsureMinWindowSize(&w, 100, 50);
    EXPECT_EQ(GetWindowRect(&w), (CRect{30, 40, 230, 140}));
    EnsureMinWindowSize(&w, 300, 50);
    EXPECT_EQ(GetWindowRect(&w), (CRect{30, 40, 330, 140}));
    EnsureMinWindowSize(&w, 100, 120);
    EXPECT_EQ(GetWindowRect(&w), (CRect{30, 40, 330, 160}));
}

// Each delivery moves the clock on by 100 ms and posts the next one.
class Ticker : public QObject
{
public:
    explicit Ticker(CFakeClock& clock) : m_clock(clock) {}
    int deliveries = 0;
    void Post() { QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection); }

private:
    void Deliver()
    {
        ++deliveries;
        m_clock.Advance(100);
        if (deliveries < 1000)
            Post();
    }
    CFakeClock& m_clock;
};

TEST(PumpMessages500, DispatchesUntilHalfASecondHasPassedEvenAcrossTheTickWrap)
{
    EnsureTestApp();
    for (uint32_t start : {1000u, 0xFFFFFF00u}) {
        CFakeClock clock(start);
        CScopedClock use(clock);
        Ticker ticker(clock);
        ticker.Post();
        PumpMessages500();
        EXPECT_GE(clock.TickCount() - start, 500u) << start;
        EXPECT_GE(ticker.deliveries, 5) << start;
        EXPECT_LT(ticker.deliveries, 1000) << start;
    }
}

}  // namespace
