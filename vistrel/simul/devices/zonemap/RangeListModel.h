#pragma once
// The range-list editor of the zone devices, free of widgets: a list (per cable, or one of heads) of
// contiguous ranges that together cover every unit, each with its zone, the selected range with the
// bounds that keep both neighbours at least one unit long, Split, Delete, Update and the change bits.
// The cable zone map (metres from 0, two sides) and the KD300 heads (heads from 1, one list with the
// zones' auxiliary flags) are its two users; their page windows only bind controls to it.
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

struct RangeRules {
  int units;           // metres of a cable, or heads
  int base;            // first number shown: 0 for metres, 1 for heads
  int maxRows;         // Split stops at this many rows on a side
  int zoneMax;         // largest zone the Zone field takes
  int sides;           // 2 cables, or 1 list
  bool aux;            // rows carry their zone's auxiliary flag
  const char* trace;   // prefix of the trace lines
};

struct RangeRow {
  int first = 0;       // zero-based first unit (the row's item data)
  int zone = 0;
  bool aux = false;
};

// Change bits: the selected range typed and not yet taken, a row updated, an option changed.
enum : int { RANGE_EDITED = 1, RANGE_UPDATED = 2, RANGE_OPTIONS = 4 };

// Values of the Start, End, Zone (and Aux) fields as typed, in shown numbers.
struct RangeValues {
  int start = 0, end = 0, zone = 0;
  bool aux = false;
};

// The first field a value of RangeValues is refused for, with the bounds it must keep.
struct RangeRefusal {
  enum Field { None, Start, End, Zone } field = None;
  int min = 0, max = 0;
};

class CRangeListModel {
 public:
  explicit CRangeListModel(const RangeRules& rules);

  const RangeRules& Rules() const { return m_rules; }
  const std::vector<RangeRow>& Rows(int side) const { return m_sides[static_cast<size_t>(side)]; }
  // Zero-based last unit of a row (the next row's first - 1, or the last unit).
  int Last(int side, int row) const;
  // Column texts: "first-last" in shown numbers, the zone.
  QString RangeText(int side, int row) const;

  // One side's rows from a byte per unit (zone = byte & 63); zoneAux (51 entries) gives the flags.
  void Fill(int side, const uint8_t* map, const uint8_t* zoneAux = nullptr);
  // The bytes back: every unit from a row's first on takes its zone; zoneAux[zone] takes the flag of
  // the last row of that zone (zones above 50 have no flag).
  void Build(int side, uint8_t* map, uint8_t* zoneAux = nullptr) const;

  void Select(int side, int row);
  // Each works on the stored values; false (and nothing changed) when the button would be disabled.
  bool Split();
  bool Delete();
  // The bounds a typed start and end must keep (a read-only field keeps its value).
  std::pair<int, int> StartBounds() const;
  std::pair<int, int> EndBounds(int typedStart) const;
  // The check of the fields' values against the stored bounds.
  RangeRefusal Check(const RangeValues& v) const;
  // Takes the fields into the selected row and its neighbours: only with a row selected, the edited bit
  // set and values that pass Check; false otherwise (nothing changes).
  bool Update(const RangeValues& v);
  // Typing in Start, End or Zone.
  void Typed() { if (row >= 0) changed |= RANGE_EDITED; }
  void OptionChanged() { changed |= RANGE_OPTIONS; }
  // The fields as stored.
  RangeValues Stored() const { return {start, end, zone, aux}; }

  int row = -1;
  int side = 0;
  int start, startMin, startMax;
  int end, endMin, endMax;
  int zone = 0;
  bool aux = false;
  bool startReadOnly = false, endReadOnly = false;
  bool splitEnabled = false, deleteEnabled = false;
  int changed = 0;
  // The trace line of the last operation.
  QString lastTrace;

 private:
  std::vector<RangeRow>& Side() { return m_sides[static_cast<size_t>(side)]; }
  void Place(int r);  // selection state of row r of the current side, as selecting it sets it
  void Trace(const char* op);

  RangeRules m_rules;
  std::vector<std::vector<RangeRow>> m_sides;
};
