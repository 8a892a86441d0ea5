// The device simulator windows beyond their layout (SimDeviceTableTest): the Lumeda unit's choices, the
// Brontel I/O card points and diagnostic card selector, the Pellix LTU's rows of 16, the Pellix NC's
// spreading clicks, and the editor pages behind the configure icon.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "SimDeviceTestSupport.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/simul/SimulMsg.h"
#include "vistrel/simul/devices/lumeda/CSimulLdSuDlg.h"
#include "vistrel/simul/devices/pellix/CSimulPxNcDlg.h"
#include "vistrel/simul/devices/vmdevices/SimulVmDlgs.h"

namespace {

TEST_F(DeviceWindows, SensorUnitStatesAndDisabledFiberCut)
{
  // The sensor unit: five states, Fiber Cut disabled.
  CSimulNodeDlg& su = Open(DEVTYPE_LD_SU);
  for (int base : CSimulNodeDlg::kChoiceBase) EXPECT_TRUE(su.GetDlgItem(base + 15)) << base;
  EXPECT_EQ(su.GetDlgItemText(CSimulNodeDlg::IDC_DIAG_FIRST + 9), "Fiber Cut");
  EXPECT_FALSE(su.GetDlgItem(CSimulNodeDlg::IDC_DIAG_FIRST + 9)->isEnabled());
  EXPECT_TRUE(su.GetDlgItem(CSimulNodeDlg::IDC_INPUT_SCROLL));
  EXPECT_FALSE(su.GetDlgItem(CSimulNodeDlg::IDC_OUTPUT_SCROLL));
  // Pre-alarm is the third state and goes out as 8, Cut as 2, both as 3.
  node.inputCount = 1440;
  node.inputStates.assign(1440, 0x80);
  su.ShowInputStatus();
  for (auto [base, state] : {std::pair{CSimulNodeDlg::IDC_IN_THIRD, 8}, {CSimulNodeDlg::IDC_IN_SUPERV, 2},
                             {CSimulNodeDlg::IDC_IN_ALARM_SUPERV, 3}}) {
    owner.sent.clear();
    su.ClickButton(base + 2);
    ASSERT_EQ(owner.sent.size(), 1u);
    EXPECT_EQ(owner.sent[0], SimulSetInput(4, 3, uint8_t(state)));
  }
}

TEST_F(DeviceWindows, BrontelPointLabels)
{
  struct Case { int p; const char* text; };
  const Case cases[] = {{1, "P-1\n(1)"}, {8, "P-8\n(8)"}, {9, "1-1\n(9)"}, {40, "1-32\n(40)"}, {41, "2-1\n(41)"},
                        {264, "8-32\n(264)"}};
  for (const Case& c : cases) EXPECT_EQ(CSimulVmBTIODlg::PointLabel(c.p), c.text) << c.p;

  node.inputCount = node.outputCount = 264;
  node.inputStates.assign(264, 0x80);
  node.outputStates.assign(66, 0xAA);
  CSimulNodeDlg& d = Open(DEVTYPE_VM_BTIO);
  EXPECT_EQ(d.GetDlgItemText(CSimulNodeDlg::IDC_INPUT_LABEL + 7), "P-8\n(8)");
  EXPECT_EQ(d.GetDlgItemText(CSimulNodeDlg::IDC_INPUT_LABEL + 8), "1-1\n(9)");
  EXPECT_EQ(d.GetDlgItemText(CSimulNodeDlg::IDC_OUTPUT_LABEL + 15), "1-8\n(16)");
  auto* bar = d.Item<CScrollBar>(CSimulNodeDlg::IDC_INPUT_SCROLL);
  ASSERT_NE(bar, nullptr);
  emit bar->scrolled(SB_THUMBPOSITION, 32);
  EXPECT_EQ(d.GetDlgItemText(CSimulNodeDlg::IDC_INPUT_LABEL + 7), "1-32\n(40)");
  EXPECT_EQ(d.GetDlgItemText(CSimulNodeDlg::IDC_INPUT_LABEL + 8), "2-1\n(41)");
}

// The card selector on the third card: its Card Fail box shows bit 14 and sends index 15.
TEST_F(DeviceWindows, BrontelCardDiagnostics)
{
  node.diagCount = 44;
  node.diagBits.assign(6, 0);
  node.diagBits[1] = 0x40;  // bit 14
  CSimulNodeDlg& d = Open(DEVTYPE_VM_BTIO);
  auto& b = dynamic_cast<CSimulVmBTIODlg&>(d);
  EXPECT_EQ(d.GetDlgItemText(CSimulVmBTIODlg::IDC_CARD_GROUP), "Card 1");
  EXPECT_EQ(d.IsDlgButtonChecked(1065), BST_UNCHECKED);
  auto* cards = d.Item<CScrollBar>(CSimulVmBTIODlg::IDC_CARD_SCROLL);
  ASSERT_NE(cards, nullptr);
  emit cards->scrolled(SB_LINERIGHT, 0);
  emit cards->scrolled(SB_PAGERIGHT, 0);
  EXPECT_EQ(b.DiagCard(), 2);
  EXPECT_EQ(d.GetDlgItemText(CSimulVmBTIODlg::IDC_CARD_GROUP), "Card 3");
  EXPECT_EQ(d.IsDlgButtonChecked(1065), BST_CHECKED);
  d.ClickButton(1065);
  ASSERT_EQ(owner.sent.size(), 1u);
  EXPECT_EQ(owner.sent[0], SimulSetDiag(4, 15, false));
  EXPECT_EQ(d.IsDlgButtonChecked(1065), BST_CHECKED);  // until the service replies
  // The processor boxes are the base's.
  owner.sent.clear();
  d.ClickButton(1063);
  ASSERT_EQ(owner.sent.size(), 1u);
  EXPECT_EQ(owner.sent[0], SimulSetDiag(4, 3, true));
  // The selector stops at the ends; a thumb position goes straight there.
  for (int i = 0; i < 9; ++i) emit cards->scrolled(SB_LINERIGHT, 0);
  EXPECT_EQ(b.DiagCard(), 7);
  emit cards->scrolled(SB_THUMBPOSITION, 0);
  EXPECT_EQ(b.DiagCard(), 0);
  emit cards->scrolled(SB_LINELEFT, 0);
  EXPECT_EQ(b.DiagCard(), 0);
  // Bits beyond the count show unchecked.
  node.diagCount = 10;
  emit cards->scrolled(SB_THUMBPOSITION, 2);
  EXPECT_EQ(d.IsDlgButtonChecked(1065), BST_UNCHECKED);
}

TEST_F(DeviceWindows, PellixLtuRowsOfSixteen)
{
  node.inputCount = 256;
  node.inputStates.assign(256, 0x80);
  CSimulNodeDlg& d = Open(DEVTYPE_PX_LTU);
  auto* bar = d.Item<CScrollBar>(CSimulNodeDlg::IDC_INPUT_SCROLL);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(d.GetDlgItemText(CSimulNodeDlg::IDC_INPUT_LABEL), "1");
  emit bar->scrolled(SB_LINEDOWN, 0);
  EXPECT_EQ(d.GetDlgItemText(CSimulNodeDlg::IDC_INPUT_LABEL), "17");
  for (int i = 0; i < 20; ++i) emit bar->scrolled(SB_PAGEDOWN, 0);
  EXPECT_EQ(d.GetDlgItemText(CSimulNodeDlg::IDC_INPUT_LABEL), "225");
  EXPECT_EQ(d.GetDlgItemText(CSimulNodeDlg::IDC_INPUT_LABEL + 31), "256");
}

// The NC is the node opened; Comm Fail and Mismatch spread to every other node but NCs, each keeping
// its other stored bits; the side boxes set the NC alone.
TEST_F(DeviceWindows, PellixNcSpreadsCommFailAndMismatch)
{
  SimulNode table[4];
  table[0].type = DEVTYPE_PX_LTU, table[0].address = 1, table[0].commStatus = 0x06;
  table[1].type = DEVTYPE_PX_NC, table[1].address = 0;
  table[2].type = -1, table[2].address = 9;
  table[3].type = DEVTYPE_PX_TU, table[3].address = 3, table[3].commStatus = 0x09;
  SimulNode& nc = table[1];
  nc.commMask = 0x0F;
  nc.name = "NC";
  RegisterSimulDevices();
  auto win = MakeSimulWindow(0, &nc, &owner);
  auto* d = dynamic_cast<CSimulPxNcDlg*>(win.get());
  ASSERT_NE(d, nullptr);
  d->SetNodeTable(table, 4);
  ASSERT_TRUE(d->Open(nullptr));
  EXPECT_EQ(d->Node(), &nc);
  owner.sent.clear();

  d->CheckDlgButton(CSimulNodeDlg::IDC_COMM_FAIL, BST_CHECKED);
  d->SendCommand(CSimulNodeDlg::IDC_COMM_FAIL);
  EXPECT_EQ(owner.sent, (std::vector<Bytes>{SimulSetComm(0, 0x01), SimulSetComm(1, 0x07), SimulSetComm(3, 0x09)}));
  owner.sent.clear();
  d->CheckDlgButton(CSimulNodeDlg::IDC_COMM_SIDE_A, BST_CHECKED);
  d->SendCommand(CSimulNodeDlg::IDC_COMM_SIDE_A);
  EXPECT_EQ(owner.sent, (std::vector<Bytes>{SimulSetComm(0, 0x02)}));
  // Unchecking Mismatch with Comm Fail clear: the others lose bit 0 only.
  owner.sent.clear();
  d->SendCommand(CSimulNodeDlg::IDC_COMM_MISMATCH);
  EXPECT_EQ(owner.sent, (std::vector<Bytes>{SimulSetComm(0, 0x00), SimulSetComm(1, 0x06), SimulSetComm(3, 0x08)}));
  // Nothing stored changes until the service replies.
  EXPECT_EQ(table[0].commStatus, 0x06);
}

// The configure icon shows the page over the window; closing the window hides it too.
TEST_F(DeviceWindows, EditorPageBehindTheIcon)
{
  for (int type : {DEVTYPE_VM_GX200, DEVTYPE_VM_W9000, DEVTYPE_VM_RV800, DEVTYPE_VM_ZNDR, DEVTYPE_VM_BTIO,
                   DEVTYPE_LD_SU}) {
    SCOPED_TRACE(type);
    CSimulNodeDlg& d = Open(type);
    QWidget* page = nullptr;
    if (auto* c = dynamic_cast<CSimulCfigNodeDlg*>(&d)) page = c->Cfig();
    if (auto* l = dynamic_cast<CSimulLdSuDlg*>(&d)) page = l->Cfg();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isVisible());
    d.SendCommand(CSimulNodeDlg::IDC_CONFIG_ICON);
    EXPECT_TRUE(page->isVisible());
    d.SendCommand(IDCANCEL);
    EXPECT_FALSE(page->isVisible());
    EXPECT_FALSE(d.IsOpen());
    EXPECT_EQ(node.window, nullptr);
  }
  // A Zendra LT page writes the Zendra's type.
  auto& z = dynamic_cast<CSimulVmZNdrDlg&>(Open(DEVTYPE_VM_ZNDR_LT));
  EXPECT_EQ(z.Cfg()->m_optCard, 0);
}

}  // namespace
