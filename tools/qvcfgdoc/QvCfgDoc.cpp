#include "QvCfgDoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <vector>

#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/common/core/VersionInfo.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/model/AccessAdvice.h"
#include "vistrel/framework/core/FileReader.h"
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
        if (stringId == IDS_DOC_DUPLICATE || stringId == IDS_DOC_UNKNOWN_HOLDS || stringId == IDS_DOC_NOT_WRITTEN_BACK)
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
// opened, or is not a file of ours to read at all (a FIFO, a device, one far too large), is refused.
bool CanOpen(const QString& path, QString* why)
{
    QFile file;
    return OpenFileForReading(file, path, why);
}

const char* const kReportNames[REPORT_COUNT] = {"Output-QV.csv", "Brannic-QV.csv", "Text-QV.csv", "OnGuard-QV.csv",
                                                "Genetec-QV.csv"};

// What a fresh dialog reads besides the own document and the pages: the other services' documents (an
// open looks for them, and Load does not forget the descriptors of those that went) and the screen
// language of every caption.
struct DialogInputs {
    QString root;
    int service = 0;
    unsigned language = 0;
    std::array<std::pair<FileRead::Result, QByteArray>, 10> peers{};

    static DialogInputs Now(const QString& root, int service)
    {
        DialogInputs now{root, service, LanguageGeneration(), {}};
        for (int n = 1; n <= 10; ++n)
            if (n != service) {
                FileRead read = ReadFileChecked(CConfigDoc::ServiceDocPath(n));
                now.peers[size_t(n - 1)] = {read.result, std::move(read.bytes)};
            }
        return now;
    }
    bool operator==(const DialogInputs&) const = default;
};

}  // namespace

struct CQvCfgDocRunner::Kept {
    // The kept dialog's lines, handed on to each run's stream at its end.
    QString lines;
    QTextStream out{&lines};
    DialogInputs inputs;
    std::unique_ptr<CToolConfigDlg> dlg;
};

namespace {

int RunTool(const QStringList& args, QTextStream& toolOut, QTextStream& err,
            const std::function<void()>& registerPages, CQvCfgDocRunner::Kept* keep)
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
        err << "qvcfgdoc: "
            << WithAccessAdvice(QStringLiteral("cannot read %1: %2").arg(docPath, why), docPath, AccessUse::Read)
            << Qt::endl;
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
        // A dialog kept from the run before reads this document as Load does; its lines go to its own
        // stream, as does the rest of the run's, to keep their order.
        QTextStream& out = keep ? keep->out : toolOut;
        const DialogInputs inputs = keep ? DialogInputs::Now(root, service) : DialogInputs{};
        if (keep && keep->dlg && !(keep->inputs == inputs))
            keep->dlg.reset();
        std::unique_ptr<CToolConfigDlg> own;
        bool built = true;
        if (keep && keep->dlg) {
            // What a Load keeps of the document before (the Disable box, what some pages' SetDefaults
            // keeps) is as built, so that the document is read as a new dialog reads it.
            CToolConfigDlg& kept = *keep->dlg;
            kept.m_disable = false;
            std::vector<CCfigTab*> pages;
            for (int which = 0; which < CFIG_FIXED_COUNT; ++which)
                pages.push_back(kept.FixedPage(which));
            for (int netType : kCfigFamilies)
                pages.insert(pages.end(), {kept.FamilyNetTab(netType), kept.FamilyNodeTab(netType)});
            for (CCfigTab* page : pages)
                if (page)
                    page->ForgetKeptValues();
            kept.LoadNetDescs();
            kept.LoadDocument(docPath);
        } else {
            own = std::make_unique<CToolConfigDlg>(service, out);
            built = own->BuildAndInit();
        }
        CToolConfigDlg& dlg = own ? *own : *keep->dlg;
        if (!built) {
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
                // The note the window shows after a save, on the error stream as its boxes are.
                dlg.TellRightsNote();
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
        // Only a run that went through leaves its dialog for the next: a refused save may have shown
        // another page.
        if (keep) {
            if (own)
                keep->dlg = std::move(own);
            if (rc != 0 || !built)
                keep->dlg.reset();
            keep->inputs = inputs;
        }
    }
    SetUiService(nullptr);
    if (keep) {
        keep->out.flush();
        toolOut << keep->lines;
        keep->lines.clear();
    }
    toolOut.flush();
    err.flush();
    return rc;
}

}  // namespace

void SetQvCfgDocVersion()
{
    const CVersionBlock version = ProgramVersionBlock();
    g_VersionText = VersionTextsFrom(&version).versionText;
}

int RunQvCfgDoc(const QStringList& args, QTextStream& out, QTextStream& err,
                const std::function<void()>& registerPages)
{
    return RunTool(args, out, err, registerPages, nullptr);
}

CQvCfgDocRunner::CQvCfgDocRunner() : m_kept(std::make_unique<Kept>()) {}

CQvCfgDocRunner::~CQvCfgDocRunner() = default;

int CQvCfgDocRunner::Run(const QStringList& args, QTextStream& out, QTextStream& err,
                         const std::function<void()>& registerPages)
{
    return RunTool(args, out, err, registerPages, m_kept.get());
}

bool CQvCfgDocRunner::HasDialog() const
{
    return bool(m_kept->dlg);
}

void CQvCfgDocRunner::Drop()
{
    m_kept->dlg.reset();
}
