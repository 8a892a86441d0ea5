#include "vistrel/simul/SimulView.h"

#include <algorithm>

#include "vistrel/framework/UiTypes.h"

unsigned SimulCommPicture(uint8_t status, uint8_t mask)
{
  const uint8_t shown = status & mask;
  if (shown & 0x01) return IDB_SIM_RED;
  if (shown & 0x08) return IDB_SIM_MAGENTA;
  if (shown & 0x06) return IDB_SIM_YELLOW;
  return IDB_SIM_GREEN;
}

bool SimulInputChecked(uint8_t s, int choice)
{
  const int v = SimulInputExists(s) ? (s & 0x0B) : 0;
  switch (choice) {
    case SIMCH_SECURE: return v == 0;
    case SIMCH_ALARM: return v == 1;
    case SIMCH_THIRD: return v == 8;
    case SIMCH_SUPERV: return (v & 3) == 2;
    case SIMCH_ALARM_SUPERV: return (v & 3) == 3;
    default: return false;
  }
}

uint8_t SimulInputSetState(int choice)
{
  switch (choice) {
    case SIMCH_ALARM: return 1;
    case SIMCH_SUPERV: return 2;
    case SIMCH_ALARM_SUPERV: return 3;
    case SIMCH_THIRD: return 8;
    default: return 0;
  }
}

SimulLabelColours SimulInputColours(uint8_t s)
{
  const QColor face = QColor(240, 240, 240);  // button face
  SimulLabelColours c;
  c.whiteText = true;
  c.plain = false;
  switch (s & 3) {
    case 1: c.textBk = QColor(255, 0, 0); c.fill = QColor(187, 0, 0); return c;
    case 2: c.textBk = QColor(255, 0, 255); c.fill = QColor(187, 0, 187); return c;
    case 3: c.textBk = QColor(255, 0, 0); c.fill = QColor(187, 0, 187); return c;
    default: break;
  }
  if (s & 8) { c.textBk = QColor(240, 166, 70); c.fill = face; return c; }
  if (s & 4) { c.textBk = QColor(128, 128, 128); c.fill = face; return c; }
  return SimulLabelColours{face, face, false, true};
}

int SimulGroupScroll(int code, int pos, int thumb, int perRow, int count)
{
  int p = pos;
  switch (code) {
    case SB_LINEUP: p -= perRow; break;
    case SB_LINEDOWN: p += perRow; break;
    case SB_PAGEUP: p -= 2 * perRow; break;
    case SB_PAGEDOWN: p += 2 * perRow; break;
    case SB_THUMBPOSITION: p = thumb; break;
    default: return pos;
  }
  // The bar: range 0 to count - 1 with a page of two rows.
  return std::clamp(p, 0, std::max(0, count - 2 * perRow));
}

int SimulRowScroll(int code, int pos, int thumb, int count)
{
  int p = pos;
  switch (code) {
    case SB_LINEUP: p -= 1; break;
    case SB_LINEDOWN: p += 1; break;
    case SB_PAGEUP: p -= 10; break;
    case SB_PAGEDOWN: p += 10; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: p = thumb; break;
    default: return pos;
  }
  return std::clamp(p, 0, std::max(0, count - 10));
}
