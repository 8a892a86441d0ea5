// The simulation messages: every body built, every reply checked before its states are stored, and
// the resend of all simulated states.
#include <gtest/gtest.h>

#include "SimulTestSupport.h"
// The page's link messages and the simulation's share one set of codes: both headers in one file.
#include "vistrel/app/QVMsg.h"
#include "vistrel/simul/CSimulDlg.h"
#include "vistrel/simul/SimulMsg.h"
#include "vistrel/simul/SimulNode.h"

namespace {

TEST(SimulMessages, BodiesVistrelSends)
{
  const uint8_t bits[] = {0x05, 0x02, 0xFF};
  const uint8_t states[] = {0x80, 0x81, 0x82};
  struct Case { Bytes got, want; };
  const Case cases[] = {
      {SimulRunQuery(), {0xD9}},
      {SimulRun(true), {0xD9, 1}},
      {SimulRun(false), {0xD9, 0}},
      {SimulNodeCfig(0x0107), {0xDA, 0x07, 0x01}},
      {SimulRequest(QVMSG_SIMUL_COMM, 5), {0xDB, 5, 0}},
      {SimulRequest(QVMSG_SIMUL_OUTPUTS, 300), {0xE3, 0x2C, 0x01}},
      {SimulSetComm(5, 0x09), {0xDC, 5, 0, 0x09}},
      {SimulSetDiag(5, 3, true), {0xDE, 5, 0, 3, 0, 1}},
      {SimulSetDiag(5, 260, false), {0xDE, 5, 0, 4, 1, 0}},
      {SimulSetAllDiag(5, 10, bits, 3), {0xDF, 5, 0, 10, 0, 0x05, 0x02}},
      {SimulSetAllDiag(5, 20, bits, 2), {0xDF, 5, 0, 20, 0, 0x05, 0x02, 0x00}},
      {SimulSetInput(5, 1, SIMSET_ALARM_SUPERV), {0xE1, 5, 0, 1, 0, 3}},
      {SimulSetAllInputs(5, 3, states, 3), {0xE2, 5, 0, 3, 0, 0x80, 0x81, 0x82}},
      {SimulSetAllInputs(5, 2, states, 3), {0xE2, 5, 0, 2, 0, 0x80, 0x81}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(SimulMessages, RepliesShorterThanTheirFixedPartAreRefused)
{
  struct Case { Bytes body; bool ok; };
  const Case cases[] = {
      {{}, false}, {{0xD9}, false}, {{0xD9, 0}, true}, {{0xDB, 1, 0, 0x0F}, false}, {{0xDB, 1, 0, 0x0F, 1}, true},
      {{0xDD, 1, 0, 4}, false}, {{0xDD, 1, 0, 4, 0}, true}, {{0xE0, 1, 0, 1, 0, 0x81}, true},
      {{0xE3, 1, 0}, false}, {{0xDC, 1, 0, 1, 0}, false}, {{0xDA, 1, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SimulReply r;
    EXPECT_EQ(ParseSimulReply(c.body.data(), static_cast<int>(c.body.size()), r), c.ok) << int(c.body.size());
  }
  const Bytes out{0xE3, 0x34, 0x12, 0x05, 0x00, 0x0B, 0x02};
  SimulReply r;
  ASSERT_TRUE(ParseSimulReply(out.data(), static_cast<int>(out.size()), r));
  EXPECT_EQ(r.addr, 0x1234);
  EXPECT_EQ(r.count, 5);
  EXPECT_EQ(r.statesLen, 2);
  EXPECT_EQ(SimulOutputBits(r.states, 0), 3);
  EXPECT_EQ(SimulOutputBits(r.states, 1), 2);
  EXPECT_EQ(SimulOutputBits(r.states, 4), 2);
}

// A reply's states go into the stored array as far as both the array and the received body hold them;
// the first non-empty reply fixes the size. Heap arrays of exactly that size, so ASan sees any overrun.
TEST(SimulMessages, StoredStatesAreBoundedByArrayAndBody)
{
  struct Case {
    uint8_t code;
    int storedCount;   // from a first reply (0: none yet)
    int replyCount;
    int bodyStates;    // state bytes the body actually carries
    Bytes want;        // the stored array after the second reply
  };
  const Case cases[] = {
      // 18 diagnostics stored, a reply of 20: the stored three bytes only
      {QVMSG_SIMUL_DIAG, 18, 20, 3, {0xA1, 0xA2, 0xA3}},
      // a reply of a smaller count updates the first bytes only
      {QVMSG_SIMUL_INPUTS, 4, 2, 2, {0xA1, 0xA2, 0x00, 0x00}},
      // a reply that claims more than its body holds: only what arrived
      {QVMSG_SIMUL_INPUTS, 4, 4, 1, {0xA1, 0x00, 0x00, 0x00}},
      {QVMSG_SIMUL_INPUTS, 0, 6, 2, {0xA1, 0xA2, 0, 0, 0, 0}},
      {QVMSG_SIMUL_OUTPUTS, 0, 9, 9, {0xA1, 0xA2, 0xA3}},
      {QVMSG_SIMUL_OUTPUTS, 2, 40, 10, {0xA1}},
      {QVMSG_SIMUL_DIAG, 0, 1, 0, {0x00}},
  };
  for (const Case& c : cases) {
    SimulNode n;
    n.address = 9;
    auto reply = [&](int count, int states, uint8_t fill) {
      Bytes body{c.code, 9, 0, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
      for (int i = 0; i < states; ++i) body.push_back(static_cast<uint8_t>(fill + i));
      auto heap = std::make_unique<uint8_t[]>(body.size());
      std::copy(body.begin(), body.end(), heap.get());
      SimulReply r;
      ASSERT_TRUE(ParseSimulReply(heap.get(), static_cast<int>(body.size()), r));
      n.TakeReply(r);
    };
    if (c.storedCount) reply(c.storedCount, 0, 0);
    reply(c.replyCount, c.bodyStates, 0xA1);
    const std::vector<uint8_t>& got = c.code == QVMSG_SIMUL_DIAG ? n.diagBits
                                      : c.code == QVMSG_SIMUL_INPUTS ? n.inputStates : n.outputStates;
    EXPECT_EQ(got, c.want) << int(c.code) << " " << c.storedCount << " " << c.replyCount;
    const int count = c.code == QVMSG_SIMUL_DIAG ? n.diagCount : c.code == QVMSG_SIMUL_INPUTS ? n.inputCount : n.outputCount;
    EXPECT_EQ(count, c.storedCount ? c.storedCount : c.replyCount);
  }
}

TEST(SimulMessages, CountZeroAndForeignAddressChangeNothing)
{
  SimulNode n;
  n.address = 9;
  const Bytes zero{0xE0, 9, 0, 0, 0, 0x81};
  const Bytes other{0xE0, 8, 0, 1, 0, 0x81};
  SimulReply r;
  ASSERT_TRUE(ParseSimulReply(zero.data(), 6, r));
  EXPECT_FALSE(n.TakeReply(r));
  ASSERT_TRUE(ParseSimulReply(other.data(), 6, r));
  EXPECT_FALSE(n.TakeReply(r));
  EXPECT_EQ(n.inputCount, -1);
  EXPECT_TRUE(n.inputStates.empty());
}

// The resend-all after a change of run status: only while the service is active and not disabled.
TEST(SimulMessages, ResendAllByRunStatus)
{
  EnsureTestApp();
  const int types[] = {0x201, 0x201};
  const int addrs[] = {3, 4};
  const QString names[] = {"A", "B"};
  CRecordingOwner owner;
  CSimulDlg dlg(0, 2, types, addrs, names, &owner);
  dlg.OnServiceMsg(Bytes{0xDB, 3, 0, 0x0F, 0x05}.data(), 5);
  dlg.OnServiceMsg(Bytes{0xDD, 3, 0, 10, 0, 0x03, 0x02}.data(), 7);
  dlg.OnServiceMsg(Bytes{0xE0, 3, 0, 2, 0, 0x81, 0x80}.data(), 7);
  dlg.OnServiceMsg(Bytes{0xE3, 3, 0, 2, 0, 0x0F}.data(), 6);
  dlg.OnServiceMsg(Bytes{0xDB, 4, 0, 0x01, 0x00}.data(), 5);
  const std::vector<Bytes> all{
      {0xDC, 3, 0, 0x05}, {0xDF, 3, 0, 10, 0, 0x03, 0x02}, {0xE2, 3, 0, 2, 0, 0x81, 0x80}, {0xDC, 4, 0, 0x00}};
  struct Case { int status; bool sends; };
  for (const Case& c : {Case{0x01, true}, Case{0x03, true}, Case{0x05, false}, Case{0x02, false},
                        Case{0x33, true}, Case{-1, false}}) {
    owner.runStatus = c.status;
    dlg.ResendAll();
    EXPECT_EQ(owner.Take(), c.sends ? all : std::vector<Bytes>{}) << c.status;
  }
  owner.runStatus = 1;
  owner.linked = false;
  dlg.ResendAll();
  EXPECT_TRUE(owner.sent.empty());
}

}  // namespace
