#include "vistrel/model/ConfigReports.h"

#include <QDir>
#include <QIODevice>
#include <QtEndian>

#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/core/FileWriter.h"
#include "vistrel/model/CCfigNodeTab.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/CfigPages.h"

namespace {

struct ReportInfo {
    const char* namePrefix;
    const char* header;
};

const ReportInfo kReports[REPORT_COUNT] = {
    {"Output-QV", "Output,,,,Quorvel,"},
    {"Brannic-QV", "Brannic,,Quorvel,"},
    {"Text-QV", "On Text,Off Text,,Quorvel,"},
    {"OnGuard-QV", "OnGuard,,,Quorvel"},
    {"Genetec-QV", "Genetec,,Quorvel"},
};

void WriteUtf16(QIODevice& file, const QString& text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data());
    file.write(bytes);
}

QString Pad(int value, int width)
{
    return QString::number(value).rightJustified(width, u' ');
}

// The kinds of record a node line names, in the order they are visited.
enum PointKind { PK_SMRY, PK_COMM, PK_DIAG, PK_INPT_ALARM, PK_INPT_SUPRV, PK_INPT_PRE, PK_FANOUT, PK_OUTPT };

struct PointVisit {
    PointKind kind;
    int k;                        // point number on the node
    const PntAsgn* asgn = nullptr;     // every kind but PK_OUTPT
    const OutptAsgn* outpt = nullptr;  // PK_OUTPT
};

// Visits the node's records in report order: summary points under the mask, communication, diagnostic,
// each input's alarm, supervision and pre-alarm record, each output's fan-out drives, and (when asked)
// each output's own record.
template <class F>
void VisitPoints(const CNode& node, bool withCommDiag, bool withOutputs, F&& visit)
{
    for (int k = 1; k <= 5; ++k)
        if (node.m_smryMask & (1u << (k - 1)))
            if (const PntAsgn* a = node.SmryAsgn(k))
                visit(PointVisit{PK_SMRY, k, a});
    if (withCommDiag) {
        for (int k = 1; k <= node.m_nComm; ++k)
            if (const PntAsgn* a = node.CommAsgn(k))
                visit(PointVisit{PK_COMM, k, a});
        for (int k = 1; k <= node.m_nDiag; ++k)
            if (const PntAsgn* a = node.DiagAsgn(k))
                visit(PointVisit{PK_DIAG, k, a});
    }
    for (int k = 1; k <= node.m_nInpt; ++k) {
        if (const PntAsgn* a = node.InptAsgn(k, INPT_ALARM))
            visit(PointVisit{PK_INPT_ALARM, k, a});
        if (const PntAsgn* a = node.InptAsgn(k, INPT_SUPRV))
            visit(PointVisit{PK_INPT_SUPRV, k, a});
        if (const PntAsgn* a = node.InptAsgn(k, INPT_PREALARM))
            visit(PointVisit{PK_INPT_PRE, k, a});
    }
    const int fanouts = std::min<int>(node.m_nFanout, int(node.m_pFanout.size()));
    for (int k = 1; k <= node.m_nOutpt && k <= fanouts; ++k)
        for (const PntAsgn& drive : node.m_pFanout[size_t(k - 1)].drive)
            visit(PointVisit{PK_FANOUT, k, &drive});
    if (withOutputs)
        for (int k = 1; k <= node.m_nOutpt; ++k)
            if (const OutptAsgn* o = node.OutptAsgnRec(k))
                visit(PointVisit{PK_OUTPT, k, nullptr, o});
}

// The point's two fields: its label and its name. The summary, communication and diagnostic names
// follow a blank in the QV-output, Brannic and text reports.
void AppendPoint(QStringList& fields, const CNode& node, const PointVisit& v, bool blankBeforeName)
{
    const QString k3 = Pad(v.k, 3);
    const QString sep = blankBeforeName ? QStringLiteral(" ") : QString();
    switch (v.kind) {
    case PK_SMRY:
        fields << QStringLiteral("Smry ") + k3 << sep + node.GetSmryNameBuiltIn(v.k);
        break;
    case PK_COMM:
        fields << QStringLiteral("Comm ") + k3 << sep + node.GetCommNameBuiltIn(v.k);
        break;
    case PK_DIAG:
        fields << QStringLiteral("Diag ") + k3 << sep + node.GetDiagNameBuiltIn(v.k);
        break;
    case PK_INPT_ALARM:
        fields << QStringLiteral("I/P ") + k3 + u'A' << node.GetInptNameBuiltIn(v.k) + QStringLiteral(" Alarm");
        break;
    case PK_INPT_SUPRV:
        fields << QStringLiteral("I/P ") + k3 + u'S' << node.GetInptNameBuiltIn(v.k) + QStringLiteral(" Suprv");
        break;
    case PK_INPT_PRE:
        fields << QStringLiteral("I/P ") + k3 + u'S' << node.GetInptNameBuiltIn(v.k) + QStringLiteral(" Pre-Alrm");
        break;
    case PK_FANOUT:
    case PK_OUTPT:
        fields << QStringLiteral("O/P ") + k3 << node.GetOutptNameBuiltIn(v.k);
        break;
    }
}

bool IsAlarmOrFanout(PointKind kind)
{
    return kind >= PK_INPT_ALARM && kind <= PK_FANOUT;
}

}  // namespace

QString ReportDefaultPath(int report, int serviceNo, const QDateTime& now)
{
    if (report < 0 || report >= REPORT_COUNT)
        return {};
    return QDir(g_RootDir).filePath(QStringLiteral("%1 %2 %3")
                                        .arg(QLatin1String(kReports[report].namePrefix))
                                        .arg(serviceNo)
                                        .arg(now.toString(QStringLiteral("yyyyMMdd_HHmm"))));
}

QString ReportHeader(int report)
{
    return report < 0 || report >= REPORT_COUNT ? QString() : QString::fromLatin1(kReports[report].header);
}

QString CsvField(const QString& field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    QString quoted = field;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

void WriteReportLine(QIODevice& file, const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            line += u',';
        line += CsvField(fields[i]);
    }
    line += QStringLiteral("\r\n");
    WriteUtf16(file, line);
}

void ExportNodeLines(CCfigNodeTab& tab, int report, QIODevice& file)
{
    const bool withCommDiag = report != REPORT_GENETEC;
    const bool withOutputs = report == REPORT_BRANNIC || report == REPORT_TEXT || report == REPORT_ONGUARD;
    for (int slot = 0; slot < tab.m_nodeCapacity; ++slot) {
        const CNode* node = tab.GetNode(slot);
        if (!node)
            continue;
        const QString self = QStringLiteral("Node ") + node->GetTitleBuiltIn();
        VisitPoints(*node, withCommDiag, withOutputs, [&](const PointVisit& v) {
            QStringList fields;
            bool blank = false;
            if (v.kind == PK_OUTPT) {
                const OutptAsgn& o = *v.outpt;
                if (report == REPORT_BRANNIC && o.bnType != 0)
                    fields << QStringLiteral("Point %1 Detn").arg(o.bnPnt) << QStringLiteral("->");
                else if (report == REPORT_TEXT && (!o.onText.IsEmpty() || !o.offText.IsEmpty()))
                    fields << o.onText.Str() << o.offText.Str() << QStringLiteral("->");
                else if (report == REPORT_ONGUARD && o.onGPnt != 0)
                    fields << QStringLiteral("Panel %1").arg(o.onGPnl)
                           << QStringLiteral("Relay ") + Pad(o.onGPnt, 4) << QStringLiteral("->");
                else
                    return;
            } else {
                const PntAsgn& a = *v.asgn;
                switch (report) {
                case REPORT_QV_OUTPUTS: {
                    if (a.qv.pnt <= 0)
                        return;
                    const CNodeDesc* target = tab.GetNetNode(a.qv.net, a.qv.node);
                    if (!target)
                        return;
                    fields << QStringLiteral("Net %1").arg(a.qv.net)
                           << QStringLiteral("Node ") + target->GetTitleBuiltIn()
                           << QStringLiteral("O/P %1").arg(a.qv.pnt) << QStringLiteral("<-");
                    blank = true;
                    break;
                }
                case REPORT_BRANNIC:
                    if (a.bnType == 0)
                        return;
                    fields << QStringLiteral("Point ") + Pad(a.bnPnt, 4) +
                                  (a.bnType == 1 ? QStringLiteral(" Detn") : QStringLiteral(" Tamper"))
                           << QStringLiteral("<-");
                    blank = true;
                    break;
                case REPORT_TEXT:
                    if (a.onText.IsEmpty() && a.offText.IsEmpty())
                        return;
                    fields << a.onText.Str() << a.offText.Str() << QStringLiteral("<-");
                    blank = true;
                    break;
                case REPORT_ONGUARD: {
                    if (a.onGPnt == 0)
                        return;
                    QString word;
                    if (IsAlarmOrFanout(v.kind))
                        word = a.onGType == 1 ? QStringLiteral("Alarm") : QStringLiteral("Tamper");
                    else
                        word = a.onGType == 1 ? QStringLiteral("Fail") : QStringLiteral("Fault");
                    fields << QStringLiteral("Panel %1").arg(a.onGPnl)
                           << QStringLiteral("Zone ") + Pad(a.onGPnt, 4) + u' ' + word << QStringLiteral("<-");
                    break;
                }
                case REPORT_GENETEC:
                    if (a.gtecPnt == 0)
                        return;
                    fields << QStringLiteral("Alarm %1").arg(a.gtecPnt) << QStringLiteral("<-");
                    break;
                default:
                    return;
                }
            }
            fields << self;
            AppendPoint(fields, *node, v, blank);
            WriteReportLine(file, fields);
        });
    }
}

void CCfigNodeTab::ExportQVOutputs(QIODevice& file) { ExportNodeLines(*this, REPORT_QV_OUTPUTS, file); }
void CCfigNodeTab::ExportBrannic(QIODevice& file) { ExportNodeLines(*this, REPORT_BRANNIC, file); }
void CCfigNodeTab::ExportOnGuard(QIODevice& file) { ExportNodeLines(*this, REPORT_ONGUARD, file); }
void CCfigNodeTab::ExportText(QIODevice& file) { ExportNodeLines(*this, REPORT_TEXT, file); }
void CCfigNodeTab::ExportGenetec(QIODevice& file) { ExportNodeLines(*this, REPORT_GENETEC, file); }

bool WriteCsvReport(CConfigDoc& doc, int report, const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("The report could not be written to %1: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    if (report < 0 || report >= REPORT_COUNT)
        return fail(QStringLiteral("unknown report."));
    CFileWriter file(path);
    if (!file.Open())
        return fail(file.Reason());
    WriteUtf16(file, QString(QChar(0xFEFF)));
    WriteUtf16(file, ReportHeader(report) + QStringLiteral("\r\n"));

    CCfigTab* sms = doc.FixedPage(CFIG_SMS);
    CCfigTab* redun = doc.FixedPage(CFIG_REDUN);
    CCfigTab* xbar = doc.FixedPage(CFIG_XBAR);
    CCfigNodeTab* nodeTab = doc.m_pNodeTab;
    switch (report) {
    case REPORT_QV_OUTPUTS:
        for (CCfigTab* page : {sms, redun, xbar, static_cast<CCfigTab*>(nodeTab)})
            if (page)
                page->ExportQVOutputs(file);
        break;
    case REPORT_BRANNIC:
        for (CCfigTab* page : {redun, static_cast<CCfigTab*>(nodeTab)})
            if (page)
                page->ExportBrannic(file);
        break;
    case REPORT_TEXT:
        for (CCfigTab* page : {sms, redun, static_cast<CCfigTab*>(nodeTab)})
            if (page)
                page->ExportText(file);
        break;
    case REPORT_ONGUARD:
        for (CCfigTab* page : {redun, static_cast<CCfigTab*>(nodeTab)})
            if (page)
                page->ExportOnGuard(file);
        break;
    case REPORT_GENETEC:
        if (ICfigRedunPage* r = doc.RedunPage())
            r->ExportGenetec(file);
        if (nodeTab)
            nodeTab->ExportGenetec(file);
        break;
    }
    // A page's line the file refused makes every later write fail too, and Commit says so.
    if (!file.Commit())
        return fail(file.Reason());
    return true;
}
