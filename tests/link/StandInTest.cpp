// The service stand-in itself: its scenario files, the replies it scripts, restart, transfer and
// busy, event datagrams and the faults it can be told to make.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "QvStandIn.h"

namespace {

using qvs::Bytes;
using namespace std::chrono_literals;

// A blocking client of the stand-in that reads frames with their timing.
class Client {
 public:
  explicit Client(int port)
  {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Client() { ::close(fd); }
  void Send(const Bytes& body)
  {
    Bytes f = qvs::MakeFrame(body);
    ASSERT_EQ(::send(fd, f.data(), f.size(), 0), static_cast<ssize_t>(f.size()));
  }
  // Bytes that arrive within the time; every read is one entry.
  std::vector<Bytes> Reads(int ms)
  {
    std::vector<Bytes> out;
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, ms) > 0) {
      uint8_t b[4096];
      ssize_t n = ::recv(fd, b, sizeof b, 0);
      if (n <= 0) {
        closed = true;
        break;
      }
      out.emplace_back(b, b + n);
    }
    return out;
  }
  Bytes All(int ms)
  {
    Bytes all;
    for (const Bytes& r : Reads(ms)) all.insert(all.end(), r.begin(), r.end());
    return all;
  }
  int fd;
  bool ok = false;
  bool closed = false;
};

std::unique_ptr<qvs::StandIn> Start(qvs::Options o)
{
  o.basePort = 0;
  auto s = std::make_unique<qvs::StandIn>(o);
  std::string err;
  EXPECT_TRUE(s->Start(&err)) << err;
  return s;
}

TEST(StandIn, ScenarioFile)
{
  qvs::Options o;
  std::string err;
  ASSERT_TRUE(qvs::ParseScenario("# demo\ndemo 250\nsplit 3 5\nservice 4\nname North Gate\nrun 0x33\n"
                                 "net 2 1\nnode 5 0x201 4 2 0 Fence A\nnode 6 0xFFFF\nlayout 2 5 6\n"
                                 "event 10:00\\tN5\\t1\\tAlarm\\tX\n",
                                 o, err))
      << err;
  EXPECT_EQ(o.eventPeriodMs, 250);
  EXPECT_EQ(o.faults.splitBytes, 3);
  EXPECT_EQ(o.faults.splitPauseMs, 5);
  ASSERT_EQ(o.services.size(), 1u);
  const qvs::ServiceScript& s = o.services[0];
  EXPECT_EQ(s.number, 4);
  EXPECT_EQ(s.name, "North Gate");
  EXPECT_EQ(s.runStatus, 0x33);
  EXPECT_EQ(s.subtype, 1);
  ASSERT_EQ(s.nodes.size(), 2u);
  EXPECT_EQ(s.nodes[0].desc, u"Fence A");
  EXPECT_EQ(s.nodes[0].sideA, 2);
  EXPECT_EQ(s.nodes[1].type, 0xFFFF);
  EXPECT_EQ(s.layout[2], (std::vector<uint8_t>{5, 6}));
  EXPECT_TRUE(s.layout[0].empty());
  EXPECT_EQ(s.events, std::vector<std::string>{"10:00\tN5\t1\tAlarm\tX"});

  qvs::Options demo;
  EXPECT_TRUE(qvs::LoadScenario(QVSERVICE_DIR "/demo.scenario", demo, err)) << err;
  EXPECT_EQ(demo.services.size(), 3u);
  EXPECT_FALSE(qvs::LoadScenario(QVSERVICE_DIR "/missing.scenario", demo, err));

  for (const char* bad : {"name x\n", "service 11\n", "service 1\nnode 5\n", "service 1\nsms 1 2\n", "frobnicate\n"}) {
    qvs::Options b;
    EXPECT_FALSE(qvs::ParseScenario(bad, b, err)) << bad;
    EXPECT_NE(err.find("line"), std::string::npos);
  }
}

// Descriptions and event texts reach the wire as UTF-16, characters beyond the BMP as a surrogate pair;
// a malformed sequence becomes one U+FFFD and the characters after it survive.
TEST(StandIn, Utf8ToUtf16)
{
  const struct { const char* utf8; std::u16string utf16; } cases[] = {
      {"", u""},
      {"Fence A", u"Fence A"},
      {"T\xC3\xBCr", u"T\u00FCr"},
      {"\xE2\x82\xAC 5", u"\u20AC 5"},
      {"\xF0\x9D\x84\x9E", u"\xD834\xDD1E"},
      {"T\xFCr", u"T\uFFFDr"},                           // Windows-1252, not UTF-8
      {"\x80" "a\xBF", u"\uFFFDa\uFFFD"},                 // stray continuation bytes
      {"\xC3" "A", u"\uFFFDA"},                            // lead byte without its continuation
      {"\xE2\x82" "A\xE2\x82", u"\uFFFDA\uFFFD"},         // cut short, in the middle and at the end
      {"\xC0\xAF\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},     // overlong forms (C0 never leads)
      {"\xED\xA0\x80", u"\uFFFD"},                         // an encoded surrogate
      {"\xF4\x90\x80\x80\xF8\xFF", u"\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF, bytes that never lead
  };
  for (const auto& c : cases)
    EXPECT_EQ(qvs::Utf8ToU16(c.utf8), c.utf16) << c.utf8;
}

TEST(StandIn, RepliesTransferAndRestart)
{
  qvs::Options o;
  o.restartDelayMs = 100;
  o.services = {qvs::DefaultService(2)};
  o.services[0].runStatus = 0x33;
  auto s = Start(o);
  {
    Client c(s->Port(2));
    ASSERT_TRUE(c.ok);
    c.Send({0xCB});
    c.Send({0xD0});
    c.Send({0xD6, 1});
    c.Send({0xD6, 99});
    c.Send({0xCD});
    Bytes expect;
    for (const Bytes& b : {Bytes{0xCB, 0x33}, Bytes{0xD0, 2, 0},
                           Bytes{0xD6, 1, 'F', 0, 'e', 0, 'n', 0, 'c', 0, 'e', 0, ' ', 0, 'N', 0, 'o', 0, 'r', 0, 't', 0, 'h', 0},
                           Bytes{0xCB, 0x32}}) {
      Bytes f = qvs::MakeFrame(b);
      expect.insert(expect.end(), f.begin(), f.end());
    }
    EXPECT_EQ(c.All(200), expect);
    c.Send({0xCC});
    c.Reads(300);
    EXPECT_TRUE(c.closed);
  }
  EXPECT_EQ(s->Received(2).back(), (Bytes{0xCC}));
  ASSERT_TRUE(s->WaitFor([&] { return s->Listening(2); }, 2s));
  Client again(s->Port(2));
  ASSERT_TRUE(again.ok);
  again.Send({0xCB});
  EXPECT_EQ(again.All(200), qvs::MakeFrame({0xCB, 0x33}));  // the script starts over
}

TEST(StandIn, SecondConnectionIsBusy)
{
  qvs::Options o;
  o.services = {qvs::DefaultService(1)};
  auto s = Start(o);
  Client first(s->Port(1));
  ASSERT_TRUE(s->WaitFor([&] { return s->Connected(1); }, 2s));
  Client second(s->Port(1));
  EXPECT_EQ(second.All(300), qvs::MakeFrame({0xFA}));
  EXPECT_TRUE(second.closed);
  first.Send({0xCB});
  EXPECT_EQ(first.All(200), qvs::MakeFrame({0xCB, 0x01}));
}

TEST(StandIn, EventDatagramsGoToTheAnnouncedPortAndAcksAreCounted)
{
  qvs::Options o;
  o.services = {qvs::DefaultService(3)};
  o.eventPeriodMs = 40;
  auto s = Start(o);
  int u = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(u, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::getsockname(u, reinterpret_cast<sockaddr*>(&a), &len);
  const int port = ntohs(a.sin_port);
  Client c(s->Port(3));
  c.Send({0xD5, static_cast<uint8_t>(port & 0xFF), static_cast<uint8_t>(port >> 8)});
  ASSERT_TRUE(s->WaitFor([&] { return s->EventPort(3) == port; }, 2s));
  s->SendEvent(3, "10:00:01\tN5\t1\tAlarm\tFence");
  uint8_t b[2048];
  sockaddr_in from{};
  socklen_t fl = sizeof from;
  ssize_t n = ::recvfrom(u, b, sizeof b, 0, reinterpret_cast<sockaddr*>(&from), &fl);
  const Bytes expected = qvs::MakeEventDatagram(3, "10:00:01\tN5\t1\tAlarm\tFence");
  ASSERT_EQ(Bytes(b, b + n), expected);
  EXPECT_EQ(expected[4], 3);
  EXPECT_EQ(expected[6], 3);
  EXPECT_EQ(expected.size(), 4u + 17u + 25u);
  const uint8_t ack[4] = {0xE0, 0x30, 0, 0};
  ::sendto(u, ack, 4, 0, reinterpret_cast<sockaddr*>(&from), fl);
  EXPECT_TRUE(s->WaitFor([&] { return s->AcksReceived() == 1; }, 2s));
  // Demo mode: the scripted events come round again and again.
  std::vector<Bytes> seen;
  while (seen.size() < 4) {
    n = ::recv(u, b, sizeof b, 0);
    ASSERT_GT(n, 21);
    seen.emplace_back(b, b + n);
  }
  const Bytes demo0 = qvs::MakeEventDatagram(3, qvs::DefaultService(3).events[0]);
  EXPECT_NE(std::find(seen.begin(), seen.end(), demo0), seen.end());
  // Port 0 ends the events.
  c.Send({0xD5, 0, 0});
  EXPECT_TRUE(s->WaitFor([&] { return s->EventPort(3) == 0; }, 2s));
  ::close(u);
}

TEST(StandIn, FaultsSplitGarbleAndCut)
{
  qvs::Options o;
  o.services = {qvs::DefaultService(1)};
  o.faults.splitBytes = 2;
  o.faults.splitPauseMs = 50;
  auto s = Start(o);
  {
    Client c(s->Port(1));
    c.Send({0xCB});
    std::vector<Bytes> reads = c.Reads(400);
    // Pieces of two bytes, 50 ms apart: a reader sees them one by one.
    Bytes all;
    for (const Bytes& r : reads) all.insert(all.end(), r.begin(), r.end());
    EXPECT_EQ(all, qvs::MakeFrame({0xCB, 0x01}));
    EXPECT_GE(reads.size(), 2u);
    EXPECT_EQ(reads.front(), (Bytes{0xE0, 0x35}));
  }
  qvs::Faults f;
  f.garble = {0x55, 0xE0};
  f.cutAfterFrames = 1;
  f.cutMidFrame = 3;
  s->SetFaults(f);
  ASSERT_TRUE(s->WaitFor([&] { return !s->Connected(1); }, 2s));
  Client c(s->Port(1));
  c.Send({0xCB});
  c.Send({0xCB});
  EXPECT_EQ(c.All(300), (Bytes{0x55, 0xE0, 0xE0, 0x35, 0x02, 0x00, 0xCB, 0x01, 0x55, 0xE0, 0xE0}));
  EXPECT_TRUE(c.closed);
}

}  // namespace
