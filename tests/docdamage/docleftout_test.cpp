// What Save leaves out of a hand-edited document is told, and the file as read is kept beside it:
// comments and processing instructions wherever they stand, and the assignments a page drops for want
// of their node on another service. A section whose last node went keeps its attributes. Each family's
// full document, saved in place by the document tool.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "tests/support/DocSlips.h"

namespace {

// The copy a file that is not damaged is kept in, named by the minute of the fake clock.
const char* const kAsRead = "QV as read 20261216_1433.xml";

class DocLeftOutTest : public docslips::DocSweepBase
{
protected:
    // The sound document, which must save as it is and say nothing.
    QString SoundSaved(InPlace* run)
    {
        const QString sound = Sound();
        *run = SaveInPlace(sound);
        EXPECT_EQ(run->run.rc, 0) << run->run.err.toStdString();
        EXPECT_EQ(run->run.out.toStdString(), "") << "the sound document itself is told";
        return sound;
    }

    // Told as expected with the file as read kept, and written as the sound document.
    void ExpectKept(const InPlace& got, const QString& edited, const QString& out, const InPlace& sound)
    {
        EXPECT_EQ(got.run.rc, 0) << got.run.err.toStdString();
        EXPECT_EQ(got.run.out.toStdString(), (out + QStringLiteral("kept \"%1\"\n").arg(QLatin1String(kAsRead))).toStdString());
        EXPECT_TRUE(got.kept == Utf16Doc(edited)) << "the kept copy is not the file as read";
        EXPECT_EQ(got.run.written.toStdString(), sound.run.written.toStdString());
    }
};

// Where a comment or an instruction goes: a line of its own after the anchor's line, or (inline) right
// after the anchor's tag; the last site is after the root.
struct NoteSite {
    const char* where;
    const char* anchor;  // a regular expression; its match ends where the note goes
    bool inLine;         // in the anchor's line, else a line of its own
};

const NoteSite kNoteSites[] = {
    {"before the root", R"(<\?xml [^\n]*\n)", false},
    {"in the root", R"(<QV_Serv[^\n]*\n)", false},
    {"in a section", R"(<SMS[^\n]*\n)", false},
    {"in a node", R"(<NODES[^\n]*\n\s*<NODE [^\n]*\n)", false},
    {"in a point element", R"(<NODES[^\n]*\n\s*<NODE [^\n]*\n(?:[^\n]*\n)*?\s*<(?:SMRY|COMM|DIAG|INPT|OUTPT) [^>]*>)", true},
    {"after the root", R"(</QV_Serv>\n)", false},
};

const char* const kNotes[] = {"<!-- edited by hand -->", "<?qvtool keep=\"1\"?>", "<?xml-stylesheet href=\"a.xsl\"?>"};

TEST_P(DocLeftOutTest, CommentsAndInstructionsAnywhereAreToldAndTheFileKept)
{
    InPlace soundRun;
    const QString sound = SoundSaved(&soundRun);
    for (const NoteSite& site : kNoteSites)
        for (const char* note : kNotes) {
            SCOPED_TRACE(std::string(site.where) + ": " + note);
            const QRegularExpressionMatch m = QRegularExpression(QLatin1String(site.anchor)).match(sound);
            ASSERT_TRUE(m.hasMatch());
            const qsizetype at = m.capturedEnd(0);
            const QString edited = QString(sound).insert(at, QLatin1String(note) + (site.inLine ? u" "_qs : u"\n"_qs));
            ExpectKept(SaveInPlace(edited), edited, QStringLiteral("problem %1 line %2\n").arg(IDS_DOC_COMMENTS).arg(LineAt(edited, at)),
                       soundRun);
        }
    // Only the first is told.
    const QString twice = QString(sound).replace(u"</QV_Serv>\n"_qs, u"</QV_Serv>\n<!-- b -->\n"_qs).replace(u" <SMS"_qs, u" <!-- a --> <SMS"_qs);
    ExpectKept(SaveInPlace(twice), twice,
               QStringLiteral("problem %1 line %2\n").arg(IDS_DOC_COMMENTS).arg(LineAt(twice, twice.indexOf(u"<!-- a"_qs))), soundRun);
}

// A reference to a node of another service that is not there: the page drops it and tells it; Save
// leaves it out, so the file as read is kept.
struct Dropped {
    const char* where;
    const char* anchor;  // the reference goes right after the match (group 1's end, when it has one)
    int problem;
};

const Dropped kDropped[] = {
    {"an SMS client", R"(<CLIENT id="1" ip="10.0.0.1" TLS="1">)", 149},
    {"the redundancy", R"(<REDUN [^\n]*>\n )", 150},
    // The end of a point element that drives no QV output yet.
    {"a point element", R"(<NODES[\s\S]*?\n\s*<(SMRY|COMM|DIAG|INPT) (?:(?!QV_PNT)[^\n])*>(?:(?!QV_PNT)[^\n])*)(?= </\1>)", 148},
};

TEST_P(DocLeftOutTest, AssignmentsDroppedForWantOfTheirNodeAreToldAndTheFileKept)
{
    InPlace soundRun;
    const QString sound = SoundSaved(&soundRun);
    int rows = 0;
    for (const Dropped& d : kDropped) {
        SCOPED_TRACE(d.where);
        const QRegularExpressionMatch m = QRegularExpression(QLatin1String(d.anchor)).match(sound);
        if (!m.hasMatch())
            continue;
        ++rows;
        // In place of the reference that stands there already: a second would be a copy.
        static const QRegularExpression held(QStringLiteral("^ ?<QV_PNT [^>]*/>"));
        const QRegularExpressionMatch there = held.match(QStringView(sound).mid(m.capturedEnd(0)));
        const QString without = QString(sound).remove(m.capturedEnd(0), there.hasMatch() ? there.capturedLength(0) : 0);
        const QString edited = QString(without).insert(m.capturedEnd(0), u" <QV_PNT net=\"2\" node=\"5\" type=\"515\" pnt=\"3\"/>"_qs);
        // Told at the reference's line, which the message lists as left out.
        const int line = LineAt(edited, m.capturedEnd(0));
        ExpectKept(SaveInPlace(edited), edited,
                   QStringLiteral("problem %1 line %2\n  line %2: <QV_PNT> is not read; Save leaves it out\n").arg(d.problem).arg(line),
                   there.hasMatch() ? SaveInPlace(without) : soundRun);
    }
    EXPECT_GE(rows, 2);
}

// Every node deleted by hand: the section writes its attributes (and what follows the nodes) as the
// sound document did, without a node. (The references to them elsewhere are told and left out.)
TEST_P(DocLeftOutTest, ASectionKeepsItsAttributesWhenItsLastNodeGoes)
{
    InPlace soundRun;
    const QString sound = SoundSaved(&soundRun);
    static const QRegularExpression nodes(QStringLiteral("\n  <NODE [^\n]*>\n(?:   [^\n]*\n)*  </NODE>"));
    static const QRegularExpression writtenNodes(QStringLiteral("\r\n  <NODE [^\r]*>\r\n(?:   [^\r]*\r\n)*  </NODE>"));
    QString deleted = sound;
    deleted.remove(nodes);
    ASSERT_FALSE(deleted.contains(u"<NODE "_qs));
    const InPlace got = SaveInPlace(deleted);
    ASSERT_EQ(got.run.rc, 0) << got.run.err.toStdString();
    auto section = [](const QString& written) { return written.mid(written.indexOf(u" <NODES"_qs)); };
    const QString want = section(soundRun.run.written).remove(writtenNodes);
    ASSERT_NE(want, section(soundRun.run.written));
    EXPECT_EQ(section(got.run.written).toStdString(), want.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Families, DocLeftOutTest, DOCSWEEP_FAMILIES);

}  // namespace
