// The Horvik, Ranvex and KD300 simulator windows: (model, strip position, column) -> the point a click
// sends, diagnostic boxes -> their points, the zone labels, and the KD300's lighting buttons.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "../simul/SimulTestSupport.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/simul/SimulFactory.h"
#include "vistrel/simul/SimulMsg.h"
#include "vistrel/simul/SimulView.h"
#include "vistrel/simul/devices/kd300/CSimulVmKD300Dlg.h"
#include "vistrel/simul/devices/zonemap/CSimulZoneNodeDlg.h"
#include "vistrel/simul/devices/zonemap/SimulZoneDevices.h"

namespace {

constexpr int kAddr = 0x0105;  // 16-bit address: both bytes show in the bodies

Bytes Input(int point, uint8_t state) { return {0xE1, 0x05, 0x01, static_cast<uint8_t>(point), static_cast<uint8_t>(point >> 8), state}; }
Bytes Diag(int point, uint8_t on) { return {0xDE, 0x05, 0x01, static_cast<uint8_t>(point), static_cast<uint8_t>(point >> 8), on}; }

class ZoneWindow : public ::testing::Test {
 protected:
  void SetUp() override
  {
    EnsureTestApp();
    ResetSimulWindows();
    RegisterSimulZoneDevices();
  }
  void TearDown() override { ResetSimulWindows(); }
  // A node whose every input, diagnostic point and output the service reported (inputs secure).
  CSimulZoneNodeDlg& Open(int type, int inputs, int diags = 140, int outputs = 214)
  {
    node.type = type;
    node.address = kAddr;
    node.name = QStringLiteral("Z");
    node.inputCount = inputs;
    node.inputStates.assign(static_cast<size_t>(inputs), 0x80);
    node.diagCount = diags;
    node.diagBits.assign(static_cast<size_t>((diags + 7) / 8), 0);
    node.outputCount = outputs;
    node.outputStates.assign(static_cast<size_t>((outputs + 3) / 4), 0);
    w = MakeSimulWindow(0, &node, &owner);
    node.window = w.get();
    EXPECT_TRUE(w->Open(nullptr));
    owner.Take();
    return *dynamic_cast<CSimulZoneNodeDlg*>(w.get());
  }
  void Scroll(CDialog& d, int barId, int code, int thumb)
  {
    auto* bar = d.Item<CScrollBar>(barId);
    ASSERT_NE(bar, nullptr) << barId;
    emit bar->scrolled(code, thumb);
  }
  CScopedRegistryDirs reg;
  CRecordingOwner owner;
  SimulNode node;
  std::unique_ptr<CSimulNodeDlg> w;
};

struct ClickCase {
  const char* name;
  int type, inputs;
  int thumb;        // zone strip thumb position, -1: not scrolled
  int choiceId;     // the radio clicked
  int point;        // the point number sent
  uint8_t state;
  int firstZoneLabel;  // text of the strip's first label afterwards
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

const ClickCase kClicks[] = {
    {"Hvk60Input1Alarm", DEVTYPE_VM_HVKN, 74, -1, 1201, 1, 1, 1},
    {"Hvk60PreAlarmSendsState8", DEVTYPE_VM_HVKN, 74, -1, 1253, 3, 8, 1},
    {"Hvk60StripAt10FirstZoneAlarm", DEVTYPE_VM_HVKN, 74, 10, 1203, 13, 1, 11},
    {"Hvk60Gsm1ModuleAlarmSuperv", DEVTYPE_VM_HVKN, 74, 10, 1369, 63, 3, 11},
    {"Hvk60OptInput4Secure", DEVTYPE_VM_HVKN, 74, 10, 1130, 74, 0, 11},
    {"Hvk60StripStopsAt44", DEVTYPE_VM_HVKN, 74, 59, 1118, 62, 0, 45},
    {"Hvk20StripStopsAt4", DEVTYPE_VM_HVK20, 34, 10, 1203, 7, 1, 5},
    {"Hvk20Gsm1Module", DEVTYPE_VM_HVK20, 34, -1, 1219, 23, 1, 1},
    {"Hvk4Gsm1ModuleAlarmSuperv", DEVTYPE_VM_HVK4, 18, -1, 1357, 7, 3, 1},
    {"Hvk4OptInput4", DEVTYPE_VM_HVK4, 18, -1, 1218, 18, 1, 1},
    {"Hvk4Zone4", DEVTYPE_VM_HVK4, 18, -1, 1206, 6, 1, 1},
    {"RnvxFirstZoneAlarm", DEVTYPE_VM_RNVX, 60, -1, 1211, 11, 1, 1},
    {"RnvxStripStopsAt34LastSecure", DEVTYPE_VM_RNVX, 60, 40, 1126, 60, 0, 35},
    {"RnvxOptInput8FixedColumn", DEVTYPE_VM_RNVX, 60, 20, 1210, 10, 1, 21},
    {"KD300Input14", DEVTYPE_VM_KD300, 122, -1, 1314, 14, 2, 1},
    {"KD300Zone1AuxAlarm", DEVTYPE_VM_KD300, 122, -1, 1231, 73, 1, 1},
    {"KD300StripStopsAt42", DEVTYPE_VM_KD300, 122, 45, 1222, 64, 1, 43},
    {"KD300Gsm4InputSuperv", DEVTYPE_VM_KD300, 122, 42, 1330, 72, 2, 43},
    {"KD300Zone50AuxAtEnd", DEVTYPE_VM_KD300, 122, 42, 1238, 122, 1, 43},
};

class ZoneClicks : public ZoneWindow, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ZoneClicks, ColumnSendsItsPoint)
{
  const ClickCase& c = GetParam();
  CSimulZoneNodeDlg& d = Open(c.type, c.inputs);
  if (c.thumb >= 0) Scroll(d, 1147, SB_THUMBPOSITION, c.thumb);
  ASSERT_TRUE(d.IsDlgItemVisible(c.choiceId));
  d.ClickButton(c.choiceId);
  EXPECT_EQ(owner.Take(), std::vector<Bytes>{Input(c.point, c.state)});
  const int zoneLabel = c.type == DEVTYPE_VM_KD300 ? 1165 : (c.type == DEVTYPE_VM_RNVX ? 1161 : 1153);
  EXPECT_EQ(d.GetDlgItemText(zoneLabel), QString::number(c.firstZoneLabel));
  // The shown choice is still the service's until its reply.
  EXPECT_EQ(d.IsDlgButtonChecked(c.choiceId), c.state == 0 ? BST_CHECKED : BST_UNCHECKED);
}

INSTANTIATE_TEST_SUITE_P(Table, ZoneClicks, ::testing::ValuesIn(kClicks),
                         [](const auto& info) { return std::string(info.param.name); });

struct DiagCase {
  const char* name;
  int type;
  int barId, thumb;  // 0: not scrolled
  int boxId, point;
  const char* groupText;
  int groupId;
};

void PrintTo(const DiagCase& c, std::ostream* os) { *os << c.name; }

const DiagCase kDiags[] = {
    {"HvkGsm3CommFail", DEVTYPE_VM_HVKN, 1098, 2, 1079, 31, "GSM 3", 1099},
    {"HvkInterferenceWhateverGsm", DEVTYPE_VM_HVKN, 1098, 2, 1078, 18, "GSM 3", 1099},
    {"HvkOptCardFail", DEVTYPE_VM_HVK4, 1098, 3, 1085, 43, "GSM 4", 1099},
    {"HvkPlainBox", DEVTYPE_VM_HVK20, 0, 0, 1063, 3, "GSM 1", 1099},
    {"KD300Zone12Critical", DEVTYPE_VM_KD300, 1148, 11, 1070, 32, "Zone 12", 1149},
    {"KD300Zone12Warning", DEVTYPE_VM_KD300, 1148, 11, 1071, 33, "Zone 12", 1149},
    {"KD300RcvrFault", DEVTYPE_VM_KD300, 1098, 3, 1072, 110, "GSM 4", 1099},
    {"KD300RcvrInterference", DEVTYPE_VM_KD300, 0, 0, 1073, 111, "GSM 1", 1099},
    {"KD300Gsm4LowPower", DEVTYPE_VM_KD300, 1098, 3, 1079, 135, "GSM 4", 1099},
    {"KD300PlainBox", DEVTYPE_VM_KD300, 0, 0, 1069, 9, "Zone 1", 1149},
    {"RnvxStraightBox", DEVTYPE_VM_RNVX, 0, 0, 1075, 15, nullptr, 0},
};

class ZoneDiags : public ZoneWindow, public ::testing::WithParamInterface<DiagCase> {};

TEST_P(ZoneDiags, BoxSendsItsPoint)
{
  const DiagCase& c = GetParam();
  CSimulZoneNodeDlg& d = Open(c.type, 10);
  if (c.barId) Scroll(d, c.barId, SB_THUMBPOSITION, c.thumb);
  d.ClickButton(c.boxId);
  EXPECT_EQ(owner.Take(), std::vector<Bytes>{Diag(c.point, 1)});
  EXPECT_EQ(d.IsDlgButtonChecked(c.boxId), BST_UNCHECKED);  // until the service says so
  if (c.groupText) {
    EXPECT_EQ(d.GetDlgItemText(c.groupId), c.groupText);
  }
  // The service's reply checks the box of that point.
  SimulSetDiagBit(node.diagBits.data(), c.point - 1, true);
  d.ShowDiagStatus();
  EXPECT_EQ(d.IsDlgButtonChecked(c.boxId), BST_CHECKED);
}

INSTANTIATE_TEST_SUITE_P(Table, ZoneDiags, ::testing::ValuesIn(kDiags),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZoneWindow, ZoneLabelsSurviveReopeningWithKnownCounts)
{
  // The counts are known before the window opens: the dialog's own labels stay, the strip is numbered
  // from zone 1.
  CSimulZoneNodeDlg& h = Open(DEVTYPE_VM_HVKN, 74);
  EXPECT_EQ(h.TemplateId(), 250u);
  EXPECT_EQ(h.GetDlgItemText(1153), "1");
  EXPECT_EQ(h.GetDlgItemText(1168), "16");
  EXPECT_EQ(h.GetDlgItemText(1169), "M1");
  EXPECT_EQ(h.GetDlgItemText(1177), "3");
  h.OnCancel();
  CSimulZoneNodeDlg& k = Open(DEVTYPE_VM_HVK4, 18);
  EXPECT_EQ(k.TemplateId(), 249u);
  EXPECT_EQ(k.GetDlgItemText(1157), "M1");
  EXPECT_EQ(k.GetDlgItemText(1165), "3");
  CSimulZoneNodeDlg& r = Open(DEVTYPE_VM_RNVX, 60);
  EXPECT_EQ(r.GetDlgItemText(1161), "1");
  EXPECT_EQ(r.GetDlgItemText(1153), "3");
  CSimulZoneNodeDlg& kd = Open(DEVTYPE_VM_KD300, 122);
  EXPECT_EQ(kd.GetDlgItemText(1165), "1");
  EXPECT_EQ(kd.GetDlgItemText(1181), "1");
  EXPECT_EQ(kd.GetDlgItemText(1164), "14");
}

TEST_F(ZoneWindow, HorvikShowsPreAlarmAndHidesMissingInputs)
{
  node.inputStates.clear();
  CSimulZoneNodeDlg& d = Open(DEVTYPE_VM_HVKN, 74);
  node.inputStates[2] = 0x88;  // zone 1 in pre-alarm
  node.inputStates[3] = 0x01;  // zone 2 not there
  node.inputStates[62] = 0x83;  // GSM 1 module: alarm and supervision
  d.ShowInputStatus();
  EXPECT_EQ(d.IsDlgButtonChecked(1253), BST_CHECKED);
  EXPECT_EQ(d.IsDlgButtonChecked(1103), BST_UNCHECKED);
  EXPECT_FALSE(d.IsDlgItemVisible(1104));
  EXPECT_FALSE(d.IsDlgItemVisible(1204));
  EXPECT_EQ(d.IsDlgButtonChecked(1369), BST_CHECKED);
  EXPECT_EQ(d.InputLabelBk(18), QColor(255, 0, 0));
}

// The choice checked is the state's own: secure 0, alarm 1, supervision 2, both 3, pre-alarm 8; a state
// no choice stands for checks none. Shown on zone 1 (S, T, A) and on GSM 1's module (S, A, V, AV).
TEST_F(ZoneWindow, HorvikChecksTheChoiceOfTheStateOnly)
{
  struct Case { uint8_t state; int zoneChecked; int moduleChecked; };
  const Case cases[] = {
      {0x80, 1103, 1119}, {0x81, 1203, 1219}, {0x82, 0, 1319}, {0x83, 0, 1369}, {0x88, 1253, 0},
      {0x8A, 0, 0}, {0x8B, 0, 0}, {0x89, 0, 0}, {0xB4, 1103, 1119},   // grey and highlight bits aside
  };
  CSimulZoneNodeDlg& d = Open(DEVTYPE_VM_HVKN, 74);
  for (const Case& c : cases) {
    node.inputStates[2] = c.state;
    node.inputStates[62] = c.state;
    d.ShowInputStatus();
    for (int id : {1103, 1253, 1203})
      EXPECT_EQ(d.IsDlgButtonChecked(id), id == c.zoneChecked ? BST_CHECKED : BST_UNCHECKED) << int(c.state) << " " << id;
    for (int id : {1119, 1219, 1319, 1369})
      EXPECT_EQ(d.IsDlgButtonChecked(id), id == c.moduleChecked ? BST_CHECKED : BST_UNCHECKED) << int(c.state) << " " << id;
  }
}

TEST_F(ZoneWindow, KD300LightingButtons)
{
  auto& d = dynamic_cast<CSimulVmKD300Dlg&>(Open(DEVTYPE_VM_KD300, 122));
  auto set = [&](int i, int f) {
    uint8_t& b = node.outputStates[static_cast<size_t>(i / 4)];
    b = static_cast<uint8_t>((b & ~(3 << (2 * (i % 4)))) | (f << (2 * (i % 4))));
  };
  for (int i = 0; i < 214; ++i) set(i, 2);  // every output there and off
  set(64, 3);                               // zone 1 Level 2 lighting on
  set(18, 3);                               // zone 5 Level 1 lighting on
  d.ShowOutputStatus();
  EXPECT_EQ(d.ButtonPicture(14), IDB_SIM_GREEN);
  EXPECT_EQ(d.IsDlgButtonChecked(1415), BST_CHECKED);
  EXPECT_EQ(d.ButtonPicture(15), IDB_SIM_GREY);
  set(164, 3);  // zone 1 Force Off
  d.ShowOutputStatus();
  EXPECT_EQ(d.ButtonPicture(14), IDB_SIM_GREY);
  // The lighting buttons follow the strip: at position 4 the first is zone 5.
  Scroll(d, 1147, SB_THUMBPOSITION, 4);
  EXPECT_EQ(d.ButtonPicture(14), IDB_SIM_GREEN);
  EXPECT_EQ(d.GetDlgItemText(1165), "5");
  Scroll(d, 1147, SB_LINERIGHT, 0);
  EXPECT_EQ(d.GetDlgItemText(1181), "9");
  // An output the service did not report shows its picture, never hidden; clicks send nothing.
  node.outputCount = 10;
  auto& few = dynamic_cast<CSimulVmKD300Dlg&>(Open(DEVTYPE_VM_KD300, 122, 140, 10));
  EXPECT_EQ(few.ButtonPicture(12), IDB_SIM_OFF);
  EXPECT_TRUE(few.IsDlgItemVisible(1413));
  few.ClickButton(1413);
  EXPECT_TRUE(owner.Take().empty());
}

TEST_F(ZoneWindow, ConfigureIconShowsTheEditorAndClosingHidesIt)
{
  for (int type : {DEVTYPE_VM_HVK20, DEVTYPE_VM_RNVX, DEVTYPE_VM_KD300}) {
    CSimulZoneNodeDlg& d = Open(type, 10);
    ASSERT_NE(d.Config(), nullptr);
    EXPECT_FALSE(d.Config()->isVisible());
    d.SendCommand(1060);
    EXPECT_TRUE(d.Config()->isVisible());
    d.SendCommand(IDCANCEL);
    EXPECT_FALSE(d.Config()->isVisible());
    EXPECT_EQ(node.window, nullptr);
  }
}

}  // namespace
