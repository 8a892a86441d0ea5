// The framework's asynchronous socket: level-triggered read and write notifications, a close that
// waits behind the data, and the connect result.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "LinkTestSupport.h"
#include "QvStandIn.h"
#include "vistrel/framework/core/CAsyncSocket.h"

namespace {

using qvs::Bytes;

void EnsureApp()
{
  static int argc = 1;
  static char name[] = "async_socket_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Reads a fixed number of bytes per notification (0: none) and notes every notification.
class CProbe : public CAsyncSocket {
 public:
  int perRead = 1;
  int reads = 0, sends = 0, closes = 0, connects = 0, connectErr = -1;
  Bytes got;
  std::vector<char> order;  // 'r' data read, 'c' close

 protected:
  void OnReceive(int) override
  {
    ++reads;
    if (!perRead) return;
    uint8_t b[64];
    int n = Receive(b, perRead);
    if (n > 0) {
      got.insert(got.end(), b, b + n);
      order.push_back('r');
    }
  }
  void OnSend(int) override
  {
    if (++sends >= 3) AsyncSelect(FD_READ | FD_CLOSE);
  }
  void OnConnect(int err) override
  {
    ++connects;
    connectErr = err;
  }
  void OnClose(int) override
  {
    ++closes;
    order.push_back('c');
  }
};

class AsyncSocketTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    EnsureApp();
    qvs::Options o;
    o.basePort = 0;
    o.services = {qvs::DefaultService(1)};
    standIn = std::make_unique<qvs::StandIn>(o);
    ASSERT_TRUE(standIn->Start());
    ASSERT_TRUE(probe.Create(0, FD_READ | FD_CONNECT | FD_CLOSE));
    EXPECT_FALSE(probe.Connect(0x7F000001, standIn->Port(1)));
    EXPECT_EQ(CAsyncSocket::GetLastError(), CAsyncSocket::kWouldBlock);
    ASSERT_TRUE(Pump([&] { return probe.connects == 1; }));
    EXPECT_EQ(probe.connectErr, 0);
    ASSERT_TRUE(standIn->WaitFor([&] { return standIn->Connected(1); }, std::chrono::seconds(5)));
  }
  std::unique_ptr<qvs::StandIn> standIn;
  CProbe probe;
};

TEST_F(AsyncSocketTest, ReadNotificationRepeatsWhileBytesRemainThenCloseFollows)
{
  standIn->SendRaw(1, {1, 2, 3, 4, 5, 6, 7});
  standIn->CloseLink(1);
  ASSERT_TRUE(Pump([&] { return probe.closes == 1; }));
  EXPECT_EQ(probe.got, (Bytes{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(probe.order, (std::vector<char>{'r', 'r', 'r', 'r', 'r', 'r', 'r', 'c'}));
  EXPECT_EQ(probe.Receive(probe.got.data(), 1), 0);
}

TEST_F(AsyncSocketTest, HandlerThatDoesNotReadIsNotCalledAgainUntilItSelectsAgain)
{
  probe.perRead = 0;
  standIn->SendRaw(1, {9, 8, 7});
  ASSERT_TRUE(Pump([&] { return probe.reads == 1; }));
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 50) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(probe.reads, 1);
  probe.perRead = 2;
  probe.AsyncSelect(FD_READ | FD_CLOSE);
  ASSERT_TRUE(Pump([&] { return probe.got.size() == 3; }));
  EXPECT_EQ(probe.got, (Bytes{9, 8, 7}));
}

TEST_F(AsyncSocketTest, WriteNotificationFollowsWhileSelected)
{
  probe.AsyncSelect(FD_READ | FD_WRITE | FD_CLOSE);
  ASSERT_TRUE(Pump([&] { return probe.sends >= 3; }));
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(probe.sends, 3);  // deselected by the handler: no more
  EXPECT_EQ(probe.Send("\xE0\x35\x00\x00", 4), 4);
}

TEST(AsyncSocket, CallsOnAClosedSocketFail)
{
  EnsureApp();
  CProbe p;
  uint8_t b[4];
  EXPECT_EQ(p.Receive(b, 4), SOCKET_ERROR);
  EXPECT_EQ(p.Send(b, 4), SOCKET_ERROR);
  EXPECT_FALSE(p.Connect(0x7F000001, 1));
  EXPECT_FALSE(p.AsyncSelect(FD_READ));
  ASSERT_TRUE(p.Create());
  EXPECT_FALSE(p.Create());
  p.Close();
  EXPECT_FALSE(p.IsOpen());
}

}  // namespace
