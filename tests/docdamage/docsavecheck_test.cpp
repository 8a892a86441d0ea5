// Save checks its own work: whatever a document holds that Save would not write back, and no reader
// tells, is told in general words at its line, and the file as read is kept; what means the same as
// what Save writes says nothing. Then a generated sweep of random hand edits over every family's full
// document, each saved twice, with the comparison of the file as read and the file written as the
// oracle: nothing lost untold, and every second save silent.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <iostream>
#include <random>
#include <set>

#include "tests/support/DocSlips.h"
#include "vistrel/model/CXmlBuilder.h"
#include "vistrel/model/CXmlLexer.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/ConfigDocStructure.h"
#include "vistrel/model/DocFindings.h"
#include "vistrel/model/SaveCheck.h"

namespace {

using docslips::DocModel;
using docslips::Edit;

class DocSaveCheckTest : public docslips::DocSweepBase
{
protected:
    // What the file written does not give back of the file as read, where no line the tool told
    // names it (nor the start tag of an element around it): lost untold. Empty when nothing is.
    QStringList LostUntold(const QByteArray& asRead, const QByteArray& written, const QString& out) const
    {
        // The file as the readers are given it: its elements where the family's structure places them.
        QByteArray bytes = asRead;
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        CXmlStream xml(&buf, XMLSTREAM_READ, &ConfigDocStructure(m_netType));
        xml.SetNameCheck(false);
        xml.ReadToEnd();
        // Where the tags slipped, or the builder placed one elsewhere, the damage message tells it and
        // the file as read is kept: the comparison is not made.
        if (xml.Builder().DamageAt() >= 0 || !xml.Lexer().Slips().empty())
            return {};
        std::vector<int> told;
        static const QRegularExpression line(QStringLiteral("line ([0-9]+)"));
        for (auto it = line.globalMatch(out); it.hasNext();)
            told.push_back(it.next().captured(1).toInt());
        QStringList lost;
        for (const XmlFinding& f : SaveCheckFindings(xml.Lexer(), &xml.Builder(), written, {}, told))
            lost << DocFindingText(f);
        return lost;
    }
};

// Differences the comparison tells in general words, whether or not a reader tells them too; and forms
// that mean what Save writes, which say nothing.
struct CheckRow {
    const char* file;
    const char* find;
    const char* replace;
    int line;          // 0: nothing is told
    const char* told;  // what the comparison tells of it in its own words where no reader does
};

const CheckRow kChecks[] = {
    // an element that stands once, written twice: the later is read, the earlier lost
    {"full_vm.xml", "<GTXT_ON>Mate &amp; gone</GTXT_ON>", "<GTXT_ON>Mate down</GTXT_ON> <GTXT_ON>Mate &amp; gone</GTXT_ON>", 35,
     "<GTXT_ON>Mate down</GTXT_ON> in <REDUN> is not what Save writes; Save leaves it out"},
    {"full_vm.xml", "<GTXT_ON>On</GTXT_ON></DRIVE>", "<GTXT_ON>Off</GTXT_ON> <GTXT_ON>On</GTXT_ON></DRIVE>", 66,
     "<GTXT_ON>Off</GTXT_ON> in <DRIVE> is not what Save writes; Save leaves it out"},
    {"full_vm.xml", "<ELOG days=\"30\"/>", "<ELOG days=\"10\"/> <ELOG days=\"30\"/>", 44,
     "<ELOG days=\"10\"/> in <LOGGING> is not what Save writes; Save leaves it out"},
    // a known element where its reader takes none
    {"full_vm.xml", "<GTXT_ON>Early</GTXT_ON> </INPT>", "<GTXT_ON>Early</GTXT_ON> <FANOUT desc=\"Horns\"></FANOUT> </INPT>", 70,
     "<FANOUT desc=\"Horns\"></FANOUT> in <INPT> is not what Save writes; Save leaves it out"},
    {"full_vm.xml", "<GTXT_ON>Open</GTXT_ON>",
     "<GTXT_ON>Open</GTXT_ON> <LOGIC oper=\"AND\" hold=\"1\" elog=\"1\" var1=\"0\" var2=\"0\" desc=\"Gate\"></LOGIC>", 55,
     "<LOGIC oper=\"AND\" …></LOGIC> in <OUTPT> is not what Save writes; Save leaves it out"},
    // an attribute its element has, which the reader of that place takes nowhere
    {"full_vm.xml", "<OnG pnl=\"3\" pnt=\"512\"/>", "<OnG pnl=\"3\" pnt=\"512\" type=\"2\"/>", 55,
     "type=\"2\" on <OnG> is not what Save writes; Save leaves it out"},
    // the same meaning in another form: a reference, CDATA, the attributes in another order, a tag
    // over two lines, an empty element written with its end tag
    {"full_vm.xml", "<GTXT_ON>Open</GTXT_ON>", "<GTXT_ON>&#79;p<![CDATA[en]]></GTXT_ON>", 0, nullptr},
    {"full_vm.xml", "<OnG pnl=\"3\" pnt=\"512\"/>", "<OnG pnt=\"512\"\n   pnl='3'></OnG>", 0, nullptr},
    {"full_vm.xml", "<ELOG days=\"30\"/>", "<ELOG days=\"&#51;0\" />", 0, nullptr},
};

class DocSaveCheckCasesTest : public DocSaveCheckTest
{
};

TEST_P(DocSaveCheckCasesTest, WhatNoReaderTellsIsToldInGeneralWords)
{
    const int cases = ForEachEditedRow(kChecks, Sound(), [&](const CheckRow& c, const QString& edited) {
        const InPlace got = SaveInPlace(edited);
        EXPECT_EQ(got.run.rc, 0);
        if (c.line) {
            // The readers now tell each of these in words of their own (a copy, an element or an
            // attribute where none is read): the comparison gives way to them.
            const QString atLine = QStringLiteral("line %1").arg(c.line);
            EXPECT_TRUE(got.run.out.contains(atLine)) << got.run.out.toStdString();
            EXPECT_EQ(got.kept, Utf16Doc(edited)) << "the kept copy is not the file as read";
            EXPECT_EQ(LostUntold(Utf16Doc(edited), got.file, got.run.out), QStringList{})
                << "lost untold beside what the tool told";
        } else {
            EXPECT_EQ(got.run.out.toStdString(), "");
            EXPECT_TRUE(got.kept.isEmpty()) << "a copy kept of a file Save writes back whole";
        }
        const InPlace again = SaveAgain(got);
        EXPECT_EQ(again.run.out.toStdString(), "") << "saved again";
        EXPECT_EQ(again.run.written, got.run.written) << "the second save writes another document";
    });
    EXPECT_GT(cases, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DocSaveCheckCasesTest, ::testing::Values("full_vm.xml"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return QString::fromLatin1(info.param).section(u'.', 0, 0).toStdString();
                         });

// The sweep: random edits of the family's full document, each saved in place and then again. The
// edits per family and the seed come from DOCSAVECHECK_EDITS and DOCSAVECHECK_SEED for a longer run by
// hand; CI runs a few with a fixed seed.
class DocSaveCheckSweepTest : public DocSaveCheckTest
{
protected:
    static int EnvInt(const char* name, int fallback)
    {
        bool ok = false;
        const int v = qEnvironmentVariableIntValue(name, &ok);
        return ok ? v : fallback;
    }

    // One random hand edit of the document, and what it is.
    std::pair<std::vector<Edit>, QString> RandomEdit(const DocModel& model, std::mt19937& rng)
    {
        const QString& text = model.Text();
        const auto& els = model.Elements();
        auto pick = [&](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
        for (;;) {
            const int i = int(pick(els.size()));
            const DocModel::Elem& e = els[size_t(i)];
            if (e.parent < 0)
                continue;  // the root names the family: its slips are other tests'
            const std::vector<DocModel::Attr> attrs = model.Attributes(i);
            const QString where = QStringLiteral("<%1> at line %2").arg(e.name).arg(model.Line(e.s0));
            switch (pick(6)) {
            case 0: {  // a value changed
                if (attrs.empty())
                    break;
                const DocModel::Attr& a = attrs[pick(attrs.size())];
                static const char* const kValues[] = {"0", "1", "-1", "7", "65536", "yes", "x", "", "10.0.0.9", "4000000000"};
                const QString v = QString::fromLatin1(kValues[pick(std::size(kValues))]);
                return {{{a.v0, a.v1 - a.v0, u'"' + v + u'"'}},
                        QStringLiteral("%1: %2 set to \"%3\"").arg(where, text.mid(a.n0, a.n1 - a.n0), v)};
            }
            case 1:  // an element repeated, the copy first
                return {{{e.s0, 0, e.Text(text) + u' '}}, QStringLiteral("%1 repeated").arg(where)};
            case 2: {  // moved under another element, after that one's start tag
                const int to = int(pick(els.size()));
                const DocModel::Elem& t = els[size_t(to)];
                if (t.selfClosed || t.text || (t.s0 >= e.s0 && t.s0 < e.e1) || to == e.parent)
                    break;
                return {{{e.s0, e.e1 - e.s0, {}}, {t.s1, 0, u' ' + e.Text(text)}},
                        QStringLiteral("%1 moved into <%2> at line %3").arg(where, t.name).arg(model.Line(t.s0))};
            }
            case 3: {  // a name in another case
                if (e.name.toLower() == e.name)
                    break;
                std::vector<Edit> edits{{e.s0 + 1, e.name.size(), e.name.toLower()}};
                if (!e.selfClosed)
                    edits.push_back({e.e0 + 2, e.name.size(), e.name.toLower()});
                return {edits, QStringLiteral("%1 named in lower case").arg(where)};
            }
            case 4: {  // an attribute removed
                if (attrs.empty())
                    break;
                const DocModel::Attr& a = attrs[pick(attrs.size())];
                return {{{a.n0 - 1, a.v1 - a.n0 + 1, {}}},
                        QStringLiteral("%1: %2 removed").arg(where, text.mid(a.n0, a.n1 - a.n0))};
            }
            default: {  // an attribute of another element's name added
                const DocModel::Elem& o = els[pick(els.size())];
                const std::vector<DocModel::Attr> other = model.Attributes(int(&o - els.data()));
                if (other.empty())
                    break;
                const DocModel::Attr& a = other[pick(other.size())];
                const qsizetype tagEnd = e.s1 - (e.selfClosed ? 2 : 1);
                const QString added = text.mid(a.n0, a.v1 - a.n0);
                return {{{tagEnd, 0, u' ' + added}}, QStringLiteral("%1: %2 added").arg(where, added)};
            }
            }
        }
    }
};

TEST_P(DocSaveCheckSweepTest, RandomEditsAreWrittenBackOrToldAndTheSecondSaveIsSilent)
{
    QElapsedTimer timer;
    timer.start();
    const QString sound = Sound();
    const DocModel model(sound, ConfigDocStructure(m_netType));
    const int edits = EnvInt("DOCSAVECHECK_EDITS", 6);
    const unsigned seed = unsigned(EnvInt("DOCSAVECHECK_SEED", 67)) + unsigned(qHash(QLatin1String(GetParam())));
    std::mt19937 rng(seed);
    for (int n = 0; n < edits; ++n) {
        // One edit, or two far apart.
        auto [change, what] = RandomEdit(model, rng);
        if (rng() % 3 == 0) {
            auto [more, whatMore] = RandomEdit(model, rng);
            bool apart = true;
            for (const Edit& a : change)
                for (const Edit& b : more)
                    apart = apart && (a.at + a.len + 1 < b.at || b.at + b.len + 1 < a.at);
            if (apart) {
                change.insert(change.end(), more.begin(), more.end());
                what += u"; "_qs + whatMore;
            }
        }
        const QString edited = docslips::Applied(sound, change);
        SCOPED_TRACE(QStringLiteral("seed %1 (DOCSAVECHECK_SEED=%2), edit %3: %4")
                         .arg(seed)
                         .arg(EnvInt("DOCSAVECHECK_SEED", 67))
                         .arg(n)
                         .arg(what)
                         .toStdString());
        const InPlace got = SaveInPlace(edited);
        if (got.run.rc != 0)
            continue;  // refused: the file is left as it is
        const QStringList lost = LostUntold(Utf16Doc(edited), got.file, got.run.out);
        EXPECT_TRUE(lost.isEmpty()) << "lost untold:\n  " << lost.join(u"\n  "_qs).toStdString() << "\ntold:\n"
                                    << got.run.out.toStdString();
        if (!got.run.out.isEmpty()) {
            EXPECT_EQ(got.kept, Utf16Doc(edited)) << "told, but the file as read is not kept";
        }
        const InPlace again = SaveAgain(got);
        EXPECT_EQ(again.run.out.toStdString(), "") << "the second save is told";
        EXPECT_EQ(again.run.written, got.run.written) << "the second save writes another document";
    }
    std::cout << GetParam() << ": " << edits << " edits, seed " << seed << ", " << m_runs << " tool runs in "
              << timer.elapsed() << " ms\n";
}

INSTANTIATE_TEST_SUITE_P(Families, DocSaveCheckSweepTest, DOCSWEEP_FAMILIES);

}  // namespace
