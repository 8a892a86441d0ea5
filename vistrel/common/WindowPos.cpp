#include "vistrel/common/WindowPos.h"

#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/Profile.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {

MonitorFromPointFn& MonitorHook()
{
    static MonitorFromPointFn fn;
    return fn;
}

CRect ToCRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Distance from a point to a rectangle, 0 inside it.
long long DistanceSquared(const CRect& r, int x, int y)
{
    const long long dx = x < r.left ? r.left - x : (x >= r.right ? x - (r.right - 1) : 0);
    const long long dy = y < r.top ? r.top - y : (y >= r.bottom ? y - (r.bottom - 1) : 0);
    return dx * dx + dy * dy;
}

CRect SessionMonitorNearest(int x, int y)
{
    CRect best{0, 0, 1024, 768};
    long long bestDistance = LLONG_MAX;
    for (QScreen* screen : QGuiApplication::screens()) {
        const CRect r = ToCRect(screen->geometry());
        const long long d = DistanceSquared(r, x, y);
        if (d < bestDistance) {
            bestDistance = d;
            best = r;
        }
    }
    return best;
}

}  // namespace

CRect GetWindowRect(const QWidget* window)
{
    return ToCRect(window->frameGeometry());
}

void MoveWindow(QWidget* window, const CRect& rect)
{
    // The frame's margins stay as they are; the client area takes the rest.
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    const int widthExtra = frame.width() - client.width();
    const int heightExtra = frame.height() - client.height();
    window->move(rect.left, rect.top);  // a top-level window moves by its frame
    window->resize(std::max(0, rect.Width() - widthExtra), std::max(0, rect.Height() - heightExtra));
}

void SetMonitorFromPoint(MonitorFromPointFn fn)
{
    MonitorHook() = std::move(fn);
}

CRect MonitorRectNearest(int x, int y)
{
    if (MonitorHook())
        return MonitorHook()(x, y);
    return SessionMonitorNearest(x, y);
}

std::pair<int, int> RestoreWindowPos(const QString& section, QWidget* window, bool withSize)
{
    CProfile& profile = AppProfile();
    const int storedLeft = profile.GetProfileInt(section, QStringLiteral("LEFT"), 20);
    const int storedTop = profile.GetProfileInt(section, QStringLiteral("TOP"), 10);
    const int storedRight = profile.GetProfileInt(section, QStringLiteral("RIGHT"), 0);
    const int storedBottom = profile.GetProfileInt(section, QStringLiteral("BOTTOM"), 0);

    const CRect monitor = MonitorRectNearest(storedLeft, storedTop);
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
    MoveWindow(window, r);
    window->update();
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
    MoveWindow(window, {r.left, r.top, r.left + std::max(r.Width(), minWidth), r.top + std::max(r.Height(), minHeight)});
    window->update();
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
