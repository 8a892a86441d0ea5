#include "vistrel/app/EvadExport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include "vistrel/framework/core/FileReader.h"
#include "vistrel/framework/core/FileWriter.h"

namespace {

// Streams src into the writer; false with the text for the user (the file that failed and why).
bool CopyThrough(const QString& src, CFileWriter& out, QString* error) {
  auto fail = [&](const QString& why) {
    if (error)
      *error = QStringLiteral("%1 could not be copied to %2: %3")
                   .arg(QDir::toNativeSeparators(src), QDir::toNativeSeparators(out.Path()), why);
    return false;
  };
  QFile in;
  QString why;
  if (!OpenFileForReading(in, src, &why)) return fail(why);
  if (!out.Open()) return fail(out.Reason());
  char buf[64 * 1024];
  for (;;) {
    const qint64 n = in.read(buf, sizeof buf);
    if (n < 0) return fail(in.errorString());
    if (n == 0) break;
    if (out.write(buf, n) != n) return fail(out.Reason());
  }
  return out.Commit() || fail(out.Reason());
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

EvadCopyResult CopyFileNoReplace(const QString& src, const QString& dst, QString* error) {
  const QFileInfo in(src);
  if (!in.exists() || in.isDir()) return EvadCopyResult::SourceMissing;
  if (QFileInfo::exists(dst)) return EvadCopyResult::TargetExists;
  CFileWriter out(dst, CFileWriter::Target::NoReplace);
  out.SetRightsFrom(src);
  if (CopyThrough(src, out, error)) return EvadCopyResult::Copied;
  // A file of the name that came meanwhile is never written over.
  return out.Error() == EEXIST ? EvadCopyResult::TargetExists : EvadCopyResult::Failed;
}

bool CopyFileReplacing(const QString& src, const QString& dst, QString* error) {
  CFileWriter out(dst);
  return CopyThrough(src, out, error);
}

bool SameFileContent(const QString& a, const QString& b) {
  QFile fa, fb;
  if (!OpenFileForReading(fa, a, nullptr) || !OpenFileForReading(fb, b, nullptr)) return false;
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
      QString error;
      const EvadCopyResult r = CopyFileNoReplace(src, dst, &error);
      if (r == EvadCopyResult::SourceMissing) continue;
      if (r == EvadCopyResult::Failed) {
        // The other file of this day is still tried; then the export ends.
        sum.stopped = true;
        sum.failures << error;
        continue;
      }
      if (r == EvadCopyResult::Copied) {
        ++sum.copied;
      } else if (ui.AskOverwrite(dstName)) {
        if (CopyFileReplacing(src, dst, &error))
          ++sum.copied;
        else
          sum.failures << error;
      }
      // A source goes only when the destination holds exactly its bytes, whatever was answered above.
      if (job.deleteAfter && SameFileContent(src, dst) && CFileWriter::RemoveFile(src)) ++sum.deleted;
    }
  }
  return sum;
}
