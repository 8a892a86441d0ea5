// Documents edited by hand, read and saved by the document tool with every page: what the tool prints
// and the bytes it writes. A value that a page cannot take fails the save with the standard message and
// nothing is written; everything else comes back as it stood, bar the edits a row names.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <map>
#include <utility>
#include <vector>

#include "QvCfgDoc.h"
#include "tests/smspage/SmsTestDocs.h"
#include "tests/support/DocToolTest.h"
#include "tests/support/TestDocs.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/core/FwTestSupport.h"

namespace {

// The SMS section as the writer gives it for a page at its defaults; rows change lines of it.
QString DefaultSms()
{
    SmsSettings s;
    s.SetDefaults(1);
    return WriteSmsText(s, nullptr);
}
const char* const kFixed = " <DRK>\n </DRK>\n <XBAR>\n </XBAR>\n <LOGGING>\n </LOGGING>\n";
const char* const kVmNiu = " <NIU comm_type=\"1\" timeout=\"15\" startup=\"5\" ack=\"0\">\n </NIU>\n";
const char* const kTlNiu = " <NIU comm_type=\"0\" baud=\"1200\">\n </NIU>\n";
// A Velmor network with a Zendra at address 5.
const char* const kVmNodes =
    " <NODES net_length=\"32\" time_sync=\"1\" db_ver=\"1234\">\n"
    "  <NODE id=\"5\" type=\"515\" desc=\"Zendra\" ip=\"0.0.0.0\">\n"
    "  </NODE>\n"
    " </NODES>\n";

using Edits = std::vector<std::pair<QString, QString>>;

// A whole document: declaration, root, the sections in the writer's order.
QString Doc(const char* type, const QString& sms, const QString& redun, const char* niu, const QString& nodes)
{
    return QString::fromLatin1(kDecl) + QStringLiteral("<QV_Serv type=\"%1\" ver=\"2.4.1\">\n").arg(QLatin1String(type)) +
           sms + redun + QLatin1String(kFixed) + QLatin1String(niu) + nodes + QStringLiteral("</QV_Serv>\n");
}

// A Velmor document whose SMS section has the edits applied.
QString SmsDoc(const Edits& smsEdits)
{
    QString sms = DefaultSms();
    for (const auto& [from, to] : smsEdits)
        sms.replace(from, to);
    return Doc("Vm", sms, QString(), kVmNiu, QLatin1String(kVmNodes));
}

struct Row {
    const char* name;
    std::map<int, QString> docs;  // service -> document
    int service;
    int rc;
    QString problems;  // what the tool prints, one "problem <id>" a line, what it lists below it indented
    QString message;   // a message box text the run must show ("" for none at all)
    Edits written;     // the document written is the service's own with these edits; none when rc != 0
    std::map<QString, QString> reportLines = {};  // report file -> a line it holds (the reports are written)
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

// A Velmor document of service 1 with these NODES lines (net length 60).
QString VmNodesDoc(const char* nodes)
{
    return Doc("Vm", DefaultSms(), QString(), kVmNiu,
               QStringLiteral(" <NODES net_length=\"60\" time_sync=\"1\" db_ver=\"1234\">\n") +
                   QLatin1String(nodes) + QStringLiteral(" </NODES>\n"));
}

// What a value the page refuses on Save is told to become.
const QString kRefused = QStringLiteral("the page shows it as read; Save refuses it while its box is in use");

std::vector<Row> Rows()
{
    const QString text70(70, u'k');
    const QString uri300 = QStringLiteral("/") + QString(299, u'u');
    return {
        // A length the radio buttons do not offer is told with the one Save writes, and taken as it
        // stands; above 32 it saves as 60, and the node at 45 stays.
        {"VelmorLengthBetween32And60KeepsItsNodes",
         {{1, Doc("Vm", DefaultSms(), QString(), kVmNiu,
                  QStringLiteral(" <NODES net_length=\"45\" time_sync=\"1\" db_ver=\"1234\">\n"
                                 "  <NODE id=\"45\" type=\"530\" desc=\"KD300\" ip=\"10.0.0.45\">\n"
                                 "  </NODE>\n"
                                 " </NODES>\n"))}},
         1, 0, QStringLiteral("problem 154 line 22\n  line 22: net_length=\"45\" is none of 32, 60; Save writes 60\n"), QString(),
         {{QStringLiteral("net_length=\"45\""), QStringLiteral("net_length=\"60\"")}}},
        // Mate Offline drives the third output (Self Test) of another service's Drom-6300.
        {"MateOfflineToAnotherServicesThirdOutputIsKept",
         {{4, Doc("Tl", DefaultSms(),
                  QStringLiteral(" <REDUN ip1=\"192.168.1.5\" ip2=\"192.168.1.20\" mate_time=\"30\">\n"
                                 " <QV_PNT net=\"2\" node=\"7\" type=\"4\" pnt=\"3\"/> </REDUN>\n"),
                  kTlNiu,
                  QStringLiteral(" <NODES db_ver=\"1234\">\n"
                                 "  <NODE id=\"0\" type=\"1536\" desc=\"PAVK (Merrowall)\">\n"
                                 "   <INPT id=\"1\" type=\"1\" desc=\"Input 1, Alarm\"> <QV_PNT net=\"2\" node=\"7\" "
                                 "type=\"4\" pnt=\"3\"/> </INPT>\n"
                                 "  </NODE>\n"
                                 " </NODES>\n"))},
          {2, QString::fromLatin1(kDecl) + QStringLiteral("<QV_Serv type=\"Os\">\n <NODES>\n  <NODE id=\"7\" "
                                                          "type=\"4\">\n  </NODE>\n </NODES>\n</QV_Serv>\n")}},
         4, 0, QString(), QString(), {}},
        // Values longer than their field, or beyond their range, are kept on loading and told at their
        // line: the save refuses them and writes nothing.
        {"PrefixTooLongForAsciiFailsTheSave",
         {{1, SmsDoc({{QStringLiteral("delim1=\"0D\">"), QStringLiteral("delim1=\"0D\" prefix1=\"123\">")}})}},
         1, 1, QStringLiteral("problem 154 line 4\n  line 4: prefix1=\"123\" is longer than 2 characters; %1\n").arg(kRefused),
         QStringLiteral("Enter no more than 2 characters."), {}},
        {"KeepAliveTextOf70FailsTheSave",
         {{1, SmsDoc({{QStringLiteral("enable=\"0\" period=\"15\"></KEEP_ALIVE>"),
                       QStringLiteral("enable=\"1\" period=\"15\">") + text70 + QStringLiteral("</KEEP_ALIVE>")}})}},
         1, 1,
         QStringLiteral("problem 154 line 7\n  line 7: KEEP_ALIVE=\"%1\u2026\" is longer than 64 characters; %2\n")
             .arg(text70.left(40), kRefused),
         QStringLiteral("Enter no more than 64 characters."), {}},
        {"UriOf300FailsTheSave",
         {{1, SmsDoc({{QStringLiteral("<GTEXT comm_type=\"0\""), QStringLiteral("<GTEXT comm_type=\"5\"")},
                      {QStringLiteral("retries=\"1\">\n"),
                       QStringLiteral("retries=\"1\">\n    <URI>") + uri300 + QStringLiteral("</URI>\n")}})}},
         1, 1,
         QStringLiteral("problem 154 line 6\n  line 6: URI=\"%1\u2026\" is longer than 260 characters; %2\n")
             .arg(uri300.left(40), kRefused),
         QStringLiteral("Enter no more than 260 characters."), {}},
        // The same in a box out of use (keep-alive off, another interface chosen): Save neither checks
        // nor changes it.
        {"KeepAliveTextOf70WhileKeepAliveIsOffIsKept",
         {{1, SmsDoc({{QStringLiteral("period=\"15\"></KEEP_ALIVE>"),
                       QStringLiteral("period=\"15\">") + text70 + QStringLiteral("</KEEP_ALIVE>")}})}},
         1, 0,
         QStringLiteral("problem 154 line 7\n  line 7: KEEP_ALIVE=\"%1\u2026\" is longer than 64 characters; %2\n")
             .arg(text70.left(40), kRefused),
         QString(), {}},
        {"UriOf300UnderAnotherInterfaceIsKept",
         {{1, SmsDoc({{QStringLiteral("retries=\"1\">\n"),
                       QStringLiteral("retries=\"1\">\n    <URI>") + uri300 + QStringLiteral("</URI>\n")}})}},
         1, 0,
         QStringLiteral("problem 154 line 6\n  line 6: URI=\"%1\u2026\" is longer than 260 characters; %2\n")
             .arg(uri300.left(40), kRefused),
         QString(), {}},
        {"NumberOutOfRangeFailsTheSave",
         {{1, SmsDoc({{QStringLiteral("alarm_hold=\"5\""), QStringLiteral("alarm_hold=\"2147483647\"")}})}},
         1, 1, QStringLiteral("problem 154 line 3\n  line 3: alarm_hold=\"2147483647\" is outside 0 to 60; %1\n").arg(kRefused),
         QStringLiteral("Enter an integer between 0 and 60."), {}},
        // Under Unicode a prefix takes four digits: three are not cut to the two of ASCII.
        {"PrefixOfThreeUnderUnicodeIsKept",
         {{1, SmsDoc({{QStringLiteral("encoding=\"0\" msg_size=\"-1\" msg_fill=\"00\" delim1=\"0D\">"),
                       QStringLiteral("encoding=\"1\" msg_size=\"-1\" msg_fill=\"00\" delim1=\"000D\" prefix1=\"123\">")}})}},
         1, 0, QString(), QString(), {}},
        // A stray end tag inside BRANNIC ends nothing, and an unknown element inside it is passed over:
        // the TCP server and the client stay the link's, no SMS client appears; the unknown element, whose
        // tags Save leaves out, is named at its line, the first of the two.
        {"StrayAndUnknownTagsInsideBrannic",
         {{1, SmsDoc({{QStringLiteral("  <BRANNIC comm_type=\"0\">\n"),
                       QStringLiteral("  <BRANNIC comm_type=\"3\">\n   <X>\n   <TCP ip=\"10.1.1.1\" tcp=\"4660\"/>\n"
                                      "   </X>\n   </Y>\n   <CLIENT id=\"1\" ip=\"10.1.1.2\" tcp=\"4661\"/>\n")}})}},
         1, 0, QStringLiteral("problem 154 line 10\n  line 10: <X> is not read; Save leaves it out\n"), QString(),
         {{QStringLiteral("   <X>\n"), QString()}, {QStringLiteral("   </X>\n"), QString()},
          {QStringLiteral("   </Y>\n"), QString()}}},
        // Stray end tags inside CLIENT, GTEXT and HTTP: each element runs to its own end tag; the first
        // one is the damage reported.
        {"StrayEndTagsInsideClientGtextAndHttp",
         {{1, SmsDoc({{QStringLiteral(" pre_alarm=\"0\">\n"),
                       QStringLiteral(" pre_alarm=\"0\">\n  <CLIENT id=\"1\" ip=\"10.0.0.1\" TLS=\"1\"> </X> <QV_PNT "
                                      "net=\"1\" node=\"5\" type=\"515\" pnt=\"3\"/> </CLIENT>\n")},
                      {QStringLiteral("delim1=\"0D\">\n"), QStringLiteral("delim1=\"0D\">\n   </X>\n")},
                      {QStringLiteral("retries=\"1\">\n"),
                       QStringLiteral("retries=\"1\">\n    </X>\n    <CLIENT id=\"1\" ip=\"192.168.1.40\" "
                                      "tcp=\"8080\"/>\n    <URI>/api</URI>\n")}})}},
         1, 0, QStringLiteral("problem 154 line 4\n"), QString(),
         {{QStringLiteral("    </X>\n"), QString()}, {QStringLiteral("   </X>\n"), QString()},
          {QStringLiteral(" </X>"), QString()}}},
        // Numbers at the integer bounds in an SMS client's reference to the own network: no arithmetic
        // overflows on them; the reference names no node of the network and goes at the refresh, told
        // at its line (a minus in a node address is too).
        {"SmsReferenceAtTheIntBounds",
         {{1, SmsDoc({{QStringLiteral(" pre_alarm=\"0\">\n"),
                       QStringLiteral(" pre_alarm=\"0\">\n  <CLIENT id=\"2\" ip=\"10.0.0.2\" TLS=\"0\"> <QV_PNT "
                                      "net=\"0\" node=\"-2147483648\" type=\"515\" pnt=\"2147483647\"/> </CLIENT>\n"
                                      "  <CLIENT id=\"3\" ip=\"10.0.0.3\" TLS=\"0\"> <QV_PNT net=\"2147483647\" "
                                      "node=\"2147483647\" type=\"-2147483648\" pnt=\"1\"/> </CLIENT>\n")}})}},
         1, 0,
         QStringLiteral("problem 149 line 5\n  line 5: <QV_PNT> is not read; Save leaves it out\n"
                        "problem 154 line 4\n"
                        "  line 4: node=\"-2147483648\" is outside 0 to 2147483647; Save leaves <QV_PNT> out\n"
                        "  line 5: type=\"-2147483648\" is outside 0 to 2147483647; Save leaves <QV_PNT> out\n"),
         QString(),
         {{QStringLiteral(" <QV_PNT net=\"0\" node=\"-2147483648\" type=\"515\" pnt=\"2147483647\"/>"), QString()},
          {QStringLiteral(" <QV_PNT net=\"2147483647\" node=\"2147483647\" type=\"-2147483648\" pnt=\"1\"/>"),
           QString()}}},
        // An unknown wrapper inside a node is passed over: the summary point inside it is the node's.
        {"UnknownWrapperInsideANodeKeepsItsPoints",
         {{1, VmNodesDoc("  <NODE id=\"5\" type=\"515\" desc=\"Zendra\" ip=\"0.0.0.0\">\n"
                         "   <GROUP name=\"gate\">\n"
                         "   <SMRY id=\"2\" desc=\"Comm Fault\"> <GENETEC pnt=\"7\"/> </SMRY>\n"
                         "   </GROUP>\n"
                         "  </NODE>\n")}},
         1, 0, QStringLiteral("problem 159 line 24\n  line 24: <GROUP> is not read; Save leaves it out\n"), QString(),
         {{QStringLiteral("   <GROUP name=\"gate\">\n"), QString()}, {QStringLiteral("   </GROUP>\n"), QString()}}},
        // References to an own address that holds no node stay as read: an audio channel with its
        // description, and a summary point's QV output.
        {"ReferencesToAMissingOwnNodeAreKept",
         {{1, VmNodesDoc("  <NODE id=\"5\" type=\"526\" desc=\"Audio Mux\" ip=\"0.0.0.0\">\n"
                         "   <SMRY id=\"2\" desc=\"\"> <QV_PNT net=\"1\" node=\"40\" type=\"515\" "
                         "pnt=\"3\"/> </SMRY>\n"
                         "   <OUTPT id=\"1\" desc=\"Channel 1\"> <AUDIO node=\"40\" type=\"515\" pnt=\"2\">Gate "
                         "mic</AUDIO> </OUTPT>\n"
                         "  </NODE>\n")}},
         1, 0, QString(), QString(), {}},
        // Two references to one own address that holds no node, read with two types: each is written
        // back with its own.
        {"TwoTypesForOneMissingOwnNodeStayEachReferencesOwn",
         {{1, VmNodesDoc("  <NODE id=\"5\" type=\"526\" desc=\"Audio Mux\" ip=\"0.0.0.0\">\n"
                         "   <SMRY id=\"2\" desc=\"\"> <QV_PNT net=\"1\" node=\"40\" type=\"515\" "
                         "pnt=\"3\"/> </SMRY>\n"
                         "   <OUTPT id=\"1\" desc=\"Channel 1\"> <AUDIO node=\"40\" type=\"527\" pnt=\"2\">Gate "
                         "mic</AUDIO> </OUTPT>\n"
                         "  </NODE>\n")}},
         1, 0, QString(), QString(), {}},
        // Another service's Brannic device is "Device" at address 0 as well.
        {"AnotherServicesBrannicDeviceIsDevice",
         {{1, VmNodesDoc("  <NODE id=\"5\" type=\"515\" desc=\"Zendra\" ip=\"0.0.0.0\">\n"
                         "   <SMRY id=\"2\" desc=\"Comm Fault\"> <QV_PNT net=\"2\" node=\"0\" type=\"2304\" "
                         "pnt=\"9\"/> </SMRY>\n"
                         "  </NODE>\n")},
          {2, QString::fromLatin1(kDecl) + QStringLiteral("<QV_Serv type=\"Bn\">\n <NODES>\n  <NODE id=\"0\" "
                                                          "type=\"2304\">\n  </NODE>\n </NODES>\n</QV_Serv>\n")}},
         1, 0, QString(), QString(), {},
         {{QStringLiteral("Output-QV.csv"), QStringLiteral("Net 2,Node 0 : Device,O/P 9,<-,Node 5 : Zendra,Smry   2, Comm Fault")}}},
        // Another service's Kavra node has no model of its own there: the bare title, a blank name.
        {"AnotherServicesKavraNodeHasTheBareTitle",
         {{1, VmNodesDoc("  <NODE id=\"5\" type=\"515\" desc=\"Zendra\" ip=\"0.0.0.0\">\n"
                         "   <SMRY id=\"2\" desc=\"Comm Fault\"> <QV_PNT net=\"2\" node=\"3\" type=\"2560\" "
                         "pnt=\"1\"/> </SMRY>\n"
                         "  </NODE>\n")},
          {2, QString::fromLatin1(kDecl) + QStringLiteral("<QV_Serv type=\"Kv\">\n <NODES>\n  <NODE id=\"3\" "
                                                          "type=\"2560\">\n  </NODE>\n </NODES>\n</QV_Serv>\n")}},
         1, 0, QString(), QString(), {},
         {{QStringLiteral("Output-QV.csv"), QStringLiteral("Net 2,Node 3 :  ,O/P 1,<-,Node 5 : Zendra,Smry   2, Comm Fault")}}},
        // Serial ports as a document gives them: a generic port 0 keeps its five settings, a Brannic
        // port and a Velmor channel below 0 stay. No such port exists here, so the two SMS checks speak.
        {"SerialPortsOfZeroAndBelowAreKept",
         {{1, Doc("Vm",
                  DefaultSms()
                      .replace(QStringLiteral("delim1=\"0D\">\n"),
                               QStringLiteral("delim1=\"0D\">\n   <SERIAL com=\"0\" baud=\"38400\" bits=\"0\" "
                                              "stop=\"1\" parity=\"2\" flow=\"3\"/>\n"))
                      .replace(QStringLiteral("  <BRANNIC comm_type=\"0\">\n"),
                               QStringLiteral("  <BRANNIC comm_type=\"0\">\n   <SERIAL com=\"-3\" baud=\"9600\"/>\n")),
                  QString(),
                  " <NIU comm_type=\"1\" timeout=\"15\" startup=\"5\" ack=\"0\">\n  <CHANNEL id=\"2\" com=\"-3\"/>\n </NIU>\n",
                  QLatin1String(kVmNodes))}},
         1, 0, QString(), QStringLiteral("generic text SMS interface"), {}},
        // Blanks around a dotted address are nothing, in an SMS client as in a node.
        {"BlanksAroundAnAddressAreNothing",
         {{1, SmsDoc({{QStringLiteral(" pre_alarm=\"0\">\n"),
                       QStringLiteral(" pre_alarm=\"0\">\n  <CLIENT id=\"1\" ip=\" 10.10.0.2\" TLS=\"0\"> </CLIENT>\n")}})
                  .replace(QStringLiteral("desc=\"Zendra\" ip=\"0.0.0.0\""),
                           QStringLiteral("desc=\"Zendra\" ip=\"\t10.0.0.5 \""))}},
         1, 0, QString(), QString(),
         {{QStringLiteral("ip=\" 10.10.0.2\""), QStringLiteral("ip=\"10.10.0.2\"")},
          {QStringLiteral("ip=\"\t10.0.0.5 \""), QStringLiteral("ip=\"10.0.0.5\"")}}},
    };
}

using DocEditsTest = DocToolTest<Row>;

QString Text(const QByteArray& bytes)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

TEST_P(DocEditsTest, ProblemsAndBytesWritten)
{
    const Row& row = GetParam();
    for (const auto& [service, doc] : row.docs)
        ASSERT_TRUE(WriteFileBytes(m_root.filePath(QStringLiteral("Network %1/QV.xml").arg(service)), Utf16Doc(doc)));
    const QString outPath = m_root.filePath(QStringLiteral("out.xml"));
    const QString reportDir = m_root.filePath(QStringLiteral("reports"));
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    QStringList args{QStringLiteral("--root"), m_root.path(), QStringLiteral("--service"),
                     QString::number(row.service), QStringLiteral("--out"), outPath};
    if (!row.reportLines.empty())
        args << QStringLiteral("--reports") << reportDir;
    const int rc = RunQvCfgDoc(args, out, err, RegisterVistrelCfigPages);
    EXPECT_EQ(rc, row.rc) << errText.toStdString();
    EXPECT_EQ(outText.toStdString(), row.problems.toStdString());
    if (row.message.isEmpty())
        EXPECT_EQ(errText, QString());
    else
        EXPECT_TRUE(errText.contains(row.message)) << errText.toStdString();
    if (row.rc != 0) {
        EXPECT_FALSE(QFile::exists(outPath)) << "nothing is written when the save fails";
        return;
    }
    QString expected = row.docs.at(row.service);
    for (const auto& [from, to] : row.written) {
        EXPECT_TRUE(expected.contains(from)) << from.toStdString();
        expected.replace(from, to);
    }
    EXPECT_EQ(Text(ReadFileBytes(outPath)).toStdString(), Text(Utf16Doc(expected)).toStdString());
    for (const auto& [file, line] : row.reportLines) {
        const QStringList lines = Text(ReadFileBytes(QDir(reportDir).filePath(file))).split(QStringLiteral("\r\n"));
        EXPECT_TRUE(lines.contains(line)) << file.toStdString() << ":\n" << lines.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DocEditsTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
