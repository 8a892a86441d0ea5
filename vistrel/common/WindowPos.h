#pragma once
#include "vistrel/framework/UiTypes.h"

#include <QString>

#include <functional>
#include <utility>

class QWidget;

// The window rectangle of a top-level window in screen coordinates, frame included (right and bottom
// just past the window), and moving a window to one.
CRect GetWindowRect(const QWidget* window);
void MoveWindow(QWidget* window, const CRect& rect);

// The whole rectangle of the monitor nearest to a screen point. Replaceable for tests (null restores
// the screens of the running session).
using MonitorFromPointFn = std::function<CRect(int x, int y)>;
void SetMonitorFromPoint(MonitorFromPointFn fn);
CRect MonitorRectNearest(int x, int y);

// Moves a window to the placement stored in its profile section ("LEFT", "TOP", "RIGHT", "BOTTOM"),
// kept on the monitor nearest to the stored top-left corner; a stored size is used (withSize) only
// when it is not smaller than the window. Returns the window's size before the move.
std::pair<int, int> RestoreWindowPos(const QString& section, QWidget* window, bool withSize);
// Stores the window's rectangle in its profile section.
void SaveWindowPos(const QString& section, const QWidget* window);
// Enlarges the window to at least the given size, keeping its left and top edges.
void EnsureMinWindowSize(QWidget* window, int minWidth, int minHeight);

// Dispatches the thread's messages for 500 ms, so that a last message to a service can still be sent.
void PumpMessages500();
