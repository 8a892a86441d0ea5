#pragma once
// What a node simulator window shows for a state, free of widgets: the communication picture, the
// checked input choice, the colours of an input label, the scroll positions. The windows only bind it.
#include <QColor>
#include <cstdint>

// Pictures of the communication state and of the output buttons, one 21 x 11 bar each, so that the
// picture keeps its size in every state. Green, yellow and grey are the simulator's own: the main
// window's round LEDs (151 to 153) are smaller.
enum : unsigned {
  IDB_SIM_GREEN = 242, IDB_SIM_RED = 240, IDB_SIM_YELLOW = 243, IDB_SIM_MAGENTA = 246, IDB_SIM_GREY = 244,
  IDB_SIM_OFF = 241,
};
// Icons of the configure control: local service (editable) and remote.
enum : unsigned { IDI_SIM_CFIG_LOCAL = 247, IDI_SIM_CFIG_REMOTE = 249 };

// Picture of the shown bits (status & mask): red for Comm Fail, then magenta for Mismatch, then yellow
// for a side fault, else green.
unsigned SimulCommPicture(uint8_t status, uint8_t mask);

// The five state choices of an input column, in control order.
enum SimulInputChoice : int { SIMCH_SECURE = 0, SIMCH_ALARM, SIMCH_THIRD, SIMCH_SUPERV, SIMCH_ALARM_SUPERV, SIMCH_COUNT };
inline bool SimulInputExists(uint8_t s) { return (s & 0x80) != 0; }
// Whether choice c of an input with state byte s is checked (only for an input that exists).
bool SimulInputChecked(uint8_t s, int choice);
// The state a click on choice c sends with 0xE1.
uint8_t SimulInputSetState(int choice);

struct SimulLabelColours {
  QColor textBk;
  QColor fill;
  bool whiteText = false;
  bool plain = true;  // button face on button face, black text
};
SimulLabelColours SimulInputColours(uint8_t s);
inline QColor SimulHighlightColour() { return QColor(250, 190, 15); }

// The node window's scrolling: the new first index after a scroll code for a group of count points
// shown perRow to a row on two rows (thumb tracking keeps the position).
int SimulGroupScroll(int code, int pos, int thumb, int perRow, int count);
// The simulation window's rows: ten at a time.
int SimulRowScroll(int code, int pos, int thumb, int count);
