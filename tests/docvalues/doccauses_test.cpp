// What a hand-edited document held that Save did not write back, each cause once, in a family's full
// document saved in place by the document tool: an element that stands once written twice (the later
// is read, alone), an entry written twice under one id (the later alone, not mixed with the earlier), a
// value under two names, an element where its reader takes none, a word Save does not write. Each is
// told at its line with what Save writes, the file as read is kept, and the file as saved says nothing.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/DocSlips.h"
#include "vistrel/common/core/VersionInfo.h"

namespace doccauses {

using docshortcuts::Edit;
using docshortcuts::EditedAll;

struct Cause {
    const char* doc;
    const char* what;
    std::vector<Edit> edits;
    // Where it is told: the line of `at` (after `first`, when given); a copy names the line of `first`
    // too. The finding lines listed at that line (none for a copy). Nothing is told without `at`.
    const char* at;
    const char* first;
    QStringList found;
    std::vector<Edit> twin;  // what Save writes: the sound document with these edits
    // Kept as read where the page refuses it: written back as it stands, so told again at every save
    // until it is mended (the twin is the document itself).
    bool asRead = false;
    const char* whole = nullptr;  // what is told, whole, where it is not a finding's lines
};

const Cause kCauses[] = {
    // An element that stands once, written twice: the later is read, and only what it holds.
    {"full_vm.xml", "a point's on-text twice",
     {{"<GTXT_ON>Fence 1 alarm</GTXT_ON>", "<GTXT_ON>Fence 1 alarm</GTXT_ON> <GTXT_ON>Fence one</GTXT_ON>"}},
     "<GTXT_ON>Fence one", "<GTXT_ON>Fence 1 alarm", {}, {{"<GTXT_ON>Fence 1 alarm</GTXT_ON>", "<GTXT_ON>Fence one</GTXT_ON>"}}},
    {"full_vm.xml", "the text's serial port twice, the later with its rate alone",
     {{"flow=\"3\"/>\n", "flow=\"3\"/>\n   <SERIAL com=\"4\" baud=\"19200\"/>\n"}}, "<SERIAL com=\"4\"", "<SERIAL com=\"3\"", {},
     {{"<SERIAL com=\"3\" baud=\"9600\" bits=\"0\" stop=\"1\" parity=\"2\" flow=\"3\"/>", "<SERIAL com=\"4\" baud=\"19200\"/>"}}},
    {"full_vm.xml", "the redundancy's Brannic point twice",
     {{"<BRANNIC pnt=\"4\" type=\"1\"/>", "<BRANNIC pnt=\"4\" type=\"1\"/> <BRANNIC pnt=\"5\" type=\"2\"/>", "<REDUN"}},
     "<BRANNIC pnt=\"5\"", "<BRANNIC pnt=\"4\" type=\"1\"/> <BRANNIC", {}, {{"<BRANNIC pnt=\"4\" type=\"1\"/>", "<BRANNIC pnt=\"5\" type=\"2\"/>", "<REDUN"}}},
    {"full_vm.xml", "an output's audio channel twice",
     {{"<AUDIO node=\"1\" type=\"515\" pnt=\"1\">North</AUDIO>",
       "<AUDIO node=\"1\" type=\"515\" pnt=\"1\">North</AUDIO> <AUDIO node=\"1\" type=\"515\" pnt=\"2\">South</AUDIO>"}},
     ">South", ">North", {}, {{"<AUDIO node=\"1\" type=\"515\" pnt=\"1\">North</AUDIO>", "<AUDIO node=\"1\" type=\"515\" pnt=\"2\">South</AUDIO>"}}},
    {"full_vm.xml", "the event log's days twice", {{"<ELOG days=\"30\"/>", "<ELOG days=\"30\"/>\n  <ELOG days=\"40\"/>"}},
     "<ELOG days=\"40\"", "<ELOG days=\"30\"", {}, {{"<ELOG days=\"30\"/>", "<ELOG days=\"40\"/>"}}},
    {"full_vm.xml", "the HTTP base address twice", {{"</URI>\n", "</URI>\n    <URI>/v2</URI>\n"}}, "<URI>/v2", "<URI>/api", {},
     {{"<URI>/api?a=1&amp;b=2</URI>", "<URI>/v2</URI>"}}},
    {"full_vm.xml", "the Brannic link's serial server twice, the later without its port",
     {{"<TCP ip=\"10.1.1.1\" tcp=\"4660\"/>", "<TCP ip=\"10.1.1.1\" tcp=\"4660\"/>\n   <TCP ip=\"10.1.1.2\"/>"}}, "<TCP ip=\"10.1.1.2\"",
     "<TCP ip=\"10.1.1.1\"", {}, {{"<TCP ip=\"10.1.1.1\" tcp=\"4660\"/>", "<TCP ip=\"10.1.1.2\"/>"}}},
    {"full_ld.xml", "a Lumeda unit's topology twice", {{"<TOPOL>linear</TOPOL>", "<TOPOL>linear</TOPOL>\n   <TOPOL>linear</TOPOL>"}},
     "<TOPOL>linear</TOPOL>", "<TOPOL>", {}, {}},
    // An entry written twice under one id: the later alone, what it does not give as a new entry has it.
    {"full_vm.xml", "an SMS client twice, the later without TLS",
     {{"<CLIENT id=\"2\" ip=\"10.0.0.2\" TLS=\"1\"> </CLIENT>\n",
       "<CLIENT id=\"2\" ip=\"10.0.0.2\" TLS=\"1\"> </CLIENT>\n  <CLIENT id=\"02\" ip=\"10.0.0.9\"> </CLIENT>\n"}},
     "<CLIENT id=\"02\"", "<CLIENT id=\"2\"", {}, {{"<CLIENT id=\"2\" ip=\"10.0.0.2\" TLS=\"1\">", "<CLIENT id=\"2\" ip=\"10.0.0.9\" TLS=\"0\">"}}},
    {"full_vm.xml", "a text client twice, the later without its port",
     {{"<CLIENT id=\"2\" ip=\"192.168.1.11\" tcp=\"4002\"/>", "<CLIENT id=\"2\" ip=\"192.168.1.11\" tcp=\"4002\"/>\n   <CLIENT id=\"02\" ip=\"192.168.1.12\"/>"}},
     "<CLIENT id=\"02\"", "<CLIENT id=\"2\" ip=\"192.168.1.11\"", {},
     {{"<CLIENT id=\"2\" ip=\"192.168.1.11\" tcp=\"4002\"/>", "<CLIENT id=\"2\" ip=\"192.168.1.12\"/>"}}},
    {"full_vm.xml", "a UDP line twice, the later without its port",
     {{"<UDP id=\"2\" ip=\"192.168.1.31\" udp=\"6002\"/>", "<UDP id=\"2\" ip=\"192.168.1.31\" udp=\"6002\"/>\n   <UDP id=\"02\" ip=\"192.168.1.32\"/>"}},
     "<UDP id=\"02\"", "<UDP id=\"2\"", {}, {{"<UDP id=\"2\" ip=\"192.168.1.31\" udp=\"6002\"/>", "<UDP id=\"2\" ip=\"192.168.1.32\"/>"}}},
    {"full_vm.xml", "a second listen port on a UDP address line",
     {{"<UDP id=\"1\" ip=\"192.168.1.30\" udp=\"6001\"/>", "<UDP id=\"1\" ip=\"192.168.1.30\" udp=\"6001\" listen=\"900\"/>"}},
     "<UDP id=\"1\"", "<UDP listen", {}, {{"<UDP listen=\"811\"/>", "<UDP listen=\"900\"/>"}}},
    // One value under two names: the second is the value written twice.
    {"full_vm.xml", "hold_time after queue_time", {{"queue_time=\"30\"", "queue_time=\"30\" hold_time=\"7\""}}, "<SMS", nullptr,
     {u"queue_time=\"30\" is given again by hold_time=\"7\"; Save writes 7"_qs}, {{"queue_time=\"30\"", "queue_time=\"7\""}}},
    // A word only one of whose forms means anything.
    {"full_vm.xml", "the root's disable in another case", {{"<QV_Serv type=\"Vm\"", "<QV_Serv type=\"Vm\" disable=\"Yes\""}},
     "<QV_Serv", nullptr, {u"disable=\"Yes\" is none of yes; Save leaves it out"_qs}, {}},
    // An element between the points: read in the point before it, and told where it stands.
    {"full_vm.xml", "a point's on-text after its point's end",
     {{"<OnG pnl=\"2\" pnt=\"2048\" type=\"1\"/> </INPT>\n", "<OnG pnl=\"2\" pnt=\"2048\" type=\"1\"/> </INPT>\n   <GTXT_ON>Stray</GTXT_ON>\n"}},
     "<GTXT_ON>Stray", nullptr, {},
     {{"<OnG pnl=\"2\" pnt=\"2048\" type=\"1\"/> </INPT>", "<GTXT_ON>Stray</GTXT_ON> <OnG pnl=\"2\" pnt=\"2048\" type=\"1\"/> </INPT>"}}},
    // A known element where its reader takes none.
    {"full_vm.xml", "a logic element in an output",
     {{"<FANOUT desc=\"Empty\"></FANOUT>", "<FANOUT desc=\"Empty\"></FANOUT> <LOGIC oper=\"OR\" hold=\"1\" elog=\"1\" var1=\"0\" var2=\"0\" desc=\"x\"></LOGIC>"}},
     "<LOGIC oper=\"OR\"", nullptr, {u"<LOGIC> is not read; Save leaves it out"_qs}, {}},
    {"full_vm.xml", "a fan-out in an input",
     {{"<GTXT_ON>Early</GTXT_ON>", "<GTXT_ON>Early</GTXT_ON> <FANOUT desc=\"F\"></FANOUT>"}}, "<FANOUT desc=\"F\"", nullptr,
     {u"<FANOUT> is not read; Save leaves it out"_qs}, {}},
    {"full_vm.xml", "an audio channel in an input",
     {{"<GTXT_ON>Early</GTXT_ON>", "<GTXT_ON>Early</GTXT_ON> <AUDIO node=\"1\" type=\"515\" pnt=\"3\">West</AUDIO>"}}, ">West",
     nullptr, {u"<AUDIO> is not read; Save leaves it out"_qs}, {}},
    {"full_vm.xml", "a status on an output's OnGuard relay", {{"<OnG pnl=\"3\" pnt=\"512\"/>", "<OnG pnl=\"3\" pnt=\"512\" type=\"2\"/>"}},
     "<OnG pnl=\"3\"", nullptr, {u"type=\"2\" on <OnG> is not read; Save leaves it out"_qs}, {}},
    {"full_vm.xml", "serial settings without their port", {{"<SERIAL com=\"3\" baud=", "<SERIAL baud="}}, "<SERIAL baud=", nullptr,
     {u"<SERIAL> is not read; Save leaves it out"_qs}, {{"   <SERIAL com=\"3\" baud=\"9600\" bits=\"0\" stop=\"1\" parity=\"2\" flow=\"3\"/>\n", ""}}},
    {"full_ld.xml", "a topology on a redundant unit", {{"<SRC prim=\"3\" alt=\"4\"/>", "<SRC prim=\"3\" alt=\"4\"/>\n   <TOPOL>loop</TOPOL>"}},
     "<TOPOL>loop", nullptr, {u"<TOPOL> is not read; Save leaves it out"_qs}, {}},
    {"full_ld.xml", "sources on a sensor unit", {{"<TOPOL>linear</TOPOL>", "<TOPOL>linear</TOPOL> <SRC prim=\"4\" alt=\"0\"/>"}},
     "<SRC prim=\"4\"", nullptr, {u"<SRC> is not read; Save leaves it out"_qs}, {}},
    {"full_vm.xml", "a logic operation without a source or a label",
     {{"   <OUTPT id=\"1\" desc=\"Fanout 1\">",
       "   <INPT id=\"4\" type=\"1\" desc=\"Logic Element 4, Alarm\"> <LOGIC oper=\"OR\" hold=\"0\" elog=\"1\" var1=\"0\" var2=\"0\" "
       "desc=\"\"></LOGIC> </INPT>\n   <OUTPT id=\"1\" desc=\"Fanout 1\">"}},
     "<LOGIC oper=\"OR\"", nullptr, {u"<LOGIC> is not read; Save leaves it out"_qs}, {}},
    // An older form beside the newer: what the newer gives in its place is told.
    {"full_vm.xml", "the Brannic link's flat serial server beside its entry",
     {{"<BRANNIC comm_type=\"3\">", "<BRANNIC comm_type=\"3\" ip=\"10.1.1.9\" tcp=\"4660\">"}}, "<BRANNIC comm_type", nullptr,
     {u"ip=\"10.1.1.9\" is given again by <TCP>; Save writes 10.1.1.1"_qs}, {}},
    // A value one row serves under several names is told by the name it stands under.
    {"full_vm.xml", "an allowed address that is none", {{" ip2=", " ip1=\"192.168.1.300\" ip2=", "<SERVER tcp=\"5000\""}},
     "<SERVER tcp=\"5000\"", nullptr, {u"ip1=\"192.168.1.300\" is not an IPv4 address; Save writes no address"_qs}, {}},
    // Told, and Save writes what it says.
    {"full_vm.xml", "the Brannic link's rate below its row", {{"<TCP ip=\"10.1.1.1\"", "<SERIAL com=\"2\" baud=\"-1\"/> <TCP ip=\"10.1.1.1\""}},
     "<SERIAL com=\"2\"", nullptr, {u"baud=\"-1\" is outside 0 to 2147483647; Save writes 19200"_qs},
     {{"<TCP ip=\"10.1.1.1\"", "<SERIAL com=\"2\" baud=\"19200\"/> <TCP ip=\"10.1.1.1\""}}},
    {"full_ld.xml", "a sensor unit's port beyond 16 bits", {{"tcp=\"4123\"", "tcp=\"70000\""}}, "tcp=\"70000\"", nullptr,
     {u"tcp=\"70000\" is outside 0 to 65535; Save writes 4464"_qs}, {{"tcp=\"4123\"", "tcp=\"4464\""}}},
    {"full_os.xml", "a unit's port one past 16 bits", {{"tcp=\"10001\"", "tcp=\"65536\""}}, "tcp=\"65536\"", nullptr,
     {u"tcp=\"65536\" is outside 0 to 65535; Save writes 0"_qs}, {{"tcp=\"10001\"", "tcp=\"0\""}}},
    // Kept as read where the logic dialog refuses it: the operation, written after them, gives the row.
    {"full_vm.xml", "a pulse's active time below its row",
     {{"<LOGIC oper=\"AND\" hold=\"1\" elog=\"1\" var1=\"0\" var2=\"0\" desc=\"Gate\">",
       "<LOGIC var1=\"0\" var2=\"0\" oper=\"PULSE\" hold=\"1\" elog=\"1\" desc=\"Gate\">"}},
     "var2=\"0\" oper=\"PULSE\"", nullptr,
     {u"var2=\"0\" is outside 1 to 3600; the page shows it as read; Save refuses it while its box is in use"_qs}, {}, true},
    // Kept as read and written so: nothing is lost, nothing told.
    {"full_vm.xml", "a delimiter byte with a blank before it", {{"delim2=\"0A\"", "delim2=\" 0a\""}}, nullptr, nullptr, {},
     {{"delim2=\"0A\"", "delim2=\" 0A\""}}},
    {"full_vm.xml", "HTTP retries beyond the dialog's range", {{"retries=\"3\"", "retries=\"6\""}}, nullptr, nullptr, {},
     {{"retries=\"3\"", "retries=\"6\""}}},
    // A DOCTYPE's default, given where the element lacks it and written by Save: the DOCTYPE alone is told.
    {"full_vm.xml", "a default the DOCTYPE gives the event log's days",
     {{"<QV_Serv type=\"Vm\"", "<!DOCTYPE QV_Serv [<!ATTLIST ELOG days CDATA \"40\">]>\n<QV_Serv type=\"Vm\""},
      {"<ELOG days=\"30\"/>", "<ELOG/>"}},
     "<!DOCTYPE", nullptr, {}, {{"<ELOG days=\"30\"/>", "<ELOG days=\"40\"/>"}}, false,
     "problem 3339 line 2\n  <!DOCTYPE QV_Serv [<!ATTLIST ELOG>]>\nkept \"QV as read 20261216_1433.xml\"\n"},
    // A minus in a point's type: stored, written and read back as it stands.
    {"full_vm.xml", "an OnGuard point's type below zero", {{"<OnG pnl=\"1\" pnt=\"17\" type=\"2\"/>", "<OnG pnl=\"1\" pnt=\"17\" type=\"-1\"/>"}},
     nullptr, nullptr, {}, {{"<OnG pnl=\"1\" pnt=\"17\" type=\"2\"/>", "<OnG pnl=\"1\" pnt=\"17\" type=\"-1\"/>"}}},
    {"full_vm.xml", "a Brannic point's type below zero", {{"<BRANNIC pnt=\"9\" type=\"1\"/>", "<BRANNIC pnt=\"9\" type=\"-1\"/>"}},
     nullptr, nullptr, {}, {{"<BRANNIC pnt=\"9\" type=\"1\"/>", "<BRANNIC pnt=\"9\" type=\"-1\"/>"}}},
};

class DocCausesTest : public docslips::DocSweepBase
{
};

TEST_P(DocCausesTest, EachCauseIsToldAtItsLineAndTheFileAsSavedIsSilent)
{
    for (const Cause& row : kCauses) {
        SCOPED_TRACE(row.what);
        const QString sound = docslips::Fixture(row.doc).remove(u"&#0;"_qs);
        m_netType = docslips::NetTypeOf(sound);
        const QString doc = EditedAll(sound, row.edits);
        const Saved& want = Twin(EditedAll(sound, row.asRead ? row.edits : row.twin));
        if (!row.asRead) {
            EXPECT_EQ(want.out.toStdString(), "") << "the twin itself is told";
        }
        if (!row.at) {
            const InPlace got = SaveInPlace(doc);
            EXPECT_EQ(got.run.out.toStdString(), "");
            EXPECT_TRUE(got.kept.isEmpty());
            EXPECT_TRUE(got.run.written == want.written) << FirstDifference(got.run.written, want.written).toStdString();
            continue;
        }
        const qsizetype first = row.first ? doc.indexOf(QString::fromUtf8(row.first)) : 0;
        const qsizetype at = doc.indexOf(QString::fromUtf8(row.at), first + (row.first ? 1 : 0));
        ASSERT_TRUE(first >= 0 && at >= 0) << row.at;
        const int line = LineAt(doc, at);
        std::string told = row.first ? QStringLiteral("problem 156 line %1 line %2\n").arg(LineAt(doc, first)).arg(line).toStdString()
                                     : QStringLiteral("problem 154 line %1\n").arg(line).toStdString();
        for (const QString& f : row.found)
            told += QStringLiteral("  line %1: %2\n").arg(line).arg(f).toStdString();
        told += QStringLiteral("kept \"%1\"\n").arg(QLatin1String(docslips::kKept)).toStdString();

        if (row.whole)
            told = row.whole;
        const InPlace got = SaveInPlace(doc);
        EXPECT_EQ(got.run.rc, 0) << got.run.err.toStdString();
        EXPECT_EQ(got.run.out.toStdString(), told);
        EXPECT_TRUE(got.kept == Utf16Doc(doc)) << "the kept copy is not the file as read";
        EXPECT_TRUE(got.run.written == want.written) << FirstDifference(got.run.written, want.written).toStdString();
        const InPlace again = SaveAgain(got);
        if (row.asRead) {
            EXPECT_EQ(again.run.out.toStdString(), told) << "what is kept as read is told otherwise";
        } else {
            EXPECT_EQ(again.run.out.toStdString(), "") << "the file as saved is told";
        }
        EXPECT_TRUE(again.file == got.file) << "a second save writes another document";
    }
}

// The reports list what the pages hold: the redundancy's QV output stands in the Output report as its
// other parts stand in theirs, whether or not it has a partner (Save leaves the section out without one).
TEST_P(DocCausesTest, TheReportsListWhatThePagesHold)
{
    const QString sound = docslips::Fixture("full_vm.xml").remove(u"&#0;"_qs);
    m_netType = docslips::NetTypeOf(sound);
    const QString reports = m_dir.filePath(QStringLiteral("reports"));
    const struct {
        const char* what;
        QString doc;
    } rows[] = {
        {"with partners", sound},
        {"without partners", QString(sound).replace(u"ip1=\"192.168.1.5\" ip2=\"192.168.1.20\""_qs, u"ip1=\"0.0.0.0\" ip2=\"0.0.0.0\""_qs)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QDir(reports).removeRecursively();
        const Saved run = RunDocTool(Utf16Doc(row.doc), {QStringLiteral("--out"), m_dir.filePath(QStringLiteral("out.xml")),
                                                         QStringLiteral("--reports"), reports});
        ASSERT_EQ(run.rc, 0) << run.err.toStdString();
        const auto report = [&](const char* name) {
            const QByteArray bytes = ReadFileBytes(QDir(reports).filePath(QLatin1String(name)));
            return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        };
        EXPECT_TRUE(report("Output-QV.csv").contains(u"Net 1,Node 5 : tPOD730,O/P 3,<-,Mate Offline"_qs)) << report("Output-QV.csv").toStdString();
        EXPECT_TRUE(report("Brannic-QV.csv").contains(u"<-,Mate Offline"_qs));
    }
}

INSTANTIATE_TEST_SUITE_P(Families, DocCausesTest, ::testing::Values("full_vm.xml"),
                         [](const ::testing::TestParamInfo<const char*>&) { return std::string("all"); });

// The program itself names its own version in the root, as the window does.
TEST(DocCausesProgram, TheToolWritesItsOwnVersion)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Network 1")));
    const QString path = root.filePath(QStringLiteral("Network 1/QV.xml"));
    ASSERT_TRUE(WriteFileBytes(path, Utf16Doc(docslips::Fixture("full_tl.xml"))));
    QProcess tool;
    tool.start(QStringLiteral(QVCFGDOC_PROGRAM), {QStringLiteral("--root"), root.path(), QStringLiteral("--service"), QStringLiteral("1")});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QByteArray bytes = ReadFileBytes(path);
    const QString written = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    const CVersionBlock block = ProgramVersionBlock();
    EXPECT_TRUE(written.contains(QStringLiteral("ver=\"%1\"").arg(VersionTextsFrom(&block).versionText))) << written.left(120).toStdString();
    EXPECT_FALSE(written.contains(u"ver=\"?.??\""_qs));
}

}  // namespace doccauses
