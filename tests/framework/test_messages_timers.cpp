#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>

#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/WndMessage.h"

namespace {

constexpr uint32_t WM_TEST_A = WM_APP + 1;
constexpr uint32_t WM_TEST_B = WM_APP + 2;

// Counts live payloads so that a lost one shows.
struct CountedPayload : CMsgObject {
  static inline std::atomic<int> live{0};  // made on worker threads too
  int value;
  explicit CountedPayload(int v) : value(v) { ++live; }
  ~CountedPayload() override { --live; }
};

class Receiver : public CMsgTarget {
 public:
  std::vector<std::pair<uint32_t, WPARAM>> seen;
  std::vector<uint32_t> timerHits;
  std::unique_ptr<CountedPayload> kept;
  Receiver() {
    OnMessage(WM_TEST_A, [this](CPostedMsg& m) {
      seen.emplace_back(m.message, m.wParam);
      if (m.lParam == 1) kept = m.Take<CountedPayload>();
    });
  }
  using CMsgTarget::OnTimer;

 protected:
  void OnTimer(uint32_t id) override { timerHits.push_back(id); }
};

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureCoreTestApp();
    CountedPayload::live = 0;
  }
};

}  // namespace

TEST_F(MessagesTest, PostedMessagesArriveInOrderWithTheirPayload) {
  Receiver r;
  PostMsg(&r, WM_TEST_A, 1, 0, CMsgPayload::Bytes({1, 2, 3}));
  PostMsg(&r, WM_TEST_B, 2);  // no handler: dropped quietly
  PostMsg(&r, WM_TEST_A, 3, 1, CMsgPayload::Object(std::make_unique<CountedPayload>(7)));
  EXPECT_TRUE(r.seen.empty());  // posted, not sent
  PumpPending();
  ASSERT_EQ(r.seen.size(), 2u);
  EXPECT_EQ(r.seen[0].second, 1u);
  EXPECT_EQ(r.seen[1].second, 3u);
  ASSERT_TRUE(r.kept);
  EXPECT_EQ(r.kept->value, 7);
  r.kept.reset();
  EXPECT_EQ(CountedPayload::live, 0);
}

TEST_F(MessagesTest, PayloadsAreFreedWhenNotTakenOrWhenTheReceiverIsGone) {
  {
    Receiver r;
    PostMsg(&r, WM_TEST_A, 0, 0, CMsgPayload::Object(std::make_unique<CountedPayload>(1)));  // not taken
    PumpPending();
    EXPECT_EQ(CountedPayload::live, 0);
    PostMsg(&r, WM_TEST_A, 0, 1, CMsgPayload::Object(std::make_unique<CountedPayload>(2)));
    EXPECT_EQ(CountedPayload::live, 1);
  }  // destroyed with the message still queued
  EXPECT_EQ(CountedPayload::live, 0);
  PostMsg(nullptr, WM_TEST_A, 0, 0, CMsgPayload::Object(std::make_unique<CountedPayload>(3)));
  EXPECT_EQ(CountedPayload::live, 0);
  PumpPending();
}

TEST_F(MessagesTest, SendIsSynchronousAndReturnsTheResult) {
  Receiver r;
  r.OnMessageR(WM_TEST_B, [](CPostedMsg& m) -> LRESULT { return static_cast<LRESULT>(m.wParam * 2); });
  EXPECT_EQ(SendMsg(&r, WM_TEST_B, 21), 42);
  SendMsg(&r, WM_TEST_A, 5, 0, CMsgPayload::Text(u"x"_qs));
  ASSERT_EQ(r.seen.size(), 1u);
}

TEST_F(MessagesTest, WorkerThreadPostsReachTheReceiverOnItsThread) {
  Receiver r;
  Qt::HANDLE handlerThread = nullptr;
  r.OnMessage(WM_TEST_B, [&](CPostedMsg& m) {
    handlerThread = QThread::currentThreadId();
    r.seen.emplace_back(m.message, m.body.size());
  });
  std::unique_ptr<QThread> worker(QThread::create([&r] {
    for (int i = 0; i < 100; ++i) PostMsg(&r, WM_TEST_B, 0, 0, CMsgPayload::Bytes(std::vector<uint8_t>(10)));
  }));
  worker->start();
  worker->wait();
  ASSERT_TRUE(PumpUntil([&] { return r.seen.size() == 100; }));
  EXPECT_EQ(handlerThread, QThread::currentThreadId());
}

TEST_F(MessagesTest, MailboxDropsPostsOnceTheReceiverIsGone) {
  auto r = std::make_unique<Receiver>();
  auto box = CMsgMailbox::For(r.get());
  std::atomic<bool> stop{false};
  std::atomic<int> accepted{0};
  std::unique_ptr<QThread> worker(QThread::create([&] {
    while (!stop) {
      if (box->Post(WM_TEST_A, 0, 0, CMsgPayload::Object(std::make_unique<CountedPayload>(1)))) ++accepted;
      else QThread::yieldCurrentThread();
    }
  }));
  worker->start();
  ASSERT_TRUE(PumpUntil([&] { return accepted > 50; }));
  PumpPending();
  EXPECT_GT(r->seen.size(), 0u);
  r.reset();  // while the worker still posts
  EXPECT_FALSE(box->IsOpen());
  stop = true;
  worker->wait();
  PumpPending();
  EXPECT_EQ(CountedPayload::live, 0);
  EXPECT_FALSE(box->Post(WM_TEST_A));
}

TEST_F(MessagesTest, TimersByIdRepeatReplaceAndKill) {
  Receiver r;
  r.SetTimer(11, 5);
  r.SetTimer(12, 60000);
  EXPECT_TRUE(r.Timers().IsActive(11));
  EXPECT_EQ(r.Timers().Interval(12), 60000u);
  ASSERT_TRUE(PumpUntil([&] { return r.timerHits.size() >= 3; }));  // repeats until killed
  for (uint32_t id : r.timerHits) EXPECT_EQ(id, 11u);
  r.SetTimer(12, 250);  // replaces the pending one
  EXPECT_EQ(r.Timers().Interval(12), 250u);
  r.KillTimer(11);
  EXPECT_FALSE(r.Timers().IsActive(11));
  EXPECT_FALSE(r.Timers().KillTimer(11));
  r.timerHits.clear();
  EXPECT_TRUE(r.Timers().Fire(12));
  EXPECT_FALSE(r.Timers().Fire(11));
  EXPECT_EQ(r.timerHits, std::vector<uint32_t>{12});
}

TEST(ClockTest, FakeClockWrapsAndMovesLocalTime) {
  CFakeClock fake(0xFFFFFF00u);
  {
    CScopedClock use(fake);
    QDateTime before = CurrentLocalTime();
    fake.Advance(0x200);
    EXPECT_EQ(GetTickCount(), 0x100u);
    EXPECT_EQ(before.msecsTo(CurrentLocalTime()), 0x200);
    // Deadlines are compared without sign across the wrap.
    EXPECT_LT(static_cast<int32_t>(GetTickCount() - 0xFFFFFF00u - 0x300), 0);
  }
  EXPECT_EQ(&Clock() == &fake, false);
}
