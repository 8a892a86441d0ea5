#include "vistrel/common/WindowPos.h"

#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/Profile.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>

void SetMonitorFromPoint(std::function<CRect(int x, int y)> fn)
{
    static CFakeMonitors single;
    if (!fn) {
        SetMonitors(nullptr);
        return;
    }
    const CRect r = fn(0, 0);
    single.list = {MonitorInfo{r, r, true}};
    SetMonitors(&single);
}

std::pair<int, int> RestoreWindowPos(const QString& section, QWidget* window, bool withSize)
{
    CProfile& profile = AppProfile();
    const int storedLeft = profile.GetProfileInt(section, QStringLiteral("LEFT"), 20);
    const int storedTop = profile.GetProfileInt(section, QStringLiteral("TOP"), 10);
    const int storedRight = profile.GetProfileInt(section, QStringLiteral("RIGHT"), 0);
    const int storedBottom = profile.GetProfileInt(section, QStringLiteral("BOTTOM"), 0);

    const CRect monitor = Monitors().NearestToPoint(storedLeft, storedTop).rcMonitor;
    const CRect current = GetWindowRect(window);
    const int width = current.Width();
    const int height = current.Height();

    CRect r;
    r.left = std::max(storedLeft, monitor.left);
    r.top = std::max(storedTop, monitor.top);
    if (withSize) {
        r.right = (long long)storedRight - r.left >= width ? storedRight : r.left + width;
        r.bottom = (long long)storedBottom - r.top >= height ? storedBottom : r.top + height;
    } else {
        r.right = r.left + width;
        r.bottom = r.top + height;
    }
    if (r.left > monitor.right) {
        const int w = r.Width();
        r.right = monitor.right;
        r.left = r.right - w;
    }
    if (r.top > monitor.bottom) {
        const int h = r.Height();
        r.bottom = monitor.bottom;
        r.top = r.bottom - h;
    }
    MoveWindow(window, r, true);
    return {width, height};
}

void SaveWindowPos(const QString& section, const QWidget* window)
{
    const CRect r = GetWindowRect(window);
    CProfile& profile = AppProfile();
    profile.WriteProfileInt(section, QStringLiteral("LEFT"), r.left);
    profile.WriteProfileInt(section, QStringLiteral("TOP"), r.top);
    profile.WriteProfileInt(section, QStringLiteral("RIGHT"), r.right);
    profile.WriteProfileInt(section, QStringLiteral("BOTTOM"), r.bottom);
}

void EnsureMinWindowSize(QWidget* window, int minWidth, int minHeight)
{
    const CRect r = GetWindowRect(window);
    if (r.Width() >= minWidth && r.Height() >= minHeight)
        return;
    MoveWindow(window, {r.left, r.top, r.left + std::max(r.Width(), minWidth), r.top + std::max(r.Height(), minHeight)},
               true);
}

void PumpMessages500()
{
    const uint32_t deadline = GetTickCount() + 500;
    for (;;) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Compared without sign, so a wrap of the tick count ends the wait as well.
        if (GetTickCount() - deadline < 0x80000000u)
            break;
    }
}
