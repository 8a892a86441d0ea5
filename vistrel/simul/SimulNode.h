#pragma once
// The simulated state of one node as the service last reported it. Owned by the simulation window;
// a node window reads it and is referred to by it while open.
#include <QString>
#include <cstdint>
#include <vector>

class CSimulNodeDlg;

struct SimulNode {
  int type = -1;
  int address = 0;
  QString name;
  uint8_t commMask = 0;
  uint8_t commStatus = 0;
  int diagCount = 0;                   // 0: not yet known
  std::vector<uint8_t> diagBits;       // (diagCount + 7) / 8 bytes
  int inputCount = -1;                 // -1: not yet known
  std::vector<uint8_t> inputStates;    // one state byte per input
  int outputCount = -1;                // -1: not yet known
  std::vector<uint8_t> outputStates;   // two bits per output
  CSimulNodeDlg* window = nullptr;     // the open simulator window, or null
  // False from a loss of the link until the service reports the node's communication state again.
  bool commKnown = true;

  // Takes a state reply of this node (0xDB, 0xDD, 0xE0, 0xE3, already parsed): the first non-empty reply
  // of each kind fixes the array's size. True when something was stored.
  bool TakeReply(const struct SimulReply& r);
};
