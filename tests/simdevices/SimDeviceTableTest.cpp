// What the simulator window of every device type code is: its dialog and class, its communication boxes,
// the texts of its diagnostic boxes, its input columns with their choices, its output columns, its scroll
// bars and icon, and the exact bytes of one click; and the last page of the largest nodes reached with the
// scroll bars.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QStringList>
#include <map>
#include <set>
#include <string>
#include <typeindex>

#include "SimDeviceTestSupport.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/ResPixmaps.h"
#include "vistrel/model/DevModels.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/simul/SimulMsg.h"
#include "vistrel/simul/SimulView.h"
#include "vistrel/simul/devices/horvik/CSimulVmHvknDlg.h"
#include "vistrel/simul/devices/kd300/CSimulVmKD300Dlg.h"
#include "vistrel/simul/devices/lumeda/CSimulLdSuDlg.h"
#include "vistrel/simul/devices/ostrel/CSimulOs5x0Dlg.h"
#include "vistrel/simul/devices/pellix/CSimulPxLtuDlg.h"
#include "vistrel/simul/devices/pellix/CSimulPxNcDlg.h"
#include "vistrel/simul/devices/ranvex/CSimulVmRnvxDlg.h"
#include "vistrel/simul/devices/vmdevices/SimulVmDlgs.h"
#include "vistrel/simul/devices/zonemap/SimulZoneDevices.h"

namespace {

using D = CSimulNodeDlg;
enum Comm { AB, XY, FAIL_ONLY };

struct Row {
  int type;
  unsigned dialog;
  std::type_index cls;
  int perRow;
  Comm comm;
  QStringList diags;        // boxes 1061 on; zone devices: not checked here (their own tests)
  int inputs;               // input columns
  const char* choices;      // of every column: S secure, A alarm, T third state, V supervision, AV both
  int supervFirst;          // V only on the first n columns (-1: on all that have it)
  int outputs;
  bool inScroll, outScroll, icon;
  int click;                // one control clicked (0: none)
  Bytes sent;               // what it sends
};

const QStringList kPlainDiags = [] {
  QStringList l;
  for (int i = 1; i <= 18; ++i) l << QStringLiteral("D%1").arg(i);
  return l;
}();
const QStringList kZendraDiags = {
    "Enclosure Tamper", "Program Flash Error", "RAM Error", "Processor Boot Fail", "Opt Card Fail", "8V Rail Fault",
    "3V3 Rail Fault", "+5/-5V Rail Fault", "2V5/1V2 Rail Fault", "Battery Fault", "Input Power Fail",
    "Side A Supervision", "Side B Supervision", "Side A Spoof", "Side B Spoof", "Jam", "Side A Service Req'd",
    "Side B Service Req'd"};
const std::type_index kPlain = typeid(CSimulNodeDlg);
constexpr bool Y = true, N = false;

// addr16 of node 4 is {4, 0}.
const std::vector<Row>& Rows()
{
  static const std::vector<Row> rows = {
      // Ostrel
      {DEVTYPE_OS_510, 267, typeid(CSimulOs5x0Dlg), 16, AB, {}, 32, "S A", -1, 32, Y, Y, N,
       D::IDC_IN_ALARM + 31, {0xE1, 4, 0, 32, 0, 1}},
      {DEVTYPE_OS_520, 267, typeid(CSimulOs5x0Dlg), 16, AB, {}, 32, "S A", -1, 32, Y, Y, N,
       D::IDC_IN_SECURE + 16, {0xE1, 4, 0, 17, 0, 0}},
      {DEVTYPE_OS_530, 266, kPlain, 8, AB, {}, 8, "S A V", -1, 8, N, N, N, D::IDC_IN_ALARM + 7, {0xE1, 4, 0, 8, 0, 1}},
      {DEVTYPE_OS_6300, 265, kPlain, 8, AB, {}, 2, "S A V", -1, 3, N, N, N, D::IDC_IN_SUPERV + 1, {0xE1, 4, 0, 2, 0, 2}},
      {DEVTYPE_OS_SBRX, 269, kPlain, 8, AB, {"Enclosure Tamper", "Low Power Fail"}, 4, "S A V", -1, 6, N, N, N,
       D::IDC_DIAG_FIRST + 1, {0xDE, 4, 0, 2, 0, 1}},
      {DEVTYPE_OS_SBRD, 268, kPlain, 8, AB, {"Enclosure Tamper"}, 4, "S A V", -1, 8, N, N, N, D::IDC_IN_SUPERV + 3,
       {0xE1, 4, 0, 4, 0, 2}},
      // Pellix
      {DEVTYPE_PX_TU, 271, kPlain, 8, XY, {"ROM Error", "RAM Error", "Enclosure Tamper", "AC Power Fail"}, 16,
       "S A V", -1, 8, N, N, N, D::IDC_COMM_SIDE_B, {0xDC, 4, 0, 0x04}},
      {DEVTYPE_PX_LTU, 272, typeid(CSimulPxLtuDlg), 16, XY, {"ROM Error", "RAM Error", "Enclosure Tamper"}, 32,
       "S A V", -1, 32, Y, Y, N, D::IDC_IN_SUPERV + 31, {0xE1, 4, 0, 32, 0, 2}},
      {DEVTYPE_PX_SM, 273, kPlain, 8, XY,
       {"ROM Error", "RAM Error", "Enclosure Tamper", "EEPROM Error", "RX Cable Fault", "TX Cable Fault",
        "Voltage Fault", "Temperature Fault", "Local Mode"},
       10, "S A V", 8, 6, N, N, N, D::IDC_IN_ALARM + 9, {0xE1, 4, 0, 10, 0, 1}},
      {DEVTYPE_PX_IF, 274, kPlain, 8, XY, {"RAM Error", "Enclosure Tamper", "Low Power Fail"}, 4, "S A V", -1, 6, N,
       N, N, D::IDC_DIAG_FIRST + 2, {0xDE, 4, 0, 3, 0, 1}},
      {DEVTYPE_PX_NC, 275, typeid(CSimulPxNcDlg), 8, XY, {"ROM Error", "RAM Error", "Enclosure Tamper", "AC Power Fail"},
       0, "", -1, 0, N, N, N, D::IDC_COMM_SIDE_A, {0xDC, 4, 0, 0x02}},
      // Velmor
      {DEVTYPE_VM_NIU, 238, kPlain, 8, AB, kPlainDiags, 16, "S A V", -1, 16, N, N, Y, D::IDC_DIAG_FIRST + 17,
       {0xDE, 4, 0, 18, 0, 1}},
      {DEVTYPE_VM_RNVX, 242, typeid(CSimulVmRnvxDlg), 8, AB, {}, -1, "", -1, -1, N, N, Y, 0, {}},
      {DEVTYPE_VM_RNVX_LT, 238, kPlain, 8, AB, kPlainDiags, 16, "S A V", -1, 16, N, N, Y, D::IDC_IN_SUPERV + 15,
       {0xE1, 4, 0, 16, 0, 2}},
      {DEVTYPE_VM_ZNDR, 256, typeid(CSimulVmZNdrDlg), 8, AB,
       kZendraDiags,
       12, "S A V", 10, 14, N, N, Y, D::IDC_IN_SUPERV + 9, {0xE1, 4, 0, 10, 0, 2}},
      {DEVTYPE_VM_IO16, 243, kPlain, 8, AB,
       {"Enclosure Tamper", "Program Flash Error", "RAM Error", "8V Rail Fault", "3V3 Rail Fault", "5V Rail Fault",
        "Battery Fault", "Input Power Fault"},
       16, "S A V", -1, 16, N, N, N, D::IDC_IN_SUPERV + 15, {0xE1, 4, 0, 16, 0, 2}},
      {DEVTYPE_VM_6300, 244, kPlain, 8, AB, {}, 2, "S A V", -1, 3, N, N, N, D::IDC_IN_ALARM + 1, {0xE1, 4, 0, 2, 0, 1}},
      {DEVTYPE_VM_MRN, 248, kPlain, 8, AB,
       {"Enclosure Tamper", "Program Flash Error", "RAM Error", "8V Rail Fault", "3V3 Rail Fault", "Battery Fault",
        "Input Power Fail"},
       4, "S A V", -1, 8, N, N, N, D::IDC_IN_SUPERV + 3, {0xE1, 4, 0, 4, 0, 2}},
      {DEVTYPE_VM_CLV, 255, kPlain, 8, AB,
       {"Enclosure Tamper", "Program Flash Error", "RAM Error", "Transmitter Link Fail", "Transmitter Mismatch",
        "5V5 Rail Fault", "3V3 Fault", "5V Rail Fail", "Input Power Fail", "Enclosure Tamper", "Program Flash Error",
        "RAM Error", "5V5 Rail Fault", "3V3 Fault", "5V Rail Fail", "Input Power Fail"},
       2, "S A V", 1, 3, N, N, N, D::IDC_DIAG_FIRST + 15, {0xDE, 4, 0, 16, 0, 1}},
      {DEVTYPE_VM_BTIO, 254, typeid(CSimulVmBTIODlg), 8, AB,
       {"Program Flash Error", "RAM Error", "5V5 Rail Fault", "3V3 Rail Fault", "Card Fail", "Card Mismatch",
        "Program Flash Error", "RAM Error", "3V3 Rail Fault"},
       16, "S A V", -1, 16, Y, Y, Y, D::IDC_IN_SUPERV + 15, {0xE1, 4, 0, 16, 0, 2}},
      {DEVTYPE_VM_ZNDR_LT, 256, typeid(CSimulVmZNdrDlg), 8, AB,
       kZendraDiags,
       12, "S A V", 10, 14, N, N, Y, D::IDC_IN_ALARM + 11, {0xE1, 4, 0, 12, 0, 1}},
      {DEVTYPE_VM_HVK20, 250, typeid(CSimulVmHvkn20Dlg), 8, AB, {}, -1, "", -1, -1, N, N, Y, 0, {}},
      {DEVTYPE_VM_MRN_SC, 248, kPlain, 8, AB,
       {"Enclosure Tamper", "Program Flash Error", "RAM Error", "8V Rail Fault", "3V3 Rail Fault", "Battery Fault",
        "Input Power Fail"},
       4, "S A V", -1, 8, N, N, N, D::IDC_DIAG_FIRST + 6, {0xDE, 4, 0, 7, 0, 1}},
      {DEVTYPE_VM_HVK4, 249, typeid(CSimulVmHvkn4Dlg), 8, AB, {}, -1, "", -1, -1, N, N, Y, 0, {}},
      {DEVTYPE_VM_AMUX, 257, kPlain, 8, AB, {}, 0, "", -1, 16, N, Y, N, D::IDC_COMM_MISMATCH, {0xDC, 4, 0, 0x08}},
      {DEVTYPE_VM_HVKN, 250, typeid(CSimulVmHvknDlg), 8, AB, {}, -1, "", -1, -1, N, N, Y, 0, {}},
      {DEVTYPE_VM_TPD730, 253, kPlain, 8, AB, {}, 8, "S A", -1, 8, N, N, N, D::IDC_IN_ALARM + 7, {0xE1, 4, 0, 8, 0, 1}},
      {DEVTYPE_VM_ALE, 245, kPlain, 8, AB, {}, 16, "S A V AV", -1, 16, Y, Y, N, D::IDC_IN_ALARM_SUPERV + 15,
       {0xE1, 4, 0, 16, 0, 3}},
      {DEVTYPE_VM_KD300, 252, typeid(CSimulVmKD300Dlg), 8, AB, {}, -1, "", -1, -1, N, N, Y, 0, {}},
      {DEVTYPE_VM_RV800, 251, typeid(CSimulVmRV800Dlg), 8, AB,
       {"Program Flash Error", "I\u00b2C Bus Fault", "Laser Fault", "Opt Card Fail", "6V5 Rail Fault", "3V3 Rail Fault",
        "Input Power Fail"},
       10, "S A V", -1, 10, N, N, Y, D::IDC_DIAG_FIRST + 6, {0xDE, 4, 0, 7, 0, 1}},
      {DEVTYPE_VM_GX200, 246, typeid(CSimulVmGX200Dlg), 8, AB,
       {"Enclosure Tamper", "Program Flash Error", "Flash Error", "Synth Lock Fail", "I\u00b2C Bus Fault",
        "3V6 Rail Fault", "3V3 Rail Fault", "Ethernet VR Fault", "RF VR Fault", "RS422 A VR Fault", "RS422 B Fault",
        "Input Power Fail"},
       2, "S A V", 1, 3, N, N, Y, D::IDC_DIAG_FIRST + 11, {0xDE, 4, 0, 12, 0, 1}},
      {DEVTYPE_VM_W9000, 247, typeid(CSimulVmW9000Dlg), 8, AB, {}, 8, "S A", -1, 8, N, N, Y, D::IDC_IN_ALARM + 7,
       {0xE1, 4, 0, 8, 0, 1}},
      // Snv
      {DEVTYPE_SV_VXLT, 238, kPlain, 8, AB, kPlainDiags, 16, "S A V", -1, 16, N, N, Y, D::IDC_COMM_FAIL,
       {0xDC, 4, 0, 0x01}},
      // TRL
      {DEVTYPE_TL_PAVK, 260, kPlain, 8, AB, {"Enclosure Tamper"}, 4, "S A V", -1, 1, N, N, N, D::IDC_DIAG_FIRST,
       {0xDE, 4, 0, 1, 0, 1}},
      {DEVTYPE_TL_JTKA, 261, kPlain, 8, AB, {}, 8, "S A V", -1, 10, N, N, N, D::IDC_IN_SUPERV + 7,
       {0xE1, 4, 0, 8, 0, 2}},
      {DEVTYPE_TL_MXNA, 262, kPlain, 8, AB, {"Enclosure Tamper"}, 6, "S A V", -1, 1, N, N, N, D::IDC_IN_SUPERV + 5,
       {0xE1, 4, 0, 6, 0, 2}},
      {DEVTYPE_TL_ZLTO, 263, kPlain, 8, AB, {"Enclosure Tamper", "Input Power Fault"}, 4, "S A V", -1, 3, N, N, N,
       D::IDC_DIAG_FIRST + 1, {0xDE, 4, 0, 2, 0, 1}},
      {DEVTYPE_TL_TIRZ, 264, kPlain, 8, AB,
       {"Enclosure Tamper", "Input Power Fault", "Detector Current Fault", "Detector Amplifier Alarm"}, 1, "S A V", -1,
       4, N, N, N, D::IDC_DIAG_FIRST + 3, {0xDE, 4, 0, 4, 0, 1}},
      // Lumeda
      {DEVTYPE_LD_SU, 258, typeid(CSimulLdSuDlg), 8, FAIL_ONLY,
       {"Processor Fault", "COM Fault", "Transmitter Fault", "Receiver Fault", "ADC Fault", "Environmental Fault",
        "Sensor 1 Fault", "Sensor 2 Fault", "Optical Power Fault", "Fiber Cut"},
       16, "S T A V AV", -1, 0, Y, N, Y, D::IDC_IN_THIRD + 15, {0xE1, 4, 0, 16, 0, 8}},
      {DEVTYPE_LD_RSU, 259, kPlain, 8, FAIL_ONLY, {}, 16, "S T A V AV", -1, 0, Y, N, N, D::IDC_IN_THIRD + 15,
       {0xE1, 4, 0, 16, 0, 8}},
      // Dorvin
      {DEVTYPE_DN_SU_G1, 238, kPlain, 8, AB, kPlainDiags, 16, "S A V", -1, 16, N, N, Y, D::IDC_IN_ALARM,
       {0xE1, 4, 0, 1, 0, 1}},
      {DEVTYPE_DN_SU_G2, 238, kPlain, 8, AB, kPlainDiags, 16, "S A V", -1, 16, N, N, Y, D::IDC_IN_SECURE + 8,
       {0xE1, 4, 0, 9, 0, 0}},
      // Brannic, Kavra
      {DEVTYPE_BN_DEV, 270, kPlain, 8, AB, {"ROM Error", "RAM Error", "Data Error", "Device Fault", "Power Fault"}, 16,
       "S A V AV", -1, 16, Y, Y, N, D::IDC_IN_ALARM_SUPERV + 15, {0xE1, 4, 0, 16, 0, 3}},
      {DEVTYPE_KV_KAVRA, 288, kPlain, 8, AB, {"Input Power", "Supervision", "Sensor Health", "Network A", "Network B"},
       1, "S A T", -1, 0, N, N, N, D::IDC_IN_THIRD, {0xE1, 4, 0, 1, 0, 8}},
      // A code without a model
      {0x7FF, 238, kPlain, 8, AB, kPlainDiags, 16, "S A V", -1, 16, N, N, Y, D::IDC_IN_SUPERV, {0xE1, 4, 0, 1, 0, 2}},
  };
  return rows;
}

std::set<int> ChoicesOf(const char* text)
{
  static const std::map<std::string, int> codes = {
      {"S", SIMCH_SECURE}, {"A", SIMCH_ALARM}, {"T", SIMCH_THIRD}, {"V", SIMCH_SUPERV}, {"AV", SIMCH_ALARM_SUPERV}};
  std::set<int> out;
  for (const QString& t : QString::fromLatin1(text).split(' ', Qt::SkipEmptyParts)) out.insert(codes.at(t.toStdString()));
  return out;
}

int CountFrom(CDialog& d, int first)
{
  int n = 0;
  while (d.GetDlgItem(first + n)) ++n;
  return n;
}

class DeviceTable : public DeviceWindows {
 protected:
  void SetUp() override
  {
    DeviceWindows::SetUp();
    RegisterSimulZoneDevices();
  }
};

TEST_F(DeviceTable, EveryDeviceTypeOpensItsWindow)
{
  // Every model's code has its row.
  std::set<int> listed;
  for (const Row& r : Rows()) listed.insert(r.type);
  int count = 0;
  const DevModelInfo* models = DevModels(&count);
  for (int i = 0; i < count; ++i) EXPECT_TRUE(listed.count(models[i].type)) << "no row for " << models[i].type;

  const char* sideNames[3][2] = {{"A Side Fault", "B Side Fault"}, {"X Side Fault", "Y Side Fault"},
                                 {"A Side Fault", "B Side Fault"}};
  for (const Row& r : Rows()) {
    SCOPED_TRACE(r.type);
    const bool zone = r.inputs < 0;
    node = SimulNode{};
    node.address = 4;
    node.name = QStringLiteral("Dev");
    node.commMask = 0x0F;
    node.diagCount = 32;
    node.diagBits.assign(4, 0);
    if (!zone) {
      node.inputCount = r.inputs;
      node.inputStates.assign(size_t(r.inputs), 0x80);
      node.outputCount = r.outputs;
      node.outputStates.assign(size_t(r.outputs + 3) / 4, 0xAA);
    }
    EXPECT_EQ(SimulWindowFor(r.type).dialogId, r.dialog);
    D& d = Open(r.type);
    EXPECT_EQ(d.TemplateId(), r.dialog);
    EXPECT_EQ(std::type_index(typeid(d)), r.cls);
    EXPECT_EQ(d.m_inputsPerRow, r.perRow);
    EXPECT_EQ(d.m_outputsPerRow, r.perRow);
    EXPECT_EQ(d.windowTitle(), "Dev : QV 1 Node 4 Simulation");

    EXPECT_EQ(d.GetDlgItemText(D::IDC_COMM_FAIL), "Comm Fail");
    EXPECT_TRUE(d.IsDlgItemVisible(D::IDC_COMM_FAIL));
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(d.GetDlgItemText(D::IDC_COMM_SIDE_A + i), sideNames[r.comm][i]);
      EXPECT_EQ(d.IsDlgItemVisible(D::IDC_COMM_SIDE_A + i), r.comm != FAIL_ONLY);
    }
    EXPECT_EQ(d.IsDlgItemVisible(D::IDC_COMM_MISMATCH), r.comm != FAIL_ONLY);
    EXPECT_EQ(d.GetDlgItem(D::IDC_CONFIG_ICON) != nullptr, r.icon);
    if (zone) continue;

    QStringList diags;
    for (int i = 0; d.GetDlgItem(D::IDC_DIAG_FIRST + i); ++i) diags << d.GetDlgItemText(D::IDC_DIAG_FIRST + i);
    EXPECT_EQ(diags, r.diags);

    const std::set<int> choices = ChoicesOf(r.choices);
    EXPECT_EQ(CountFrom(d, D::IDC_INPUT_LABEL), r.inputs);
    for (int k = 0; k <= r.inputs; ++k) {
      for (int c = 0; c < SIMCH_COUNT; ++c) {
        const bool has = k < r.inputs && choices.count(c) &&
                         !(c == SIMCH_SUPERV && r.supervFirst >= 0 && k >= r.supervFirst);
        QWidget* choice = d.GetDlgItem(D::kChoiceBase[c] + k);
        EXPECT_EQ(choice != nullptr, has) << "column " << k << " choice " << c;
        if (choice) {
          EXPECT_FALSE(choice->isHidden()) << "column " << k << " choice " << c;
        }
      }
    }
    EXPECT_EQ(CountFrom(d, D::IDC_OUTPUT_BUTTON), r.outputs);
    EXPECT_EQ(CountFrom(d, D::IDC_OUTPUT_LABEL), r.outputs);
    for (int k = 0; k < r.outputs; ++k) EXPECT_TRUE(d.IsDlgItemVisible(D::IDC_OUTPUT_BUTTON + k)) << k;
    EXPECT_EQ(d.Item<CScrollBar>(D::IDC_INPUT_SCROLL) != nullptr, r.inScroll);
    EXPECT_EQ(d.Item<CScrollBar>(D::IDC_OUTPUT_SCROLL) != nullptr, r.outScroll);

    ASSERT_NE(d.GetDlgItem(r.click), nullptr) << r.click;
    d.ClickButton(r.click);
    EXPECT_EQ(owner.Take(), std::vector<Bytes>{r.sent}) << "click on " << r.click;
  }
}

// Scrolled with the bars' own page steps until they stop, the largest nodes show their last points, and
// a click there names the last input.
TEST_F(DeviceTable, LastPageOfTheLargestNodes)
{
  struct Case { int type; int inputs; int outputs; };
  const Case cases[] = {
      {DEVTYPE_VM_ALE, 400, 400}, {DEVTYPE_VM_AMUX, 0, 100}, {DEVTYPE_LD_RSU, 1440, 0}, {DEVTYPE_LD_SU, 1440, 0},
      {DEVTYPE_BN_DEV, 1024, 1024}, {DEVTYPE_PX_LTU, 256, 256}, {DEVTYPE_OS_510, 64, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    node = SimulNode{};
    node.address = 4;
    node.inputCount = c.inputs;
    node.inputStates.assign(size_t(c.inputs), 0x80);
    node.outputCount = c.outputs;
    node.outputStates.assign(size_t(c.outputs + 3) / 4, 0xFF);
    D& d = Open(c.type);
    const int perRow = d.m_inputsPerRow;
    auto toEnd = [&](int barId) {
      auto* bar = d.Item<CScrollBar>(barId);
      EXPECT_NE(bar, nullptr);
      if (!bar) return;
      for (int step = 0; step < 200; ++step) {
        const int before = bar->GetScrollPos();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        if (bar->GetScrollPos() == before) break;
      }
    };
    if (c.inputs) {
      toEnd(D::IDC_INPUT_SCROLL);
      EXPECT_EQ(d.InputPos(), c.inputs - 2 * perRow);
      const int last = 2 * perRow - 1;
      EXPECT_EQ(d.GetDlgItemText(D::IDC_INPUT_LABEL), QString::number(c.inputs - 2 * perRow + 1));
      EXPECT_EQ(d.GetDlgItemText(D::IDC_INPUT_LABEL + last), QString::number(c.inputs));
      EXPECT_TRUE(d.IsDlgItemVisible(D::IDC_IN_ALARM + last));
      d.ClickButton(D::IDC_IN_ALARM + last);
      EXPECT_EQ(owner.Take(), std::vector<Bytes>{SimulSetInput(4, c.inputs, 1)});
    }
    if (c.outputs) {
      toEnd(D::IDC_OUTPUT_SCROLL);
      const int last = 2 * d.m_outputsPerRow - 1;
      EXPECT_EQ(d.OutputPos(), c.outputs - 2 * d.m_outputsPerRow);
      EXPECT_EQ(d.GetDlgItemText(D::IDC_OUTPUT_LABEL + last), QString::number(c.outputs));
      EXPECT_TRUE(d.IsDlgItemVisible(D::IDC_OUTPUT_BUTTON + last));
      EXPECT_EQ(d.IsDlgButtonChecked(D::IDC_OUTPUT_BUTTON + last), BST_CHECKED);
    }
  }
}

}  // namespace

// In every window with outputs, an output is a push-like button with the lamp alone on its face: green and
// down exactly while the output is on (f = 3), grey and up while it is off (f = 2), the lamp whole.
TEST_F(DeviceTable, OutputButtonsShowTheWholeLampAndAreDownWhileOn)
{
  const QPixmap lamps[2] = {LoadResBitmap(IDB_SIM_GREY), LoadResBitmap(IDB_SIM_GREEN)};
  const auto image = [](const QIcon& icon, QSize size) {
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  const auto isGreen = [](QRgb c) { return qGreen(c) > qRed(c) + 60 && qGreen(c) > qBlue(c) + 60; };
  std::set<unsigned> dialogs;
  for (const Row& r : Rows()) {
    if (!dialogs.insert(r.dialog).second) continue;
    SCOPED_TRACE(r.type);
    int shown[2] = {0, 0};
    QColor face[2];
    // Every output once on and once off: 0xBB puts outputs 0, 2, 4... on (3) and 1, 3, 5... off (2).
    for (const uint8_t states : {0xBB, 0xEE}) {
      node = SimulNode{};
      node.address = 4;
      node.outputCount = 200;
      node.outputStates.assign(50, states);
      D& d = Open(r.type);
      // KD300's buttons from 14 on are zone lights put together from several outputs.
      const int byPosition = dynamic_cast<CSimulVmKD300Dlg*>(&d) ? 14 : D::kOutputColumns;
      for (int k = 0; k < D::kOutputColumns; ++k) {
        QWidget* w = d.GetDlgItem(D::IDC_OUTPUT_BUTTON + k);
        if (!w || !w->isVisible()) continue;
        SCOPED_TRACE(k);
        auto* b = qobject_cast<QPushButton*>(w);
        ASSERT_NE(b, nullptr) << "a push-like button";
        EXPECT_TRUE(b->isCheckable());
        EXPECT_TRUE(b->text().isEmpty());
        const bool on = b->isChecked();
        if (k < byPosition) {
          EXPECT_EQ(on, (k % 2 == 0) == (states == 0xBB));
        }
        ++shown[on];
        // The lamp of its state, at its own size or smaller, never stretched.
        const QSize own = lamps[on].size();
        EXPECT_LE(b->iconSize().width(), own.width());
        EXPECT_LE(b->iconSize().height(), own.height());
        EXPECT_EQ(b->iconSize(), own.scaled(b->iconSize(), Qt::KeepAspectRatio));
        EXPECT_EQ(image(b->icon(), b->iconSize()), image(QIcon(lamps[on]), b->iconSize())) << "the lamp of its state";
        // As drawn: the face beside the lamp is darker while down, and a lit lamp lies whole inside the frame.
        const QImage drawn = b->grab().toImage();
        const QColor beside = drawn.pixelColor(2, drawn.height() / 2);
        if (face[on].isValid()) {
          EXPECT_EQ(beside, face[on]);
        }
        face[on] = beside;
        if (!on) continue;
        QRect lit;
        for (int y = 0; y < drawn.height(); ++y)
          for (int x = 0; x < drawn.width(); ++x)
            if (isGreen(drawn.pixel(x, y))) lit |= QRect(x, y, 1, 1);
        EXPECT_TRUE(drawn.rect().adjusted(1, 1, -1, -1).contains(lit)) << "clear of the frame";
        // The lamp's rim is dark: its green body leaves a pixel or two on every side of the icon.
        EXPECT_GE(lit.width(), b->iconSize().width() - 4);
        EXPECT_GE(lit.height(), b->iconSize().height() - 4);
      }
    }
    if (r.outputs == 0) {
      EXPECT_EQ(shown[0] + shown[1], 0);
      continue;
    }
    EXPECT_GT(shown[1], 0);
    EXPECT_GT(shown[0], 0);
    EXPECT_LT(face[1].lightness(), face[0].lightness()) << "down while on";
  }
}
