#include "vistrel/app/NodeLayout.h"

#include "vistrel/common/core/Strings.h"

#include <algorithm>

namespace {

// A length as far as the table holds addresses.
int Held(int length) { return std::min(length, kLayoutListMax); }

bool IsClosedLoop(const NodeLayoutLists& l, int b) {
  const int a = l.length[b];
  if (a <= 0 || b + 1 >= l.count || l.length[b + 1] != a) return false;
  const int n = Held(a);
  for (int j = 0; j < n; ++j)
    if (l.address[b][j] != l.address[b + 1][n - 1 - j]) return false;
  return true;
}

}  // namespace

NodeLayoutTable ComputeNodeLayout(const NodeLayoutLists& lists,
                                  const std::function<QString(int address)>& nodeText) {
  NodeLayoutTable t;
  const int n = std::min(lists.count, kLayoutLists);
  auto cellText = [&](int x) {
    const QString s = nodeText(x);
    return s.isEmpty() ? QStringLiteral("%1:").arg(x) : s;
  };
  // Places a column's cells; rows beyond the last one made so far are created first.
  auto addColumn = [&](const QString& title, const QStringList& cells) {
    const int c = static_cast<int>(t.titles.size());
    t.titles << title;
    for (QStringList& row : t.rows) row << QString();
    for (int k = 0; k < cells.size(); ++k) {
      if (k >= static_cast<int>(t.rows.size())) {
        QStringList row;
        for (int i = 0; i <= c; ++i) row << QString();
        row[0] = QStringLiteral(" ");
        t.rows.push_back(row);
      }
      t.rows[k][c] = cells[k];
    }
  };
  auto listCells = [&](int b) {
    QStringList cells;
    for (int j = 0; j < Held(lists.length[b]); ++j) cells << cellText(lists.address[b][j]);
    return cells;
  };
  for (int b = 0; b < n;) {
    const int loop = b / 2 + 1;
    if (IsClosedLoop(lists, b)) {
      addColumn(LoadFormatMessage(171, loop, QStringLiteral("A-B")), listCells(b));
      b += 2;
      continue;
    }
    for (int side = 0; side < 2 && b < n; ++side, ++b) {
      if (lists.length[b] < 0) continue;
      const QString title = LoadFormatMessage(171, loop, side == 0 ? QStringLiteral("A") : QStringLiteral("B"));
      addColumn(title, lists.length[b] == 0 ? QStringList{LoadString(172)} : listCells(b));
    }
  }
  return t;
}
