#pragma once
// The simulation messages of the service link (codes 0xD9 to 0xE3): builders of every body Vistrel
// sends and the checked parser of every reply it takes. Set messages number points from 1; replies carry
// bit fields and arrays from point 0. addr16, count16, index16 and point16 are 16-bit little-endian.
#include <cstdint>
#include <vector>

#include "vistrel/common/core/QvMsgCodes.h"

using SimulBody = std::vector<uint8_t>;

// Communication bits (mask and status of the 0xDB reply, the bits of 0xDC).
enum : uint8_t { SIMCOMM_FAIL = 0x01, SIMCOMM_SIDE_A = 0x02, SIMCOMM_SIDE_B = 0x04, SIMCOMM_MISMATCH = 0x08 };

// Input state byte: bit 7 the input exists; 0 alarm, 1 supervision, 3 third state, 2 grey, 4 and 5 the
// alarm and supervision choices highlighted.
enum : uint8_t {
  SIMIN_ALARM = 0x01, SIMIN_SUPERV = 0x02, SIMIN_GREY = 0x04, SIMIN_THIRD = 0x08,
  SIMIN_HILITE_ALARM = 0x10, SIMIN_HILITE_SUPERV = 0x20, SIMIN_EXISTS = 0x80,
};
// The state of a set-input message.
enum : uint8_t { SIMSET_SECURE = 0, SIMSET_ALARM = 1, SIMSET_SUPERV = 2, SIMSET_ALARM_SUPERV = 3, SIMSET_THIRD = 8 };

// Sizes of the state arrays for a count of points.
inline int SimulDiagBytes(int count) { return count > 0 ? (count + 7) / 8 : 0; }
inline int SimulInputBytes(int count) { return count > 0 ? count : 0; }
inline int SimulOutputBytes(int count) { return count > 0 ? (count + 3) / 4 : 0; }

// Bit i of a diagnostic field; the two bits of output i (bit 0 on, bit 1 exists).
inline bool SimulDiagBit(const uint8_t* bits, int i) { return (bits[i / 8] >> (i % 8)) & 1; }
inline void SimulSetDiagBit(uint8_t* bits, int i, bool on)
{
  if (on) bits[i / 8] = static_cast<uint8_t>(bits[i / 8] | (1u << (i % 8)));
  else bits[i / 8] = static_cast<uint8_t>(bits[i / 8] & ~(1u << (i % 8)));
}
inline int SimulOutputBits(const uint8_t* states, int i) { return (states[i / 4] >> (2 * (i % 4))) & 3; }

// ---- Vistrel to service
SimulBody SimulRunQuery();                          // [D9]
SimulBody SimulRun(bool run);                       // [D9 run]
SimulBody SimulNodeCfig(int addr);                  // [DA addr16]
// A state request [code addr16]: code is one of 0xDB, 0xDD, 0xE0, 0xE3.
SimulBody SimulRequest(uint8_t code, int addr);
SimulBody SimulSetComm(int addr, uint8_t bits);     // [DC addr16 bits]
// [DE addr16 index16 on]; point is numbered from 1.
SimulBody SimulSetDiag(int addr, int point, bool on);
// [DF addr16 count16 bits]: (count + 7) / 8 bytes taken from bits (missing bytes sent as 0).
SimulBody SimulSetAllDiag(int addr, int count, const uint8_t* bits, int bitsLen);
// [E1 addr16 point16 state]; point is numbered from 1.
SimulBody SimulSetInput(int addr, int point, uint8_t state);
// [E2 addr16 count16 states]: count bytes taken from states (missing bytes sent as 0).
SimulBody SimulSetAllInputs(int addr, int count, const uint8_t* states, int statesLen);

// ---- service to Vistrel
struct SimulReply {
  uint8_t code = 0;
  bool running = false;          // 0xD9
  int addr = 0;                  // the others
  uint8_t mask = 0, status = 0;  // 0xDB
  int count = 0;                 // 0xDD, 0xE0, 0xE3
  const uint8_t* states = nullptr;  // the bytes after count16, inside the body
  int statesLen = 0;                // how many of them the body holds
};
// Checks a reply body against its fixed part (2 bytes for 0xD9, 5 for 0xDB, 0xDD, 0xE0, 0xE3); false for
// a short body or another code. The states are not copied: they point into the body.
bool ParseSimulReply(const uint8_t* body, int len, SimulReply& out);
// Copies states into a stored array: as far as both the array and the received bytes go. Returns the
// number of bytes copied.
int CopySimulStates(uint8_t* dst, int dstLen, const uint8_t* src, int srcLen);
