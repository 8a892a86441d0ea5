// Input: per list a signed length byte (any value, also beyond the 60 held addresses) and up to 60
// address bytes; the lists as the page keeps them go through the column computation.
#include "vistrel/app/NodeLayout.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NodeLayoutLists lists;
  size_t p = 0;
  lists.count = size > 0 && (data[p++] & 1) ? kLayoutLists : 0;
  for (int b = 0; b < kLayoutLists && p < size; ++b) {
    lists.length[b] = static_cast<int8_t>(data[p++]);
    const int n = lists.length[b] < 0 ? 0 : lists.length[b] > kLayoutListMax ? kLayoutListMax : lists.length[b];
    for (int j = 0; j < n && p < size; ++j) lists.address[b][j] = data[p++];
  }
  const NodeLayoutTable t = ComputeNodeLayout(lists, [](int a) { return a % 3 ? QString() : QString::number(a); });
  for (const QStringList& row : t.rows)
    if (row.size() != t.titles.size()) __builtin_trap();
  return 0;
}
