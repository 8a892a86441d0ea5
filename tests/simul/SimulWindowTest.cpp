// The simulation window: its rows and scrolling, Run/Halt and the keep-alive, the node windows it
// opens (at most ten), closing while running.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>

#include "SimulTestSupport.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/simul/SimulFactory.h"
#include "vistrel/simul/devices/CSimulCfigNodeDlg.h"
#include "vistrel/simul/devices/SimulDevices.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/simul/CSimulDlg.h"
#include "vistrel/simul/CSimulNodeDlg.h"

namespace {

class SimulWindow : public ::testing::Test {
 protected:
  void SetUp() override
  {
    EnsureTestApp();
    SetUiService(&ui);
  }
  void TearDown() override
  {
    dlg.reset();
    SetUiService(nullptr);
  }
  // A window over n nodes at addresses 10, 11, ... (type 0 entries where types says so).
  void Make(int n, std::vector<int> types = {})
  {
    if (types.empty()) types.assign(static_cast<size_t>(n), 0x201);
    addrs.clear();
    names.clear();
    for (int i = 0; i < n; ++i) {
      addrs.push_back(10 + i);
      names.push_back(QStringLiteral("Node %1").arg(10 + i));
    }
    dlg = std::make_unique<CSimulDlg>(0, n, types.data(), addrs.data(), names.data(), &owner);
    ASSERT_TRUE(dlg->Open(nullptr));
  }
  void Reply(Bytes b) { dlg->OnServiceMsg(b.data(), static_cast<int>(b.size())); }
  void Running()
  {
    Reply({0xD9, 1});
    owner.Take();
  }
  bool RowEnabled(int k) const { return dlg->IsDlgItemEnabled(CSimulDlg::IDC_ROW_BUTTON + k); }

  CScopedRegistryDirs reg;
  CFakeUiService ui;
  CRecordingOwner owner;
  std::vector<int> addrs;
  std::vector<QString> names;
  std::unique_ptr<CSimulDlg> dlg;
};

TEST_F(SimulWindow, RowsOfATableWithAnEmptyEntry)
{
  Make(3, {0x201, 0, 0x202});
  EXPECT_EQ(dlg->NodeCount(), 2);
  EXPECT_EQ(dlg->windowTitle(), "QV 1 Simulation");
  EXPECT_EQ(dlg->GetDlgItemText(CSimulDlg::IDC_ROW_BUTTON), "10");
  EXPECT_EQ(dlg->GetDlgItemText(CSimulDlg::IDC_ROW_BUTTON + 1), "12");
  EXPECT_EQ(dlg->GetDlgItemText(CSimulDlg::IDC_ROW_TEXT + 1), "Node 12");
  for (int k = 2; k < 10; ++k) {
    EXPECT_FALSE(dlg->IsDlgItemVisible(CSimulDlg::IDC_ROW_BUTTON + k));
    EXPECT_EQ(dlg->GetDlgItemText(CSimulDlg::IDC_ROW_TEXT + k), "");
  }
  EXPECT_FALSE(dlg->IsDlgItemVisible(CSimulDlg::IDC_SCROLL));
  dlg->Wheel(-120);
  EXPECT_EQ(dlg->Position(), 0);
  EXPECT_EQ(owner.Take(), (std::vector<Bytes>{{0xD9}}));
  EXPECT_TRUE(dlg->IsOpen());
  EXPECT_FALSE(RowEnabled(0));
}

TEST_F(SimulWindow, ScrollingTwentyFiveNodes)
{
  Make(25);
  struct Step { int code; int thumb; int pos; };
  const Step steps[] = {
      {SB_PAGEDOWN, 0, 10}, {SB_PAGEDOWN, 0, 15}, {SB_LINEDOWN, 0, 15}, {SB_LINEUP, 0, 14},
      {SB_THUMBTRACK, 3, 3}, {SB_THUMBPOSITION, 40, 15}, {SB_PAGEUP, 0, 5}, {SB_ENDSCROLL, 0, 5},
      {SB_PAGEUP, 0, 0},
  };
  for (const Step& s : steps) {
    dlg->Scroll(s.code, s.thumb);
    EXPECT_EQ(dlg->Position(), s.pos) << s.code;
  }
  dlg->Scroll(SB_PAGEDOWN);
  dlg->Scroll(SB_PAGEDOWN);
  EXPECT_EQ(dlg->GetDlgItemText(CSimulDlg::IDC_ROW_BUTTON), "25");   // node 16 in the first row
  EXPECT_EQ(dlg->GetDlgItemText(CSimulDlg::IDC_ROW_TEXT + 9), "Node 34");
  dlg->Wheel(120);
  EXPECT_EQ(dlg->Position(), 14);
}

TEST_F(SimulWindow, RunHaltAndTheKeepAlive)
{
  Make(2);
  owner.Take();
  // Run sends the opposite of the window's flag, not of what went last.
  dlg->ClickButton(CSimulDlg::IDC_RUN_HALT);
  dlg->ClickButton(CSimulDlg::IDC_RUN_HALT);
  EXPECT_EQ(owner.Take(), (std::vector<Bytes>{{0xD9, 1}, {0xD9, 1}}));
  EXPECT_FALSE(dlg->Timers().IsActive(CSimulDlg::TIMER_SIMUL_KEEPALIVE));
  Reply({0xD9, 1});
  EXPECT_EQ(dlg->GetDlgItemText(CSimulDlg::IDC_RUN_HALT), "Halt");
  EXPECT_EQ(dlg->Timers().Interval(CSimulDlg::TIMER_SIMUL_KEEPALIVE), 20000u);
  EXPECT_TRUE(RowEnabled(0));
  dlg->Timers().Fire(CSimulDlg::TIMER_SIMUL_KEEPALIVE);
  dlg->Timers().Fire(CSimulDlg::TIMER_SIMUL_KEEPALIVE);
  EXPECT_EQ(owner.Take(), (std::vector<Bytes>{{0xD9, 1}, {0xD9, 1}}));
  // The stopped reply ends it.
  Reply({0xD9, 0});
  EXPECT_FALSE(dlg->Timers().IsActive(CSimulDlg::TIMER_SIMUL_KEEPALIVE));
  EXPECT_EQ(dlg->GetDlgItemText(CSimulDlg::IDC_RUN_HALT), "Run");
  EXPECT_FALSE(RowEnabled(0));
  // Halt stops the timer at once; the rows go with the reply.
  Running();
  dlg->ClickButton(CSimulDlg::IDC_RUN_HALT);
  EXPECT_EQ(owner.Take(), (std::vector<Bytes>{{0xD9, 0}}));
  EXPECT_FALSE(dlg->Timers().IsActive(CSimulDlg::TIMER_SIMUL_KEEPALIVE));
  EXPECT_TRUE(RowEnabled(0));
  // Stop while running.
  Reply({0xD9, 0});
  Running();
  dlg->Stop();
  EXPECT_EQ(owner.Take(), (std::vector<Bytes>{{0xD9, 0}}));
  EXPECT_FALSE(dlg->Timers().IsActive(CSimulDlg::TIMER_SIMUL_KEEPALIVE));
  EXPECT_TRUE(dlg->IsRunning());   // the flag follows the service only
}

TEST_F(SimulWindow, AtMostTenNodeWindowsAndHaltClosesThemAll)
{
  Make(12);
  Running();
  for (int row = 0; row < 10; ++row) dlg->OpenNodeWindow(row);
  EXPECT_EQ(dlg->OpenWindows(), 10);
  ASSERT_NE(dlg->Node(0).window, nullptr);
  // Each opening window asks for the node's four states.
  const std::vector<Bytes> sent = owner.Take();
  ASSERT_EQ(sent.size(), 40u);
  EXPECT_EQ(sent[0], (Bytes{0xDB, 10, 0}));
  EXPECT_EQ(sent[1], (Bytes{0xDD, 10, 0}));
  EXPECT_EQ(sent[2], (Bytes{0xE0, 10, 0}));
  EXPECT_EQ(sent[3], (Bytes{0xE3, 10, 0}));
  // The same node raises its window; an eleventh node gets none.
  CSimulNodeDlg* first = dlg->Node(0).window;
  dlg->OpenNodeWindow(0);
  EXPECT_EQ(dlg->Node(0).window, first);
  dlg->Scroll(SB_PAGEDOWN);
  dlg->OpenNodeWindow(9);   // node 12 (address 21)
  EXPECT_EQ(dlg->Node(11).window, nullptr);
  EXPECT_EQ(dlg->OpenWindows(), 10);
  EXPECT_TRUE(owner.Take().empty());
  // A window the user closed gives its slot up and is opened anew.
  first->SendCommand(IDCANCEL);
  EXPECT_EQ(dlg->Node(0).window, nullptr);
  dlg->OpenNodeWindow(9);
  EXPECT_NE(dlg->Node(11).window, nullptr);
  owner.Take();
  dlg->ClickButton(CSimulDlg::IDC_RUN_HALT);
  EXPECT_EQ(dlg->OpenWindows(), 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(dlg->Node(i).window, nullptr);
}

TEST_F(SimulWindow, StateRepliesReachTheOpenNodeWindow)
{
  Make(2);
  Running();
  dlg->OpenNodeWindow(1);
  CSimulNodeDlg* w = dlg->Node(1).window;
  ASSERT_NE(w, nullptr);
  Reply({0xDB, 11, 0, 0x0F, 0x01});
  EXPECT_EQ(w->CommPictureId(), 240u);
  Reply({0xDB, 99, 0, 0x0F, 0x00});   // no such node
  Reply({0xDB, 11, 0, 0x0F});        // short
  EXPECT_EQ(w->CommPictureId(), 240u);
  // The stopped reply closes every node window.
  Reply({0xD9, 0});
  EXPECT_EQ(dlg->OpenWindows(), 0);
  EXPECT_EQ(dlg->Node(1).window, nullptr);
}

TEST_F(SimulWindow, ClosingWhileRunningAsksFirst)
{
  Make(2);
  Running();
  dlg->OpenNodeWindow(0);
  owner.Take();
  ui.AnswerMessageBox(IDNO);
  dlg->CloseWindow();
  ASSERT_NE(ui.LastMessageBox(), nullptr);
  EXPECT_EQ(ui.LastMessageBox()->type, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
  EXPECT_TRUE(ui.LastMessageBox()->text.startsWith("Closing dialog will terminate simulation"));
  EXPECT_TRUE(dlg->IsOpen());
  EXPECT_EQ(dlg->OpenWindows(), 1);
  EXPECT_TRUE(owner.sent.empty());
  ui.AnswerMessageBox(IDYES);
  dlg->CloseWindow();
  EXPECT_FALSE(dlg->IsOpen());
  EXPECT_EQ(dlg->OpenWindows(), 0);
  EXPECT_EQ(owner.Take(), (std::vector<Bytes>{{0xD9, 0}}));
}

// Run pressed and the window closed before the service answered: the start is taken back.
TEST_F(SimulWindow, PendingStartIsStoppedOnClose)
{
  Make(1);
  owner.Take();
  dlg->ClickButton(CSimulDlg::IDC_RUN_HALT);
  dlg->CloseWindow();
  EXPECT_TRUE(ui.MessageBoxes().empty());
  EXPECT_EQ(owner.Take(), (std::vector<Bytes>{{0xD9, 1}, {0xD9, 0}}));
  EXPECT_FALSE(dlg->IsOpen());
}

// Only the start's own reply ends the wait: a late answer to the opening query does not.
TEST_F(SimulWindow, LateReplyToTheOpeningQueryKeepsTheStart)
{
  struct Case { const char* name; std::vector<Bytes> replies; bool stopSent; };
  const Case cases[] = {
      {"query answered late", {{0xD9, 0}}, true},
      {"start answered stopped", {{0xD9, 0}, {0xD9, 0}}, false},
      {"start answered running", {{0xD9, 0}, {0xD9, 1}}, true},   // running: the close asks, Yes stops
      {"an unasked reply after both", {{0xD9, 0}, {0xD9, 0}, {0xD9, 0}}, false},
  };
  for (const Case& c : cases) {
    Make(1);
    dlg->ClickButton(CSimulDlg::IDC_RUN_HALT);
    for (const Bytes& r : c.replies) Reply(r);
    owner.Take();
    if (dlg->IsRunning()) ui.AnswerMessageBox(IDYES);
    dlg->CloseWindow();
    const std::vector<Bytes> stop = c.stopSent ? std::vector<Bytes>{{0xD9, 0}} : std::vector<Bytes>{};
    EXPECT_EQ(owner.Take(), stop) << c.name;
    EXPECT_FALSE(dlg->IsOpen()) << c.name;
    dlg.reset();
    ui.Clear();
  }
}

// An unprompted stop, or Halt, while a node's editor page shows its missing-folder box: the box
// ends, the node window goes once the box has returned.
TEST_F(SimulWindow, NodeWindowUnderAnOpenBoxGoesAfterIt)
{
  QTemporaryDir root;
  g_RootDir = root.path() + "/none";   // no service folder: Apply reports it
  RegisterSimulDevices();
  struct Case { const char* name; std::function<void()> whileUp; };
  const Case cases[] = {
      {"stopped reply", [this] { Reply({0xD9, 0}); }},
      {"Halt", [this] { dlg->ClickButton(CSimulDlg::IDC_RUN_HALT); }},
      {"Stop", [this] { dlg->Stop(); }},
  };
  for (const Case& c : cases) {
    Make(1, {DEVTYPE_VM_GX200});
    Running();
    dlg->OpenNodeWindow(0);
    QPointer<CSimulNodeDlg> w = dlg->Node(0).window;
    auto* cfg = dynamic_cast<CSimulCfigNodeDlg*>(w.data());
    ASSERT_NE(cfg, nullptr) << c.name;
    ASSERT_NE(cfg->Cfig(), nullptr) << c.name;
    QPointer<CSimulCfigPage> page = cfg->Cfig();
    bool aliveUnder = false;
    ui.WhileMessageBox([&] {
      c.whileUp();
      aliveUnder = !w.isNull() && !page.isNull();
    });
    page->ClickButton(IDOK);
    ASSERT_NE(ui.LastMessageBox(), nullptr) << c.name;
    EXPECT_TRUE(ui.LastMessageBox()->text.startsWith("The service's folder ")) << c.name;
    EXPECT_TRUE(aliveUnder) << c.name;
    EXPECT_EQ(dlg->Node(0).window, nullptr) << c.name;
    EXPECT_EQ(dlg->OpenWindows(), 0) << c.name;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << c.name;
    EXPECT_TRUE(page.isNull()) << c.name;
    dlg.reset();
    ui.Clear();
  }
  ResetSimulWindows();
  ResetProgramGlobals();
}

}  // namespace
