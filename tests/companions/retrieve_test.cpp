// Bulk retrieval: rows from the page's tables, the module's arguments, the order of the runs, Abort, the
// failure display and the worker against the configuration-module stand-in.
#include "StandinLog.h"
#include "vistrel/app/CBulkRetrieval.h"
#include "vistrel/app/IProcessLauncher.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/WndMessage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kModule = QStringLiteral(TEST_BIN_DIR "/cfgmodule-standin");

// Records what the sequence shows, as "call args" strings.
struct RecordingUi : IBulkRetrievalUi {
  QStringList calls;
  std::vector<QStringList> runs;
  void SetPicture(int row, int pic) override { calls << QStringLiteral("pic %1 %2").arg(row).arg(pic); }
  void SelectRow(int row) override { calls << QStringLiteral("select %1").arg(row); }
  void ShowOffline(int addr, int id) override { calls << QStringLiteral("offline %1 %2").arg(addr).arg(id); }
  void ShowCopyFailed(const QString& text) override { calls << QStringLiteral("copy failed %1").arg(text); }
  void SetButton(bool retrieve, bool enabled) override {
    calls << QStringLiteral("button %1 %2").arg(retrieve ? "Retrieve" : "Abort").arg(enabled ? "on" : "off");
  }
  void StartWorker(const QString&, const QStringList& argv) override {
    runs.push_back(argv);
    calls << QStringLiteral("run %1").arg(argv.value(3));
  }
};

class RetrieveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    int types[200] = {}, comm[200] = {};
    types[2] = 0x203;  // node 3: Zendra, responding
    comm[2] = 4;
    types[4] = 0x20C;  // node 5: Merrin SC, off line
    comm[4] = 2;
    types[6] = 0x801;  // node 7: Sensor Unit Gen 2, responding
    comm[6] = 4;
    types[8] = 526;    // node 9: Audio Mux, no tag
    comm[8] = 4;
    seq.m_serviceNo = 3;
    seq.m_family = 2;
    seq.m_rootDir = tmp.path() + "/root";
    seq.m_destFolder = tmp.path() + "/dest";
    seq.SetNodes(types, comm);
    // The window's list: row 0 the service, then the nodes in address order.
    int row = 0;
    seq.m_rows[0].listIndex = row++;
    for (int a = 1; a <= 200; ++a)
      if (seq.m_rows[a].address >= 0) seq.m_rows[a].listIndex = row++;
  }
  void Check(std::initializer_list<int> addrs) {
    for (int a : addrs) seq.m_rows[a].checked = true;
  }
  QTemporaryDir tmp;
  RecordingUi ui;
  CBulkRetrieval seq{ui};
};

}  // namespace

TEST(RetrieveArgsTest, ModuleArgumentsAndPaths) {
  EXPECT_EQ(RetrieveArgs("VL", "ZNDR", "127.0.0.1", 3, 5, "/srv/QV/Network 3/Node Config"),
            (QStringList{"DRK.exe", "/VL:ZNDR", "/TCP-127.0.0.1", "/QV-3:5", "/FS-/srv/QV/Network 3/Node Config/"}));
  EXPECT_EQ(RetrieveArgs("DV", "", "10.1.2.3", 1, 200, ""),
            (QStringList{"DRK.exe", "/DV:", "/TCP-10.1.2.3", "/QV-1:200", "/FS"}));
  EXPECT_EQ(RetrieveModuleDefaultPath("/opt/Orvane/Quorvel"), "/opt/Orvane/Dravik/DRK.exe");
  int id = 0;
  QString tag;
  EXPECT_TRUE(RetrieveDeviceTag(0x20A, &id, &tag));
  EXPECT_EQ(id, 503);
  EXPECT_EQ(tag, "ZNDR_LT");
  EXPECT_FALSE(RetrieveDeviceTag(526, &id, &tag));
  EXPECT_FALSE(RetrieveDeviceTag(0x400, &id, &tag));
}

TEST_F(RetrieveTest, RowsComeFromTypesWithATag) {
  EXPECT_EQ(seq.m_rows[0].address, 0);
  EXPECT_EQ(seq.m_rows[0].commState, 4);
  EXPECT_EQ(seq.m_rows[3].deviceTag, "ZNDR");
  EXPECT_EQ(seq.m_rows[3].serviceNo, 3);
  EXPECT_EQ(seq.m_rows[5].address, 5);
  EXPECT_TRUE(seq.m_rows[5].deviceTag.isEmpty());
  EXPECT_EQ(seq.m_rows[9].address, -1) << "Audio Mux has no tag, so no row";
  EXPECT_EQ(seq.m_rows[1].address, -1);
}

TEST_F(RetrieveTest, RunsCheckedRespondingNodesOneAfterTheOther) {
  Check({3, 5, 7});
  seq.Begin(kModule);
  ASSERT_EQ(ui.runs.size(), 1u);
  EXPECT_EQ(ui.runs[0], (QStringList{"DRK.exe", "/VL:ZNDR", "/TCP-127.0.0.1", "/QV-3:3",
                                     "/FS-" + tmp.path() + "/dest/"}));
  EXPECT_TRUE(QDir(tmp.path() + "/dest").exists()) << "the destination is created";
  seq.OnToolDone(true);
  ASSERT_EQ(ui.runs.size(), 2u) << "the next node starts only after the first ended";
  seq.OnToolDone(false);
  EXPECT_TRUE(seq.Idle());
  // Rows: 0 service, 1 node 3, 2 node 5, 3 node 7.
  EXPECT_EQ(ui.calls, (QStringList{"pic 0 0", "pic 1 0", "pic 2 0", "pic 3 0", "button Abort on",
                                   "select 1", "run /QV-3:3",
                                   "pic 1 1", "select 2", "pic 2 2", "offline 5 506", "select 3", "run /QV-3:7",
                                   "pic 3 2", "select -1", "button Retrieve on"}));
}

TEST_F(RetrieveTest, AbortLetsTheRunningModuleFinishAndStartsNoMore) {
  Check({3, 7});
  seq.Begin(kModule);
  seq.Abort();
  EXPECT_TRUE(ui.calls.endsWith("button Abort off"));
  EXPECT_TRUE(seq.NodeRunInProgress());
  seq.OnToolDone(true);
  EXPECT_EQ(ui.runs.size(), 1u);
  EXPECT_TRUE(seq.Idle());
  EXPECT_EQ(ui.calls.mid(ui.calls.size() - 3), (QStringList{"pic 1 1", "select -1", "button Retrieve on"}));
}

TEST_F(RetrieveTest, NothingCheckedEndsAtOnce) {
  seq.Begin(kModule);
  EXPECT_TRUE(ui.runs.empty());
  EXPECT_TRUE(seq.Idle());
  EXPECT_EQ(ui.calls.last(), "button Retrieve on");
}

TEST_F(RetrieveTest, ServiceDocumentIsCopiedWithTheTimeInItsName) {
  CFakeClock clock(1000, QDateTime(QDate(2026, 12, 15), QTime(21, 7)));
  CScopedClock scoped(clock);
  Check({0});
  seq.Begin(kModule);
  EXPECT_TRUE(ui.calls.contains("pic 0 2")) << "no document yet";
  ASSERT_TRUE(QDir().mkpath(seq.m_rootDir + "/Network 3"));
  QFile doc(seq.m_rootDir + "/Network 3/QV.xml");
  ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
  doc.write("<doc/>");
  doc.close();
  ui.calls.clear();
  seq.Begin(kModule);
  EXPECT_EQ(ui.calls.value(5), "pic 0 1");
  EXPECT_TRUE(QFile::exists(seq.m_destFolder + "/QV_3 20261215_2107.xml"));
  EXPECT_TRUE(ui.runs.empty());
}

TEST(RetrieveWorkerTest, ReportsTheModulesResultToALiveWindowOnly) {
  EnsureCoreTestApp();
  QTemporaryDir tmp;
  const QString log = tmp.path() + "/module.log";
  qputenv("STANDIN_LOG", QFile::encodeName(log));
  CMsgTarget window;
  std::vector<WPARAM> results;
  window.OnMessage(WM_QV_TOOL_DONE, [&](CPostedMsg& m) { results.push_back(m.wParam); });
  auto mailbox = std::make_shared<CRetrieveMailbox>(&window);
  const QStringList argv = RetrieveArgs("VL", "ZNDR", "127.0.0.1", 3, 5, tmp.path() + "/with blank");
  ASSERT_TRUE(QDir().mkpath(tmp.path() + "/with blank"));

  StartRetrieveWorker(CProcessLauncher::Instance(), kModule, argv, mailbox);
  ASSERT_TRUE(PumpUntil([&] { return results.size() == 1; }, 10000));
  EXPECT_EQ(results[0], 1u);
  EXPECT_EQ(ReadLog(log).value(0).section('\t', 2),
            "/VL:ZNDR\t/TCP-127.0.0.1\t/QV-3:5\t/FS-" + tmp.path() + "/with blank/");
  EXPECT_TRUE(QFile::exists(tmp.path() + "/with blank/node.cfg"));

  qputenv("STANDIN_EXIT", "3");
  StartRetrieveWorker(CProcessLauncher::Instance(), kModule, argv, mailbox);
  ASSERT_TRUE(PumpUntil([&] { return results.size() == 2; }, 10000));
  qunsetenv("STANDIN_EXIT");
  EXPECT_EQ(results[1], 0u) << "a failed module is reported as failed";

  StartRetrieveWorker(CProcessLauncher::Instance(), tmp.path() + "/missing", argv, mailbox);
  ASSERT_TRUE(PumpUntil([&] { return results.size() == 3; }, 10000));
  EXPECT_EQ(results[2], 0u);

  // A window that went: its worker's report reaches nobody.
  const QString hold = tmp.path() + "/hold";
  QFile(hold).open(QIODevice::WriteOnly);
  qputenv("STANDIN_HOLD", QFile::encodeName(hold));
  StartRetrieveWorker(CProcessLauncher::Instance(), kModule, argv, mailbox);
  ASSERT_TRUE(PumpUntil([&] { return CountLines(log, "run") == 3; }, 10000)) << "the module runs";
  mailbox->Detach();
  QFile::remove(hold);
  qunsetenv("STANDIN_HOLD");
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(results.size(), 3u);
  qunsetenv("STANDIN_LOG");
}
