#include "QvCfgDoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/ConfigReports.h"
#include "vistrel/model/DocFindings.h"

namespace {

// Messages go to the error stream and get their default button; nothing modal is run.
class CToolUiService : public IUiService
{
public:
    explicit CToolUiService(QTextStream& err) : m_err(err) {}
    int MessageBox(QWidget*, const QString& text, const QString& caption, unsigned type) override
    {
        m_err << caption << ": " << text << Qt::endl;
        return DefaultMessageBoxButton(type);
    }
    int RunFileDialog(CFileDialog&) override { return IDCANCEL; }
    int RunModal(CDialog&) override { return IDCANCEL; }
    int TrackPopupMenu(QMenu&, const QPoint&) override { return 0; }

private:
    QTextStream& m_err;
};

// The dialog whose reader problems are printed instead of shown.
class CToolConfigDlg : public CConfigDlg
{
public:
    CToolConfigDlg(int serviceNo, QTextStream& out) : CConfigDlg(serviceNo), m_out(out) {}

protected:
    // A problem with the line of the first reference it drops, and that line as the box lists it.
    void ShowLoadProblem(int stringId, int line, const QString& detail) override
    {
        m_out << "problem " << stringId;
        if (line)
            m_out << " line " << line;
        m_out << Qt::endl;
        if (!detail.isEmpty())
            m_out << "  " << detail << Qt::endl;
    }
    void ShowLoadDamage(int line) override
    {
        m_out << "problem " << IDS_DOC_DAMAGED << " line " << line << Qt::endl;
        Findings();
    }

    // The line names the note and its lines (a duplicate's earlier copy first; another service's
    // document by its number); a document type declaration's outline follows on a line of its own.
    void ShowLoadNote(int stringId, int line, int otherLine, const QString& what) override
    {
        m_out << "problem " << stringId;
        if (stringId == IDS_DOC_PEER_DAMAGED) {
            m_out << " service " << otherLine << " line " << line;
        } else if (stringId == IDS_DOC_UNREADABLE) {
            if (otherLine)
                m_out << " service " << otherLine;
        } else {
            if (line)
                m_out << " line " << line;
            if (otherLine)
                m_out << " line " << otherLine;
        }
        m_out << Qt::endl;
        if (stringId == IDS_DOC_DUPLICATE || stringId == IDS_DOC_UNKNOWN_HOLDS)
            Findings();
        if (stringId == IDS_DOC_DOCTYPE)
            m_out << "  " << what << Qt::endl;
    }

    // What the damage message lists, every finding, each on a line of its own after two blanks.
    void Findings()
    {
        for (const QString& l : DocFindingLines(LoadFindings(), LoadFindingTotal(), 0))
            m_out << "  " << l << Qt::endl;
    }

    // Nobody to ask: a document another program wrote since the read is left as it is, and the run fails.
    bool ConfirmOverwriteChanged(const QString& path, QString* why) override
    {
        return CConfigDoc::ConfirmOverwriteChanged(path, why);
    }

private:
    QTextStream& m_out;
};

// The document tool reads what the window reads: a file that is there is read as the dialog reads it
// (re-encoded, damaged or no document at all, each told as the window tells it); one that cannot be
// opened is refused.
bool CanOpen(const QString& path, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return false;
    }
    return true;
}

const char* const kReportNames[REPORT_COUNT] = {"Output-QV.csv", "Brannic-QV.csv", "Text-QV.csv", "OnGuard-QV.csv",
                                                "Genetec-QV.csv"};

}  // namespace

int RunQvCfgDoc(const QStringList& args, QTextStream& out, QTextStream& err,
                const std::function<void()>& registerPages)
{
    QString root, outPath, reports;
    int service = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == u"--root" && hasValue)
            root = args[++i];
        else if (a == u"--service" && hasValue)
            service = args[++i].toInt();
        else if (a == u"--out" && hasValue)
            outPath = args[++i];
        else if (a == u"--reports" && hasValue)
            reports = args[++i];
        else {
            err << "qvcfgdoc: unknown argument " << a << Qt::endl;
            service = 0;
            break;
        }
    }
    if (root.isEmpty() || service < 1 || service > 10) {
        err << "usage: qvcfgdoc --root DIR --service N (1..10) [--out FILE] [--reports DIR2]" << Qt::endl;
        return 2;
    }

    g_RootDir = root;
    const QString docPath = CConfigDoc::ServiceDocPath(service);
    QString why;
    if (!CanOpen(docPath, &why)) {
        err << "qvcfgdoc: cannot read " << docPath << ": " << why << Qt::endl;
        return 1;
    }
    if (outPath.isEmpty())
        outPath = docPath;

    CToolUiService ui(err);
    SetUiService(&ui);
    if (registerPages)
        registerPages();
    int rc = 0;
    {
        CToolConfigDlg dlg(service, out);
        if (!dlg.BuildAndInit()) {
            err << "qvcfgdoc: the configuration dialog could not be built" << Qt::endl;
            rc = 1;
        } else {
            QString error;
            bool afterWriteFailed = false;
            if (!dlg.SaveTo(outPath, &error)) {
                if (!error.isEmpty())
                    err << "qvcfgdoc: " << error << Qt::endl;
                rc = 1;
            } else {
                // The save kept the damaged document as read before it wrote over it.
                if (!dlg.KeptCopy().isEmpty())
                    out << "kept \"" << QFileInfo(dlg.KeptCopy()).fileName() << '"' << Qt::endl;
                // The page's message is on the error stream; the reports do not depend on it.
                afterWriteFailed = !dlg.AfterDocumentWritten();
            }
            if (rc == 0 && !reports.isEmpty()) {
                QDir().mkpath(reports);
                for (int r = 0; r < REPORT_COUNT; ++r) {
                    if (!WriteCsvReport(dlg, r, QDir(reports).filePath(QString::fromLatin1(kReportNames[r])), &error)) {
                        err << "qvcfgdoc: " << error << Qt::endl;
                        rc = 1;
                    }
                }
            }
            if (afterWriteFailed)
                rc = 1;
        }
    }
    SetUiService(nullptr);
    out.flush();
    err.flush();
    return rc;
}
