// The node simulator window: what it shows for the states the service reported, how it scrolls, and
// the exact bytes every click sends (the shown state changes only with the service's reply).
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <tuple>

#include "SimulTestSupport.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/ResPixmaps.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/simul/CSimulNodeDlg.h"
#include "vistrel/simul/SimulFactory.h"
#include "vistrel/simul/SimulView.h"

namespace {

class NodeWindow : public ::testing::Test {
 protected:
  void SetUp() override
  {
    EnsureTestApp();
    node.type = 0x201;
    node.address = 7;
    node.name = QStringLiteral("IO16");
  }
  CSimulNodeDlg& Open()
  {
    w = MakeSimulWindow(1, &node, &owner);
    node.window = w.get();
    EXPECT_TRUE(w->Open(nullptr));
    return *w;
  }
  CScopedRegistryDirs reg;
  CRecordingOwner owner;
  SimulNode node;
  std::unique_ptr<CSimulNodeDlg> w;
};

TEST_F(NodeWindow, OpeningAsksForTheFourStatesAndShowsNoPointsYet)
{
  CSimulNodeDlg& d = Open();
  EXPECT_EQ(d.TemplateId(), 238u);
  EXPECT_EQ(d.windowTitle(), "IO16 : QV 2 Node 7 Simulation");
  EXPECT_EQ(owner.Take(), (std::vector<Bytes>{{0xDB, 7, 0}, {0xDD, 7, 0}, {0xE0, 7, 0}, {0xE3, 7, 0}}));
  EXPECT_TRUE(d.IsOpen());
  EXPECT_FALSE(d.IsDlgItemVisible(CSimulNodeDlg::IDC_IN_SECURE));
  EXPECT_FALSE(d.IsDlgItemVisible(CSimulNodeDlg::IDC_OUTPUT_BUTTON));
  // A remote service: the configure icon shows the remote picture and takes no clicks.
  owner.local = false;
  CSimulNodeDlg remote(1, &node, &owner);
  ASSERT_TRUE(remote.Open(nullptr));
  QWidget* icon = remote.GetDlgItem(CSimulNodeDlg::IDC_CONFIG_ICON);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->property("iconId").toUInt(), 249u);
  EXPECT_FALSE(icon->isEnabled());
  // Closing clears the node's reference and the open flag.
  d.SendCommand(IDCANCEL);
  EXPECT_FALSE(d.IsOpen());
  EXPECT_EQ(node.window, nullptr);
}

TEST_F(NodeWindow, CommunicationBoxesAndPicture)
{
  CSimulNodeDlg& d = Open();
  struct Case { uint8_t mask, status; unsigned picture; uint8_t shown; };
  const Case cases[] = {
      {0x01, 0x06, IDB_SIM_GREEN, 0x00}, {0x0F, 0x09, IDB_SIM_RED, 0x09}, {0x0F, 0x08, IDB_SIM_MAGENTA, 0x08},
      {0x0F, 0x0C, IDB_SIM_MAGENTA, 0x0C}, {0x0F, 0x04, IDB_SIM_YELLOW, 0x04}, {0x06, 0x0F, IDB_SIM_YELLOW, 0x06},
      {0x00, 0xFF, IDB_SIM_GREEN, 0x00},
  };
  for (const Case& c : cases) {
    node.commMask = c.mask;
    node.commStatus = c.status;
    d.ShowCommStatus();
    EXPECT_EQ(d.CommPictureId(), c.picture) << int(c.mask) << " " << int(c.status);
    // One size in every state, shown whole.
    const QLabel* pic = d.Item<QLabel>(CSimulNodeDlg::IDC_COMM_PICTURE);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->pixmap().size(), QSize(21, 11)) << c.picture;
    EXPECT_GE(pic->contentsRect().width(), 21);
    EXPECT_GE(pic->contentsRect().height(), 11);
    EXPECT_EQ(d.CommShown(), c.shown);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(d.IsDlgItemEnabled(CSimulNodeDlg::IDC_COMM_FAIL + i), bool((c.mask >> i) & 1));
      EXPECT_EQ(d.IsDlgButtonChecked(CSimulNodeDlg::IDC_COMM_FAIL + i), (c.shown >> i) & 1);
    }
  }
}

TEST(NodePictures, AllSixAreOneSize)
{
  EnsureTestApp();
  for (unsigned id : {IDB_SIM_GREEN, IDB_SIM_RED, IDB_SIM_YELLOW, IDB_SIM_MAGENTA, IDB_SIM_GREY, IDB_SIM_OFF})
    EXPECT_EQ(LoadResBitmap(id).size(), QSize(21, 11)) << id;
}

TEST_F(NodeWindow, InputStateByteToChoiceAndColour)
{
  node.inputCount = 1;
  node.inputStates = {0};
  CSimulNodeDlg& d = Open();
  const int S = CSimulNodeDlg::IDC_IN_SECURE, A = CSimulNodeDlg::IDC_IN_ALARM, V = CSimulNodeDlg::IDC_IN_SUPERV;
  struct Case { uint8_t s; bool shown; int checked; QColor bk; };
  const Case cases[] = {
      {0x80, true, S, QColor()},                     {0x81, true, A, QColor(255, 0, 0)},
      {0x82, true, V, QColor(255, 0, 255)},          {0x89, true, 0, QColor(255, 0, 0)},
      {0x88, true, 0, QColor(240, 166, 70)},         {0x84, true, S, QColor(128, 128, 128)},
      {0x8A, true, V, QColor(255, 0, 255)},          {0x01, false, 0, QColor()},
  };
  for (const Case& c : cases) {
    node.inputStates[0] = c.s;
    d.ShowInputStatus();
    EXPECT_EQ(d.IsDlgItemVisible(S), c.shown) << int(c.s);
    for (int id : {S, A, V}) EXPECT_EQ(d.IsDlgButtonChecked(id), id == c.checked) << int(c.s) << " " << id;
    EXPECT_EQ(d.InputLabelBk(0), c.bk) << int(c.s);
  }
  // Columns past the node's count show nothing.
  EXPECT_FALSE(d.IsDlgItemVisible(S + 1));
  // Labels are numbered from the first visible input.
  EXPECT_EQ(d.GetDlgItemText(CSimulNodeDlg::IDC_INPUT_LABEL), "1");
}

int PixelsOf(const QImage& img, const QColor& c)
{
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == c;
  return n;
}

// As the label is drawn: its fill covers the control and the text background lies behind the text, so
// alarm and alarm with supervision differ; the highlighted choices are filled.
TEST_F(NodeWindow, InputColoursArePainted)
{
  node.inputCount = 1;
  node.inputStates = {0x80};
  CSimulNodeDlg& d = Open();
  QWidget* label = d.GetDlgItem(CSimulNodeDlg::IDC_INPUT_LABEL);
  ASSERT_NE(label, nullptr);
  const QColor face(240, 240, 240), red(255, 0, 0), magenta(255, 0, 255);
  struct Case { uint8_t s; QColor fill, textBk; };
  const Case cases[] = {
      {0x81, QColor(187, 0, 0), red},        {0x82, QColor(187, 0, 187), magenta},
      {0x83, QColor(187, 0, 187), red},      {0x88, face, QColor(240, 166, 70)},
      {0x84, face, QColor(128, 128, 128)},
  };
  for (const Case& c : cases) {
    node.inputStates[0] = c.s;
    d.ShowInputStatus();
    const QImage img = label->grab().toImage();
    EXPECT_EQ(img.pixelColor(0, 0), c.fill) << int(c.s);
    EXPECT_EQ(img.pixelColor(img.width() - 1, img.height() - 1), c.fill) << int(c.s);
    EXPECT_GT(PixelsOf(img, c.textBk), 0) << int(c.s);
  }
  // Back to secure: nothing of the alarm is left.
  node.inputStates[0] = 0x80;
  d.ShowInputStatus();
  QImage img = label->grab().toImage();
  EXPECT_EQ(PixelsOf(img, red) + PixelsOf(img, QColor(187, 0, 187)), 0);

  const QColor hilite(250, 190, 15);
  QWidget* alarm = d.GetDlgItem(CSimulNodeDlg::IDC_IN_ALARM);
  QWidget* superv = d.GetDlgItem(CSimulNodeDlg::IDC_IN_SUPERV);
  for (auto [s, alarmLit, supervLit] : {std::tuple{0x91, true, false}, {0xA2, false, true}, {0x81, false, false}}) {
    node.inputStates[0] = uint8_t(s);
    d.ShowInputStatus();
    EXPECT_EQ(PixelsOf(alarm->grab().toImage(), hilite) > 0, alarmLit) << s;
    EXPECT_EQ(PixelsOf(superv->grab().toImage(), hilite) > 0, supervLit) << s;
  }
}

TEST_F(NodeWindow, OutputsShowTheirTwoBits)
{
  node.outputCount = 5;
  node.outputStates = {0b00'10'11'01, 0b10};   // outputs 0..3: 1 (absent), 3, 2, 0; output 4: 2
  CSimulNodeDlg& d = Open();
  const int B = CSimulNodeDlg::IDC_OUTPUT_BUTTON;
  EXPECT_FALSE(d.IsDlgItemVisible(B));
  EXPECT_TRUE(d.IsDlgItemVisible(B + 1));
  EXPECT_EQ(d.IsDlgButtonChecked(B + 1), 1);
  EXPECT_EQ(d.OutputPictureId(1), IDB_SIM_GREEN);
  EXPECT_EQ(d.OutputPictureId(2), IDB_SIM_GREY);
  EXPECT_EQ(d.IsDlgButtonChecked(B + 2), 0);
  EXPECT_FALSE(d.IsDlgItemVisible(B + 3));
  EXPECT_TRUE(d.IsDlgItemVisible(B + 4));
  // Read-only: a click changes nothing and sends nothing.
  owner.Take();
  d.ClickButton(B + 2);
  EXPECT_EQ(d.IsDlgButtonChecked(B + 2), 0);
  EXPECT_TRUE(owner.sent.empty());
}

TEST_F(NodeWindow, ClicksSendExactBytesAndWaitForTheReply)
{
  node.commMask = 0x0F;
  node.diagCount = 18;
  node.diagBits = {0, 0, 0};
  node.inputCount = 16;
  node.inputStates.assign(16, 0x80);
  CSimulNodeDlg& d = Open();
  owner.Take();
  d.ClickButton(CSimulNodeDlg::IDC_COMM_SIDE_B);
  d.ClickButton(CSimulNodeDlg::IDC_DIAG_FIRST + 2);
  d.ClickButton(CSimulNodeDlg::IDC_IN_ALARM);
  d.ClickButton(CSimulNodeDlg::IDC_IN_SUPERV + 15);
  d.ClickButton(CSimulNodeDlg::IDC_IN_SECURE + 3);
  EXPECT_EQ(owner.Take(), (std::vector<Bytes>{{0xDC, 7, 0, 0x04}, {0xDE, 7, 0, 3, 0, 1}, {0xE1, 7, 0, 1, 0, 1},
                                               {0xE1, 7, 0, 16, 0, 2}, {0xE1, 7, 0, 4, 0, 0}}));
  // Nothing shown changed: the boxes and choices still show the service's state.
  EXPECT_EQ(d.IsDlgButtonChecked(CSimulNodeDlg::IDC_COMM_SIDE_B), 0);
  EXPECT_EQ(d.IsDlgButtonChecked(CSimulNodeDlg::IDC_DIAG_FIRST + 2), 0);
  EXPECT_EQ(d.IsDlgButtonChecked(CSimulNodeDlg::IDC_IN_ALARM), 0);
  EXPECT_EQ(d.IsDlgButtonChecked(CSimulNodeDlg::IDC_IN_SECURE), 1);
  EXPECT_EQ(node.commStatus, 0);
  // A diagnostic count beyond the boxes stops at the boxes that exist.
  node.diagCount = 200;
  node.diagBits.assign(25, 0xFF);
  d.ShowDiagStatus();
  EXPECT_EQ(d.IsDlgButtonChecked(CSimulNodeDlg::IDC_DIAG_FIRST + 17), 1);
}

// Scrolling the inputs: forty inputs, eight to a row, two rows shown.
TEST_F(NodeWindow, ScrollActionsMoveTheFirstLabel)
{
  QString text = "DIALOG 900 \"Scroll\" 300 120 popup caption\nSCROLLBAR 1088 \"\" 280 0 10 100 vertical\n";
  for (int k = 0; k < 16; ++k)
    text += QString("CTEXT %1 \"%2\" %3 %4 16 8\nRADIOBUTTON %5 \"\" %3 %6 10 9 group\nRADIOBUTTON %7 \"\" %3 %8 10 9\n")
                .arg(1151 + k).arg(k + 1).arg(4 + (k % 8) * 30).arg(k < 8 ? 4 : 50).arg(1101 + k)
                .arg(k < 8 ? 14 : 60).arg(1201 + k).arg(k < 8 ? 24 : 70);
  CDlgTemplate t;
  QString err;
  ASSERT_TRUE(ParseDialogTemplate(text.toUtf8(), t, err)) << err.toStdString();
  node.inputCount = 40;
  node.inputStates.assign(40, 0x80);
  node.inputStates[8] = 0x81;
  CSimulNodeDlg d(0, &node, &owner, t);
  ASSERT_TRUE(d.Open(nullptr));
  auto* bar = d.Item<CScrollBar>(CSimulNodeDlg::IDC_INPUT_SCROLL);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(d.GetDlgItemText(1151), "1");
  EXPECT_EQ(d.GetDlgItemText(1151 + 15), "16");
  struct Step { int code; int thumb; int first; };
  const Step steps[] = {
      {SB_LINEDOWN, 0, 9}, {SB_PAGEDOWN, 0, 25}, {SB_LINEDOWN, 0, 25}, {SB_LINEUP, 0, 17},
      {SB_THUMBTRACK, 0, 17}, {SB_THUMBPOSITION, 4, 5}, {SB_PAGEUP, 0, 1},
  };
  for (const Step& s : steps) {
    emit bar->scrolled(s.code, s.thumb);
    EXPECT_EQ(d.GetDlgItemText(1151), QString::number(s.first)) << s.code;
    EXPECT_EQ(d.InputPos(), s.first - 1);
  }
  emit bar->scrolled(SB_LINEDOWN, 0);
  EXPECT_EQ(d.GetDlgItemText(1151 + 15), "24");
  EXPECT_EQ(d.IsDlgButtonChecked(1201), 1);   // input 9, now in the first column, is in alarm
}

TEST_F(NodeWindow, FactoryGivesThePlainWindowUnlessADeviceRegistered)
{
  EXPECT_EQ(SimulWindowFor(0x214).dialogId, 238u);
  int made = 0;
  RegisterSimulWindow(0x214, {238, 16, 4, [&made](int p, SimulNode* n, ISimulOwner* o, unsigned dlg) {
                                ++made;
                                return std::make_unique<CSimulNodeDlg>(p, n, o, dlg);
                              }});
  RegisterSimulWindow(0x215, {9999, 8, 8, nullptr});   // its dialog is not there yet
  node.type = 0x214;
  auto a = MakeSimulWindow(0, &node, &owner);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(a->m_inputsPerRow, 16);
  EXPECT_EQ(a->m_outputsPerRow, 4);
  EXPECT_EQ(SimulWindowFor(0x215).dialogId, 238u);
  ResetSimulWindows();
  EXPECT_FALSE(SimulWindowFor(0x214).make);
}

}  // namespace
