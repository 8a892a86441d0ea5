#pragma once
// The columns of the node layout window, without widgets: one column per loop side, or one for a
// closed loop whose side B answers with side A's nodes in reverse order.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

constexpr int kLayoutLists = 8;
constexpr int kLayoutListMax = 60;

// What the page keeps of the loop-side lists: list 2(k-1) is side A of loop k, the next one side B.
struct NodeLayoutLists {
  int count = 0;  // 8 for a Velmor network of sub-type 0 to 2, else 0
  std::array<int, kLayoutLists> length{};  // negative: side reported absent
  std::array<std::array<std::uint8_t, kLayoutListMax>, kLayoutLists> address{};
};

struct NodeLayoutTable {
  QStringList titles;
  // rows[r][c]: the text of row r in column c; a row made for a later column has " " in column 0.
  std::vector<QStringList> rows;
};

// nodeText: the node list's text of an address, or empty when the node list does not know it.
NodeLayoutTable ComputeNodeLayout(const NodeLayoutLists& lists,
                                  const std::function<QString(int address)>& nodeText);
