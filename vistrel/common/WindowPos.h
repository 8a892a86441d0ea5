#pragma once
#include "vistrel/framework/Monitors.h"

#include <QString>

#include <functional>
#include <utility>

class QWidget;

// Moves a window to the placement stored in its profile section ("LEFT", "TOP", "RIGHT", "BOTTOM"),
// kept on the monitor nearest to the stored top-left corner; a stored size is used (withSize) only
// when it is not smaller than the window. Returns the window's size before the move.
std::pair<int, int> RestoreWindowPos(const QString& section, QWidget* window, bool withSize);
// Stores the window's rectangle in its profile section.
void SaveWindowPos(const QString& section, const QWidget* window);
// Enlarges the window to at least the given size, keeping its left and top edges.
void EnsureMinWindowSize(QWidget* window, int minWidth, int minHeight);

// Tests: one monitor, the rectangle fn gives for (0, 0); null restores the screens. Prefer SetMonitors
// with a CFakeMonitors layout.
void SetMonitorFromPoint(std::function<CRect(int x, int y)> fn);

// Dispatches the thread's messages for 500 ms, so that a last message to a service can still be sent.
void PumpMessages500();
