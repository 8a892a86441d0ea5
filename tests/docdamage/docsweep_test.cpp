// Every single slip a hand edit makes, at every element of each family's full document, read and saved
// by the document tool: what it writes equals what it writes for the twin (the sound document with the
// slip's cost applied), and the damage message names the slip's line. Then seeded pairs of slips far
// apart, which must cost no more than the two alone. Failures are summed up by kind of slip, so that one
// broken rule shows as one line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdlib>
#include <iostream>
#include <map>
#include <random>

#include "QvCfgDoc.h"
#include "tests/support/DocSlips.h"
#include "tests/support/DocToolTest.h"
#include "tests/support/TestDocs.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/ConfigDocStructure.h"
#include "vistrel/model/DevTypes.h"

namespace {

using docslips::DocModel;
using docslips::Slip;

QString Fixture(const char* name)
{
    const QByteArray bytes = ReadFileBytes(QStringLiteral(CORPUS_DIR "/") + QLatin1String(name));
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

int NetTypeOf(const QString& doc)
{
    static const QRegularExpression type(QStringLiteral("<QV_Serv type=\"([^\"]*)\""));
    const NetFamilyInfo* family = FamilyByDocText(type.match(doc).captured(1));
    return family ? family->netType : NETTYPE_NONE;
}

struct Saved {
    int rc = -1;
    QString out, err, written;
};

// One row's outcome, for the summary.
struct Failure {
    QString kind, elem, what;
};

class DocSweepTest : public DocToolTest<const char*>
{
protected:
    // The document read and saved by the tool as service 1. The Kavra node page stamps the time into
    // db_ver, which is masked.
    Saved Save(const QString& doc)
    {
        ClearCfigPageRegistry();
        ResetProgramGlobals();
        g_OnGuardConfigured = true;
        g_VersionText = QStringLiteral("2.4.1");
        ++m_runs;
        EXPECT_TRUE(WriteFileBytes(m_dir.filePath(QStringLiteral("Network 1/QV.xml")), Utf16Doc(doc)));
        const QString outPath = m_dir.filePath(QStringLiteral("out.xml"));
        QFile::remove(outPath);
        Saved run;
        QTextStream out(&run.out), err(&run.err);
        run.rc = RunQvCfgDoc({QStringLiteral("--root"), m_dir.path(), QStringLiteral("--service"), QStringLiteral("1"),
                              QStringLiteral("--out"), outPath},
                             out, err, [this] {
                                 RegisterVistrelCfigPages();
                                 // Only this family's pages read and write a document of its own; the
                                 // other families' pages, built for every run, cost most of the run.
                                 for (int netType : kCfigFamilies)
                                     if (netType != m_netType) {
                                         UnregisterCfigPage(CFIG_ROLE_NET, netType);
                                         UnregisterCfigPage(CFIG_ROLE_NODE, netType);
                                     }
                             });
        out.flush();
        err.flush();
        const QByteArray bytes = ReadFileBytes(outPath);
        run.written = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        static const QRegularExpression stamp(QStringLiteral("db_ver=\"[0-9]+\""));
        run.written.replace(stamp, QStringLiteral("db_ver=\"0\""));
        // The dialog's widgets go now, not piled up for an event loop that never runs here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return run;
    }

    // The twin's save; twins repeat (most are the sound document), so each is saved once.
    const Saved& Twin(const QString& doc)
    {
        auto it = m_twins.find(doc);
        if (it == m_twins.end())
            it = m_twins.emplace(doc, Save(doc)).first;
        return it->second;
    }

    // The slipped document against its twin; empty when they agree.
    QString Check(const QString& sound, const std::vector<const Slip*>& slips)
    {
        std::vector<docslips::Edit> slipEdits, twinEdits;
        bool message = false;
        for (const Slip* s : slips) {
            slipEdits.insert(slipEdits.end(), s->slip.begin(), s->slip.end());
            twinEdits.insert(twinEdits.end(), s->twin.begin(), s->twin.end());
            message = message || s->message;
        }
        QString slipped = docslips::Applied(sound, slipEdits);
        const int line = docslips::TakeMark(slipped);
        const Saved& twin = Twin(docslips::Applied(sound, twinEdits));
        if (twin.rc != 0 || twin.out.contains(QStringLiteral("problem %1").arg(IDS_DOC_DAMAGED)))
            return QStringLiteral("the twin itself does not read sound (rc %1): %2").arg(twin.rc).arg(twin.out);
        const Saved got = Save(slipped);
        QStringList problems;
        QList<int> lines;
        static const QRegularExpression damage(QStringLiteral("^problem %1 line ([0-9]+)$").arg(IDS_DOC_DAMAGED));
        for (const QString& l : got.out.split(u'\n', Qt::SkipEmptyParts)) {
            const auto m = damage.match(l);
            if (m.hasMatch())
                lines << m.captured(1).toInt();
            else
                problems << l;
        }
        QString what;
        QTextStream why(&what);
        if (got.rc != twin.rc)
            why << "rc " << got.rc << " (twin " << twin.rc << ") " << got.err;
        else if (!message && !lines.isEmpty())
            why << "damage reported at line " << lines.first() << ", none expected";
        else if (message && (lines.size() != 1 || std::abs(lines.first() - line) > 1))
            why << "damage line " << (lines.isEmpty() ? u"none"_qs : QString::number(lines.first())) << ", expected "
                << line;
        else if (problems != TwinProblems(twin.out))
            why << "problems \"" << problems.join(u' ') << "\", the twin's \"" << twin.out.simplified() << '"';
        else if (got.err != twin.err)
            why << "messages \"" << got.err.simplified() << "\", the twin's \"" << twin.err.simplified() << '"';
        else if (got.written != twin.written)
            why << "written differs: " << FirstDifference(got.written, twin.written);
        if (!what.isEmpty())
            why << "\n    input:\n" << Around(slipped, line ? line : slips.front()->line);
        return what;
    }

    // A twin that gives an element's children to its parent may make them copies of the parent's own
    // (a client by its id): that note is the twin's, not the slip's.
    static QStringList TwinProblems(const QString& out)
    {
        QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
        lines.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("problem %1 ").arg(IDS_DOC_DUPLICATE)); });
        return lines;
    }

    static QString Around(const QString& text, int line)
    {
        const QStringList lines = text.split(u'\n');
        QString out;
        for (int l = std::max(1, line - 2); l <= std::min(int(lines.size()), line + 2); ++l)
            out += QStringLiteral("    %1| %2\n").arg(l, 3).arg(lines[l - 1]);
        return out;
    }

    static QString FirstDifference(const QString& got, const QString& want)
    {
        const QStringList g = got.split(u"\r\n"_qs), w = want.split(u"\r\n"_qs);
        qsizetype i = 0;
        while (i < g.size() && i < w.size() && g[i] == w[i])
            ++i;
        return QStringLiteral("at written line %1:\n      got  %2\n      want %3")
            .arg(i + 1)
            .arg(i < g.size() ? g[i] : u"(end)"_qs, i < w.size() ? w[i] : u"(end)"_qs);
    }

    // One line per kind with failures (and the first of them in full); every failing row with
    // DOCSWEEP_ALL set.
    void Summary(const std::vector<Failure>& failures, const std::map<QString, int>& rows, qint64 ms)
    {
        std::cout << GetParam() << ": " << m_runs << " tool runs in " << ms << " ms\n";
        const bool all = qEnvironmentVariableIsSet("DOCSWEEP_ALL");
        for (const auto& [kind, count] : rows) {
            std::map<QString, int> byElem;
            const Failure* first = nullptr;
            QString list;
            for (const Failure& f : failures)
                if (f.kind == kind) {
                    ++byElem[f.elem];
                    first = first ? first : &f;
                    if (all)
                        list += u"\n  "_qs + f.elem + u": "_qs + f.what;
                }
            if (!first)
                continue;
            int failed = 0;
            QStringList elems;
            for (const auto& [elem, n] : byElem) {
                failed += n;
                if (elems.size() < 12)
                    elems << QStringLiteral("%1 x%2").arg(elem).arg(n);
                else if (elems.size() == 12)
                    elems << u"..."_qs;
            }
            ADD_FAILURE() << GetParam() << ": " << kind.toStdString() << ": " << failed << " of " << count
                          << " rows fail (" << elems.join(u", "_qs).toStdString() << ")\n  first: "
                          << first->elem.toStdString() << ": " << first->what.toStdString() << list.toStdString();
        }
    }

    void Singles(bool tagKinds);

    int m_runs = 0;
    int m_netType = NETTYPE_NONE;
    // The tool syncs every document it writes: in memory, where there is memory, that costs nothing.
    QTemporaryDir m_dir{QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/docsweep-XXXXXX")
                                                                  : QDir::tempPath() + QStringLiteral("/docsweep-XXXXXX")};
    std::map<QString, Saved> m_twins;
};

// The single slips of the kinds `tagKinds` says: the slips of one tag, or the elements moved or
// disguised whole (two cases a family, so that they run side by side).
void DocSweepTest::Singles(bool tagKinds)
{
    QElapsedTimer timer;
    timer.start();
    const QString sound = Fixture(GetParam());
    m_netType = NetTypeOf(sound);
    const DocModel model(sound, ConfigDocStructure(m_netType));
    std::vector<Failure> failures;
    std::map<QString, int> rows;
    for (const Slip& s : model.Slips()) {
        const bool wholeElement = s.kind.startsWith(u"pasted"_qs) || s.kind == u"commented out" ||
                                  s.kind == u"start tag split over lines";
        if (wholeElement == tagKinds)
            continue;
        ++rows[s.kind];
        const QString what = Check(sound, {&s});
        if (!what.isEmpty())
            failures.push_back({s.kind, QStringLiteral("%1 (line %2)").arg(s.elem).arg(s.line), what});
    }
    EXPECT_GT(rows.size(), 3u);
    Summary(failures, rows, timer.elapsed());
}

TEST_P(DocSweepTest, SlipsOfOneTagCostNothingOrTheElement)
{
    Singles(true);
}

TEST_P(DocSweepTest, ElementsMovedOrHiddenReadAsTheirTwin)
{
    Singles(false);
}

// Two slips with at least a few lines between them: neither reaches the other, and the message names
// the first.
TEST_P(DocSweepTest, TwoSlipsFarApartCostNoMoreThanEachAlone)
{
    QElapsedTimer timer;
    timer.start();
    const QString sound = Fixture(GetParam());
    m_netType = NetTypeOf(sound);
    const DocModel model(sound, ConfigDocStructure(m_netType));
    const std::vector<Slip> slips = model.Slips();
    std::mt19937 random(20261216u + unsigned(qHash(QLatin1String(GetParam()))) % 1000u);
    std::uniform_int_distribution<size_t> pick(0, slips.size() - 1);
    std::vector<Failure> failures;
    std::map<QString, int> rows;
    int pairs = 0;
    for (int tries = 0; pairs < 36 && tries < 10000; ++tries) {
        const Slip* a = &slips[pick(random)];
        const Slip* b = &slips[pick(random)];
        if (a->lo > b->lo)
            std::swap(a, b);
        if (model.Line(b->lo) - model.Line(a->hi) < 4)
            continue;
        ++pairs;
        const QString what = Check(sound, {a, b});
        if (what.isEmpty())
            continue;
        // A pair fails anyway where one of its slips fails alone; the pairs that join up are the news.
        const bool alone = Check(sound, {a}).isEmpty() && Check(sound, {b}).isEmpty();
        failures.push_back({alone ? u"two slips that each read as their twin alone"_qs : u"two slips, one failing alone too"_qs,
                            QStringLiteral("%1 %2 (line %3) + %4 %5 (line %6)")
                                .arg(a->kind, a->elem)
                                .arg(a->line)
                                .arg(b->kind, b->elem)
                                .arg(b->line),
                            what});
    }
    rows[u"two slips that each read as their twin alone"_qs] = pairs;
    rows[u"two slips, one failing alone too"_qs] = pairs;
    EXPECT_EQ(pairs, 36);
    Summary(failures, rows, timer.elapsed());
}

INSTANTIATE_TEST_SUITE_P(Families, DocSweepTest,
                         ::testing::Values("full_bn.xml", "full_dn.xml", "full_kv.xml", "full_ld.xml", "full_os.xml",
                                           "full_px.xml", "full_snv.xml", "full_tl.xml", "full_vm.xml"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return QString::fromLatin1(info.param).section(u'.', 0, 0).toStdString();
                         });

}  // namespace
