// Documents that lost one end tag, read and saved by the document tool with every page: the damage is
// reported once with its line, and what the tool writes outside the damaged element is what it writes
// for the sound document.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <map>

#include "tests/support/RecordingUi.h"
#include "QvCfgDoc.h"
#include "tests/support/DocToolTest.h"
#include "tests/support/TestDocs.h"
#include "tests/support/ToldLines.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/ConfigDocStructure.h"
#include "vistrel/model/CXmlStream.h"

namespace {

QString Text(const QByteArray& bytes)
{
    // Without the byte-order mark (which fromUtf16 may already have taken).
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString Fixture(const char* name)
{
    return Text(ReadFileBytes(QStringLiteral(CORPUS_DIR "/") + QLatin1String(name))).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The document without the first end tag `endTag` after `anchor`.
QString WithoutEndTag(QString doc, const QString& anchor, const QString& endTag)
{
    const qsizetype at = doc.indexOf(anchor);
    const qsizetype end = at < 0 ? -1 : doc.indexOf(endTag, at);
    EXPECT_GE(end, 0) << anchor.toStdString() << " " << endTag.toStdString();
    if (end >= 0)
        doc.remove(end, endTag.size());
    return doc;
}

// The written document without the element whose start line begins with `startLine`: its lines up to
// the first that holds its end tag (the writer nests no element in one of its own name).
QString WithoutElement(const QString& written, const QString& startLine)
{
    QStringList lines = written.split(QStringLiteral("\r\n"));
    const QString name = startLine.trimmed().mid(1).section(u' ', 0, 0).remove(u'>');
    const QString endTag = QStringLiteral("</") + name + u'>';
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(startLine))
            continue;
        qsizetype last = i;
        while (last + 1 < lines.size() && !lines[last].contains(endTag))
            ++last;
        EXPECT_TRUE(lines[last].contains(endTag)) << startLine.toStdString();
        lines.remove(i, last - i + 1);
        return lines.join(QStringLiteral("\r\n"));
    }
    ADD_FAILURE() << "no element " << startLine.toStdString();
    return written;
}

struct Saved {
    int rc = -1;
    QString out;      // the problems printed
    QString written;  // the document saved
    QString err;      // messages of the save (a serial port missing on this machine, say)
};

struct Row {
    const char* name;
    QString anchor;     // where the end tag is looked for (in the service's document)
    QString endTag;     // the one removed
    int line;           // the line named by the damage message
    QString element;    // the start of the damaged element's line in the written document
    bool keptWhole;     // the damaged element itself is written as from the sound document
    QString listed = {};  // what the message lists below it
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

// Saves through the document tool, each time from an empty root: no document of an earlier save stays.
template <class P>
class DocSaveTest : public DocToolTest<P>
{
protected:
    Saved Save(const std::map<int, QString>& docs, int service)
    {
        QTemporaryDir& root = this->m_root;
        for (int n = 1; n <= 10; ++n)
            QDir(root.filePath(QStringLiteral("Network %1").arg(n))).removeRecursively();
        for (const auto& [n, doc] : docs)
            EXPECT_TRUE(WriteFileBytes(root.filePath(QStringLiteral("Network %1/QV.xml").arg(n)), Utf16Doc(doc)));
        const QString outPath = root.filePath(QStringLiteral("out.xml"));
        Saved run;
        QTextStream out(&run.out), err(&run.err);
        run.rc = RunQvCfgDoc({QStringLiteral("--root"), root.path(), QStringLiteral("--service"), QString::number(service),
                              QStringLiteral("--out"), outPath},
                             out, err, RegisterVistrelCfigPages);
        run.written = Text(ReadFileBytes(outPath));
        return run;
    }
};

using DocDamageTest = DocSaveTest<Row>;

// The Velmor document with every section; the sound one and each row's are both read and saved.
TEST_P(DocDamageTest, CostsAtMostTheDamagedElementAndIsReported)
{
    const Row& row = GetParam();
    const QString sound = Fixture("full_vm.xml");
    const Saved before = Save({{1, sound}}, 1);
    const Saved after = Save({{1, WithoutEndTag(sound, row.anchor, row.endTag)}}, 1);
    ASSERT_EQ(before.rc, 0);
    ASSERT_EQ(after.rc, 0);
    EXPECT_EQ(after.err, before.err);
    EXPECT_EQ(after.out.toStdString(),
              (before.out + QStringLiteral("problem %1 line %2\n").arg(IDS_DOC_DAMAGED).arg(row.line) + row.listed).toStdString());
    EXPECT_EQ(WithoutElement(after.written, row.element).toStdString(),
              WithoutElement(before.written, row.element).toStdString());
    if (row.keptWhole) {
        EXPECT_EQ(after.written.toStdString(), before.written.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DocDamageTest,
    ::testing::Values(
        Row{"SmsClient", u"<CLIENT id=\"1\""_qs, u"</CLIENT>"_qs, 5, u"  <CLIENT id=\"1\""_qs, true},
        Row{"Http", u"<HTTP"_qs, u"</HTTP>"_qs, 22, u"   <HTTP"_qs, true},
        Row{"GText", u"<GTEXT"_qs, u"</GTEXT>"_qs, 24, u"  <GTEXT"_qs, true},
        Row{"SmsBrannic", u"<BRANNIC comm_type"_qs, u"</BRANNIC>"_qs, 29, u"  <BRANNIC"_qs, true},
        Row{"Sms", u"<SMS"_qs, u"</SMS>"_qs, 34, u" <SMS"_qs, true},
        Row{"Redun", u"<REDUN"_qs, u"</REDUN>"_qs, 36, u" <REDUN"_qs, true},
        Row{"Drk", u"<DRK>"_qs, u"</DRK>"_qs, 40, u" <DRK>"_qs, true},
        Row{"Qvs", u"<QVS"_qs, u"</QVS>"_qs, 42, u"  <QVS"_qs, true},
        Row{"Logging", u"<LOGGING>"_qs, u"</LOGGING>"_qs, 46, u" <LOGGING>"_qs, true},
        Row{"Niu", u"<NIU"_qs, u"</NIU>"_qs, 48, u" <NIU"_qs, true},
        Row{"Node", u"<NODE id=\"1\""_qs, u"</NODE>"_qs, 57, u"  <NODE id=\"1\""_qs, true},
        Row{"Logic", u"<LOGIC oper=\"AND\""_qs, u"</LOGIC>"_qs, 62, u"   <INPT id=\"1\" type=\"1\" desc=\"Logic"_qs, true},
        Row{"Fanout", u"<FANOUT desc=\"Sirens\""_qs, u"</FANOUT>"_qs, 66, u"   <OUTPT id=\"1\" desc=\"Fanout 1\""_qs, true},
        Row{"PointElement", u"<SMRY id=\"1\""_qs, u"</SMRY>"_qs, 51, u"   <SMRY id=\"1\""_qs, true},
        // The text runs to the point element's end tag and takes the blank before it.
        Row{"TextElement", u"<GTXT_ON>Tamper"_qs, u"</GTXT_ON>"_qs, 52, u"   <DIAG id=\"1\""_qs, false,
            toldlines::Element(52, u"GTXT_ON", false)}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// A slip in a hand-edited document: a line added, changed or moved. It costs no more than the slip, the
// message names the line, and a sound document's output is untouched.
struct Slip {
    const char* name;
    const char* file;
    QString baseFind, baseReplace;  // makes the sound document of the row, when given
    QString find, replace;          // the slip
    int line;                       // the line named by the damage message, 0 for none
    QString element;                // the start of the element the slip costs, empty when it costs nothing
    bool lost = false;              // that element is not written at all
    int message = IDS_DOC_DAMAGED;  // what names the line
    QString listed = {};            // what the message lists below it
};

void PrintTo(const Slip& row, std::ostream* os)
{
    *os << row.name;
}

QString Replaced(QString doc, const QString& find, const QString& replace)
{
    const qsizetype at = doc.indexOf(find);
    EXPECT_GE(at, 0) << find.toStdString();
    if (at >= 0)
        doc.replace(at, find.size(), replace);
    return doc;
}

using DocSlipTest = DocSaveTest<Slip>;

TEST_P(DocSlipTest, CostsNoMoreThanTheSlip)
{
    const Slip& row = GetParam();
    QString sound = Fixture(row.file);
    if (!row.baseFind.isEmpty())
        sound = Replaced(sound, row.baseFind, row.baseReplace);
    const Saved before = Save({{1, sound}}, 1);
    const Saved after = Save({{1, Replaced(sound, row.find, row.replace)}}, 1);
    ASSERT_EQ(before.rc, 0);
    ASSERT_EQ(after.rc, 0);
    EXPECT_EQ(after.err, before.err);
    const QString message = row.line ? QStringLiteral("problem %1 line %2\n").arg(row.message).arg(row.line) : QString();
    EXPECT_EQ(after.out.toStdString(), (before.out + message + row.listed).toStdString());
    if (row.element.isEmpty())
        EXPECT_EQ(after.written.toStdString(), before.written.toStdString());
    else if (row.lost)
        EXPECT_EQ(after.written.toStdString(), WithoutElement(before.written, row.element).toStdString());
    else
        EXPECT_EQ(WithoutElement(after.written, row.element).toStdString(),
                  WithoutElement(before.written, row.element).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DocSlipTest,
    ::testing::Values(
        Slip{"CommentBeforeRoot", "full_vm.xml", {}, {}, u"<QV_Serv type=\"Vm\""_qs,
             u"<!-- edited by hand -->\n<QV_Serv type=\"Vm\""_qs, 2, {}, false, IDS_DOC_COMMENTS},
        Slip{"StrayRootEndInDrk", "full_vm.xml", {}, {}, u"  <CLIENT id=\"1\" ip=\"10.0.0.1\"/>\n  <CLIENT id=\"7\""_qs,
             u"  <CLIENT id=\"1\" ip=\"10.0.0.1\"/>\n</QV_Serv>\n  <CLIENT id=\"7\""_qs, 38, {}},
        Slip{"UdpInHttp", "full_vm.xml", {}, {}, u"   <HTTP snd_timeout=\"2000\" rcv_timoeut=\"750\" retries=\"3\">\n"_qs,
             u"   <HTTP snd_timeout=\"2000\" rcv_timoeut=\"750\" retries=\"3\">\n   <UDP id=\"3\" ip=\"192.168.1.32\" udp=\"6003\"/>\n"_qs,
             17, {}, false, IDS_DOC_DAMAGED, u"  line 17: id=\"3\" is outside 1 to 2; Save leaves <UDP> out\n"_qs},
        // A point's element inside its LOGIC is read at the point's level, as where it belongs.
        Slip{"BrannicInLogicIsThePointsOwn", "full_vm.xml", u"</LOGIC> <GTXT_ON>Both"_qs,
             u"</LOGIC> <BRANNIC pnt=\"5\" type=\"1\"/> <GTXT_ON>Both"_qs,
             u"</LOGIC> <BRANNIC pnt=\"5\" type=\"1\"/>"_qs, u"<BRANNIC pnt=\"5\" type=\"1\"/></LOGIC>"_qs, 62, {}},
        Slip{"DrkClientAboveDrk", "full_vm.xml", {}, {}, u" <DRK>\n  <CLIENT id=\"1\" ip=\"10.0.0.1\"/>\n"_qs,
             u"  <CLIENT id=\"1\" ip=\"10.0.0.1\"/>\n <DRK>\n"_qs, 36, u" <DRK>"_qs},
        Slip{"UnknownLeftOpenAtRootLevel", "full_vm.xml", {}, {}, u" <DRK>\n"_qs, u" <EXTRA mode=\"1\">\n <DRK>\n"_qs, 36, {}},
        Slip{"UnknownLeftOpenInNodes", "full_vm.xml", {}, {}, u"  <NODE id=\"2\""_qs,
             u"  <GROUP name=\"north\">\n  <NODE id=\"2\""_qs, 57, {}},
        // A start tag closed by a known element's end tag at its level is that element.
        Slip{"MisspeltNodeStartTag", "full_vm.xml", {}, {}, u"<NODE id=\"4\""_qs, u"<NODEE id=\"4\""_qs, 69, {}},
        Slip{"StrayNodesEnd", "full_vm.xml", {}, {}, u"  <NODE id=\"3\""_qs, u" </NODES>\n  <NODE id=\"3\""_qs, 61, {}},
        Slip{"UnknownLeftOpenInLumedaUnit", "full_ld.xml", {}, {}, u"   <TOPOL>linear</TOPOL>\n"_qs,
             u"   <TOPOL>linear</TOPOL>\n   <ZONES mode=\"x\">\n"_qs, 51, {}},
        // The audio channels after them belong to NODES, not to the point (a Velmor point's child).
        Slip{"SnvPointAndNodeOpenBeforeAudio", "full_snv.xml",
             u"  <NODE id=\"200\" type=\"1024\" desc=\"VXLT\" ip=\"0.0.0.0\">\n  </NODE>\n"_qs,
             u"  <NODE id=\"200\" type=\"1024\" desc=\"VXLT\" ip=\"0.0.0.0\">\n"
             "   <INPT id=\"4\" type=\"2\" desc=\"Input 4, Suprv\"> <GTXT_ON>on2</GTXT_ON> </INPT>\n  </NODE>\n"_qs,
             u" </INPT>\n  </NODE>\n  <AUDIO channel=\"1\""_qs, u"\n  <AUDIO channel=\"1\""_qs, 56, {}}),
    [](const ::testing::TestParamInfo<Slip>& info) { return std::string(info.param.name); });

// A slip on the root's start line or in its type. The family is still found (the type read but for case
// or blanks, else the device types of the nodes when all name one family), told at the root's line, and
// Save writes the sound document's twin after keeping the file as read; where the family cannot be
// found, Save leaves the file as it was. A document of defaults is never written over the sections.
struct RootSlip {
    const char* name;
    std::vector<std::pair<QString, QString>> edits;  // find, replace: in the Velmor document
    enum { kRead, kRefused, kReadOrRefused } outcome;
    int refusal = 0;  // the note of a refused read
    int listed = 2;   // read: the line the message lists the root at (its start tag, or where it is placed),
                      // 0 where the stream's own damage is all there is
};

void PrintTo(const RootSlip& row, std::ostream* os)
{
    *os << row.name;
}

class DocRootSlipTest : public DocToolTest<RootSlip>
{
protected:
    struct InPlace {
        int rc = -1;
        QString out, err;
        QByteArray doc;     // QV.xml after the run
        QStringList files;  // beside it
    };
    // The tool reads Network 1's QV.xml and saves it in place.
    InPlace Run(const QByteArray& bytes)
    {
        const QString folder = m_root.filePath(QStringLiteral("Network 1"));
        QDir(folder).removeRecursively();
        EXPECT_TRUE(WriteFileBytes(QDir(folder).filePath(QStringLiteral("QV.xml")), bytes));
        InPlace run;
        QTextStream out(&run.out), err(&run.err);
        run.rc = RunQvCfgDoc({QStringLiteral("--root"), m_root.path(), QStringLiteral("--service"), QStringLiteral("1")},
                             out, err, RegisterVistrelCfigPages);
        out.flush();
        err.flush();
        run.doc = ReadFileBytes(QDir(folder).filePath(QStringLiteral("QV.xml")));
        run.files = QDir(folder).entryList(QDir::Files, QDir::Name);
        return run;
    }
    CFakeClock m_clock{1000, QDateTime(QDate(2026, 12, 16), QTime(14, 33, 50))};
    CScopedClock m_useClock{m_clock};
};

TEST_P(DocRootSlipTest, FindsTheFamilyOrLeavesTheFile)
{
    const RootSlip& row = GetParam();
    const QString sound = Fixture("full_vm.xml");
    QString slipped = sound;
    for (const auto& [find, replace] : row.edits)
        slipped = Replaced(slipped, find, replace);
    const QByteArray bytes = Utf16Doc(slipped);
    const InPlace before = Run(Utf16Doc(sound));
    ASSERT_EQ(before.rc, 0) << before.err.toStdString();
    ASSERT_EQ(before.out, QString());
    const InPlace after = Run(bytes);

    const bool read = row.outcome == RootSlip::kRead || (row.outcome == RootSlip::kReadOrRefused && after.rc == 0);
    if (read) {
        // The root's line is named, the root listed as read but not as written; the rest is read as from
        // the sound document.
        EXPECT_EQ(after.rc, 0) << after.err.toStdString();
        EXPECT_EQ(after.out.toStdString(),
                  toldlines::Damage(2, row.listed ? toldlines::Element(row.listed, u"QV_Serv", false) : QString(),
                                    "QV damaged 20261216_1433.xml")
                      .toStdString());
        EXPECT_EQ(Text(after.doc).toStdString(), Text(before.doc).toStdString());
        EXPECT_EQ(after.files, (QStringList{u"QV damaged 20261216_1433.xml"_qs, u"QV.xml"_qs}));
        EXPECT_EQ(ReadFileBytes(m_root.filePath(u"Network 1/QV damaged 20261216_1433.xml"_qs)), bytes);
    } else {
        EXPECT_EQ(after.rc, 1);
        if (row.refusal) {
            EXPECT_EQ(after.out, QStringLiteral("problem %1\n").arg(row.refusal));
        }
        EXPECT_TRUE(after.err.contains(m_root.filePath(u"Network 1/QV.xml"_qs))) << after.err.toStdString();
        EXPECT_TRUE(after.err.contains(u"it is left as it is"_qs)) << after.err.toStdString();
        EXPECT_EQ(after.doc, bytes);
        EXPECT_EQ(after.files, QStringList{u"QV.xml"_qs});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DocRootSlipTest,
    ::testing::Values(
        RootSlip{"TypeInAnotherCase", {{u"type=\"Vm\""_qs, u"type=\"vm\""_qs}}, RootSlip::kRead},
        RootSlip{"TypeNameInAnotherCase", {{u"type=\"Vm\""_qs, u"Type=\"Vm\""_qs}}, RootSlip::kRead},
        RootSlip{"TypeWithABlank", {{u"type=\"Vm\""_qs, u"type=\" Vm\""_qs}}, RootSlip::kRead},
        RootSlip{"TypeLostNodesOfOneFamily", {{u" type=\"Vm\""_qs, QString()}}, RootSlip::kRead},
        RootSlip{"TypeUnknownNodesOfOneFamily", {{u"type=\"Vm\""_qs, u"type=\"Velmor\""_qs}}, RootSlip::kRead},
        RootSlip{"TypeLostNodesOfTwoFamilies",
                 {{u" type=\"Vm\""_qs, QString()}, {u"<NODE id=\"2\" type=\"526\""_qs, u"<NODE id=\"2\" type=\"1536\""_qs}},
                 RootSlip::kRefused, IDS_DOC_NO_FAMILY},
        // Where the stream places no root, the file is left; where it reads the damaged start tag as the
        // root, the nodes tell the family.
        RootSlip{"RootLineDeleted", {{u"<QV_Serv type=\"Vm\" ver=\"?.??\">\n"_qs, QString()}}, RootSlip::kReadOrRefused, 0, 75},
        RootSlip{"RootLineMovedBelowSms",
                 {{u"<QV_Serv type=\"Vm\" ver=\"?.??\">\n <SMS alarm_hold=\"7\" queue_time=\"30\" locn_rprt=\"10\" "
                   "alarm_filter=\"1\" pre_alarm=\"0\">\n"_qs,
                   u" <SMS alarm_hold=\"7\" queue_time=\"30\" locn_rprt=\"10\" alarm_filter=\"1\" pre_alarm=\"0\">\n"
                   "<QV_Serv type=\"Vm\" ver=\"?.??\">\n"_qs}},
                 RootSlip::kReadOrRefused, 0, 0},
        RootSlip{"RootLtLost", {{u"<QV_Serv type"_qs, u"QV_Serv type"_qs}}, RootSlip::kReadOrRefused, 0, 76},
        RootSlip{"RootNameInAnotherCase", {{u"<QV_Serv type"_qs, u"<QV_SERV type"_qs}}, RootSlip::kReadOrRefused, 0, 0}),
    [](const ::testing::TestParamInfo<RootSlip>& info) { return std::string(info.param.name); });

using DocDamageOtherServiceTest = DocDamageTest;

// The own document, whose Mate Offline output is point 3 of service 2's node 7.
QString OwnDocReferringToService2Node7()
{
    return QString::fromLatin1(kDecl) +
           u"<QV_Serv type=\"Tl\">\n"
           " <REDUN ip1=\"192.168.1.5\" ip2=\"192.168.1.20\" mate_time=\"30\">\n"
           " <QV_PNT net=\"2\" node=\"7\" type=\"4\" pnt=\"3\"/> </REDUN>\n"
           "</QV_Serv>\n"_qs;
}

// Another service's document with a comment before its root, or an unknown element left open before its
// nodes, still gives its nodes for the references to them; its damage is named with its service and line.
TEST_F(DocDamageOtherServiceTest, SlipsBeforeItsNodesKeepTheReferencesToThem)
{
    const QString own = OwnDocReferringToService2Node7();
    const QString other = QString::fromLatin1(kDecl) +
                          u"<QV_Serv type=\"Os\">\n <NIU comm_type=\"1\">\n </NIU>\n <NODES>\n"
                          "  <NODE id=\"7\" type=\"4\">\n  </NODE>\n </NODES>\n</QV_Serv>\n"_qs;
    const Saved sound = Save({{1, own}, {2, other}}, 1);
    EXPECT_TRUE(sound.written.contains(u"<QV_PNT net=\"2\" node=\"7\" type=\"4\" pnt=\"3\"/>"_qs));
    const struct {
        QString find, replace, out;
    } slips[] = {
        {u"<QV_Serv type=\"Os\">"_qs, u"<!-- edited by hand -->\n<QV_Serv type=\"Os\">"_qs, QString()},
        {u" <NODES>"_qs, u" <EXTRA mode=\"1\">\n <NODES>"_qs, u"problem 188 service 2 line 5\n"_qs},
    };
    for (const auto& [find, replace, out] : slips) {
        const Saved after = Save({{1, own}, {2, Replaced(other, find, replace)}}, 1);
        EXPECT_EQ(after.rc, 0) << replace.toStdString();
        EXPECT_EQ(after.out, out) << replace.toStdString();
        EXPECT_EQ(after.written, sound.written) << replace.toStdString();
    }
}

// Another service's document reads the same way: the node after one that lost its end tag is still
// there for the reference to it, and the slip is named with that service and its line.
TEST_F(DocDamageOtherServiceTest, NodeAfterADamagedNodeKeepsTheReferenceToIt)
{
    const QString own = OwnDocReferringToService2Node7();
    const QString other = QString::fromLatin1(kDecl) +
                          u"<QV_Serv type=\"Os\">\n <NODES>\n  <NODE id=\"3\" type=\"4\">\n"
                          "   <INPT id=\"1\" type=\"1\"> <GTXT_ON>x</GTXT_ON> </INPT>\n  </NODE>\n"
                          "  <NODE id=\"7\" type=\"4\">\n  </NODE>\n </NODES>\n</QV_Serv>\n"_qs;
    const Saved before = Save({{1, own}, {2, other}}, 1);
    const Saved after = Save({{1, own}, {2, WithoutEndTag(other, u"<NODE id=\"3\""_qs, u"</NODE>"_qs)}}, 1);
    EXPECT_EQ(before.rc, 0);
    EXPECT_EQ(after.rc, 0);
    EXPECT_EQ(before.out, QString());
    EXPECT_EQ(after.out, u"problem 188 service 2 line 7\n"_qs);
    EXPECT_TRUE(after.written.contains(u"<QV_PNT net=\"2\" node=\"7\" type=\"4\" pnt=\"3\"/>"_qs));
    EXPECT_EQ(after.written, before.written);
}

// Each family's structure knows every element its writers write: each family's document with all its
// parts reads without damage, and what the tool writes for it holds no element the structure lacks.
TEST_F(DocDamageOtherServiceTest, EveryFamilysFullDocumentIsSound)
{
    for (const char* file : {"full_bn.xml", "full_dn.xml", "full_kv.xml", "full_ld.xml", "full_os.xml", "full_px.xml",
                             "full_snv.xml", "full_tl.xml", "full_vm.xml"}) {
        Saved run = Save({{1, Fixture(file)}}, 1);
        EXPECT_EQ(run.rc, 0) << file;
        EXPECT_FALSE(run.out.contains(QStringLiteral("problem %1").arg(IDS_DOC_DAMAGED))) << file;
        QByteArray bytes = Utf16Doc(run.written.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        CXmlStream xml(&buf, XMLSTREAM_READ, &ConfigDocStructure());
        int elements = 0;
        QString name, attr, value;
        for (int kind; (kind = xml.NextTag(name)) != XMLTAG_EOF;) {
            elements += kind == XMLTAG_START || kind == XMLTAG_EMPTY;
            // Read by the family's own structure, as the dialog reads it.
            while (name == u"QV_Serv" && kind == XMLTAG_START && xml.NextAttribute(attr, value))
                if (attr == u"type" && FamilyByDocText(value))
                    xml.SetStructure(&ConfigDocStructure(FamilyByDocText(value)->netType));
        }
        EXPECT_GT(elements, 20) << file;
        EXPECT_EQ(xml.DamageLine(), 0) << file;
        EXPECT_EQ(xml.UnknownElements(), 0) << file;
    }
}

using DocDamageSaveTest = DocDamageTest;


// Save never loses what a damaged read found: the first save over the document keeps it as it was, under
// a free name beside it, and the message names that file; the rewritten document is not kept again, and
// a sound document is never kept.
TEST_F(DocDamageSaveTest, FirstSaveAfterADamagedReadKeepsTheFileAsRead)
{
    const CFakeClock clock(1000, QDateTime(QDate(2026, 12, 16), QTime(14, 33, 50)));
    const CScopedClock useClock(clock);
    const QString folder = m_root.filePath(QStringLiteral("Network 1"));
    const QString doc = QDir(folder).filePath(QStringLiteral("QV.xml"));
    const QByteArray damaged = Utf16Doc(WithoutEndTag(Fixture("full_vm.xml"), u"<DRK>"_qs, u"</DRK>"_qs));
    auto run = [&](const QStringList& extra) {
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        EXPECT_EQ(RunQvCfgDoc(QStringList{u"--root"_qs, m_root.path(), u"--service"_qs, u"1"_qs} + extra, out, err,
                              RegisterVistrelCfigPages),
                  0)
            << errText.toStdString();
        return outText;
    };
    auto files = [&] { return QDir(folder).entryList(QDir::Files, QDir::Name); };

    // Written elsewhere, the document stays as it is: its line alone, and no copy.
    ASSERT_TRUE(WriteFileBytes(doc, damaged));
    const QString damageLine = run({u"--out"_qs, m_root.filePath(u"out.xml"_qs)});
    ASSERT_TRUE(damageLine.startsWith(QStringLiteral("problem %1 line ").arg(IDS_DOC_DAMAGED))) << damageLine.toStdString();
    EXPECT_EQ(files(), QStringList{u"QV.xml"_qs});

    // In place: the name of this minute is taken, so the next free one; the file there is left alone.
    const QString taken = QDir(folder).filePath(u"QV damaged 20261216_1433.xml"_qs);
    ASSERT_TRUE(WriteFileBytes(taken, "an earlier copy"));
    EXPECT_EQ(run({}), damageLine + u"kept \"QV damaged 20261216_1433 (2).xml\"\n"_qs);
    EXPECT_EQ(ReadFileBytes(QDir(folder).filePath(u"QV damaged 20261216_1433 (2).xml"_qs)), damaged);
    EXPECT_EQ(ReadFileBytes(taken), QByteArray("an earlier copy"));
    EXPECT_EQ(ReadFileBytes(doc), ReadFileBytes(m_root.filePath(u"out.xml"_qs))) << "then written as Save writes";

    // The rewritten document reads sound: saved again, it is not kept.
    EXPECT_EQ(run({}), QString());
    EXPECT_EQ(files(), (QStringList{u"QV damaged 20261216_1433 (2).xml"_qs, u"QV damaged 20261216_1433.xml"_qs,
                                    u"QV.xml"_qs}));

    // The dialog names the copy in its message; of two saves only the first keeps the file.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(WriteFileBytes(doc, damaged));
    CRecordingUi ui;
    SetUiService(&ui);
    RegisterVistrelCfigPages();
    {
        CConfigDlg dlg(1);
        ASSERT_TRUE(dlg.BuildAndInit());
        const QString copy = QDir(folder).filePath(u"QV damaged 20261216_1433.xml"_qs);
        EXPECT_TRUE(dlg.DamagedCopyPending());
        // (The machine's missing serial ports have their messages too.)
        const QStringList damage = ui.texts.filter(u"damaged"_qs);
        ASSERT_EQ(damage.size(), 1) << ui.texts.join(u'\n').toStdString();
        EXPECT_EQ(damage.first().toStdString(),
                  QStringLiteral("The configuration document is damaged at line %1. Save writes only what could be "
                                 "read, and first keeps the damaged document as read in a copy beside it.")
                      .arg(damageLine.section(u' ', 3, 3).trimmed())
                      .toStdString());
        QString error;
        EXPECT_TRUE(dlg.SaveTo(doc, &error)) << error.toStdString();
        EXPECT_EQ(ReadFileBytes(copy), damaged);
        EXPECT_EQ(dlg.KeptCopy(), copy);
        EXPECT_FALSE(dlg.DamagedCopyPending());
        EXPECT_TRUE(dlg.SaveTo(doc, &error)) << error.toStdString();
        EXPECT_EQ(files(), (QStringList{u"QV damaged 20261216_1433.xml"_qs, u"QV.xml"_qs}));
        EXPECT_EQ(ReadFileBytes(copy), damaged);
    }
    SetUiService(nullptr);

    // A sound document is saved as before: nothing printed, nothing kept.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(WriteFileBytes(doc, Utf16Doc(Fixture("full_vm.xml"))));
    EXPECT_EQ(run({}), QString());
    EXPECT_EQ(files(), QStringList{u"QV.xml"_qs});
}

// The window's box says what the tool prints: the message, then what it found a line each, the first ten
// of them and how many more.
TEST_F(DocDamageSaveTest, TheBoxListsTheFirstTenFindingsAndCountsTheRest)
{
    QString attrs, listed;
    const QString sound = Fixture("full_vm.xml");
    const int line = int(QStringView(sound).left(sound.indexOf(u"<DRK>"_qs)).count(u'\n')) + 1;
    for (int i = 1; i <= 12; ++i) {
        attrs += QStringLiteral(" a%1=\"%1\"").arg(i);
        listed += QStringLiteral("line %1: a%2=\"%2\" on <DRK> is not read; Save leaves it out\n").arg(line).arg(i);
    }
    const QString doc = m_root.filePath(u"Network 1/QV.xml"_qs);
    ASSERT_TRUE(WriteFileBytes(doc, Utf16Doc(QString(sound).replace(u"<DRK>"_qs, u"<DRK"_qs + attrs + u'>'))));
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    ASSERT_EQ(RunQvCfgDoc({u"--root"_qs, m_root.path(), u"--service"_qs, u"1"_qs, u"--out"_qs, m_root.filePath(u"out.xml"_qs)},
                          out, err, RegisterVistrelCfigPages),
              0)
        << errText.toStdString();
    out.flush();
    QString printed = listed;
    printed.replace(QRegularExpression(QStringLiteral("^line"), QRegularExpression::MultilineOption), u"  line"_qs);
    EXPECT_EQ(outText.toStdString(), QStringLiteral("problem %1 line %2\n%3").arg(IDS_DOC_DAMAGED).arg(line).arg(printed).toStdString());

    CRecordingUi ui;
    SetUiService(&ui);
    RegisterVistrelCfigPages();
    {
        CConfigDlg dlg(1);
        ASSERT_TRUE(dlg.BuildAndInit());
        const QStringList damage = ui.texts.filter(u"damaged"_qs);
        ASSERT_EQ(damage.size(), 1) << ui.texts.join(u'\n').toStdString();
        const QStringList lines = listed.split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(damage.first().toStdString(),
                  (LoadFormatMessage(IDS_DOC_DAMAGED, line) + u"\n\n"_qs + lines.mid(0, 10).join(u'\n') + u"\nand 2 more"_qs)
                      .toStdString());
    }
    SetUiService(nullptr);
}

using DocReloadTest = DocDamageTest;

// The document with its nodes alone (they keep the document's db_ver), or with no section at all.
QString NodesOnly(const QString& doc, bool nodes = true)
{
    const qsizetype rootEnd = doc.indexOf(u'\n', doc.indexOf(u"<QV_Serv"_qs)) + 1;
    const qsizetype at = doc.indexOf(u" <NODES"_qs);
    EXPECT_GT(at, rootEnd);
    return doc.left(rootEnd) + (nodes ? doc.mid(at) : u"</QV_Serv>\n"_qs);
}

// A Load into the open dialog reads as a fresh dialog reads, whatever the dialog held: each family's full
// document, the next family's, then the first one's with its nodes alone, its root alone without its
// type, the full one again and a file that is no document are loaded one after another into one
// dialog. Each save is that document's save in a fresh dialog, and the save of that save, a minute
// later, gives it back (nothing edited since the load stamps the time; Kavra's node page stamps it at
// every save).
TEST_F(DocReloadTest, LoadIntoAnOpenDialogSavesAsAFreshDialogDoes)
{
    CFakeClock clock(1000, QDateTime(QDate(2026, 12, 17), QTime(9, 0, 0)));
    const CScopedClock useClock(clock);
    CRecordingUi ui;
    SetUiService(&ui);
    g_RootDir = m_root.path();
    RegisterVistrelCfigPages();
    const char* families[] = {"full_bn.xml", "full_dn.xml", "full_kv.xml",  "full_ld.xml", "full_os.xml",
                              "full_px.xml", "full_snv.xml", "full_tl.xml", "full_vm.xml"};
    std::vector<std::pair<QString, QString>> docs;  // loaded, and the document a fresh dialog saves alike
    for (size_t f = 0; f < std::size(families); ++f) {
        const QString full = Fixture(families[f]), next = Fixture(families[(f + 1) % std::size(families)]);
        // A document without a type, and a file that is no document, are read into no family's pages,
        // as in a fresh dialog, whatever family the document before them left shown.
        const QString nodes = NodesOnly(full);
        QString typeless = NodesOnly(full, false);
        typeless.replace(QRegularExpression(QStringLiteral("(<QV_Serv[^>]*) type=\"[^\"]*\"")), QStringLiteral("\\1"));
        docs.insert(docs.end(), {{full, full}, {next, next}, {nodes, nodes}, {typeless, typeless}, {full, full},
                                 {u"not a document\n"_qs, u"not a document\n"_qs}});
    }
    const QString in = m_root.filePath(u"in.xml"_qs), out = m_root.filePath(u"out.xml"_qs);
    auto save = [&](CConfigDlg& dlg, const QByteArray& doc, int minute) {
        clock.SetLocalTime(QDateTime(QDate(2026, 12, 17), QTime(9, minute, 0)));
        EXPECT_TRUE(WriteFileBytes(in, doc));
        dlg.LoadDocument(in);
        QString error;
        EXPECT_TRUE(dlg.SaveTo(out, &error)) << error.toStdString();
        return ReadFileBytes(out);
    };
    auto masked = [](const QByteArray& bytes) {
        QString text = Text(bytes);
        static const QRegularExpression dbVer(QStringLiteral(" db_ver=\"[^\"]*\""));
        if (text.contains(u"<QV_Serv type=\"Kv\""_qs))
            text.replace(dbVer, QStringLiteral(" db_ver=\"\""));
        return text;
    };
    std::map<QString, QString> fresh;
    for (const auto& [doc, alike] : docs)
        if (!fresh.count(alike)) {
            CConfigDlg dlg(1);
            ASSERT_TRUE(dlg.BuildAndInit());
            fresh[alike] = masked(save(dlg, Utf16Doc(alike), 0));
        }
    CConfigDlg dlg(1);
    ASSERT_TRUE(dlg.BuildAndInit());
    for (size_t k = 0; k < docs.size(); ++k) {
        const QByteArray first = save(dlg, Utf16Doc(docs[k].first), 0);
        EXPECT_TRUE(masked(first) == fresh[docs[k].second])
            << "document " << k << " of the sequence (the round of " << families[k / 6] << "): "
            << FirstDifference(masked(first), fresh[docs[k].second]).toStdString();
        const QString second = masked(save(dlg, first, 1));
        EXPECT_TRUE(second == masked(first))
            << "document " << k << ", saved again: " << FirstDifference(second, masked(first)).toStdString();
    }
    SetUiService(nullptr);
}

}  // namespace
