// The event-analysis export's day count, names, overwrite question and delete rule on a temporary tree.
#include "vistrel/app/EvadExport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ScriptedUi : IEvadExportUi {
  QStringList asked;
  QList<bool> answers;  // taken in order; No when none is left
  QStringList status;
  int range = -1;
  void SetRange(int n) override { range = n; }
  void SetPos(int) override {}
  void SetStatus(const QString& t) override { status << t; }
  bool AskOverwrite(const QString& name) override {
    asked << name;
    return answers.isEmpty() ? false : answers.takeFirst();
  }
};

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    src = tmp.path() + "/evad";
    dst = tmp.path() + "/out";
    ASSERT_TRUE(QDir().mkpath(src));
    ASSERT_TRUE(QDir().mkpath(dst));
    job.source = src;
    job.dest = dst;
    job.serviceNo = 2;
  }
  QTemporaryDir tmp;
  QString src, dst;
  EvadExportJob job;
  ScriptedUi ui;
};

}  // namespace

TEST(EvadDayCountTest, CountsCalendarDaysAcrossDaylightSaving) {
  // The test runs with TZ=Europe/Berlin: clocks go forward on 29 March 2026 and back on 25 October.
  auto at = [](int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime).toSecsSinceEpoch();
  };
  struct Case {
    qint64 start, end;
    int days;
  } cases[] = {
      {at(2026, 5, 4, 0, 5), at(2026, 5, 4, 23, 55), 1},     // same date, any times
      {at(2026, 5, 4, 23, 30), at(2026, 5, 5, 0, 10), 2},    // two dates forty minutes apart
      {at(2026, 5, 5, 12, 0), at(2026, 5, 4, 12, 0), 0},     // end the day before the start
      {at(2026, 3, 28, 0, 30), at(2026, 3, 30, 0, 10), 3},   // over the spring change
      {at(2026, 10, 24, 23, 50), at(2026, 10, 26, 0, 5), 3}, // over the autumn change
      {at(2026, 10, 25, 0, 30), at(2026, 10, 25, 23, 59), 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EvadDayCount(EvadLocalDate(c.start), EvadLocalDate(c.end)), c.days)
        << QDateTime::fromSecsSinceEpoch(c.start).toString(Qt::ISODate).toStdString();
  EXPECT_EQ(EvadSourceName(QDate(2026, 3, 9), 0), "EvAD 20260309.txt");
  EXPECT_EQ(EvadSourceName(QDate(2026, 3, 9), 1), "EvAD 20260309A.txt");
  EXPECT_EQ(EvadCopiedName(2, "EvAD 20260309A.txt"), "QV2 EvAD 20260309A.txt");
}

TEST_F(ExportTest, CopiesTheDaysThatExistWithTheServicePrefix) {
  Write(src + "/EvAD 20261024.txt", "a");
  Write(src + "/EvAD 20261024A.txt", "b");
  Write(src + "/EvAD 20261026.txt", "c");
  Write(src + "/EvAD 20261027.txt", "outside the range");
  job.start = QDate(2026, 10, 24);
  job.end = QDate(2026, 10, 26);
  const EvadExportSummary sum = RunEvadExport(job, ui);
  EXPECT_EQ(ui.range, 3);
  EXPECT_EQ(sum.copied, 3);
  EXPECT_FALSE(sum.stopped);
  EXPECT_TRUE(ui.asked.isEmpty());
  EXPECT_EQ(QDir(dst).entryList(QDir::Files),
            (QStringList{"QV2 EvAD 20261024.txt", "QV2 EvAD 20261024A.txt", "QV2 EvAD 20261026.txt"}));
  EXPECT_EQ(Read(dst + "/QV2 EvAD 20261024A.txt"), "b");
  EXPECT_EQ(ui.status.first(), "Copy \"EvAD 20261024.txt\" to \"QV2 EvAD 20261024.txt\"");
  EXPECT_TRUE(QFile::exists(src + "/EvAD 20261024.txt")) << "nothing deleted unless asked";
}

TEST_F(ExportTest, AsksBeforeReplacingAndDeletesOnlyVerifiedCopies) {
  job.start = job.end = QDate(2026, 1, 5);
  job.deleteAfter = true;
  // First file: exported before with other content; the answer Yes replaces it, then the source goes.
  Write(src + "/EvAD 20260105.txt", "new");
  Write(dst + "/QV2 EvAD 20260105.txt", "old");
  // Second file: exported before with other content; the answer No keeps both.
  Write(src + "/EvAD 20260105A.txt", "new A");
  Write(dst + "/QV2 EvAD 20260105A.txt", "partial");
  ui.answers = {true, false};
  EvadExportSummary sum = RunEvadExport(job, ui);
  EXPECT_EQ(ui.asked, (QStringList{"QV2 EvAD 20260105.txt", "QV2 EvAD 20260105A.txt"}));
  EXPECT_EQ(Read(dst + "/QV2 EvAD 20260105.txt"), "new");
  EXPECT_FALSE(QFile::exists(src + "/EvAD 20260105.txt"));
  EXPECT_EQ(Read(dst + "/QV2 EvAD 20260105A.txt"), "partial");
  EXPECT_EQ(Read(src + "/EvAD 20260105A.txt"), "new A") << "a source whose copy differs is kept";
  EXPECT_EQ(sum.deleted, 1);

  // Answering No over an identical earlier copy: the source has its copy, so it goes.
  Write(dst + "/QV2 EvAD 20260105A.txt", "new A");
  ui.asked.clear();
  ui.answers = {false};
  sum = RunEvadExport(job, ui);
  EXPECT_EQ(ui.asked, QStringList{"QV2 EvAD 20260105A.txt"});
  EXPECT_FALSE(QFile::exists(src + "/EvAD 20260105A.txt"));
}

TEST_F(ExportTest, MissingDestinationStopsAfterTheFirstDay) {
  job.dest = tmp.path() + "/no such folder";
  job.deleteAfter = true;
  job.start = QDate(2026, 2, 1);
  job.end = QDate(2026, 2, 3);
  for (const char* n : {"/EvAD 20260201.txt", "/EvAD 20260201A.txt", "/EvAD 20260202.txt"}) Write(src + n, "x");
  const EvadExportSummary sum = RunEvadExport(job, ui);
  EXPECT_TRUE(sum.stopped);
  EXPECT_EQ(sum.copied, 0);
  EXPECT_EQ(ui.status.size(), 2) << "both files of the first day are tried, then the export ends";
  EXPECT_EQ(QDir(src).entryList(QDir::Files).size(), 3) << "nothing deleted";
}

TEST_F(ExportTest, EmptyRangeCopiesNothing) {
  Write(src + "/EvAD 20260201.txt", "x");
  job.start = QDate(2026, 2, 2);
  job.end = QDate(2026, 2, 1);
  const EvadExportSummary sum = RunEvadExport(job, ui);
  EXPECT_EQ(sum.copied, 0);
  EXPECT_EQ(ui.range, -1);
  EXPECT_TRUE(QDir(dst).isEmpty());
}
