#pragma once
// qvcfgdoc --root DIR --service N [--out FILE] [--reports DIR2]
//
// Reads service N's "Network N/QV.xml" under DIR through the configuration dialog with every registered
// page (the other services' documents give the descriptors, as in the dialog), prints each reader
// problem as "problem <string id>" (damage to the document's structure as "problem <id> line <n>"), and
// writes the document as Save writes it (in place unless --out), without password, access rights or the
// service's restart. Then it runs the pages' work after the write, the dialog's own: a Kavra page rewrites
// the relay's feed list and restarts the relay (systemctl, VISTREL_SYSTEMCTL); a failure there is printed
// and the run fails. With --out as well, as the dialog's Archive does.
// Written in place, a damaged (or re-encoded) document is first kept beside it as read, as Save keeps it,
// and the tool prints: kept "<file>". A document whose read Save refuses (a family it does not tell, no
// root that can be read, an encoding that is not read), or that another program changed on disk since
// the tool read it, is not written over: the reason goes to the error stream and the run fails.
// With --reports it also writes the five CSV reports into DIR2.
// A test tool: documents, fixtures and benchmarks go through it.
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

// The tool's run on its arguments (without the program name); 0 on success. The pages come from
// registerPages (the program passes RegisterVistrelCfigPages). Needs a QApplication.
int RunQvCfgDoc(const QStringList& args, QTextStream& out, QTextStream& err,
                const std::function<void()>& registerPages);
// The version the root's ver= names: this program's, set as the window sets it when it starts (the
// program does it before its run; a test that writes its own leaves it).
void SetQvCfgDocVersion();

// Runs of the tool in one process that keep the dialog from one run to the next, for the tests that run
// it thousands of times: building the dialog costs most of a run. A run on the root and service of the
// run before, the other services' documents and the screen language as they were, reads its document into
// the dialog that run left, as Load reads one into the open dialog (the other services' documents looked
// for again, as an open does); any other run builds its own, as RunQvCfgDoc does. A dialog is kept only
// after a run that succeeded. The caller's registerPages must give the same pages in every run on one
// dialog (Drop before they change).
class CQvCfgDocRunner
{
public:
    CQvCfgDocRunner();
    ~CQvCfgDocRunner();
    CQvCfgDocRunner(const CQvCfgDocRunner&) = delete;
    CQvCfgDocRunner& operator=(const CQvCfgDocRunner&) = delete;

    int Run(const QStringList& args, QTextStream& out, QTextStream& err, const std::function<void()>& registerPages);
    // True when the next run on the same root and service would read into a kept dialog.
    bool HasDialog() const;
    // The next run builds its own dialog.
    void Drop();

    struct Kept;

private:
    std::unique_ptr<Kept> m_kept;
};
