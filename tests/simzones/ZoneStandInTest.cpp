// The zone devices' windows against the service stand-in over loopback: opened from the simulation
// window through the factory table, a click sends the mapped point and the stand-in's reply is shown.
#include <algorithm>
#include <gtest/gtest.h>

#include "../simul/SimulLinkSupport.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/simul/CSimulDlg.h"
#include "vistrel/simul/SimulFactory.h"
#include "vistrel/simul/devices/zonemap/CSimulZoneNodeDlg.h"
#include "vistrel/simul/devices/zonemap/SimulZoneDevices.h"

namespace {

using qvs::Bytes;

struct StandInCase {
  uint16_t type;
  unsigned dialog;
  int thumb;       // zone strip position
  int choiceId;
  int point;
  uint8_t state;
};

TEST(ZoneStandIn, ClicksReachTheServiceAndItsRepliesShow)
{
  EnsureTestApp();
  CScopedRegistryDirs reg;
  CFakeUiService ui;
  SetUiService(&ui);
  ResetSimulWindows();
  RegisterSimulZoneDevices();
  CNullServiceHost host;
  std::unique_ptr<qvs::StandIn> s;
  std::unique_ptr<CServiceTab> page;
  const StandInCase cases[] = {
      {0x20F, 250, 10, 1203, 13, 1},  // Horvik-60: the strip's first zone is zone 11
      {0x20B, 250, 4, 1253, 7, 8},    // Horvik-20: pre-alarm
      {0x20D, 249, 0, 1357, 7, 3},    // Horvik-4: GSM 1 module alarm and supervision
      {0x201, 242, 34, 1226, 60, 1},  // Ranvex: the strip's last zone is zone 50
      {0x212, 252, 0, 1231, 73, 1},   // KD300: Zone 1 Aux alarm
  };
  std::vector<qvs::NodeScript> nodes;
  for (size_t i = 0; i < std::size(cases); ++i) nodes.push_back({static_cast<uint16_t>(10 + i), cases[i].type, 4, 0, 0, u""});
  ASSERT_TRUE(StartLinkedPage(nodes, 0, &host, s, page));
  page->OpenSimulation();
  CSimulDlg* sim = page->SimulDlg();
  ASSERT_NE(sim, nullptr);
  sim->ClickButton(CSimulDlg::IDC_RUN_HALT);
  ASSERT_TRUE(PumpUntil([&] { return sim->IsRunning(); }));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const StandInCase& c = cases[i];
    const int addr = static_cast<int>(10 + i);
    sim->ClickButton(CSimulDlg::IDC_ROW_BUTTON + static_cast<int>(i));
    auto* w = dynamic_cast<CSimulZoneNodeDlg*>(sim->Node(static_cast<int>(i)).window);
    ASSERT_NE(w, nullptr) << c.type;
    EXPECT_EQ(w->TemplateId(), c.dialog);
    ASSERT_TRUE(PumpUntil([&] { return w->IsDlgItemVisible(c.choiceId); })) << c.type;
    if (c.thumb) emit w->Item<CScrollBar>(1147)->scrolled(SB_THUMBPOSITION, c.thumb);
    const size_t before = s->Received(1).size();
    w->ClickButton(c.choiceId);
    ASSERT_TRUE(PumpUntil([&] { return w->IsDlgButtonChecked(c.choiceId) == BST_CHECKED; })) << c.type;
    // The window's last opening request may reach the stand-in after `before` was taken: the click's
    // message is the first set message from there.
    const std::vector<Bytes> all = s->Received(1);
    auto set = std::find_if(all.begin() + static_cast<long>(std::min(before, all.size())), all.end(),
                            [](const Bytes& b) { return !b.empty() && b[0] == 0xE1; });
    ASSERT_NE(set, all.end()) << c.type;
    EXPECT_EQ(*set, (Bytes{0xE1, static_cast<uint8_t>(addr), 0, static_cast<uint8_t>(c.point), 0, c.state}))
        << c.type;
    EXPECT_EQ(sim->Node(static_cast<int>(i)).inputStates[static_cast<size_t>(c.point - 1)] & 0x0F, c.state);
    w->OnCancel();
  }
  ui.AnswerMessageBox(IDYES);
  sim->CloseWindow();
  page->Disconnect();
  page.reset();
  s->Stop();
  ResetSimulWindows();
  SetUiService(nullptr);
}

}  // namespace
