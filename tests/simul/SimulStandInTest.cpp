// A real simulation window against the service stand-in over loopback TCP: the run query, Run, a node
// window's four requests, a click and the reply it waits for, the resend after a change of run status,
// closing with Yes; and the stand-in stopping a simulation that lost its keep-alive.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTreeWidget>

#include <functional>

#include "SimulLinkSupport.h"
#include "vistrel/app/CQVSocket.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/simul/CSimulDlg.h"
#include "vistrel/simul/CSimulNodeDlg.h"
#include "vistrel/simul/SimulView.h"

namespace {

using qvs::Bytes;

class SimulOverLink : public ::testing::Test {
 protected:
  void SetUp() override
  {
    EnsureTestApp();
    SetUiService(&ui);
  }
  void TearDown() override
  {
    if (page) page->Disconnect();
    page.reset();
    if (s) s->Stop();
    SetUiService(nullptr);
  }
  // IO16: 4 comm bits, 8 diagnostics, 16 inputs and 16 outputs
  const std::vector<qvs::NodeScript> kNodes{{5, 0x204, 4, 0, 0, u""}, {6, 0x204, 4, 0, 0, u"hall"}};
  void Start(int keepAliveMs = 0)
  {
    ASSERT_TRUE(StartLinkedPage(kNodes, keepAliveMs, &host, s, page));
    ASSERT_EQ(page->RunStatus(), 1);
    ASSERT_TRUE(PumpUntil([&] { return page->m_nodeName[1].endsWith("(hall)"); }));
    page->OpenSimulation();
    sim = page->SimulDlg();
    ASSERT_NE(sim, nullptr);
  }
  // Bodies of the simulation codes Vistrel sent since the last call.
  std::vector<Bytes> SimSent()
  {
    std::vector<Bytes> out;
    const std::vector<Bytes> all = s->Received(1);
    for (size_t i = seen; i < all.size(); ++i)
      if (!all[i].empty() && all[i][0] >= 0xD9 && all[i][0] <= 0xE3) out.push_back(all[i]);
    seen = all.size();
    return out;
  }
  bool WaitSent(size_t n)
  {
    return PumpUntil([&] {
      size_t k = 0;
      const std::vector<Bytes> all = s->Received(1);
      for (size_t i = seen; i < all.size(); ++i) k += !all[i].empty() && all[i][0] >= 0xD9 && all[i][0] <= 0xE3;
      return k >= n;
    });
  }

  CScopedRegistryDirs reg;
  CFakeUiService ui;
  CNullServiceHost host;
  std::unique_ptr<qvs::StandIn> s;
  std::unique_ptr<CServiceTab> page;
  CSimulDlg* sim = nullptr;
  size_t seen = 0;
};

TEST_F(SimulOverLink, RunOpenClickResendAndClose)
{
  Start();
  ASSERT_TRUE(WaitSent(1));
  EXPECT_EQ(SimSent(), (std::vector<Bytes>{{0xD9}}));
  EXPECT_EQ(sim->NodeCount(), 2);
  EXPECT_FALSE(sim->IsDlgItemEnabled(CSimulDlg::IDC_ROW_BUTTON));

  sim->ClickButton(CSimulDlg::IDC_RUN_HALT);
  ASSERT_TRUE(PumpUntil([&] { return sim->IsRunning(); }));
  EXPECT_TRUE(s->SimRunning(1));
  EXPECT_TRUE(sim->IsDlgItemEnabled(CSimulDlg::IDC_ROW_BUTTON));
  EXPECT_EQ(sim->GetDlgItemText(CSimulDlg::IDC_RUN_HALT), "Halt");
  EXPECT_EQ(SimSent(), (std::vector<Bytes>{{0xD9, 1}}));

  sim->ClickButton(CSimulDlg::IDC_ROW_BUTTON);
  CSimulNodeDlg* w = sim->Node(0).window;
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(WaitSent(4));
  EXPECT_EQ(SimSent(), (std::vector<Bytes>{{0xDB, 5, 0}, {0xDD, 5, 0}, {0xE0, 5, 0}, {0xE3, 5, 0}}));
  ASSERT_TRUE(PumpUntil([&] { return sim->Node(0).outputCount == 16; }));
  EXPECT_EQ(sim->Node(0).inputCount, 16);
  EXPECT_EQ(sim->Node(0).diagCount, 8);
  EXPECT_EQ(sim->Node(0).commMask, 0x0F);
  EXPECT_TRUE(w->IsDlgItemVisible(CSimulNodeDlg::IDC_IN_SECURE + 15));
  EXPECT_EQ(w->CommPictureId(), IDB_SIM_GREEN);

  // A click sends the set message; the picture follows the service's reply.
  w->ClickButton(CSimulNodeDlg::IDC_COMM_FAIL);
  EXPECT_EQ(w->CommPictureId(), IDB_SIM_GREEN);
  ASSERT_TRUE(PumpUntil([&] { return w->CommPictureId() == IDB_SIM_RED; }));
  w->ClickButton(CSimulNodeDlg::IDC_IN_ALARM + 2);
  w->ClickButton(CSimulNodeDlg::IDC_DIAG_FIRST + 1);
  EXPECT_TRUE(PumpUntil([&] { return w->IsDlgButtonChecked(CSimulNodeDlg::IDC_IN_ALARM + 2) == 1; })) << int(sim->Node(0).inputStates[2]);
  ASSERT_TRUE(PumpUntil([&] { return w->IsDlgButtonChecked(CSimulNodeDlg::IDC_DIAG_FIRST + 1) == 1; }));
  EXPECT_EQ(SimSent(), (std::vector<Bytes>{{0xDC, 5, 0, 0x01}, {0xE1, 5, 0, 3, 0, 1}, {0xDE, 5, 0, 2, 0, 1}}));
  // An output the service switches on shows unprompted.
  s->SetSimOutput(1, 5, 3, true);
  ASSERT_TRUE(PumpUntil([&] { return w->OutputPictureId(3) == IDB_SIM_GREEN; }));

  // A new run status: every node's state goes back to the service.
  s->SetRunStatus(1, 0x03, true);
  ASSERT_TRUE(WaitSent(4));
  Bytes inputs{0xE2, 5, 0, 16, 0};
  for (int i = 0; i < 16; ++i) inputs.push_back(i == 2 ? 0x81 : 0x80);
  EXPECT_EQ(SimSent(), (std::vector<Bytes>{{0xDC, 5, 0, 0x01}, {0xDF, 5, 0, 8, 0, 0x02}, inputs, {0xDC, 6, 0, 0}}));

  // Closing while running: Yes stops the simulation.
  ui.AnswerMessageBox(IDYES);
  sim->CloseWindow();
  EXPECT_FALSE(sim->IsOpen());
  ASSERT_TRUE(WaitSent(1));
  EXPECT_EQ(SimSent(), (std::vector<Bytes>{{0xD9, 0}}));
  EXPECT_TRUE(PumpUntil([&] { return !s->SimRunning(1); }));
}

TEST_F(SimulOverLink, StandInStopsASimulationWithoutKeepAlive)
{
  Start(300);
  sim->ClickButton(CSimulDlg::IDC_RUN_HALT);
  ASSERT_TRUE(PumpUntil([&] { return sim->IsRunning(); }));
  sim->ClickButton(CSimulDlg::IDC_ROW_BUTTON + 1);
  EXPECT_EQ(sim->OpenWindows(), 1);
  // The window's keep-alive is 20 s away: the stand-in gives up first and says so.
  ASSERT_TRUE(PumpUntil([&] { return !sim->IsRunning(); }, 3000));
  EXPECT_FALSE(s->SimRunning(1));
  EXPECT_EQ(sim->OpenWindows(), 0);
  EXPECT_FALSE(sim->IsDlgItemEnabled(CSimulDlg::IDC_ROW_BUTTON));
}

// A later node list that marks an entry unused takes that node out of the next simulation window.
TEST_F(SimulOverLink, NodeGoneFromTheListIsNotSimulated)
{
  Start();
  ui.AnswerMessageBox(IDYES);
  sim->CloseWindow();
  page->OnLinkMsg({0xD1, 5, 0, 0x04, 0x02, 6, 0, 0xFF, 0xFF});
  EXPECT_EQ(page->m_nodeType[1], 0);
  page->OpenSimulation();
  ASSERT_NE(page->SimulDlg(), nullptr);
  ASSERT_EQ(page->SimulDlg()->NodeCount(), 1);
  EXPECT_EQ(page->SimulDlg()->Node(0).address, 5);
}

// Transfer sends what bit 0 of the run-status marker gives: -1 (no status yet) has it, -2 (busy) not.
TEST_F(SimulOverLink, TransferByTheMarkersBitZero)
{
  Start();
  ASSERT_TRUE(WaitSent(1));   // the simulation window's run query
  seen = s->Received(1).size();
  page->OnLinkState(LINK_CLOSED);   // the page's view only: the marker goes back to -1
  ASSERT_EQ(page->RunStatus(), CServiceTab::kRunNone);
  page->OnTransfer();
  page->OnLinkMsg({0xFA});
  ASSERT_EQ(page->RunStatus(), CServiceTab::kRunBusy);
  page->OnTransfer();
  ASSERT_TRUE(PumpUntil([&] { return s->Received(1).size() >= seen + 2; }));
  // The stand-in answers the first transfer with a new run status, and the page may already have asked for
  // the communication states after it: only the two transfers are compared.
  const std::vector<Bytes> got = s->Received(1);
  const auto from = got.begin() + static_cast<long>(seen);
  EXPECT_EQ(std::vector<Bytes>(from, from + 2), (std::vector<Bytes>{{0xCD}, {0xD7}}));
}

// The link goes while a node window is open: at once the simulation shows as not running and the lamp as
// unknown; the next link asks again, and both windows show what the service then reports: still
// simulating after a dropped link, not simulating when another service has taken the killed one's place
// (which closes the node window as any stop does).
TEST_F(SimulOverLink, WindowsFollowALostLinkAndTheNextOne)
{
  Start();
  const struct {
    const char* name;
    std::function<void()> down;
    bool stillRunning;
  } ways[] = {
      {"the service drops the link", [&] { s->CloseLink(1); }, true},
      {"the service is killed and another one starts", [&] {
         const int port = s->Port(1);
         s->Stop();
         ASSERT_TRUE(PumpUntil([&] { return page->Link()->State() == LINK_CLOSED; }));
         ASSERT_TRUE(StartSimStandIn(kNodes, 0, s, port));
         seen = 0;
       }, false},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    sim->ClickButton(CSimulDlg::IDC_RUN_HALT);
    ASSERT_TRUE(PumpUntil([&] { return sim->IsRunning(); }));
    if (!sim->Node(0).window) sim->ClickButton(CSimulDlg::IDC_ROW_BUTTON);
    CSimulNodeDlg* w = sim->Node(0).window;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return w->CommPictureId() == IDB_SIM_GREEN && sim->Node(0).commMask == 0x0F; }));
    ASSERT_TRUE(w->IsDlgItemEnabled(CSimulNodeDlg::IDC_COMM_FAIL));

    way.down();
    ASSERT_TRUE(PumpUntil([&] { return page->Link()->State() == LINK_CLOSED; }));
    EXPECT_FALSE(sim->IsRunning());
    EXPECT_EQ(sim->GetDlgItemText(CSimulDlg::IDC_RUN_HALT), "Run");
    EXPECT_FALSE(sim->IsDlgItemEnabled(CSimulDlg::IDC_ROW_BUTTON));
    EXPECT_TRUE(w->IsOpen());
    EXPECT_EQ(w->CommPictureId(), IDB_SIM_GREY);
    EXPECT_FALSE(w->IsDlgItemEnabled(CSimulNodeDlg::IDC_COMM_FAIL));

    SimSent();
    page->Connect();
    ASSERT_TRUE(WaitSent(5));
    const std::vector<Bytes> asked = SimSent();
    EXPECT_EQ(std::vector<Bytes>(asked.begin(), asked.begin() + 5),
              (std::vector<Bytes>{{0xD9}, {0xDB, 5, 0}, {0xDD, 5, 0}, {0xE0, 5, 0}, {0xE3, 5, 0}}));
    if (way.stillRunning) {
      ASSERT_TRUE(PumpUntil([&] { return sim->IsRunning() && w->CommPictureId() == IDB_SIM_GREEN; }));
      EXPECT_EQ(sim->GetDlgItemText(CSimulDlg::IDC_RUN_HALT), "Halt");
      EXPECT_TRUE(sim->IsDlgItemEnabled(CSimulDlg::IDC_ROW_BUTTON));
      EXPECT_TRUE(w->IsDlgItemEnabled(CSimulNodeDlg::IDC_COMM_FAIL));
      EXPECT_EQ(sim->Node(0).window, w);
    } else {
      ASSERT_TRUE(PumpUntil([&] { return sim->OpenWindows() == 0; }));
      EXPECT_FALSE(sim->IsRunning());
      EXPECT_EQ(sim->GetDlgItemText(CSimulDlg::IDC_RUN_HALT), "Run");
      EXPECT_FALSE(sim->IsDlgItemEnabled(CSimulDlg::IDC_ROW_BUTTON));
    }
  }
}

}  // namespace
