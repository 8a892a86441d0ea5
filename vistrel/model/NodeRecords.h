#pragma once
// The assignment records of a node's points: what an alarm-type point drives (PntAsgn), what drives an
// output (OutptAsgn), and the records of the Audio Mux and the Alarm Logic Engine.
#include <QString>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "vistrel/framework/core/ValueMeaning.h"
#include "vistrel/model/BoundedText.h"

// An output point of a network of this system; set when pnt > 0.
struct QVPnt {
  int net = 0;   // service number 1..10; 0 = none
  int node = 0;  // node address on that network
  int pnt = 0;   // output number from 1; 0 = no assignment
  // The target type a document gave this reference (own service only): what it is written back with
  // while its address holds no node. Not part of what the reference names.
  std::optional<int> docType;

  constexpr QVPnt() = default;
  constexpr QVPnt(int n, int addr, int p, std::optional<int> type = std::nullopt)
      : net(n), node(addr), pnt(p), docType(type) {}

  bool IsSet() const { return pnt > 0; }
  void Clear() { *this = QVPnt(); }
  bool Targets(int n, int addr) const { return net == n && node == addr; }
  friend bool operator==(const QVPnt& a, const QVPnt& b) { return a.net == b.net && a.node == b.node && a.pnt == b.pnt; }
};

enum : int { ASGN_TEXT_MAX = 64 };

// What the values of the assignment elements mean, one table per element in the order of its
// attributes: the point dialogs check these rows, and a section whose pages cannot hold a value beyond
// them tells it where it reads it (a node page keeps such a value as written).
inline constexpr ValueMeaning kQvPntValues[] = {
    ValueRange(u"net", 0, 10),  // 0: the own service
    ValueRange(u"node", 0, INT_MAX),
    ValueRange(u"type", 0, INT_MAX),  // the target node's device type; its node says which
    ValueRange(u"pnt", 1, INT_MAX),   // an output of that node: its output count says how far
};
inline constexpr ValueMeaning kBrannicValues[] = {
    ValueRange(u"pnt", 0, 1023),  // the point shown, less one
    ValueChoice(u"type", 1, 2),   // detection, tamper
};
inline constexpr ValueMeaning kOnGValues[] = {
    ValueRange(u"pnl", 1, 8),
    ValueRange(u"pnt", 1, 2048),
    ValueChoice(u"type", 1, 2),  // fail or alarm, fault or tamper
};
inline constexpr ValueMeaning kGenetecValues[] = {ValueRange(u"pnt", 1, 9999999)};
// The rows the point dialogs check and bound their boxes by, as the readers take them.
inline constexpr const ValueMeaning& kOnGPanel = ValueNamed(kOnGValues, u"pnl");
inline constexpr const ValueMeaning& kOnGPoint = ValueNamed(kOnGValues, u"pnt");
inline constexpr const ValueMeaning& kGenetecAlarm = ValueNamed(kGenetecValues, u"pnt");
// The descriptions of a logic element and a fan-out, and of an audio channel (its element's text), as the
// section and their dialogs take them.
inline constexpr ValueMeaning kAsgnDesc = ValueText(u"desc", ASGN_TEXT_MAX);
inline constexpr ValueMeaning kAudioDesc = ValueText(u"AUDIO", ASGN_TEXT_MAX);
// A logic element's var1 and var2 as its dialog takes them, by operation: a pulse's delay and active
// time, a flash's active and inactive times, in seconds, and a counter's trigger level. The section keeps
// what the document writes.
inline constexpr ValueMeaning kLogicPulseValues[] = {ValueRange(u"var1", 0, 3600), ValueRange(u"var2", 1, 3600)};
inline constexpr ValueMeaning kLogicFlashValues[] = {ValueRange(u"var1", 1, 3600), ValueRange(u"var2", 1, 3600)};
inline constexpr ValueMeaning kLogicCounterValues[] = {ValueRange(u"var1", 1, 10000)};
// The assignment texts, of the points as of the redundancy, and what holds them.
inline constexpr ValueMeaning kGTxtValues[] = {ValueText(u"GTXT_ON", ASGN_TEXT_MAX), ValueText(u"GTXT_OFF", ASGN_TEXT_MAX)};
static_assert(Text64::kMax == ASGN_TEXT_MAX);

// Whether an element's values, given in the order of its table's rows, all stand within their meanings.
bool ValuesHold(std::span<const ValueMeaning> rows, std::initializer_list<int> values);

class CXmlStream;
// The assignment elements that the points, SMS, the redundancy and the link hold, each read here
// alone: the attributes by name (a known name in another case told), every number through
// CXmlStream::Number, and what no writer writes back (no output, no Brannic type, OnGuard point or
// Genetec alarm 0) told at the element's line. A missing attribute leaves its value as it was.
// QV_PNT: its reference, and the type it names (-1 when none).
QVPnt ReadQvPnt(CXmlStream& xml, int* type = nullptr);
void ReadBrannic(CXmlStream& xml, int& pnt, int& type);
void ReadOnG(CXmlStream& xml, int& pnl, int& pnt, int& type);
void ReadGenetec(CXmlStream& xml, int& pnt);


// Parts of an assignment as the point dialogs pass them.
using BnPair = std::array<int, 2>;       // Brannic {point (screen number - 1), type}
using TextPair = std::array<QString, 2>;  // {on text, off text}
using OnGTriple = std::array<int, 3>;     // OnGuard {panel, point or relay, type}

// What one alarm-type point drives.
struct PntAsgn {
  QVPnt qv;
  int bnPnt = 0;   // Brannic point, screen number minus 1
  int bnType = 0;  // 0 none, 1 detection, 2 tamper
  int onGPnl = 0;  // OnGuard panel 1..8
  int onGPnt = 0;  // OnGuard point 1..2048; 0 = none
  int onGType = 0; // 1 fail/alarm, 2 fault/tamper
  Text64 onText;
  Text64 offText;
  int gtecPnt = 0; // Genetec alarm number; 0 = none

  // Copy the parts in or out; the Genetec number is not touched. Texts are cut at 64 characters.
  bool Set(const QVPnt& q, const BnPair& bn, const TextPair& txt, const OnGTriple& onG);
  bool Get(QVPnt& q, BnPair& bn, TextPair& txt, OnGTriple& onG) const;
  void Clear() { *this = PntAsgn(); }
};

// What drives one output from outside.
struct OutptAsgn {
  int bnPnt = 0;
  int bnType = 0;
  int onGPnl = 0;
  int onGPnt = 0;  // OnGuard relay; 0 = none
  int onGType = 0;
  Text64 onText;
  Text64 offText;

  bool Set(const BnPair& bn, const TextPair& txt, const OnGTriple& onG);
  bool Get(BnPair& bn, TextPair& txt, OnGTriple& onG) const;
  void Clear() { *this = OutptAsgn(); }
};

// One audio channel of an Audio Mux output.
struct AudioChan {
  Text64 desc;
  QVPnt src;  // network, node and zone input of an audio-source node; pnt 0 = none
};

enum LogicOper : int {
  LOGIC_NONE = -1,
  LOGIC_AND = 0,
  LOGIC_OR = 1,
  LOGIC_PULSE = 2,
  LOGIC_FLASH = 3,
  LOGIC_LATCH = 4,
  LOGIC_CNTR = 5,
  LOGIC_LOOP = 6,
};
// The row of an operation's var1 (which 0) or var2 (1) as its dialog takes it; null where the
// operation has no such parameter.
const ValueMeaning* LogicVarRow(int oper, int which);

struct LogicSrc {
  int net = 0;
  int node = 0;
  int pnt = 0;         // input number; 0 = not used
  uint8_t invert = 0;
  int onTrbl = 0;      // 0 use last known, 1 force off, 2 force on
  std::optional<int> docType;  // as QVPnt::docType

  constexpr LogicSrc() = default;
  constexpr LogicSrc(int n, int addr, int p, uint8_t inv = 0, int trbl = 0)
      : net(n), node(addr), pnt(p), invert(inv), onTrbl(trbl) {}
  void Clear() { *this = LogicSrc(); }
  friend bool operator==(const LogicSrc& a, const LogicSrc& b) {
    return a.net == b.net && a.node == b.node && a.pnt == b.pnt && a.invert == b.invert && a.onTrbl == b.onTrbl;
  }
};

enum : int { LOGIC_SRC_COUNT = 8, FANOUT_DRIVE_COUNT = 8 };

// One logic element of an Alarm Logic Engine input.
struct LogicElem {
  Text64 desc;
  int oper = LOGIC_NONE;
  uint8_t hold = 1;
  uint8_t elog = 1;
  int var1 = 0;
  int var2 = 0;
  LogicSrc src[LOGIC_SRC_COUNT];

  // As new, except that the event-log flag goes off.
  void Clear();
  // A label, or an operation with at least one used source (LOOP needs none).
  bool IsDefined() const;
};

// One fan-out of an Alarm Logic Engine output.
struct Fanout {
  Text64 desc;
  PntAsgn drive[FANOUT_DRIVE_COUNT];

  bool IsDefined() const;
};

// A model's optional records (audio channels, logic elements, fan-outs), indexed from 0 as a vector is.
// A record never written reads as a new one and takes no memory: an Alarm Logic Engine has 400 fan-outs
// of 2.5 KB each, and a document or the user fills few of them. Writing through the non-const accessors
// creates the record.
template <typename T>
class SparseRecords {
public:
  SparseRecords() = default;
  SparseRecords(const SparseRecords& o) : m_count(o.m_count) { CopyHeld(o); }
  SparseRecords& operator=(const SparseRecords& o) {
    if (this != &o) {
      m_count = o.m_count;
      m_slots.clear();
      CopyHeld(o);
    }
    return *this;
  }
  SparseRecords(SparseRecords&&) noexcept = default;
  SparseRecords& operator=(SparseRecords&&) noexcept = default;

  // count new records; whatever was held goes.
  void assign(size_t count) {
    m_count = count;
    m_slots.clear();
  }
  size_t size() const { return m_count; }
  bool empty() const { return m_count == 0; }

  const T& operator[](size_t i) const { return i < m_slots.size() && m_slots[i] ? *m_slots[i] : New(); }
  T& operator[](size_t i) {
    if (m_slots.empty()) m_slots.resize(m_count);
    std::unique_ptr<T>& p = m_slots[i];
    if (!p) p = std::make_unique<T>();
    return *p;
  }
  const T& at(size_t i) const {
    Check(i);
    return (*this)[i];
  }
  T& at(size_t i) {
    Check(i);
    return (*this)[i];
  }

  // The records written so far, each once; the others are new and hold nothing.
  template <typename F>
  void ForEachHeld(F&& f) {
    for (std::unique_ptr<T>& p : m_slots)
      if (p) f(*p);
  }
  size_t HeldCount() const {
    size_t n = 0;
    for (const std::unique_ptr<T>& p : m_slots) n += p ? 1 : 0;
    return n;
  }

  static const T& New() {
    static const T rec{};
    return rec;
  }

private:
  void Check(size_t i) const {
    if (i >= m_count) throw std::out_of_range("record number");
  }
  void CopyHeld(const SparseRecords& o) {
    if (o.m_slots.empty()) return;
    m_slots.resize(m_count);
    for (size_t i = 0; i < m_count; ++i)
      if (o.m_slots[i]) m_slots[i] = std::make_unique<T>(*o.m_slots[i]);
  }

  size_t m_count = 0;
  std::vector<std::unique_ptr<T>> m_slots;  // empty until the first write, then one per record
};
