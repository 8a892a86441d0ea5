#pragma once
// The five CSV reports of a service's point assignments: one UTF-16 file each (byte-order mark, CR LF),
// a header line and then the lines the pages append. Texts come from the built-in string table, so a
// report does not depend on the language on screen.
//
// A field that holds a comma, a double quote or a line break is quoted as CSV does (the quote doubled),
// so the columns never shift; every other field is written as it is.
#include <QDateTime>
#include <QString>
#include <QStringList>

class QIODevice;
class CConfigDoc;
class CCfigNodeTab;

enum CfigReport : int {
    REPORT_QV_OUTPUTS = 0,
    REPORT_BRANNIC = 1,
    REPORT_TEXT = 2,
    REPORT_ONGUARD = 3,
    REPORT_GENETEC = 4,
    REPORT_COUNT = 5,
};

// "<root>/Output-QV 3 20240927_1530" and the like; the file dialog adds the extension.
QString ReportDefaultPath(int report, int serviceNo, const QDateTime& now);
// The header line without its line end ("Output,,,,Quorvel,").
QString ReportHeader(int report);

// Writes a report: header, then the pages of the report in their order (the edited network's node page
// last). The old file is replaced only once the new one is complete; false with a text for the user
// when it could not be written.
bool WriteCsvReport(CConfigDoc& doc, int report, const QString& path, QString* error = nullptr);

// One field as the report writes it: quoted when it holds a comma, a double quote or a line break.
QString CsvField(const QString& field);
// Appends one line of fields, joined by commas and ended by CR LF, as UTF-16LE. Pages write their
// report lines with it.
void WriteReportLine(QIODevice& file, const QStringList& fields);

// The node lines of a report: every node of the page in slot order, its points in the report's order.
void ExportNodeLines(CCfigNodeTab& tab, int report, QIODevice& file);
