// Numbers edited by hand in every family's full document, and nodes deleted by hand, read and saved in
// place by the document tool. A number that is not plainly a number keeps the value it always read as,
// and is told at its line with the file kept as read; the forms of the same number say nothing. A
// reference that Save leaves out for want of its node is told, and every other line is written as the
// sound document's.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <climits>

#include "tests/support/DocSlips.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/NodeFactory.h"
#include "vistrel/model/NodeRecords.h"

namespace {

using docslips::kKept;
using docslips::Saved;

// An attribute's value in the sound document: the first match of the pattern after the anchor (its
// one group is the value).
struct Site {
    const char* name;
    const char* attr;  // the attribute, as the message names it
    const char* anchor;
    const char* pattern;
    bool point;        // a point number: no minus sign belongs in it
    bool asRead;       // the value is stored as read and written back (else its page must hold it)
    int max;           // the most its page holds (Save is refused beyond it)
    const char* notIn; // the family that does not read it
};

const Site kPointSites[] = {
    {"a node's first point number", "pnt", "<NODES", R"re(<(?:QV_PNT|BRANNIC|OnG|GENETEC) [^>]*pnt="([^"]*)")re", true, true,
     INT_MAX, ""},
    {"REDUN's Genetec alarm", "pnt", "<REDUN", R"re(<GENETEC pnt="([^"]*)")re", true, false, INT_MAX, ""},
    {"REDUN's OnGuard point", "pnt", "<REDUN", R"re(<OnG pnl="[^"]*" pnt="([^"]*)")re", true, false, INT_MAX, ""},
    {"REDUN's Brannic point", "pnt", "<REDUN", R"re(<BRANNIC pnt="([^"]*)")re", true, false, INT_MAX, ""},
};
// Section attributes; a value beyond what the page holds goes to db_ver, which no page bounds (and
// which Kavra stamps on every save instead of reading it).
const Site kDbVer = {"NODES db_ver", "db_ver", "<NODES", R"re(db_ver="([^"]*)")re", false, true, INT_MAX, "full_kv.xml"};
const Site kSectionSites[] = {
    {"SMS alarm_hold", "alarm_hold", "<SMS", R"re(alarm_hold="([^"]*)")re", false, true, 60, ""},
    kDbVer,
    {"SMS queue_time", "queue_time", "<SMS", R"re(queue_time="([^"]*)")re", false, true, 300, ""},
};

struct Form {
    const char* text;
    int value;     // what it has always read as
    bool told;     // not plainly a number of the field
    bool pointOnly;  // a minus sign is a slip only in a point number
};

const Form kForms[] = {
    {"", 0, true, false},
    {"0x5", 0, true, false},
    {"30.5", 30, true, false},
    {"5abc", 5, true, false},
    {"6029535186", 2147483647, true, false},
    {"4294967351", 2147483647, true, false},
    {"-5", -5, true, true},
    {"+5", 5, false, false},
    {"05", 5, false, false},
    {" 5 ", 5, false, false},
};

class DocNumbersTest : public docslips::DocSweepBase
{
protected:
    // The value's place of a site in the document; -1 when the document has none.
    static QRegularExpressionMatch Find(const QString& doc, const Site& site)
    {
        const qsizetype anchor = doc.indexOf(QLatin1String(site.anchor));
        if (anchor < 0)
            return {};
        return QRegularExpression(QLatin1String(site.pattern)).match(doc, anchor);
    }

    static QString Replaced(const QString& doc, const QRegularExpressionMatch& m, const QString& value)
    {
        return QString(doc).replace(m.capturedStart(1), m.capturedLength(1), value);
    }
};

// Each form at a point number and at a section attribute of the family's document, the sites taken in
// turn so that every family meets every site.
TEST_P(DocNumbersTest, ANumberNotPlainlyANumberKeepsItsValueAndIsToldAtItsLine)
{
    const QString sound = Sound();
    const InPlace soundRun = SaveInPlace(sound);
    ASSERT_EQ(soundRun.run.rc, 0) << soundRun.run.err.toStdString();
    ASSERT_EQ(soundRun.run.out.toStdString(), "") << "the sound document itself is told";
    const int family = int(qHash(QLatin1String(GetParam())) % 4u);
    int rows = 0;
    for (size_t f = 0; f < std::size(kForms); ++f) {
        const Form& form = kForms[f];
        for (bool point : {true, false}) {
            if (form.pointOnly && !point)
                continue;
            const Site* pick = point ? &kPointSites[(f + size_t(family)) % std::size(kPointSites)]
                                     : &kSectionSites[(f + size_t(family)) % std::size(kSectionSites)];
            if (form.value < 0 || form.value > pick->max)
                pick = point ? pick : &kDbVer;
            const Site& site = *pick;
            if (QLatin1String(GetParam()) == QLatin1String(site.notIn))
                continue;
            const QRegularExpressionMatch m = Find(sound, site);
            if (!m.hasMatch())
                continue;
            ++rows;
            SCOPED_TRACE(std::string(site.name) + " = \"" + form.text + "\"");
            const QString slipped = Replaced(sound, m, QLatin1String(form.text));
            const QString twin = Replaced(sound, m, QString::number(form.value));
            const InPlace got = SaveInPlace(slipped);
            ASSERT_EQ(got.run.rc, 0) << got.run.err.toStdString();
            if (form.told) {
                // At its line, with what it is and what Save does: writes its value, or leaves out its
                // element where that value is none (a point 0), as the twin is written.
                const QString tag = QRegularExpression(u"<(\\w+)[^<]*$"_qs).match(sound.left(m.capturedStart(1))).captured(1);
                const auto count = [&](const QString& text) { return text.count(u'<' + tag + u' '); };
                const bool leftOut = count(Twin(twin).written) < count(twin);
                // A point that goes for a number its row does not hold is told by that row.
                const ValueMeaning* row = tag == u"BRANNIC" ? &kBrannicValues[0]
                                          : tag == u"OnG"   ? &kOnGPoint
                                          : tag == u"GENETEC" ? &kGenetecAlarm
                                                              : &kQvPntValues[3];
                // A plain number below the unsigned field is told by the field's range.
                const bool plain = XmlIsNumber(QString::fromLatin1(form.text));
                const QString is = plain && leftOut ? QStringLiteral("outside %1 to %2").arg(row->lo).arg(row->hi)
                                   : plain          ? QStringLiteral("outside 0 to 2147483647")
                                                    : QStringLiteral("not a number");
                EXPECT_EQ(got.run.out.toStdString(),
                          QStringLiteral("problem 154 line %1\n  line %1: %2=\"%3\" is %6; %4\nkept \"%5\"\n")
                              .arg(LineAt(sound, m.capturedStart(1)))
                              .arg(QLatin1String(site.attr), QLatin1String(form.text))
                              .arg(leftOut ? QStringLiteral("Save leaves <%1> out").arg(tag)
                                           : QStringLiteral("Save writes %1").arg(form.value))
                              .arg(QLatin1String(kKept), is)
                              .toStdString());
                EXPECT_TRUE(got.kept == Utf16Doc(slipped)) << "the kept copy is not the file as read";
            } else {
                EXPECT_EQ(got.run.out.toStdString(), "");
                EXPECT_TRUE(got.kept.isEmpty());
            }
            // The value as it always read, written where the writer writes it.
            EXPECT_EQ(got.run.written.toStdString(), Twin(twin).written.toStdString());
            if (form.value > 0 && site.asRead) {
                EXPECT_TRUE(got.raw.contains(QStringLiteral("=\"%1\"").arg(form.value)));
            }
        }
    }
    EXPECT_GE(rows, 15);
}

// The family's first node deleted by hand, or lost to damage, while SMS, the redundancy and the link
// drive an output of it: Save cannot write those references, and says so at the first of them, after
// the damage that cost the node; the node section's own references to it are written back as they
// were read.
TEST_P(DocNumbersTest, ANodeLostIsToldAtTheCauseAndWhereItIsReferred)
{
    const QString sound = Sound();
    static const QRegularExpression firstNode(QStringLiteral("\n  <NODE id=\"([0-9]+)\" type=\"([0-9]+)\"[^\n]*\n(?:   [^\n]*\n)*  </NODE>"));
    const QRegularExpressionMatch node = firstNode.match(sound, sound.indexOf(u"<NODES"_qs));
    ASSERT_TRUE(node.hasMatch());
    // SMS and the redundancy drive only an output the node has (their pages hold no other); the link
    // holds any by its numbers.
    const std::unique_ptr<CNode> target = CreateNode(node.captured(2).toInt(), node.captured(1).toInt());
    const int outputs = target ? target->m_nOutpt : 0;
    const QString ref = QStringLiteral(" <QV_PNT net=\"1\" node=\"%1\" type=\"%2\" pnt=\"%3\"/>")
                            .arg(node.captured(1), node.captured(2))
                            .arg(outputs > 0 ? std::min(3, outputs) : 3);
    QString referred = sound;
    if (outputs > 0) {
        referred.replace(QStringLiteral("<CLIENT id=\"1\" ip=\"10.0.0.1\" TLS=\"1\">"),
                         QStringLiteral("<CLIENT id=\"1\" ip=\"10.0.0.1\" TLS=\"1\">") + ref);
        // The redundancy holds one output: the reference stands for the one it has, if any.
        static const QRegularExpression redunOutput(QStringLiteral("(<REDUN [^\n]*>\n) <QV_PNT [^>]*/>"));
        if (referred.contains(redunOutput))
            referred.replace(redunOutput, u"\\1"_qs + ref);
        else
            referred.replace(QRegularExpression(QStringLiteral("(<REDUN [^\n]*>\n)")), u"\\1"_qs + ref);
    }
    referred.replace(QStringLiteral(" <XBAR>\n"), QStringLiteral(" <XBAR>\n  <QVS id=\"3\">%1 </QVS>\n").arg(ref));
    ASSERT_EQ(referred.count(ref), sound.count(ref) + (outputs > 0 ? 3 : 1));
    // Read whole with its node, the document is sound.
    const InPlace whole = SaveInPlace(referred);
    ASSERT_EQ(whole.run.out.toStdString(), "");

    const qsizetype nodeAt = referred.indexOf(node.captured(0));
    QString deleted = referred;
    deleted.remove(nodeAt, node.capturedLength(0));
    // What Save can still write: the same document without those references.
    const qsizetype sections = deleted.indexOf(u"<NODES"_qs);
    QString twin = deleted.left(sections);
    static const QRegularExpression anyRef(QStringLiteral(" <QV_PNT net=\"1\" node=\"%1\" type=\"[0-9]+\" pnt=\"[0-9]+\"/>"));
    twin.replace(QRegularExpression(QStringLiteral("  <QVS id=\"[0-9]+\">") +
                                    QRegularExpression::escape(QString(ref)) + QStringLiteral(" </QVS>\n")),
                 QString());
    twin.replace(QRegularExpression(anyRef.pattern().arg(node.captured(1))), QString());
    twin += deleted.mid(sections);

    // Told at the first of them, each listed at its line as left out.
    const QRegularExpression refOfNode(anyRef.pattern().arg(node.captured(1)));
    const qsizetype firstRef = deleted.indexOf(refOfNode);
    QString refTold = QStringLiteral("problem 154 line %1\n").arg(LineAt(deleted, firstRef));
    for (auto it = refOfNode.globalMatch(deleted.left(sections)); it.hasNext();)
        refTold += QStringLiteral("  line %1: <QV_PNT> is not read; Save leaves it out\n")
                       .arg(LineAt(deleted, it.next().capturedStart()));
    // The node deleted, or lost to damage in its start tag: that is told first, at its line, and the
    // references after it.
    const QString startTag = node.captured(0).section(u'\n', 1, 1);
    struct Way {
        const char* what;
        QString startTag;  // empty: the node deleted
        QString told;      // what its message lists
    } ways[] = {
        {"deleted", QString(), QString()},
        {"its id unreadable", QString(startTag).replace(u"<NODE id=\""_qs, u"<NODE id=\"x"_qs),
         QStringLiteral("id=\"x%1\" is not a number; Save leaves <NODE> out").arg(node.captured(1))},
        {"its type missing", QString(startTag).remove(QRegularExpression(QStringLiteral(" type=\"[0-9]+\""))),
         QStringLiteral("<NODE> is not read; Save leaves it out")},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        const QString lost = way.startTag.isEmpty()
                                 ? deleted
                                 : QString(referred).replace(nodeAt + 1, startTag.size(), way.startTag);
        const InPlace got = SaveInPlace(lost);
        ASSERT_EQ(got.run.rc, 0) << got.run.err.toStdString();
        const QString damageTold = way.startTag.isEmpty() ? QString()
                                                          : QStringLiteral("problem 154 line %1\n  line %1: %2\n")
                                                                .arg(LineAt(lost, nodeAt + 1))
                                                                .arg(way.told);
        EXPECT_EQ(got.run.out.toStdString(),
                  (damageTold + refTold + QStringLiteral("kept \"%1\"\n").arg(QLatin1String(kKept))).toStdString());
        EXPECT_TRUE(got.kept == Utf16Doc(lost)) << "the kept copy is not the file as read";
        EXPECT_EQ(got.run.written.toStdString(), Twin(twin).written.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Families, DocNumbersTest, DOCSWEEP_FAMILIES);

}  // namespace
