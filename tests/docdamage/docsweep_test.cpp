// Every single slip a hand edit makes, at every element of each family's full document, read and saved
// by the document tool: what it writes equals what it writes for the twin (the sound document with the
// slip's cost applied), and the damage message names the slip's line. Then seeded pairs of slips far
// apart, which must cost no more than the two alone. Failures are summed up by kind of slip, so that one
// broken rule shows as one line.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>

#include "tests/support/DocSlips.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/ConfigDocStructure.h"

namespace {

using docslips::DocModel;
using docslips::Failure;
using docslips::Saved;
using docslips::Slip;

class DocSweepTest : public docslips::DocSweepBase
{
protected:
    // The slipped document against its twin; empty when they agree.
    QString Check(const QString& sound, const std::vector<const Slip*>& slips)
    {
        std::vector<docslips::Edit> slipEdits, twinEdits;
        bool message = false, twinTold = false;
        for (const Slip* s : slips) {
            slipEdits.insert(slipEdits.end(), s->slip.begin(), s->slip.end());
            twinEdits.insert(twinEdits.end(), s->twin.begin(), s->twin.end());
            message = message || s->message;
            twinTold = twinTold || s->twinTold;
        }
        QString slipped = docslips::Applied(sound, slipEdits);
        int line = docslips::TakeMark(slipped);
        const int commentLine = docslips::TakeMark(slipped, docslips::kCommentMark);
        const QString twinDoc = docslips::Applied(sound, twinEdits);
        const Saved& twin = Twin(twinDoc);
        QString twinOut = twin.out;
        TakeFindings(twinOut);
        // A twin that gave a point children it does not keep is told there: the slip's message names
        // the first line of the two. One that lost a node which SMS, the redundancy or the link drive
        // tells those references after any damage: after the slip's message, at their line.
        int refLine = 0;
        static const QRegularExpression refTold(QStringLiteral("problem %1 line ([0-9]+)\n").arg(IDS_DOC_DAMAGED));
        if (const auto m = refTold.match(twinOut); m.hasMatch()) {
            const int told = m.captured(1).toInt();
            const int nodesLine = int(QStringView(twinDoc).left(twinDoc.indexOf(u"<NODES"_qs)).count(u'\n')) + 1;
            if (told < nodesLine) {
                refLine = told;
            } else {
                line = line == 0 ? told : std::min(line, told);
                message = true;
            }
            twinOut.remove(m.capturedStart(0), m.capturedLength(0));
        }
        const QString told = QStringLiteral("problem %1 line %2\n").arg(IDS_DOC_DAMAGED).arg(line);
        // A twin without a key attribute is told where the slip is; what else it says must be the same.
        if (twinTold)
            twinOut.remove(told);
        if (twin.rc != 0 || twinOut.contains(QStringLiteral("problem %1").arg(IDS_DOC_DAMAGED)))
            return QStringLiteral("the twin itself does not read sound (rc %1): %2").arg(twin.rc).arg(twin.out);
        const Saved got = Save(slipped);
        QString gotOut = got.out;
        const bool listed = ListsInOrder(gotOut);
        TakeFindings(gotOut);
        QStringList wantProblems = TwinProblems(twinOut);
        if (commentLine)
            wantProblems << QStringLiteral("problem %1 line %2").arg(IDS_DOC_COMMENTS).arg(commentLine);
        QStringList problems;
        QList<int> lines;
        static const QRegularExpression damage(QStringLiteral("^problem %1 line ([0-9]+)$").arg(IDS_DOC_DAMAGED));
        // Where the twin's children given to the parent are copies of the parent's own, the slip that
        // reads so may be told as that copy, at its line.
        static const QRegularExpression copy(QStringLiteral("^problem %1 line [0-9]+ line ([0-9]+)$").arg(IDS_DOC_DUPLICATE));
        const bool twinCopies = twin.out.contains(QStringLiteral("problem %1 ").arg(IDS_DOC_DUPLICATE));
        for (const QString& l : gotOut.split(u'\n', Qt::SkipEmptyParts)) {
            const auto m = damage.match(l);
            const auto c = copy.match(l);
            if (m.hasMatch())
                lines << m.captured(1).toInt();
            else if (twinCopies && message && c.hasMatch())
                lines << c.captured(1).toInt();
            else
                problems << l;
        }
        QString what;
        QTextStream why(&what);
        if (got.rc != twin.rc)
            why << "rc " << got.rc << " (twin " << twin.rc << ") " << got.err;
        else if (!message && lines != (refLine ? QList<int>{refLine} : QList<int>{}))
            why << "damage reported at line " << (lines.isEmpty() ? 0 : lines.first()) << ", expected "
                << (refLine ? QString::number(refLine) : u"none"_qs);
        else if (message && (lines.size() != (refLine && refLine != line ? 2 : 1) || std::abs(lines.first() - line) > 1 ||
                             (lines.size() == 2 && lines.last() != refLine)))
            why << "damage lines " << (lines.isEmpty() ? 0 : lines.first()) << (lines.size() > 1 ? u" and more"_qs : QString())
                << ", expected " << line << (refLine ? u" then "_qs + QString::number(refLine) : QString());
        else if (!listed)
            why << "what a message lists is not at or after its line in file order: " << got.out.simplified();
        else if (problems != wantProblems)
            why << "problems \"" << problems.join(u' ') << "\", expected \"" << wantProblems.join(u' ') << '"';
        else if (got.err != twin.err)
            why << "messages \"" << got.err.simplified() << "\", the twin's \"" << twin.err.simplified() << '"';
        else if (got.written != twin.written)
            why << "written differs: " << FirstDifference(got.written, twin.written);
        if (!what.isEmpty())
            why << "\n    input:\n" << Around(slipped, line ? line : slips.front()->line);
        return what;
    }

    // What the tool lists below a message ("  line 14: ..."), taken out of its output.
    static void TakeFindings(QString& out)
    {
        static const QRegularExpression finding(QStringLiteral("^  line [0-9]+: .*\n"), QRegularExpression::MultilineOption);
        out.remove(finding);
    }

    // Each message lists only what stands at or after its own (first) line, in file order.
    static bool ListsInOrder(const QString& out)
    {
        static const QRegularExpression damage(QStringLiteral("^problem [0-9]+ line ([0-9]+)"));
        static const QRegularExpression finding(QStringLiteral("^  line ([0-9]+): "));
        int last = -1;  // the line listed last under the current damage message; -1 under none
        for (const QString& l : out.split(u'\n', Qt::SkipEmptyParts)) {
            if (const auto d = damage.match(l); d.hasMatch())
                last = d.captured(1).toInt();
            else if (const auto f = finding.match(l); f.hasMatch()) {
                if (last < 0 || f.captured(1).toInt() < last)
                    return false;
                last = f.captured(1).toInt();
            } else
                last = -1;
        }
        return true;
    }

    // A twin that gives an element's children to its parent may make them copies of the parent's own
    // (a client by its id): that note is the twin's, not the slip's. So is what Save does not write
    // back of an element the twin put where its reader takes none: the slip's damage message keeps
    // the file as read.
    static QStringList TwinProblems(const QString& out)
    {
        QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
        lines.removeIf([](const QString& l) {
            return l.startsWith(QStringLiteral("problem %1 ").arg(IDS_DOC_DUPLICATE)) ||
                   l.startsWith(QStringLiteral("problem %1 ").arg(IDS_DOC_NOT_WRITTEN_BACK));
        });
        return lines;
    }

    // The families whose node reader reads the points in an unknown wrapper as the node's.
    bool WrapperGivesPoints() const
    {
        return m_netType == NETTYPE_VM || m_netType == NETTYPE_TL || m_netType == NETTYPE_DN;
    }

    enum Group { kTagSlips, kWholeElements, kAttributeSlips };
    void Singles(Group group);
};

// The single slips of one group of kinds: the slips of one tag, the elements moved or disguised whole,
// or the slips inside a start tag and of the root's (a case each a family, so that they run side by side).
void DocSweepTest::Singles(Group group)
{
    QElapsedTimer timer;
    timer.start();
    const QString sound = Sound();
    const DocModel model(sound, ConfigDocStructure(m_netType), WrapperGivesPoints());
    std::vector<Failure> failures;
    std::map<QString, int> rows;
    for (const Slip& s : model.Slips()) {
        const bool wholeElement = s.kind.startsWith(u"pasted"_qs) || s.kind == u"commented out" ||
                                  s.kind == u"start tag split over lines";
        const Group of = DocModel::AttributeKind(s.kind) ? kAttributeSlips : wholeElement ? kWholeElements : kTagSlips;
        if (of != group)
            continue;
        ++rows[s.kind];
        const QString what = Check(sound, {&s});
        if (!what.isEmpty())
            failures.push_back({s.kind, QStringLiteral("%1 (line %2)").arg(s.elem).arg(s.line), what});
    }
    // Every kind of the group.
    EXPECT_GT(rows.size(), 3u);
    Summary(failures, rows, timer.elapsed());
}

TEST_P(DocSweepTest, SlipsOfOneTagCostNothingOrTheElement)
{
    Singles(kTagSlips);
}

TEST_P(DocSweepTest, ElementsMovedOrHiddenReadAsTheirTwin)
{
    Singles(kWholeElements);
}

TEST_P(DocSweepTest, SlipsInAStartTagOrTheRootAreToldAndCostTheirTwin)
{
    Singles(kAttributeSlips);
}

// Two slips with at least a few lines between them: neither reaches the other, and the message names
// the first.
TEST_P(DocSweepTest, TwoSlipsFarApartCostNoMoreThanEachAlone)
{
    QElapsedTimer timer;
    timer.start();
    const QString sound = Sound();
    const DocModel model(sound, ConfigDocStructure(m_netType), WrapperGivesPoints());
    std::vector<Slip> slips = model.Slips();
    // A twin that is told itself names a line of its own; those slips pair up only alone.
    std::erase_if(slips, [](const Slip& s) { return s.twinTold; });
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

INSTANTIATE_TEST_SUITE_P(Families, DocSweepTest, DOCSWEEP_FAMILIES);

}  // namespace
