// What a document holds that the reader does not take is told at its line, and Save keeps the file as
// read beside the one it writes: an attribute no reader knows, one whose name is a known one's in another
// case (told naming the known one), an element none knows or one in another case. Each family's full
// document, at every kind of element it holds, saved in place by the document tool and then once more,
// which says nothing.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTextStream>

#include <iostream>
#include <map>
#include <set>

#include "tests/support/DocSlips.h"
#include "tests/support/ToldLines.h"
#include "vistrel/model/ConfigDocStructure.h"

namespace {

using docslips::DocModel;
using docslips::kKept;
using docslips::Saved;

// A name in another case: lower case where it has an upper-case letter, else upper case.
QString OtherCase(const QString& name)
{
    const QString lower = name.toLower();
    return lower != name ? lower : name.toUpper();
}

class DocNamesTest : public docslips::DocSweepBase
{
protected:
    // The edited document saved in place against what it must say and write; empty when they agree.
    // Save writes what it writes of the twin (the sound document without what was added), keeps the
    // file as read, and the document it wrote saves again without a word.
    QString Check(const QString& edited, const QString& twin, const QString& told)
    {
        const InPlace got = SaveInPlace(edited);
        const QString want = told + QStringLiteral("kept \"%1\"\n").arg(QLatin1String(kKept));
        QString what;
        QTextStream why(&what);
        if (got.run.out != want)
            why << "told \"" << got.run.out << "\", expected \"" << want << '"';
        else if (got.kept != Utf16Doc(edited))
            why << "the kept copy is not the file as read";
        else if (got.run.written != Twin(twin).written)
            why << "written differs from the twin's";
        else if (const InPlace again = SaveAgain(got); !again.run.out.isEmpty())
            why << "saved again, told \"" << again.run.out << '"';
        return what;
    }
};

// Every kind of element the family's document holds, its first of each name: a name added to its start
// tag that no reader knows, a known one's in another case beside it, an element in its start tag none
// knows, and (an element without children) its own name in another case. Each kind of edit at all of
// them at once: the message lists every one.
TEST_P(DocNamesTest, WhatNoReaderTakesIsToldAtItsLineAndTheFileKept)
{
    QElapsedTimer timer;
    timer.start();
    const QString sound = Sound();
    const Saved& soundSaved = Twin(sound);
    ASSERT_EQ(soundSaved.rc, 0) << soundSaved.err.toStdString();
    ASSERT_EQ(soundSaved.out.toStdString(), "") << "the sound document itself is told";
    const DocModel model(sound, ConfigDocStructure(m_netType));
    // Per kind: the edits, what they cost (the twin's edits) and the lines told, in file order.
    struct Kind {
        std::vector<docslips::Edit> edits, twin;
        QString told;
        int first = 0;
        void Add(docslips::Edit edit, int line, const QString& what)
        {
            edits.push_back(std::move(edit));
            told += QStringLiteral("  line %1: %2\n").arg(line).arg(what);
            first = first ? first : line;
        }
    };
    std::map<QString, Kind> kinds;
    std::set<QString> seen;
    for (int i = 0; i < int(model.Elements().size()); ++i) {
        const DocModel::Elem& e = model.Elements()[size_t(i)];
        if (e.type < 0 || !seen.insert(e.name).second)
            continue;
        const int line = model.Line(e.s0);
        // The start tag's end, where an attribute goes.
        const qsizetype tagEnd = e.s1 - (e.selfClosed ? 2 : 1);
        kinds[u"an attribute no reader knows"_qs].Add({tagEnd, 0, u" extra=\"1\""_qs}, line,
                                                    QStringLiteral("extra=\"1\" on <%1> is not read; Save leaves it out").arg(e.name));
        const std::vector<DocModel::Attr> attrs = model.Attributes(i);
        // The root reads its own in any case (the family from its type).
        if (!attrs.empty() && e.parent >= 0) {
            const DocModel::Attr& a = attrs.front();
            const QString name = sound.mid(a.n0, a.n1 - a.n0), value = sound.mid(a.v0, a.v1 - a.v0);
            kinds[u"a known attribute's name in another case beside it"_qs].Add(
                {tagEnd, 0, u' ' + OtherCase(name) + u'=' + value}, line,
                QStringLiteral("%1=%2 on <%3> is not read, as the name is %4; Save leaves it out").arg(OtherCase(name), value, e.name, name));
        }
        // (A text ends at the next tag, whatever it is.)
        if (!e.selfClosed && !e.text)
            kinds[u"an element no reader knows"_qs].Add({e.s1, 0, u"<NOTE>by the gate</NOTE>"_qs}, line,
                                                       u"<NOTE> is not read; Save leaves it out"_qs);
        // One with children is told as known elements inside one that is not, elsewhere.
        if (e.parent >= 0 && e.kids.empty()) {
            const QString other = OtherCase(e.name);
            Kind& k = kinds[u"an element's name in another case"_qs];
            if (!e.selfClosed)
                k.edits.push_back({e.e0 + 2, e.name.size(), other});
            k.Add({e.s0 + 1, e.name.size(), other}, line,
                  QStringLiteral("<%1> is not read, as the name is <%2>; Save leaves it out").arg(other, e.name));
            k.twin.push_back({e.s0, e.e1 - e.s0, {}});
        }
    }
    ASSERT_EQ(kinds.size(), 4u);
    for (const auto& [kind, k] : kinds) {
        SCOPED_TRACE(kind.toStdString());
        const QString twin = docslips::Applied(sound, k.twin);
        ASSERT_EQ(Twin(twin).out.toStdString(), "") << "what the edits cost is told itself";
        EXPECT_EQ(Check(docslips::Applied(sound, k.edits), twin, toldlines::Damage(k.first, k.told)).toStdString(), "");
    }
    std::cout << GetParam() << ": " << m_runs << " tool runs in " << timer.elapsed() << " ms\n";
}

// The names a hand edit gives in another case, each told naming the known one.
struct CaseRow {
    const char* file;
    const char* find;     // in the family's document
    const char* replace;  // beside or for it
    int line;
    const char* told;     // what its message lists
    const char* written;  // what Save writes for it, where it does not leave it out
};

const CaseRow kCases[] = {
    {"full_vm.xml", R"( mate_time="30">)", R"( mate_time="30" Mate_Time="30">)", 34,
     R"(Mate_Time="30" on <REDUN> is not read, as the name is mate_time; Save leaves it out)", nullptr},
    {"full_vm.xml", R"(<SMS alarm_hold="7")", R"(<SMS alarm_hold="7" Alarm_hold="10")", 3,
     R"(Alarm_hold="10" on <SMS> is not read, as the name is alarm_hold; Save leaves it out)", nullptr},
    {"full_vm.xml", R"(<GTXT_ON>Open</GTXT_ON>)", R"(<GTXT_ON>Open</GTXT_ON> <gtxt_on>Shut</gtxt_on>)", 55,
     R"(<gtxt_on> is not read, as the name is <GTXT_ON>; Save leaves it out)", R"(<GTXT_ON>Open</GTXT_ON>)"},
    {"full_vm.xml", R"(<GTXT_OFF>Fence 1 normal</GTXT_OFF>)", R"(<Gtxt_Off>Fence 1 normal</Gtxt_Off>)", 53,
     R"(<Gtxt_Off> is not read, as the name is <GTXT_OFF>; Save leaves it out)", ""},
    {"full_vm.xml", R"(<CLIENT id="3" ip="10.0.0.3" TLS="0"> </CLIENT>)",
     R"(<CLIENT id="3" ip="10.0.0.3" TLS="0"> <qv_pnt net="1" node="1" type="515" pnt="3"/> </CLIENT>)", 6,
     R"(<qv_pnt> is not read, as the name is <QV_PNT>; Save leaves it out)", R"(<CLIENT id="3" ip="10.0.0.3" TLS="0"> </CLIENT>)"},
    {"full_vm.xml", R"(<ELOG days="30"/>)", R"(<elog days="30"/>)", 44,
     R"(<elog> is not read, as the name is <ELOG>; Save leaves it out)", ""},
    {"full_vm.xml", R"(<OnG pnl="3" pnt="512"/>)", R"(<ONG pnl="3" pnt="512"/>)", 55,
     R"(<ONG> is not read, as the name is <OnG>; Save leaves it out)", ""},
    {"full_vm.xml", R"(<GENETEC pnt="77"/> </INPT>)", R"(<Genetec pnt="77"/> </INPT>)", 53,
     R"(<Genetec> is not read, as the name is <GENETEC>; Save leaves it out)", "</INPT>"},
    {"full_vm.xml", R"(<AUDIO node="1" type="515" pnt="1">North</AUDIO>)", R"(<Audio node="1" type="515" pnt="1">North</Audio>)",
     59, R"(<Audio> is not read, as the name is <AUDIO>; Save leaves it out)", ""},
    {"full_ld.xml", R"(<TOPOL>linear</TOPOL>)", R"(<topol>linear</topol>)", 50,
     R"(<topol> is not read, as the name is <TOPOL>; Save leaves it out)", ""},
    {"full_vm.xml", R"(<NODE id="4" type="525")", R"(<NODE id="4" note="spare" type="525")", 69,
     R"(note="spare" on <NODE> is not read; Save leaves it out)", nullptr},
    {"full_vm.xml", R"(<INPT id="3" type="3" desc="Zone 1, Pre-Alarm">)",
     R"(<INPT id="3" type="3" desc="Zone 1, Pre-Alarm"><NOTE>by the gate</NOTE>)", 70,
     R"(<NOTE> is not read; Save leaves it out)", nullptr},
};

// The two families' documents the cases are written for.
using DocNameCasesTest = DocNamesTest;

TEST_P(DocNameCasesTest, NamesAHandEditGivesAreToldNamingTheKnownOne)
{
    const QString sound = Sound();
    const int cases = ForEachEditedRow(kCases, sound, [&](const CaseRow& c, const QString& edited) {
        // What Save writes: the sound document where it keeps nothing of the edit, else without what
        // it left out.
        const QString twin = c.written ? QString(sound).replace(QString::fromUtf8(c.find), QString::fromUtf8(c.written)) : sound;
        EXPECT_EQ(Check(edited, twin, toldlines::Damage(c.line, QStringLiteral("  line %1: %2\n").arg(c.line).arg(QString::fromUtf8(c.told))))
                      .toStdString(),
                  "");
    });
    EXPECT_GT(cases, 0);
}

INSTANTIATE_TEST_SUITE_P(Families, DocNamesTest, DOCSWEEP_FAMILIES);
INSTANTIATE_TEST_SUITE_P(Cases, DocNameCasesTest, ::testing::Values("full_vm.xml", "full_ld.xml"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return QString::fromLatin1(info.param).section(u'.', 0, 0).toStdString();
                         });

}  // namespace
