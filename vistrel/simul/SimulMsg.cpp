#include "vistrel/simul/SimulMsg.h"

#include <algorithm>
#include <cstring>

#include "vistrel/simul/SimulNode.h"

namespace {

void Put16(SimulBody& b, int v)
{
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

SimulBody Head(uint8_t code, int addr)
{
  SimulBody b{code};
  Put16(b, addr);
  return b;
}

// count16 and then exactly n bytes from src, those beyond srcLen as 0.
void PutArray(SimulBody& b, int count, int n, const uint8_t* src, int srcLen)
{
  Put16(b, count);
  const size_t at = b.size();
  b.resize(at + static_cast<size_t>(n), 0);
  if (src) std::memcpy(b.data() + at, src, static_cast<size_t>(std::clamp(srcLen, 0, n)));
}

int Get16(const uint8_t* p) { return p[0] | (p[1] << 8); }

}  // namespace

SimulBody SimulRunQuery() { return {QVMSG_SIMUL_RUN}; }
SimulBody SimulRun(bool run) { return {QVMSG_SIMUL_RUN, static_cast<uint8_t>(run ? 1 : 0)}; }
SimulBody SimulNodeCfig(int addr) { return Head(QVMSG_SIMUL_NODE_CFIG, addr); }
SimulBody SimulRequest(uint8_t code, int addr) { return Head(code, addr); }

SimulBody SimulSetComm(int addr, uint8_t bits)
{
  SimulBody b = Head(QVMSG_SIMUL_SET_COMM, addr);
  b.push_back(static_cast<uint8_t>(bits & 0x0F));
  return b;
}

SimulBody SimulSetDiag(int addr, int point, bool on)
{
  SimulBody b = Head(QVMSG_SIMUL_SET_DIAG, addr);
  Put16(b, point);
  b.push_back(on ? 1 : 0);
  return b;
}

SimulBody SimulSetAllDiag(int addr, int count, const uint8_t* bits, int bitsLen)
{
  SimulBody b = Head(QVMSG_SIMUL_SET_ALL_DIAG, addr);
  PutArray(b, count, SimulDiagBytes(count), bits, bitsLen);
  return b;
}

SimulBody SimulSetInput(int addr, int point, uint8_t state)
{
  SimulBody b = Head(QVMSG_SIMUL_SET_INPUT, addr);
  Put16(b, point);
  b.push_back(state);
  return b;
}

SimulBody SimulSetAllInputs(int addr, int count, const uint8_t* states, int statesLen)
{
  SimulBody b = Head(QVMSG_SIMUL_SET_ALL_INPUTS, addr);
  PutArray(b, count, SimulInputBytes(count), states, statesLen);
  return b;
}

bool ParseSimulReply(const uint8_t* body, int len, SimulReply& out)
{
  out = SimulReply{};
  if (!body || len < 1) return false;
  out.code = body[0];
  switch (body[0]) {
    case QVMSG_SIMUL_RUN:
      if (len < 2) return false;
      out.running = body[1] != 0;
      return true;
    case QVMSG_SIMUL_COMM:
      if (len < 5) return false;
      out.addr = Get16(body + 1);
      out.mask = body[3];
      out.status = body[4];
      return true;
    case QVMSG_SIMUL_DIAG:
    case QVMSG_SIMUL_INPUTS:
    case QVMSG_SIMUL_OUTPUTS:
      if (len < 5) return false;
      out.addr = Get16(body + 1);
      out.count = Get16(body + 3);
      out.states = body + 5;
      out.statesLen = len - 5;
      return true;
    default:
      return false;
  }
}

int CopySimulStates(uint8_t* dst, int dstLen, const uint8_t* src, int srcLen)
{
  const int n = std::max(0, std::min(dstLen, srcLen));
  if (n > 0 && dst && src) std::memcpy(dst, src, static_cast<size_t>(n));
  return n;
}

bool SimulNode::TakeReply(const SimulReply& r)
{
  if (r.addr != address) return false;
  if (r.code == QVMSG_SIMUL_COMM) {
    commMask = r.mask;
    commStatus = r.status;
    commKnown = true;
    return true;
  }
  if (r.count <= 0) return false;
  int* count = nullptr;
  std::vector<uint8_t>* states = nullptr;
  int (*bytes)(int) = nullptr;
  switch (r.code) {
    case QVMSG_SIMUL_DIAG: count = &diagCount; states = &diagBits; bytes = SimulDiagBytes; break;
    case QVMSG_SIMUL_INPUTS: count = &inputCount; states = &inputStates; bytes = SimulInputBytes; break;
    case QVMSG_SIMUL_OUTPUTS: count = &outputCount; states = &outputStates; bytes = SimulOutputBytes; break;
    default: return false;
  }
  // The first non-empty reply fixes the size; later counts do not change it.
  if (*count < 1) {
    *count = r.count;
    states->assign(static_cast<size_t>(bytes(r.count)), 0);
  }
  CopySimulStates(states->data(), static_cast<int>(states->size()), r.states, r.statesLen);
  return true;
}
