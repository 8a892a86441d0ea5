// The retrieval window against the configuration-module stand-in: order of the runs, the pictures of
// done, failed and off-line rows, Abort and closing during a run, the module located when missing.
#include "StandinLog.h"
#include "vistrel/app/CBulkConfigDlg.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/RegHelpers.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/Profile.h"
#include "vistrel/framework/core/RegKey.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kStandinModule = QStringLiteral(TEST_BIN_DIR "/cfgmodule-standin");

class RetrieveDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    AppProfile().SetRegistryKey("Orvane\\Quorvel", "QVS Vistrel");
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, g_RegKeyPath, true), 0);
    ASSERT_EQ(WriteRegValue(HKEY_CURRENT_USER, "Path_DRK", kStandinModule), 0);
    SetUiService(&ui);
    ASSERT_TRUE(tmp.isValid());
    g_RootDir = tmp.path() + "/root";
    log = tmp.path() + "/module.log";
    qputenv("STANDIN_LOG", QFile::encodeName(log));
  }
  void TearDown() override {
    SetUiService(nullptr);
    qunsetenv("STANDIN_LOG");
    qunsetenv("STANDIN_EXIT");
    qunsetenv("STANDIN_HOLD");
    ResetProgramGlobals();
  }
  std::unique_ptr<CBulkConfigDlg> Make(bool local = true) {
    auto dlg = std::make_unique<CBulkConfigDlg>();
    dlg->m_serviceNo = 3;
    dlg->m_family = 2;
    dlg->m_targetIsLocal = local;
    int types[200] = {}, comm[200] = {};
    types[2] = 0x203, comm[2] = 4;  // node 3 Zendra, responding
    types[4] = 0x20C, comm[4] = 2;  // node 5 Merrin SC, off line
    types[6] = 0x801, comm[6] = 4;  // node 7 Sensor Unit Gen 2, responding
    types[8] = 526, comm[8] = 4;    // node 9 Audio Mux: no row
    dlg->SetNodes(types, comm);
    EXPECT_TRUE(dlg->Open());
    return dlg;
  }
  static void Check(CBulkConfigDlg& d, int address) {
    d.List()->topLevelItem(d.RowOf(address))->setCheckState(CBulkConfigDlg::COL_CHECK, Qt::Checked);
  }
  static QStringList Texts(CBulkConfigDlg& d) {
    QStringList t;
    for (int i = 0; i < d.List()->GetItemCount(); ++i) t << d.List()->GetItemText(i, CBulkConfigDlg::COL_DEVICE);
    return t;
  }

  CScopedRegistryDirs dirs;
  CFakeUiService ui;
  QTemporaryDir tmp;
  QString log;
};

}  // namespace

TEST_F(RetrieveDialogTest, RowsOfTheServiceAndTheTaggedNodes) {
  auto dlg = Make();
  EXPECT_EQ(Texts(*dlg), (QStringList{"Quorvel 3", "3: Zendra", "5: Merrin SC", "7: Sensor Unit Gen 2"}));
  EXPECT_EQ(dlg->GetDlgItemText(CBulkConfigDlg::IDC_DEST), g_RootDir + "/Network 3/Node Config");
  auto remote = Make(false);
  EXPECT_EQ(Texts(*remote), (QStringList{"3: Zendra", "5: Merrin SC", "7: Sensor Unit Gen 2"}));
  remote->OnHeaderCheck();
  EXPECT_TRUE(remote->m_seq.m_rows[5].checked);
  remote->OnHeaderCheck();
  EXPECT_FALSE(remote->m_seq.m_rows[5].checked);
}

TEST_F(RetrieveDialogTest, RunsInOrderAndShowsEachResult) {
  auto dlg = Make();
  for (int a : {3, 5, 7}) Check(*dlg, a);
  qputenv("STANDIN_EXIT", "0");
  dlg->ClickButton(CBulkConfigDlg::IDC_RETRIEVE);
  EXPECT_EQ(dlg->GetDlgItemText(CBulkConfigDlg::IDC_RETRIEVE), "Abort");
  ASSERT_TRUE(PumpUntil([&] { return dlg->m_seq.Idle(); }, 10000));
  EXPECT_EQ(dlg->GetDlgItemText(CBulkConfigDlg::IDC_RETRIEVE), "Retrieve");
  const QStringList runs = ReadLog(log);
  ASSERT_EQ(runs.size(), 2);
  EXPECT_TRUE(runs[0].contains("\t/VL:ZNDR\t/TCP-127.0.0.1\t/QV-3:3\t/FS-" + g_RootDir + "/Network 3/Node Config/"));
  EXPECT_TRUE(runs[1].contains("\t/VL:S2\t/TCP-127.0.0.1\t/QV-3:7\t"));
  EXPECT_EQ(dlg->RowPicture(dlg->RowOf(3)), 1);
  EXPECT_EQ(dlg->RowPicture(dlg->RowOf(5)), 2);
  EXPECT_EQ(dlg->RowPicture(dlg->RowOf(7)), 1);
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, "Device 5: Merrin SC Offline");
  EXPECT_EQ(ui.MessageBoxes()[0].type, MB_OK | MB_ICONEXCLAMATION);

  // A module that ends with a failure gets the red cross.
  qputenv("STANDIN_EXIT", "3");
  dlg->ClickButton(CBulkConfigDlg::IDC_RETRIEVE);
  EXPECT_EQ(dlg->RowPicture(dlg->RowOf(3)), 0) << "pictures are cleared at the start";
  ASSERT_TRUE(PumpUntil([&] { return dlg->m_seq.Idle(); }, 10000));
  EXPECT_EQ(dlg->RowPicture(dlg->RowOf(3)), 2);
  EXPECT_EQ(dlg->RowPicture(dlg->RowOf(7)), 2);
}

TEST_F(RetrieveDialogTest, AbortAndCloseDuringARun) {
  auto dlg = Make();
  Check(*dlg, 3);
  Check(*dlg, 7);
  const QString hold = tmp.path() + "/hold";
  QFile(hold).open(QIODevice::WriteOnly);
  qputenv("STANDIN_HOLD", QFile::encodeName(hold));
  dlg->ClickButton(CBulkConfigDlg::IDC_RETRIEVE);
  ASSERT_FALSE(WaitForLine(log, "run").isEmpty());

  // Closing asks; No keeps everything.
  ui.AnswerMessageBox(IDNO);
  dlg->SendCommand(IDCANCEL);
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].type, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
  EXPECT_TRUE(dlg->IsOpen());

  // Abort: the running module finishes, nothing more starts.
  dlg->ClickButton(CBulkConfigDlg::IDC_RETRIEVE);
  EXPECT_FALSE(dlg->IsDlgItemEnabled(CBulkConfigDlg::IDC_RETRIEVE));
  QFile::remove(hold);
  ASSERT_TRUE(PumpUntil([&] { return dlg->m_seq.Idle(); }, 10000));
  EXPECT_EQ(CountLines(log, "run"), 1);
  EXPECT_EQ(dlg->RowPicture(dlg->RowOf(3)), 1);
  EXPECT_TRUE(dlg->IsDlgItemEnabled(CBulkConfigDlg::IDC_RETRIEVE));

  // Closing with Yes during a run: the window goes, its module completes and reaches nobody.
  QFile(hold).open(QIODevice::WriteOnly);
  dlg->ClickButton(CBulkConfigDlg::IDC_RETRIEVE);
  ASSERT_TRUE(PumpUntil([&] { return CountLines(log, "run") == 2; }, 10000));
  ui.AnswerMessageBox(IDYES);
  dlg->SendCommand(IDCANCEL);
  EXPECT_FALSE(dlg->IsOpen());
  dlg.reset();
  QFile::remove(hold);
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(CountLines(log, "run"), 2);
  auto fresh = Make();
  EXPECT_TRUE(fresh->IsOpen());
}

TEST_F(RetrieveDialogTest, MissingModuleIsLocatedOrNothingHappens) {
  ASSERT_EQ(WriteRegValue(HKEY_CURRENT_USER, "Path_DRK", tmp.path() + "/Dravik/DRK.exe"), 0);
  auto dlg = Make();
  Check(*dlg, 3);
  dlg->ClickButton(CBulkConfigDlg::IDC_RETRIEVE);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].dialogId, 148u);
  EXPECT_EQ(ui.shown[0].text, "Unable to locate DRK.exe");
  EXPECT_TRUE(dlg->m_seq.Idle());
  EXPECT_EQ(dlg->GetDlgItemText(CBulkConfigDlg::IDC_RETRIEVE), "Retrieve");

  ui.AnswerDialog(148, [](CDialog& d) {
    d.SetDlgItemText(2329, kStandinModule);
    d.ClickButton(IDOK);
  });
  dlg->ClickButton(CBulkConfigDlg::IDC_RETRIEVE);
  ASSERT_TRUE(PumpUntil([&] { return dlg->m_seq.Idle(); }, 10000));
  EXPECT_EQ(ReadHkcuValue("Path_DRK", ""), kStandinModule);
  EXPECT_EQ(CountLines(log, "run"), 1);
}
