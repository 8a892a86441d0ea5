#pragma once
// The copying of the event-analysis export, without widgets: day files of a date range copied from the
// service's folder into the destination with the service prefix, asking before an existing file is
// replaced, deleting a source only once a verified copy of it is in the destination.
#include <QDate>
#include <QString>
#include <QStringList>

// Calendar days from start to end, both included, in local dates: daylight-saving changes between
// them do not matter. 0 or less when end is before start.
int EvadDayCount(const QDate& start, const QDate& end);
// The local date of a time in seconds since 1970 (what the date pickers hold).
QDate EvadLocalDate(qint64 secs);
// "EvAD %Y%m%d.txt" (kind 0) or "EvAD %Y%m%dA.txt" (kind 1).
QString EvadSourceName(const QDate& day, int kind);
// "QV%d " followed by the source name.
QString EvadCopiedName(int serviceNo, const QString& sourceName);

enum class EvadCopyResult { Copied, SourceMissing, TargetExists, Failed };
// Copies src to dst, failing when dst exists; the copy gets the source's rights. The copy goes through a
// temporary file in the destination, so a failed copy leaves nothing half written. Failed with the text
// for the user (the file and why) in *error.
EvadCopyResult CopyFileNoReplace(const QString& src, const QString& dst, QString* error = nullptr);
// Copies src over dst (replacing it only once the whole copy is written and on the disk); false with the
// text for the user in *error.
bool CopyFileReplacing(const QString& src, const QString& dst, QString* error = nullptr);
// True when both files can be read and hold the same bytes.
bool SameFileContent(const QString& a, const QString& b);

struct EvadExportJob {
  QString source;  // the service's folder (without a final separator)
  QString dest;    // the destination folder
  QDate start, end;
  int serviceNo = 1;
  bool deleteAfter = false;
};

// What the export shows and asks while it runs (called on the thread that runs the export).
class IEvadExportUi {
 public:
  virtual ~IEvadExportUi() = default;
  virtual void SetRange(int days) = 0;
  virtual void SetPos(int day) = 0;
  virtual void SetStatus(const QString& text) = 0;
  // "%s already exist. Overwrite?": true for Yes.
  virtual bool AskOverwrite(const QString& copiedName) = 0;
  // True when the export is to end now (its window goes); checked before each file.
  virtual bool Cancelled() { return false; }
};

struct EvadExportSummary {
  int copied = 0;    // files now in the destination (new or replaced)
  int deleted = 0;   // sources deleted
  bool stopped = false;  // a copy failed for another reason than the two expected ones
  QStringList failures;  // one text per copy that failed (the file and why), for the user
};

EvadExportSummary RunEvadExport(const EvadExportJob& job, IEvadExportUi& ui);
