// The message queue the service link posts through: a burst costs one wake-up, the messages still
// reach the receiver one by one and in order, also when a handler runs a nested event loop, handled
// messages are filled again clean, the queue stops at a receiver that a handler destroyed, and no other
// thread may use it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <string>
#include <thread>

#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/core/WndMessage.h"

namespace {

constexpr uint32_t WM_A = WM_APP + 1;

TEST(MsgQueue, BurstIsOneWakeUpInOrder)
{
  EnsureTestApp();
  CMsgTarget target;
  std::vector<int> got;
  target.OnMessage(WM_A, [&](CPostedMsg& m) { got.push_back(static_cast<int>(m.wParam) * 10 + int(m.body.size())); });
  CMsgQueue q(&target);
  for (int i = 0; i < 5; ++i) q.Post(WM_A, static_cast<WPARAM>(i), 0, CMsgPayload::Bytes(std::vector<uint8_t>(1)));
  EXPECT_EQ(q.WakeUps(), 1);
  EXPECT_TRUE(got.empty());
  QCoreApplication::sendPostedEvents(&target);
  EXPECT_EQ(got, (std::vector<int>{1, 11, 21, 31, 41}));
  q.Post(WM_A, 7);
  EXPECT_EQ(q.WakeUps(), 2);
  QCoreApplication::sendPostedEvents(&target);
  EXPECT_EQ(got.back(), 70);
}

TEST(MsgQueue, NestedLoopKeepsTheOrder)
{
  EnsureTestApp();
  CMsgTarget target;
  CMsgQueue q(&target);
  std::vector<int> got;
  target.OnMessage(WM_A, [&](CPostedMsg& m) {
    got.push_back(static_cast<int>(m.wParam));
    if (m.wParam == 1) {
      q.Post(WM_A, 9);   // arrives while the handler pumps
      QEventLoop loop;
      loop.processEvents(QEventLoop::AllEvents);
      QCoreApplication::sendPostedEvents(&target);
    }
  });
  for (int i = 0; i < 4; ++i) q.Post(WM_A, static_cast<WPARAM>(i));
  QCoreApplication::sendPostedEvents(&target);
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 9}));
}

TEST(MsgQueue, HandledMessagesAreFilledAgainWithNothingLeftOfTheirOldPayload)
{
  EnsureTestApp();
  CMsgTarget target;
  CMsgQueue q(&target);
  std::vector<std::string> got;
  target.OnMessage(WM_A, [&](CPostedMsg& m) {
    got.push_back(std::to_string(m.wParam) + ":" + std::to_string(m.body.size()) + ":" + m.text.toStdString() +
                  (m.object ? ":object" : ""));
  });
  std::unique_ptr<CPostedMsg> first = q.Prepare(WM_A, 1);
  first->body.assign(100, 7);
  first->text = QStringLiteral("old");
  first->object = std::make_unique<CMsgObject>();
  const CPostedMsg* storage = first.get();
  const uint8_t* bodyStorage = first->body.data();
  q.Post(std::move(first));
  QCoreApplication::sendPostedEvents(&target);

  // The handled message comes back with its body's storage, for a stream that allocates nothing.
  std::unique_ptr<CPostedMsg> again = q.Prepare(WM_A, 2, 5);
  EXPECT_EQ(again.get(), storage);
  EXPECT_EQ(again->lParam, 5);
  EXPECT_TRUE(again->body.empty());
  again->body.resize(10);
  EXPECT_EQ(again->body.data(), bodyStorage);
  q.Post(std::move(again));
  q.Post(WM_A, 3, 0, CMsgPayload::Text(QStringLiteral("t")));
  QCoreApplication::sendPostedEvents(&target);
  EXPECT_EQ(got, (std::vector<std::string>{"1:100:old:object", "2:10:", "3:0:t"}));
}

TEST(MsgQueue, ReceiverGoneStopsTheQueue)
{
  EnsureTestApp();
  auto* target = new CMsgTarget;
  CMsgQueue q(target);
  int handled = 0;
  target->OnMessage(WM_A, [&](CPostedMsg&) {
    ++handled;
    delete target;
  });
  q.Post(WM_A, 1, 0, CMsgPayload::Bytes({1, 2, 3}));
  q.Post(WM_A, 2, 0, CMsgPayload::Bytes({1, 2, 3}));
  QCoreApplication::sendPostedEvents(target);
  EXPECT_EQ(handled, 1);
  q.Post(WM_A, 3);   // dropped: nobody to take it
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(handled, 1);
}

// The queue keeps no lock, so a post from another thread would break its lists: that stops the program
// with the rule, in every build, before anything is touched.
TEST(MsgQueueDeathTest, PostFromAnotherThreadStopsWithTheRule)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* rule = "CMsgQueue::Post on a thread that is not its receiver's";
  EXPECT_DEATH({
    EnsureTestApp();
    CMsgTarget target;
    CMsgQueue q(&target);
    std::thread poster([&] { q.Post(WM_A, 1); });
    poster.join();
  }, rule);
  EXPECT_DEATH({
    EnsureTestApp();
    CMsgTarget target;
    CMsgQueue q(&target);
    std::thread poster([&] { q.Post(q.Prepare(WM_A, 1)); });
    poster.join();
  }, "CMsgQueue::Prepare on a thread that is not its receiver's");
  // On the receiver's thread the same posts arrive.
  EnsureTestApp();
  CMsgTarget target;
  int got = 0;
  target.OnMessage(WM_A, [&](CPostedMsg&) { ++got; });
  CMsgQueue q(&target);
  q.Post(WM_A, 1);
  q.Post(q.Prepare(WM_A, 2));
  QCoreApplication::sendPostedEvents(&target);
  EXPECT_EQ(got, 2);
}

}  // namespace
