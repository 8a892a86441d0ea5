#include "vistrel/simul/devices/lumeda/LdSuRanges.h"

#include <limits>

#include "vistrel/simul/SimulDecimal.h"

namespace {

// "(%lf,%lf)-(%lf,%lf)" as the C library reads it in the C locale: the count of numbers read.
int ScanPath(const QString& path, double v[4])
{
  return ScanDoubles(path, "(%lf,%lf)-(%lf,%lf)", v, 4);
}

QString Pair(double a, double b) { return QString::asprintf("(%.4f, %.4f)", a, b); }

}  // namespace

QString LdSuRanges::PathText(const LdZone& z)
{
  if (z.coords.empty()) return QString();
  QString t = Pair(z.coords.front().lat, z.coords.front().lon);
  if (z.coords.size() >= 2) t += QLatin1Char('-') + Pair(z.coords.back().lat, z.coords.back().lon);
  return t;
}

void LdSuRanges::Fill(const LdZoneArray& zones)
{
  m_rows.clear();
  int lastEnd = 0;
  for (const LdZone& z : zones) {
    if (!z.IsValid()) continue;
    m_rows.push_back({z.strt, z.end, z.alarm, PathText(z)});
    lastEnd = z.end;
  }
  m_rows.push_back({lastEnd, kCableEnd, 0, QString()});
  m_row = -1;
  m_edit = Edit();
  m_startReadOnly = m_endReadOnly = m_canSplit = m_canDelete = false;
  m_changed = 0;
}

void LdSuRanges::ReadPath(const QString& path)
{
  double v[4] = {0, 0, 0, 0};
  ScanPath(path, v);
  m_edit.startLat = v[0];
  m_edit.startLon = v[1];
  m_edit.endLat = v[2];
  m_edit.endLon = v[3];
}

void LdSuRanges::Bounds()
{
  // Never more ranges than the unit holds records.
  m_canSplit = m_edit.start < m_edit.end - 1 && RowCount() < LD_MAX_ZONES;
  m_edit.startMax = m_edit.end - 1;
  // A file's last range may start at the int bound.
  m_edit.endMin = m_edit.start < std::numeric_limits<int>::max() ? m_edit.start + 1 : m_edit.start;
}

void LdSuRanges::Trace(const char* op)
{
  m_trace = QString::asprintf("SimulLdSu: %s Idx %d Zone %d Strt %d <%d-%d> End %d <%d-%d>", op, m_row, m_edit.zone,
                              m_edit.start, m_edit.startMin, m_edit.startMax, m_edit.end, m_edit.endMin, m_edit.endMax);
}

void LdSuRanges::Select(int row)
{
  const int n = RowCount();
  if (row < 0 || row >= n) return;
  m_row = row;
  if (row == 0) {
    m_edit.start = 0;
    m_edit.startMin = 0;
    m_startReadOnly = true;
  } else {
    m_edit.start = m_rows[size_t(row)].start;
    m_edit.startMin = m_rows[size_t(row - 1)].start + 1;
    m_startReadOnly = false;
  }
  if (row < n - 1) {
    m_edit.end = m_rows[size_t(row + 1)].start;
    m_edit.endMax = row + 2 < n ? m_rows[size_t(row + 2)].start - 1 : kCableEnd - 1;
    m_endReadOnly = false;
  } else {
    m_edit.end = m_edit.endMax = kCableEnd;
    m_endReadOnly = true;
  }
  m_edit.zone = m_rows[size_t(row)].zone;
  ReadPath(m_rows[size_t(row)].path);
  m_canDelete = n > 1;
  Bounds();
  Trace("Slct");
}

bool LdSuRanges::Split()
{
  if (m_row < 0 || !m_canSplit) return false;
  const int mid = int((qint64(m_edit.start) + m_edit.end) / 2);
  const int oldEnd = m_edit.end;
  Row& r = m_rows[size_t(m_row)];
  r.start = m_edit.start;
  r.end = mid;
  const Row added{mid, oldEnd, r.zone, QString()};
  m_rows.insert(m_rows.begin() + m_row + 1, added);
  m_edit.endMax = oldEnd - 1;
  m_edit.end = mid;
  m_endReadOnly = false;
  m_canDelete = true;
  Bounds();
  m_changed |= 1;
  Trace("Splt");
  return true;
}

bool LdSuRanges::Delete()
{
  if (m_row < 0 || !m_canDelete || RowCount() < 2) return false;
  if (m_row == 0) {
    Row& next = m_rows[1];
    next.start = m_edit.start;
    next.end = m_edit.endMax + 1;
    m_rows.erase(m_rows.begin());
    m_edit.end = m_edit.endMax + 1;
    const int n = RowCount();
    m_edit.endMax = n > 1 ? (n > 2 ? m_rows[2].start - 1 : kCableEnd - 1) : kCableEnd;
  } else {
    Row& prev = m_rows[size_t(m_row - 1)];
    prev.start = m_edit.startMin - 1;
    prev.end = m_edit.end;
    m_edit.start = m_edit.startMin - 1;
    m_rows.erase(m_rows.begin() + m_row);
    --m_row;
    if (m_row == 0) {
      m_edit.startMin = 0;
      m_startReadOnly = true;
    } else {
      m_edit.startMin = m_rows[size_t(m_row - 1)].start + 1;
      m_startReadOnly = false;
    }
  }
  const Row& kept = m_rows[size_t(m_row)];
  m_edit.zone = kept.zone;
  // The surviving range keeps its own path: the edits show it, so an update cannot give it the other's.
  ReadPath(kept.path);
  // The last range always ends the cable.
  m_endReadOnly = m_row == RowCount() - 1;
  m_canDelete = RowCount() > 1;
  Bounds();
  m_changed |= 1;
  Trace("Del");
  return true;
}

bool LdSuRanges::Update(const Edit& e)
{
  if (m_row < 0 || !(m_changed & 1)) return false;
  m_edit = e;
  Row& r = m_rows[size_t(m_row)];
  r.start = e.start;
  r.end = e.end;
  r.zone = e.zone;
  r.path.clear();
  if (e.startLat != 0 || e.startLon != 0) {
    r.path = Pair(e.startLat, e.startLon);
    if (e.endLat != 0 || e.endLon != 0) r.path += QLatin1Char('-') + Pair(e.endLat, e.endLon);
  }
  if (m_row > 0) {
    Row& prev = m_rows[size_t(m_row - 1)];
    prev.end = e.start;
  }
  if (m_row + 1 < RowCount()) {
    Row& next = m_rows[size_t(m_row + 1)];
    next.start = e.end;
    next.end = e.endMax + 1;
  }
  Bounds();
  Trace("Updt");
  m_changed = 2;
  return true;
}

void LdSuRanges::BuildZones(LdZoneArray& zones) const
{
  for (LdZone& z : zones) z = LdZone();
  const int n = RowCount();
  for (int i = 0; i < n && i < LD_MAX_ZONES; ++i) {
    const Row& r = m_rows[size_t(i)];
    const bool last = i == n - 1;
    if (last && r.zone == 0) continue;
    LdZone& z = zones[size_t(i)];
    z.alarm = r.zone;
    z.strt = r.start;
    z.end = last ? kCableEnd : m_rows[size_t(i + 1)].start;
    z.desc = QStringLiteral("Zone %1").arg(r.zone);
    double v[4] = {0, 0, 0, 0};
    const int got = ScanPath(r.path, v);
    if (got >= 2) z.coords.push_back({float(v[0]), float(v[1]), 0});
    if (got >= 4) z.coords.push_back({float(v[2]), float(v[3]), 0});
  }
}
