// The message queue the service link posts through: a burst costs one wake-up, the messages still
// reach the receiver one by one and in order, also when a handler runs a nested event loop, and the
// queue stops at a receiver that a handler destroyed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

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

}  // namespace
