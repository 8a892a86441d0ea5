#pragma once
// The sensor unit's cable as the editor page lists it, free of widgets: a partition of the cable from 0
// to 80000 into ranges, one row each (start, the end it shows, zone number, path text), the selected
// range with its bounds, and the operations of the page (select, split, delete, update) with their trace
// lines. The page binds its list and edits to it.
#include <QString>
#include <vector>

#include "vistrel/model/CLdSuNode.h"

class LdSuRanges {
 public:
  static constexpr int kCableEnd = 80000;

  struct Row {
    int start = 0;    // the row's item data
    int end = 0;      // the end its range column shows
    int zone = 0;
    QString path;     // "(lat, lon)" or "(lat, lon)-(lat, lon)" or empty
    QString RangeText() const { return QStringLiteral("%1-%2").arg(start).arg(end); }
  };

  // The selected range as the edits show it.
  struct Edit {
    int start = 0, startMin = 0, startMax = kCableEnd - 2;
    int end = kCableEnd - 1, endMin = 1, endMax = kCableEnd - 1;
    int zone = 0;
    double startLat = 0, endLat = 0, startLon = 0, endLon = 0;
  };

  // One row per valid record in record order, then the rest of the cable with zone 0.
  void Fill(const LdZoneArray& zones);
  // The path column of a zone's coordinates.
  static QString PathText(const LdZone& z);

  // The page's operations; false (and nothing changed) when the page would not offer them.
  void Select(int row);
  bool Split();
  bool Delete();
  void Edited() { if (m_row >= 0) m_changed |= 1; }
  // The edits' values, already validated, into the selected row and its neighbours.
  bool Update(const Edit& e);
  // The close box: the selected row's values again, unsaved edits dropped.
  void Cancel() { if (m_row >= 0) Select(m_row); }
  // The rows as zone records ("Zone n" descriptions, the last row only with a zone); rows beyond the
  // records held are left out.
  void BuildZones(LdZoneArray& zones) const;

  const std::vector<Row>& Rows() const { return m_rows; }
  int RowCount() const { return int(m_rows.size()); }
  int Selected() const { return m_row; }
  const Edit& Current() const { return m_edit; }
  bool StartReadOnly() const { return m_startReadOnly; }
  bool EndReadOnly() const { return m_endReadOnly; }
  bool CanSplit() const { return m_canSplit; }
  bool CanDelete() const { return m_canDelete; }
  int Changed() const { return m_changed; }
  void SetChanged(int c) { m_changed = c; }
  // The trace line of the last operation.
  const QString& LastTrace() const { return m_trace; }

 private:
  void ReadPath(const QString& path);
  void Bounds();
  void Trace(const char* op);

  std::vector<Row> m_rows;
  int m_row = -1;
  Edit m_edit;
  bool m_startReadOnly = false, m_endReadOnly = false, m_canSplit = false, m_canDelete = false;
  int m_changed = 0;
  QString m_trace;
};
