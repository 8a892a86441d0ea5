// The service link over real loopback TCP against the service stand-in: framing, resynchronisation,
// queueing while connecting, closing, partial sends and connect failures.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "LinkTestSupport.h"
#include "QvStandIn.h"
#include "vistrel/app/CQVSocket.h"

namespace {

using qvs::Bytes;

constexpr uint32_t kLoopback = 0x7F000001;

// The page side of a link: records what the link posts.
class CLinkOwner : public CMsgTarget {
 public:
  CLinkOwner()
  {
    OnMessage(WM_QV_LINK_MSG, [this](CPostedMsg& m) {
      EXPECT_EQ(m.wParam, m.body.size());
      msgs.push_back(std::move(m.body));
    });
    OnMessage(WM_QV_LINK_STATE, [this](CPostedMsg& m) { states.push_back(static_cast<int>(m.wParam)); });
  }
  std::vector<Bytes> msgs;
  std::vector<int> states;
};

// A link whose sends take at most a few bytes per call, as a full socket buffer would.
class CShortSendLink : public CQVSocket {
 public:
  CShortSendLink(QObject* owner, int perCall) : CQVSocket(owner), m_perCall(perCall) {}
  int Send(const void* buf, int len) override { return CQVSocket::Send(buf, std::min(len, m_perCall)); }
  int calls = 0;

 private:
  int m_perCall;
};

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    EnsureLinkTestApp();
    qvs::Options o;
    o.basePort = 0;
    o.services = {qvs::DefaultService(1)};
    standIn = std::make_unique<qvs::StandIn>(o);
    std::string err;
    ASSERT_TRUE(standIn->Start(&err)) << err;
    port = standIn->Port(1);
    peer = QStringLiteral("127.0.0.1-%1").arg(port);
  }

  // A connected link of the given kind.
  template <class L = CQVSocket, class... A>
  std::unique_ptr<L> Open(A... args)
  {
    auto link = std::make_unique<L>(&owner, args...);
    EXPECT_TRUE(link->Create(0, FD_READ | FD_CONNECT | FD_CLOSE));
    link->ConnectTo(kLoopback, port);
    EXPECT_TRUE(Pump([&] { return !owner.states.empty(); }));
    EXPECT_EQ(owner.states, std::vector<int>{LINK_CONNECTED});
    EXPECT_TRUE(standIn->WaitFor([&] { return standIn->Connected(1); }, std::chrono::seconds(5)));
    return link;
  }

  bool WaitMsgs(size_t n) { return Pump([&] { return owner.msgs.size() >= n; }); }

  CTraceCapture trace;
  CLinkOwner owner;
  std::unique_ptr<qvs::StandIn> standIn;
  int port = 0;
  QString peer;
};

Bytes Cat(std::initializer_list<Bytes> parts)
{
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(LinkTest, ConnectsAndTracesPeer)
{
  auto link = Open();
  EXPECT_EQ(link->State(), LINK_CONNECTED);
  EXPECT_TRUE(trace.Has("Connecting to " + peer));
  EXPECT_TRUE(trace.Has("OnConnect to " + peer));
}

TEST_F(LinkTest, TwoFramesInOneSegmentGiveTwoMessagesInOrder)
{
  auto link = Open();
  standIn->SendRaw(1, Cat({qvs::MakeFrame({0xCB, 0x01}), qvs::MakeFrame({0xCE, 1, 2, 3, 4})}));
  ASSERT_TRUE(WaitMsgs(2));
  PumpFor(30);
  ASSERT_EQ(owner.msgs.size(), 2u);
  EXPECT_EQ(owner.msgs[0], (Bytes{0xCB, 0x01}));
  EXPECT_EQ(owner.msgs[1], (Bytes{0xCE, 1, 2, 3, 4}));
}

TEST_F(LinkTest, HeaderSplitOverTwoSegments)
{
  auto link = Open();
  const Bytes frame = qvs::MakeFrame({0xCA, 1, 'v', '5'});
  standIn->SendRaw(1, Bytes(frame.begin(), frame.begin() + 2));
  ASSERT_TRUE(Pump([&] { return trace.Has("Incomplete Header " + peer + "(Rcvd 2)"); }));
  EXPECT_TRUE(owner.msgs.empty());
  standIn->SendRaw(1, Bytes(frame.begin() + 2, frame.end()));
  ASSERT_TRUE(WaitMsgs(1));
  EXPECT_EQ(owner.msgs[0], (Bytes{0xCA, 1, 'v', '5'}));
}

TEST_F(LinkTest, BodySplitOverSegmentsTracesWhatIsOutstanding)
{
  auto link = Open();
  const Bytes frame = qvs::MakeFrame({0xD4, 1, 'a', 'b', 'c', 'd'});
  standIn->SendRaw(1, Bytes(frame.begin(), frame.begin() + 6));
  ASSERT_TRUE(Pump([&] { return trace.Has("Receive not complete, 4 bytes outstanding"); }));
  standIn->SendRaw(1, Bytes(frame.begin() + 6, frame.end()));
  ASSERT_TRUE(WaitMsgs(1));
  EXPECT_EQ(owner.msgs[0], (Bytes{0xD4, 1, 'a', 'b', 'c', 'd'}));
}

TEST_F(LinkTest, GarbageAndStrayStartBytesAreSkipped)
{
  auto link = Open();
  // Garbage, a stray 0xE0 before something else, an 0xE0 right before the real start bytes.
  standIn->SendRaw(1, Cat({Bytes{0x11, 0x35, 0xE0, 0x36, 0x00, 0xE0}, qvs::MakeFrame({0xCB, 0x33}),
                           Bytes{0xE0, 0xE0, 0x30}, qvs::MakeFrame({0xCB, 0x02})}));
  ASSERT_TRUE(WaitMsgs(2));
  PumpFor(30);
  ASSERT_EQ(owner.msgs.size(), 2u);
  EXPECT_EQ(owner.msgs[0], (Bytes{0xCB, 0x33}));
  EXPECT_EQ(owner.msgs[1], (Bytes{0xCB, 0x02}));
}

TEST_F(LinkTest, ZeroLengthFrameGivesNoMessage)
{
  auto link = Open();
  standIn->SendRaw(1, Cat({Bytes{0xE0, 0x35, 0x00, 0x00}, qvs::MakeFrame({0xCB, 0x01})}));
  ASSERT_TRUE(WaitMsgs(1));
  PumpFor(30);
  ASSERT_EQ(owner.msgs.size(), 1u);
  EXPECT_EQ(owner.msgs[0], (Bytes{0xCB, 0x01}));
}

TEST_F(LinkTest, LargeBodiesAndLongStreamsArriveWhole)
{
  auto link = Open();
  Bytes big(0xFFFF);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  big[0] = 0xD4;
  standIn->SendFrame(1, big);
  standIn->Stream(1, {0xD2, 5, 0, 4, 2, 4}, 5000);
  ASSERT_TRUE(Pump([&] { return owner.msgs.size() >= 5001; }, 20000));
  EXPECT_EQ(owner.msgs[0], big);
  for (size_t i = 1; i < owner.msgs.size(); ++i) ASSERT_EQ(owner.msgs[i], (Bytes{0xD2, 5, 0, 4, 2, 4})) << i;
}

TEST_F(LinkTest, MessagesQueuedWhileConnectingLeaveInOrder)
{
  CQVSocket link(&owner);
  ASSERT_TRUE(link.Create(0, FD_READ | FD_CONNECT | FD_CLOSE));
  link.ConnectTo(kLoopback, port);
  ASSERT_EQ(link.State(), LINK_CONNECTING);
  link.SendMsg({0xC9});
  link.SendMsg({0xCA});
  link.SendMsg({0xD5, 0x34, 0x12});
  EXPECT_EQ(link.QueuedFrames(), 3);
  ASSERT_TRUE(Pump([&] { return standIn->RawReceived(1).size() >= 14; }));
  EXPECT_EQ(owner.states, std::vector<int>{LINK_CONNECTED});
  EXPECT_EQ(standIn->RawReceived(1),
            Cat({qvs::MakeFrame({0xC9}), qvs::MakeFrame({0xCA}), qvs::MakeFrame({0xD5, 0x34, 0x12})}));
  EXPECT_EQ(link.QueuedFrames(), 0);
}

TEST_F(LinkTest, SentAndReceivedFramesAreTracedAtLevel1)
{
  auto link = Open();
  g_TraceLevel = 1;
  link->SendMsg({0xD8, 0x03});
  standIn->SendRaw(1, qvs::MakeFrame({0xCB, 0x33}));
  ASSERT_TRUE(WaitMsgs(1));
  ASSERT_TRUE(Pump([&] { return trace.Has("Sent Message 216"); }));
  EXPECT_TRUE(trace.Has("Received message 203"));
  EXPECT_TRUE(trace.Has("    33 "));
  EXPECT_TRUE(trace.Has("    03 "));
  g_TraceLevel = 0;
  trace.Clear();
  link->SendMsg({0xD8, 0x04});
  ASSERT_TRUE(Pump([&] { return standIn->Received(1).size() >= 2; }));
  PumpFor(20);
  EXPECT_EQ(trace.CountStarting("Sent Message"), 0);
  g_TraceLevel = 1;
}

TEST_F(LinkTest, NothingIsSentAfterTheServiceCloses)
{
  auto link = Open();
  link->SendMsg({0xCB});
  ASSERT_TRUE(Pump([&] { return standIn->Received(1).size() == 1; }));
  standIn->CloseLink(1);
  ASSERT_TRUE(Pump([&] { return owner.states.size() == 2; }));
  EXPECT_EQ(owner.states.back(), LINK_CLOSED);
  EXPECT_EQ(link->State(), LINK_CLOSED);
  EXPECT_TRUE(trace.Has("Connection from " + peer + " closed"));
  link->SendMsg({0xCE});
  link->SendMsg({0xCF});
  EXPECT_EQ(link->QueuedFrames(), 0);
  PumpFor(50);
  EXPECT_EQ(standIn->RawReceived(1), qvs::MakeFrame({0xCB}));
  EXPECT_EQ(owner.states.size(), 2u);  // the close is reported once
}

TEST_F(LinkTest, PartlySentFrameKeepsItsTail)
{
  auto link = Open<CShortSendLink>(3);
  const std::vector<Bytes> bodies = {{0xC9}, {0xD5, 0x10, 0x27}, {0xD8, 0x07}, Bytes(40, 0xD6)};
  Bytes expected;
  for (const Bytes& b : bodies) {
    link->SendMsg(b);
    const Bytes f = qvs::MakeFrame(b);
    expected.insert(expected.end(), f.begin(), f.end());
  }
  ASSERT_TRUE(Pump([&] { return standIn->RawReceived(1).size() >= expected.size(); }));
  EXPECT_EQ(standIn->RawReceived(1), expected);
  EXPECT_EQ(standIn->Received(1), bodies);
  EXPECT_TRUE(trace.Has("Send failed to " + peer + ", sent 3/5 (Error 0)"));
}

TEST_F(LinkTest, RefusedConnectionReportsFailed)
{
  // A port that nobody listens on.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  const int closedPort = ntohs(a.sin_port);
  ::close(s);

  CQVSocket link(&owner);
  ASSERT_TRUE(link.Create(0, FD_READ | FD_CONNECT | FD_CLOSE));
  link.SendMsg({0xC9});
  link.ConnectTo(kLoopback, closedPort);
  ASSERT_TRUE(Pump([&] { return !owner.states.empty(); }));
  EXPECT_EQ(owner.states, std::vector<int>{LINK_FAILED});
  EXPECT_EQ(link.State(), LINK_FAILED);
  EXPECT_TRUE(trace.Has(QStringLiteral("Connection to 127.0.0.1-%1 failed (Error %2)").arg(closedPort).arg(ECONNREFUSED)));
  EXPECT_EQ(link.QueuedFrames(), 0);
  link.SendMsg({0xCA});
  EXPECT_EQ(link.QueuedFrames(), 0);
}

TEST_F(LinkTest, AttemptThatFailsAtOnceReportsFailed)
{
  // TCP to a multicast address is refused by the local stack before anything is sent.
  CQVSocket link(&owner);
  ASSERT_TRUE(link.Create(0, FD_READ | FD_CONNECT | FD_CLOSE));
  EXPECT_FALSE(link.ConnectTo(0xE0000001, 820));
  EXPECT_EQ(link.State(), LINK_FAILED);
  ASSERT_TRUE(Pump([&] { return !owner.states.empty(); }));
  EXPECT_EQ(owner.states, std::vector<int>{LINK_FAILED});
  EXPECT_TRUE(trace.Has(QStringLiteral("Connection to 224.0.0.1-820 failed (Error %1)").arg(ENETUNREACH)));
}

TEST_F(LinkTest, AttemptPastTheTimeLimitReportsFailed)
{
  // A listener whose backlog is full drops further connection requests, so the attempt hangs.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(s, 0), 0);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
    fillers.push_back(c);
  }
  PumpFor(50);
  CQVSocket link(&owner);
  ASSERT_TRUE(link.Create(0, FD_READ | FD_CONNECT | FD_CLOSE));
  link.SetConnectTimeout(300);
  link.ConnectTo(kLoopback, ntohs(a.sin_port));
  ASSERT_TRUE(Pump([&] { return !owner.states.empty(); }));
  EXPECT_EQ(owner.states, std::vector<int>{LINK_FAILED});
  EXPECT_TRUE(trace.Lines().filter(QStringLiteral("failed (Error %1)").arg(ETIMEDOUT)).size() == 1);
  for (int c : fillers) ::close(c);
  ::close(s);
}

TEST(PeerText, IsCutAt24Characters)
{
  EXPECT_EQ(FormatPeerText("%s-%d", "255.255.255.255", 65535), QStringLiteral("255.255.255.255-65535"));
  EXPECT_EQ(FormatPeerText("%s", "0123456789012345678901234567").size(), 24);
}

}  // namespace
