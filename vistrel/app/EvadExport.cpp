#include "vistrel/app/EvadExport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool CopyInto(QFile& in, QSaveFile& out) {
  char buf[64 * 1024];
  for (;;) {
    const qint64 n = in.read(buf, sizeof buf);
    if (n < 0) return false;
    if (n == 0) return true;
    if (out.write(buf, n) != n) return false;
  }
}

}  // namespace

int EvadDayCount(const QDate& start, const QDate& end) {
  if (!start.isValid() || !end.isValid()) return 0;
  return static_cast<int>(start.daysTo(end)) + 1;
}

QDate EvadLocalDate(qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs, Qt::LocalTime).date(); }

QString EvadSourceName(const QDate& day, int kind) {
  return QStringLiteral("EvAD %1%2.txt")
      .arg(day.toString(QStringLiteral("yyyyMMdd")), kind == 0 ? QString() : QStringLiteral("A"));
}

QString EvadCopiedName(int serviceNo, const QString& sourceName) {
  return QStringLiteral("QV%1 ").arg(serviceNo) + sourceName;
}

EvadCopyResult CopyFileNoReplace(const QString& src, const QString& dst) {
  const QFileInfo in(src);
  if (!in.exists() || in.isDir()) return EvadCopyResult::SourceMissing;
  if (QFileInfo::exists(dst)) return EvadCopyResult::TargetExists;
  // QFile::copy writes a temporary file in the destination and renames it; it refuses an existing name.
  return QFile::copy(src, dst) ? EvadCopyResult::Copied : EvadCopyResult::Failed;
}

bool CopyFileReplacing(const QString& src, const QString& dst) {
  QFile in(src);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QSaveFile out(dst);
  if (!out.open(QIODevice::WriteOnly)) return false;
  if (!CopyInto(in, out)) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

bool SameFileContent(const QString& a, const QString& b) {
  QFile fa(a), fb(b);
  if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
  if (fa.size() != fb.size()) return false;
  for (;;) {
    const QByteArray x = fa.read(64 * 1024);
    const QByteArray y = fb.read(64 * 1024);
    if (x != y) return false;
    if (x.isEmpty()) return true;
  }
}

EvadExportSummary RunEvadExport(const EvadExportJob& job, IEvadExportUi& ui) {
  EvadExportSummary sum;
  const int n = EvadDayCount(job.start, job.end);
  if (n <= 0) return sum;
  ui.SetRange(n);
  for (int d = 0; d < n && !sum.stopped; ++d) {
    const QDate day = job.start.addDays(d);
    for (int kind = 0; kind < 2; ++kind) {
      if (ui.Cancelled()) return sum;
      ui.SetPos(d);
      const QString srcName = EvadSourceName(day, kind);
      const QString dstName = EvadCopiedName(job.serviceNo, srcName);
      ui.SetStatus(QStringLiteral("Copy \"%1\" to \"%2\"").arg(srcName, dstName));
      const QString src = job.source + QLatin1Char('/') + srcName;
      const QString dst = job.dest + QLatin1Char('/') + dstName;
      const EvadCopyResult r = CopyFileNoReplace(src, dst);
      if (r == EvadCopyResult::SourceMissing) continue;
      if (r == EvadCopyResult::Failed) {
        // The other file of this day is still tried; then the export ends.
        sum.stopped = true;
        continue;
      }
      if (r == EvadCopyResult::Copied) {
        ++sum.copied;
      } else if (ui.AskOverwrite(dstName) && CopyFileReplacing(src, dst)) {
        ++sum.copied;
      }
      // A source goes only when the destination holds exactly its bytes, whatever was answered above.
      if (job.deleteAfter && SameFileContent(src, dst) && QFile::remove(src)) ++sum.deleted;
    }
  }
  return sum;
}
