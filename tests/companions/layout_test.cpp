// The node layout columns for loops that are closed, broken, silent or absent.
#include "vistrel/app/NodeLayout.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

struct Side {
  int length;
  std::vector<int> addrs;
};

NodeLayoutLists Lists(std::initializer_list<Side> sides) {
  NodeLayoutLists l;
  l.count = 8;
  l.length.fill(0);
  int i = 0;
  for (const Side& s : sides) {
    l.length[i] = s.length;
    for (size_t j = 0; j < s.addrs.size(); ++j) l.address[i][j] = static_cast<std::uint8_t>(s.addrs[j]);
    ++i;
  }
  return l;
}

QString Text(int addr) {
  static const QMap<int, QString> known{{3, "3: Zendra"}, {7, "7: Ranvex (Gate)"}};
  return known.value(addr);
}

const QString kNone = "No nodes responding";

}  // namespace

TEST(NodeLayoutTest, ColumnsForTheLoopCases) {
  struct Case {
    const char* name;
    NodeLayoutLists lists;
    QStringList titles;
    std::vector<QStringList> rows;
  } cases[] = {
      {"closed loop in one column",
       Lists({{3, {3, 7, 9}}, {3, {9, 7, 3}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}}),
       {"Loop 1 Side A-B"},
       {{"3: Zendra"}, {"7: Ranvex (Gate)"}, {"9:"}}},
      {"broken loop: side B shorter",
       Lists({{3, {3, 7, 9}}, {2, {9, 7}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}}),
       {"Loop 1 Side A", "Loop 1 Side B"},
       {{"3: Zendra", "9:"}, {"7: Ranvex (Gate)", "7: Ranvex (Gate)"}, {"9:", ""}}},
      {"single node read backwards is itself",
       Lists({{1, {7}}, {1, {7}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}}),
       {"Loop 1 Side A-B"},
       {{"7: Ranvex (Gate)"}}},
      {"absent side gets no column; the first column shorter than a later one",
       Lists({{0, {}}, {-1, {}}, {2, {3, 7}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}}),
       {"Loop 1 Side A", "Loop 2 Side A"},
       {{kNone, "3: Zendra"}, {" ", "7: Ranvex (Gate)"}}},
      {"silent loops 1 to 4",
       Lists({{0, {}}, {0, {}}, {0, {}}, {0, {}}, {0, {}}, {0, {}}, {0, {}}, {0, {}}}),
       {"Loop 1 Side A", "Loop 1 Side B", "Loop 2 Side A", "Loop 2 Side B", "Loop 3 Side A", "Loop 3 Side B",
        "Loop 4 Side A", "Loop 4 Side B"},
       {{kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone}}},
  };
  for (const Case& c : cases) {
    const NodeLayoutTable t = ComputeNodeLayout(c.lists, Text);
    EXPECT_EQ(t.titles, c.titles) << c.name;
    EXPECT_EQ(t.rows, c.rows) << c.name;
  }
}

TEST(NodeLayoutTest, NoListsGiveAnEmptyTable) {
  NodeLayoutLists none;
  const NodeLayoutTable t = ComputeNodeLayout(none, Text);
  EXPECT_TRUE(t.titles.isEmpty());
  EXPECT_TRUE(t.rows.empty());
}

TEST(NodeLayoutTest, LengthsBeyondTheTableReadOnlyWhatIsHeld) {
  NodeLayoutLists l = Lists({{200, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}});
  for (int j = 0; j < kLayoutListMax; ++j) l.address[0][j] = 3;
  const NodeLayoutTable t = ComputeNodeLayout(l, Text);
  EXPECT_EQ(t.rows.size(), static_cast<size_t>(kLayoutListMax));
}
