// The export window: the source message, the destination chooser, and an export run on its worker
// with the overwrite question answered on the window's thread.
#include "vistrel/app/CExportEvADDlg.h"
#include "vistrel/common/CFolderSlctDlg.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/Profile.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class ExportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    AppProfile().SetRegistryKey("Orvane\\Quorvel", "QVS Vistrel");
    SetUiService(&ui);
    ASSERT_TRUE(tmp.isValid());
    src = tmp.path() + "/evad";
    dst = tmp.path() + "/out";
    ASSERT_TRUE(QDir().mkpath(src));
    ASSERT_TRUE(QDir().mkpath(dst));
  }
  void TearDown() override { SetUiService(nullptr); }

  CScopedRegistryDirs dirs;
  CFakeClock clock{1000, QDateTime(QDate(2026, 12, 15), QTime(21, 30))};
  CScopedClock scopedClock{clock};
  CFakeUiService ui;
  QTemporaryDir tmp;
  QString src, dst;
};

}  // namespace

TEST_F(ExportDialogTest, SourceAndDestinationEnableOk) {
  QPointer<CExportEvADDlg> dlg = StartEvadExport(1, src);
  ASSERT_TRUE(dlg);
  EXPECT_FALSE(dlg->IsDlgItemEnabled(IDOK));
  PumpPending();
  EXPECT_EQ(dlg->m_pageIndex, 1);
  EXPECT_EQ(dlg->GetDlgItemText(CExportEvADDlg::IDC_SOURCE), src);
  EXPECT_FALSE(dlg->IsDlgItemEnabled(IDOK)) << "no destination yet";
  EXPECT_EQ(dlg->DateCtrl(CExportEvADDlg::IDC_START)->date(), QDate(2026, 12, 8));
  EXPECT_EQ(dlg->DateCtrl(CExportEvADDlg::IDC_END)->date(), QDate(2026, 12, 15));

  // The chooser opens at the destination; a choice with a final separator is kept without it.
  ui.AnswerDialog(CFolderSlctDlg::IDD, [&](CDialog& d) {
    d.SetDlgItemText(CFolderSlctDlg::IDC_PATH, dst + "/");
    d.ClickButton(IDOK);
  });
  dlg->ClickButton(CExportEvADDlg::IDC_BROWSE);
  EXPECT_EQ(dlg->m_dest, dst);
  EXPECT_EQ(dlg->GetDlgItemText(CExportEvADDlg::IDC_DEST), dst);
  EXPECT_TRUE(dlg->IsDlgItemEnabled(IDOK));

  // Esc closes the window.
  dlg->SendCommand(IDCANCEL);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dlg.isNull());
  EXPECT_TRUE(AppProfile().GetProfileString("Settings", "EvAD").isEmpty()) << "only an export stores it";
}

TEST_F(ExportDialogTest, ExportRunsOnItsWorkerAndAsksOnTheWindow) {
  AppProfile().WriteProfileString("Settings", "EvAD", dst);
  Write(src + "/EvAD 20261214.txt", "a");
  Write(src + "/EvAD 20261214A.txt", "b");
  Write(dst + "/QV3 EvAD 20261214A.txt", "old b");
  QPointer<CExportEvADDlg> dlg = StartEvadExport(2, src + "/");
  ASSERT_TRUE(dlg);
  PumpPending();
  ASSERT_TRUE(dlg->IsDlgItemEnabled(IDOK));
  dlg->DateCtrl(CExportEvADDlg::IDC_START)->setDate(QDate(2026, 12, 14));
  dlg->CheckDlgButton(CExportEvADDlg::IDC_DELETE_AFTER, BST_CHECKED);
  EvadExportSummary summary;
  bool done = false;
  QObject::connect(dlg, &CExportEvADDlg::ExportDone, [&](const EvadExportSummary& s) {
    summary = s;
    done = true;
  });
  ui.AnswerMessageBox(IDYES);
  dlg->ClickButton(IDOK);
  EXPECT_FALSE(dlg->IsDlgItemEnabled(IDOK));
  dlg->SendCommand(IDCANCEL);
  EXPECT_FALSE(dlg->IsEnded()) << "Esc does not end the window while it copies";
  ASSERT_TRUE(PumpUntil([&] { return done; }, 10000));
  EXPECT_EQ(summary.copied, 2);
  EXPECT_EQ(summary.deleted, 2);
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, "QV3 EvAD 20261214A.txt already exist. Overwrite?");
  EXPECT_EQ(ui.MessageBoxes()[0].type, MB_YESNO | MB_ICONQUESTION);
  QFile b(dst + "/QV3 EvAD 20261214A.txt");
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(b.readAll(), "b");
  EXPECT_EQ(AppProfile().GetProfileString("Settings", "EvAD"), dst);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dlg.isNull()) << "the window goes when the export has ended";
}
