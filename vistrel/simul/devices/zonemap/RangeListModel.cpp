#include "vistrel/simul/devices/zonemap/RangeListModel.h"

#include <algorithm>

namespace {
constexpr int kZoneAuxEntries = 51;  // zones 0 to 50
}

CRangeListModel::CRangeListModel(const RangeRules& rules)
    : start(0), startMin(0), startMax(rules.units - 2), end(rules.units - 1), endMin(1),
      endMax(rules.units - 1), m_rules(rules), m_sides(static_cast<size_t>(std::max(1, rules.sides)))
{
  for (auto& s : m_sides) s.push_back(RangeRow{});
}

int CRangeListModel::Last(int s, int r) const
{
  const auto& rows = Rows(s);
  return r + 1 < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(r + 1)].first - 1 : m_rules.units - 1;
}

QString CRangeListModel::RangeText(int s, int r) const
{
  const int b = m_rules.base;
  return QStringLiteral("%1-%2").arg(Rows(s)[static_cast<size_t>(r)].first + b).arg(Last(s, r) + b);
}

void CRangeListModel::Fill(int s, const uint8_t* map, const uint8_t* zoneAux)
{
  auto& rows = m_sides[static_cast<size_t>(s)];
  rows.clear();
  auto flag = [&](int z) { return zoneAux && z < kZoneAuxEntries && zoneAux[z] != 0; };
  int first = 0;
  int z = map[0] & 63;
  for (int m = 1; m < m_rules.units; ++m) {
    if ((map[m] & 63) == z) continue;
    rows.push_back({first, z, flag(z)});
    first = m;
    z = map[m] & 63;
  }
  rows.push_back({first, z, flag(z)});
}

void CRangeListModel::Build(int s, uint8_t* map, uint8_t* zoneAux) const
{
  std::fill(map, map + m_rules.units, uint8_t{0});
  if (zoneAux) std::fill(zoneAux, zoneAux + kZoneAuxEntries, uint8_t{0});
  for (const RangeRow& r : Rows(s)) {
    for (int m = std::max(0, r.first); m < m_rules.units; ++m) map[m] = static_cast<uint8_t>(r.zone);
    if (zoneAux && r.zone >= 0 && r.zone < kZoneAuxEntries) zoneAux[r.zone] = r.aux ? 1 : 0;
  }
}

void CRangeListModel::Place(int r)
{
  const auto& rows = Side();
  const int n = static_cast<int>(rows.size());
  const int b = m_rules.base;
  row = r;
  if (r > 0) {
    start = rows[static_cast<size_t>(r)].first + b;
    startMin = rows[static_cast<size_t>(r - 1)].first + 1 + b;
    startReadOnly = false;
  } else {
    start = startMin = b;
    startReadOnly = true;
  }
  if (r < n - 1) {
    end = rows[static_cast<size_t>(r + 1)].first - 1 + b;
    endMax = r < n - 2 ? rows[static_cast<size_t>(r + 2)].first - 2 + b : m_rules.units - 2 + b;
    endReadOnly = false;
  } else {
    end = endMax = m_rules.units - 1 + b;
    endReadOnly = true;
  }
  zone = rows[static_cast<size_t>(r)].zone;
  aux = rows[static_cast<size_t>(r)].aux;
  deleteEnabled = n > 1;
  splitEnabled = start != end && n < m_rules.maxRows;
  startMax = end;
  endMin = start;
}

void CRangeListModel::Trace(const char* op)
{
  lastTrace = QString::asprintf("%s: %s Idx %d Zone %d Strt %d <%d-%d> End %d <%d-%d>", m_rules.trace, op, row, zone,
                                start, startMin, startMax, end, endMin, endMax);
}

void CRangeListModel::Select(int s, int r)
{
  if (s < 0 || s >= static_cast<int>(m_sides.size()) || r < 0 || r >= static_cast<int>(Rows(s).size())) return;
  side = s;
  Place(r);
  Trace("Slct");
}

bool CRangeListModel::Split()
{
  if (row < 0 || !splitEnabled) return false;
  auto& rows = Side();
  const int b = m_rules.base;
  const int mid = (start + end) / 2;
  rows[static_cast<size_t>(row)].first = start - b;
  RangeRow half{mid + 1 - b, zone, rows[static_cast<size_t>(row)].aux};
  rows.insert(rows.begin() + row + 1, half);
  endMax = end - 1;
  end = mid;
  endReadOnly = false;
  deleteEnabled = true;
  splitEnabled = start != end && static_cast<int>(rows.size()) < m_rules.maxRows;
  startMax = end;
  endMin = start;
  changed |= RANGE_EDITED;
  Trace("Splt");
  return true;
}

bool CRangeListModel::Delete()
{
  auto& rows = Side();
  if (row < 0 || rows.size() < 2) return false;
  // The range goes into its neighbour, which keeps its own zone: the previous one, or for row 0 the
  // next one, which then starts at the first unit.
  rows.erase(rows.begin() + row);
  int r = row;
  if (r > 0)
    --r;
  else
    rows[0].first = 0;
  Place(r);
  changed |= RANGE_EDITED;
  Trace("Del");
  return true;
}

std::pair<int, int> CRangeListModel::StartBounds() const
{
  // A read-only field (the first row's start, the last row's end) keeps its value.
  return startReadOnly ? std::pair{start, start} : std::pair{startMin, startMax};
}

std::pair<int, int> CRangeListModel::EndBounds(int typedStart) const
{
  // The end never passes below the start just typed either.
  return endReadOnly ? std::pair{end, end} : std::pair{std::max(endMin, typedStart), endMax};
}

RangeRefusal CRangeListModel::Check(const RangeValues& v) const
{
  const auto [sLo, sHi] = StartBounds();
  if (v.start < sLo || v.start > sHi) return {RangeRefusal::Start, sLo, sHi};
  const auto [eLo, eHi] = EndBounds(v.start);
  if (v.end < eLo || v.end > eHi) return {RangeRefusal::End, eLo, eHi};
  if (v.zone < 0 || v.zone > m_rules.zoneMax) return {RangeRefusal::Zone, 0, m_rules.zoneMax};
  return {};
}

bool CRangeListModel::Update(const RangeValues& v)
{
  if (row < 0 || !(changed & RANGE_EDITED) || Check(v).field != RangeRefusal::None) return false;
  auto& rows = Side();
  const int b = m_rules.base;
  start = v.start;
  end = v.end;
  zone = v.zone;
  RangeRow& sel = rows[static_cast<size_t>(row)];
  sel.first = start - b;
  sel.zone = zone;
  if (row + 1 < static_cast<int>(rows.size())) rows[static_cast<size_t>(row + 1)].first = end + 1 - b;
  if (m_rules.aux) {
    aux = v.aux;
    for (RangeRow& r : rows)
      if (r.zone == zone) r.aux = aux;
  }
  splitEnabled = start != end && static_cast<int>(rows.size()) < m_rules.maxRows;
  startMax = end;
  endMin = start;
  changed = (changed & ~RANGE_EDITED) | RANGE_UPDATED;
  Trace("Updt");
  return true;
}
