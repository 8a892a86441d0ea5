// Input: a run of replies, each a length byte and that many body bytes (the last one cut where the
// input ends). Each body is copied to a heap block of exactly its length, so a read past it is caught;
// the replies go to three nodes at addresses 1 to 3, and the stored states must keep their sizes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "vistrel/simul/SimulMsg.h"
#include "vistrel/simul/SimulNode.h"

namespace {
void Check(bool ok)
{
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  SimulNode nodes[3];
  for (int i = 0; i < 3; ++i) nodes[i].address = i + 1;
  size_t p = 0;
  while (p < size) {
    const size_t want = data[p++];
    const size_t len = std::min(want, size - p);
    auto body = std::make_unique<uint8_t[]>(len ? len : 1);
    std::copy(data + p, data + p + len, body.get());
    p += len;
    SimulReply r;
    if (!ParseSimulReply(body.get(), static_cast<int>(len), r)) continue;
    Check(r.statesLen >= 0 && r.statesLen <= static_cast<int>(len));
    for (SimulNode& n : nodes) n.TakeReply(r);
  }
  for (const SimulNode& n : nodes) {
    Check(static_cast<int>(n.diagBits.size()) == SimulDiagBytes(n.diagCount));
    Check(n.inputCount < 0 || static_cast<int>(n.inputStates.size()) == n.inputCount);
    Check(n.outputCount < 0 || static_cast<int>(n.outputStates.size()) == SimulOutputBytes(n.outputCount));
    const SimulBody d = SimulSetAllDiag(n.address, n.diagCount, n.diagBits.data(), static_cast<int>(n.diagBits.size()));
    Check(d.size() == 5 + static_cast<size_t>(SimulDiagBytes(n.diagCount)));
    const SimulBody in = SimulSetAllInputs(n.address, n.inputCount, n.inputStates.data(), static_cast<int>(n.inputStates.size()));
    Check(in.size() == 5 + static_cast<size_t>(SimulInputBytes(n.inputCount)));
  }
  return 0;
}
