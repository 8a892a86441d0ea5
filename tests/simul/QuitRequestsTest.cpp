// SIGTERM and SIGINT reach the event loop as quit requests (the handler only writes to a pipe), and the
// handlers that were there before come back afterwards.
#include <gtest/gtest.h>

#include <csignal>

#include "vistrel/app/CQVVistrelDlg.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/core/FwTestSupport.h"

namespace {

TEST(QuitRequests, SignalsBecomeOneCallEachFromTheLoop)
{
  EnsureTestApp();
  std::signal(SIGTERM, SIG_IGN);
  {
    int quits = 0;
    CQuitRequests quit([&] { ++quits; });
    std::raise(SIGTERM);
    EXPECT_EQ(quits, 0);   // not inside the handler
    EXPECT_TRUE(PumpUntil([&] { return quits == 1; }));
    std::raise(SIGINT);
    EXPECT_TRUE(PumpUntil([&] { return quits == 2; }));
  }
  struct sigaction now{};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

}  // namespace
