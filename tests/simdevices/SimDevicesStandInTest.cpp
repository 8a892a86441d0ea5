// The device simulators against the service stand-in over loopback TCP: each device's window opened
// from the simulation window, a node file edited and applied (the service told), the Brontel I/O card
// diagnostics and the Pellix NC's spreading Comm Fail answered by the service.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../simul/SimulLinkSupport.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/simul/CSimulDlg.h"
#include "vistrel/simul/SimulFactory.h"
#include "vistrel/simul/devices/SimulDevices.h"
#include "vistrel/simul/devices/lumeda/CSimulLdSuDlg.h"
#include "vistrel/simul/devices/pellix/CSimulPxNcDlg.h"
#include "vistrel/simul/devices/vmdevices/SimulVmDlgs.h"

namespace {

using qvs::Bytes;

class DevicesOverLink : public ::testing::Test {
 protected:
  void SetUp() override
  {
    EnsureTestApp();
    SetUiService(&ui);
    RegisterSimulDevices();
    g_RootDir = root.path();
    ASSERT_TRUE(QDir(root.path()).mkdir("Network 1"));
    ASSERT_TRUE(StartLinkedPage({{1, DEVTYPE_VM_GX200, 4, 0, 0, u""}, {2, DEVTYPE_VM_BTIO, 4, 0, 0, u""},
                                 {3, DEVTYPE_LD_SU, 4, 0, 0, u""},    {0, DEVTYPE_PX_NC, 4, 0, 0, u""},
                                 {4, DEVTYPE_PX_LTU, 4, 0, 0, u""}},
                                0, &host, s, page));
    ASSERT_TRUE(PumpUntil([&] { return page->RunStatus() == 1; }));
    page->OpenSimulation();
    sim = page->SimulDlg();
    ASSERT_NE(sim, nullptr);
    sim->ClickButton(CSimulDlg::IDC_RUN_HALT);
    ASSERT_TRUE(PumpUntil([&] { return sim->IsRunning(); }));
  }
  void TearDown() override
  {
    if (page) page->Disconnect();
    page.reset();
    if (s) s->Stop();
    ResetSimulWindows();
    SetUiService(nullptr);
    ResetProgramGlobals();
  }
  // Opens row i once the service has told the node's diagnostics.
  template <class Dlg>
  Dlg* OpenRow(int row)
  {
    sim->ClickButton(CSimulDlg::IDC_ROW_BUTTON + row);
    SimulNode& n = sim->Node(row);
    EXPECT_TRUE(PumpUntil([&] { return n.diagCount > 0; }));
    return dynamic_cast<Dlg*>(n.window);
  }
  bool Got(const Bytes& body)
  {
    return PumpUntil([&] {
      for (const Bytes& b : s->Received(1))
        if (b == body) return true;
      return false;
    });
  }

  QTemporaryDir root;
  CScopedRegistryDirs reg;
  CFakeUiService ui;
  CNullServiceHost host;
  std::unique_ptr<qvs::StandIn> s;
  std::unique_ptr<CServiceTab> page;
  CSimulDlg* sim = nullptr;
};

TEST_F(DevicesOverLink, FilesAppliedAndTheServiceTold)
{
  auto* gx = OpenRow<CSimulVmGX200Dlg>(0);
  ASSERT_NE(gx, nullptr);
  gx->SendCommand(CSimulNodeDlg::IDC_CONFIG_ICON);
  ASSERT_TRUE(gx->Cfg()->isVisible());
  gx->Cfg()->Item<CComboBox>(CSimulVmGX200Cfig::IDC_MODE)->SetCurSel(2);
  gx->Cfg()->SendCommand(IDOK);
  EXPECT_TRUE(QFile::exists(root.path() + "/Network 1/VmNode1.xml"));
  EXPECT_TRUE(Got({0xDA, 1, 0}));

  auto* su = OpenRow<CSimulLdSuDlg>(2);
  ASSERT_NE(su, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return sim->Node(2).inputCount == 1440; }));
  su->Cfg()->OnClickRanges(0);
  su->Cfg()->OnSplit();
  su->Cfg()->SendCommand(IDOK);
  EXPECT_TRUE(QFile::exists(root.path() + "/Network 1/LdNode3.xml"));
  EXPECT_TRUE(Got({0xDA, 3, 0}));
}

TEST_F(DevicesOverLink, BrontelCardDiagnosticAnswered)
{
  auto* b = OpenRow<CSimulVmBTIODlg>(1);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(sim->Node(1).diagCount, 44);
  auto* cards = b->Item<CScrollBar>(CSimulVmBTIODlg::IDC_CARD_SCROLL);
  emit cards->scrolled(SB_THUMBPOSITION, 2);
  b->ClickButton(CSimulVmBTIODlg::IDC_CARD_DIAG_FIRST);
  EXPECT_TRUE(Got({0xDE, 2, 0, 15, 0, 1}));
  EXPECT_TRUE(PumpUntil([&] { return b->IsDlgButtonChecked(CSimulVmBTIODlg::IDC_CARD_DIAG_FIRST) == BST_CHECKED; }));
  EXPECT_TRUE(s->SimState(1, 2).diag[1] & 0x40);
}

TEST_F(DevicesOverLink, PellixNcCommFailReachesEveryOtherNode)
{
  auto* nc = OpenRow<CSimulPxNcDlg>(3);
  ASSERT_NE(nc, nullptr);
  EXPECT_EQ(nc->Node()->address, 0);
  EXPECT_EQ(nc->NodeCount(), 5);
  nc->CheckDlgButton(CSimulNodeDlg::IDC_COMM_FAIL, BST_CHECKED);
  nc->SendCommand(CSimulNodeDlg::IDC_COMM_FAIL);
  for (uint8_t addr : {0, 1, 2, 3, 4}) EXPECT_TRUE(Got({0xDC, addr, 0, 0x01})) << int(addr);
  EXPECT_TRUE(PumpUntil([&] {
    for (int a : {0, 1, 2, 3, 4})
      if (!(s->SimState(1, a).status & 1)) return false;
    return true;
  }));
}

}  // namespace
