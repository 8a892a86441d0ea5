#pragma once
// The device models of the nine families as data: one row per type code, read by the node classes, the
// node factory and the descriptors of other services.
#include <cstdint>

#include "vistrel/model/PntNameTables.h"

// Which inputs have a supervision condition (n is the input number from 1).
enum SuprvRule : uint8_t {
  SUPRV_ALL,      // every input (the default)
  SUPRV_NONE,     // no input
  SUPRV_UPTO,     // n <= a
  SUPRV_BELOW,    // n < a
  SUPRV_ABOVE,    // n > a
  SUPRV_OUTSIDE,  // n < a or n > b
};

// Which inputs have a pre-alarm condition; also used for the audio-source inputs.
enum RangeRule : uint8_t {
  RANGE_NONE,    // no input
  RANGE_ALL,     // every input
  RANGE_INSIDE,  // a <= n <= b
};

enum InptMapRule : uint8_t {
  INPTMAP_SAME,    // n
  INPTMAP_HORVIK,  // n below 3; n + 1 while below the input count minus 12; else n
};

enum : int { MAX_OUTPT_BLOCKS = 3 };

struct DevModelInfo {
  int type;
  int devFam;
  const char* className;
  int nameId;
  int nameIdOther;  // Brannic: the name at every address but 0; else 0
  int nComm, nDiag, nInpt, nOutpt;
  uint8_t smryMask;
  bool hasIp;
  uint16_t port;    // port given at construction; 0 = none
  bool preAlarmSet; // the pre-alarm input set exists
  int nAudio, nLogic, nFanout;
  PntTableId commTbl, diagTbl, inptTbl, outptTbl;
  struct {
    SuprvRule rule;
    int a, b;
  } suprv;
  struct {
    RangeRule rule;
    int a, b;
  } preAlarm, audioSrc;
  InptMapRule inptMap;
  // Ends of the blocks of like outputs, ascending; the last is where following stops. All 0: the output
  // count is the only end.
  int outptBlockEnds[MAX_OUTPT_BLOCKS];
};

// Every model with a node class, in type-code order.
const DevModelInfo* DevModels(int* count);
// The model of a type code; null when the code has no node class (the NIU among them).
const DevModelInfo* FindDevModel(int type);
// Model-name id of a type code at an address (Brannic names depend on it); 126 (" ") when unknown.
int DevModelNameId(int type, int addr);

bool ModelHasSuprv(const DevModelInfo& m, int n);
bool ModelHasPreAlarm(const DevModelInfo& m, int n);
bool ModelIsAudioSrcInpt(const DevModelInfo& m, int n);
bool ModelIsAudioSrc(const DevModelInfo& m);
int ModelMapInptNum(const DevModelInfo& m, int nInpt, int n);
int ModelMapOutptNum(const DevModelInfo& m, int nOutpt, int n);
