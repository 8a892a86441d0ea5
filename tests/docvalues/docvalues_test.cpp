// Hand-edited documents through the document tool with the program's own pages: each row is a document
// as a user, a merge or an older release may leave it, the problems the tool prints and the document it
// writes. Nothing the document holds may go without a word, and no number in it may overflow.
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include "QvCfgDoc.h"
#include "tests/support/DialogTestEnv.h"
#include "tests/support/TestDocs.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/core/Clock.h"

namespace {

// What the program's fixed pages write when the document has none of their sections.
const char* const kFixedPages =
    " <SMS alarm_hold=\"5\" queue_time=\"0\" locn_rprt=\"1\" alarm_filter=\"0\" pre_alarm=\"0\">\n"
    "  <GTEXT comm_type=\"0\" encoding=\"0\" msg_size=\"-1\" msg_fill=\"00\" delim1=\"0D\">\n"
    "   <HTTP snd_timeout=\"10000\" rcv_timoeut=\"500\" retries=\"1\">\n"
    "   </HTTP>\n"
    "   <KEEP_ALIVE enable=\"0\" period=\"15\"></KEEP_ALIVE>\n"
    "  </GTEXT>\n"
    "  <BRANNIC comm_type=\"0\">\n"
    "  </BRANNIC>\n"
    "  <TLS_LOC location=\"\">\n"
    "  </TLS_LOC>\n"
    " </SMS>\n";
const char* const kEmptyRest = " <DRK>\n </DRK>\n <XBAR>\n </XBAR>\n <LOGGING>\n </LOGGING>\n";
const char* const kTlNiu = " <NIU comm_type=\"0\" baud=\"1200\">\n </NIU>\n";
const char* const kVmNiu = " <NIU comm_type=\"1\" timeout=\"15\" startup=\"5\" ack=\"0\">\n </NIU>\n";

QString Doc(const char* type, const QString& body)
{
    return QString::fromLatin1(kDecl) + QStringLiteral("<QV_Serv type=\"%1\" ver=\"2.4.1\">\n").arg(QLatin1String(type)) +
           body + QStringLiteral("</QV_Serv>\n");
}

// A TRL document: the fixed pages, their sections (the empty ones by default), the network page, then the
// nodes.
QString Tl(const QString& nodes, const QString& sections = QLatin1String(kEmptyRest))
{
    return Doc("Tl", QLatin1String(kFixedPages) + sections + QLatin1String(kTlNiu) + nodes);
}

struct DocRow {
    const char* name;
    QString doc;       // service 1's document as found
    QString service2;  // service 2's document, for references to it (empty: none)
    QString problems;  // what the tool prints
    QString written;   // the document it writes
};

void PrintTo(const DocRow& row, std::ostream* os) { *os << row.name; }

// Service 1 is TRL or Velmor; the ids of the rows are the items of the fault list they close.
std::vector<DocRow> Rows()
{
    std::vector<DocRow> rows;

    // A node listed twice: the second replaces the first, both lines are named, and the references that
    // the fixed pages hold to the nodes after it stay (no refresh runs while the section is read).
    const QString redunXbar = QStringLiteral(
        " <REDUN ip1=\"192.168.1.5\" ip2=\"192.168.1.20\" mate_time=\"30\">\n"
        " <QV_PNT net=\"1\" node=\"5\" type=\"1539\" pnt=\"3\"/> </REDUN>\n"
        " <DRK>\n </DRK>\n"
        " <XBAR>\n  <QVS id=\"2\"> <QV_PNT net=\"1\" node=\"5\" type=\"1539\" pnt=\"1\"/> </QVS>\n </XBAR>\n"
        " <LOGGING>\n </LOGGING>\n");
    const QString twice = QStringLiteral("  <NODE id=\"3\" type=\"1536\" desc=\"PAVK (Merrowall)\">\n  </NODE>\n");
    const QString nodes = QStringLiteral(
        " <NODES db_ver=\"7\">\n%1"
        "  <NODE id=\"3\" type=\"1538\" desc=\"MXNA (VRL)\">\n  </NODE>\n"
        "  <NODE id=\"5\" type=\"1539\" desc=\"ZLTO (Quellwall)\">\n  </NODE>\n"
        " </NODES>\n");
    rows.push_back({"5 a node replaced during the read keeps later references", Tl(nodes.arg(twice), redunXbar),
                    QString(), QStringLiteral("problem 156 line 26 line 28\nkept \"QV damaged 20261216_1433.xml\"\n"),
                    Tl(nodes.arg(QString()), redunXbar)});

    // Numbers at and past the int bounds: read as C's atoi reads them, held at the bounds, and never
    // overflowing where a row text, a condition, a channel or a slot is worked out of them.
    const QString dn = QString::fromLatin1(kDecl) +
                       QStringLiteral("<QV_Serv type=\"Dn\">\n <NODES>\n  <NODE id=\"-2147483648\" type=\"2048\">\n"
                                      "  </NODE>\n </NODES>\n</QV_Serv>\n");
    rows.push_back(
        {"6 numbers at the int bounds",
         Doc("Tl", QLatin1String(kFixedPages) + QLatin1String(kEmptyRest) +
                       QStringLiteral(
                           " <NIU comm_type=\"0\" baud=\"1200\">\n  <CHANNEL id=\"-2147483648\" com=\"3\"/>\n </NIU>\n"
                           " <NODES db_ver=\"7\">\n"
                           "  <NODE id=\"4294967297\" type=\"1536\" desc=\"PAVK (Merrowall)\">\n  </NODE>\n"
                           "  <NODE id=\"-2147483648\" type=\"1536\" desc=\"PAVK (Merrowall)\">\n  </NODE>\n"
                           "  <NODE id=\"2\" type=\"1536\" desc=\"PAVK (Merrowall)\">\n"
                           "   <SMRY id=\"1\" desc=\"Comm Fail/Mismatch\"> <QV_PNT net=\"2\" node=\"-2147483648\" "
                           "type=\"2048\" pnt=\"1\"/> <BRANNIC pnt=\"2147483647\" type=\"1\"/> <OnG pnl=\"1\" "
                           "pnt=\"4294967299\" type=\"1\"/> </SMRY>\n"
                           "   <INPT id=\"1\" type=\"-2147483648\" desc=\"x\"> <OnG pnl=\"1\" pnt=\"5\" type=\"1\"/> </INPT>\n"
                           "   <OUTPT id=\"1\" desc=\"Self Test\"> <BRANNIC pnt=\"-2147483649\" type=\"2\"/> </OUTPT>\n"
                           "  </NODE>\n </NODES>\n")),
         // The nodes and the channel whose ids are out of range are dropped, and told (the first at its
         // line, then each with what Save does), in the other service's document as well; the
         // reference to the node lost there at its line.
         dn,
         QStringLiteral("problem 188 service 2 line 4\n"
                        "problem 148 line 29\n"
                        "  line 29: <QV_PNT> is not read; Save leaves it out\n"
                        "problem 154 line 21\n"
                        "  line 21: id=\"-2147483648\" is outside 1 to 2; Save leaves <CHANNEL> out\n"
                        "  line 24: id=\"4294967297\" is not a number; Save leaves <NODE> out\n"
                        "  line 26: <NODE> is not read; Save leaves it out\n"
                        "  line 29: node=\"-2147483648\" is outside 0 to 2147483647; Save leaves <QV_PNT> out\n"
                        "  line 29: pnt=\"4294967299\" is not a number; Save writes 2147483647\n"
                        "  line 30: type=\"-2147483648\" is outside 1 to 3; Save leaves <INPT> out\n"
                        "  line 31: pnt=\"-2147483649\" is not a number; Save writes -2147483648\n"
                        "kept \"QV damaged 20261216_1433.xml\"\n"),
         Tl(QStringLiteral(" <NODES db_ver=\"7\">\n"
                                      "  <NODE id=\"2\" type=\"1536\" desc=\"PAVK (Merrowall)\">\n"
                                      "   <SMRY id=\"1\" desc=\"Comm Fail/Mismatch\"> <BRANNIC pnt=\"2147483647\" "
                                      "type=\"1\"/> <OnG pnl=\"1\" pnt=\"2147483647\" type=\"1\"/> </SMRY>\n"
                                      "   <OUTPT id=\"1\" desc=\"Self Test\"> <BRANNIC pnt=\"-2147483648\" type=\"2\"/> </OUTPT>\n"
                                      "  </NODE>\n </NODES>\n"))});

    // The Velmor rows: an Alarm Logic Engine at 1 whose logic element reads node 2.
    const QString vmHead = QLatin1String(kFixedPages) + QLatin1String(kEmptyRest) + QLatin1String(kVmNiu) +
                           QStringLiteral(" <NODES net_length=\"32\" time_sync=\"1\" db_ver=\"7\">\n"
                                          "  <NODE id=\"1\" type=\"529\" desc=\"Alarm Logic Engine\" ip=\"0.0.0.0\">\n");
    const QString zendra = QStringLiteral("  <NODE id=\"2\" type=\"515\" desc=\"Zendra\" ip=\"0.0.0.0\">\n  </NODE>\n");
    const QString vmTail = QStringLiteral("  </NODE>\n") + zendra + QStringLiteral(" </NODES>\n");

    // A fan-out's drives at the bounds: its row text adds 1 to the Brannic point.
    const QString fanout = QStringLiteral(
        "   <OUTPT id=\"1\" desc=\"Fanout 1\"> <FANOUT desc=\"Fan\"> <DRIVE id=\"1\"> <BRANNIC pnt=\"2147483647\" "
        "type=\"1\"/></DRIVE> <DRIVE id=\"2\"> <OnG pnl=\"1\" pnt=\"2147483647\" type=\"1\"/></DRIVE></FANOUT> </OUTPT>\n");
    rows.push_back({"6 a fan-out drive at the int bound", Doc("Vm", vmHead + fanout + vmTail), QString(), QString(),
                    Doc("Vm", vmHead + fanout + vmTail)});

    // Force ON (2) of a logic source is what the dialog stores; it comes back as written.
    const QString logic = QStringLiteral(
        "   <INPT id=\"1\" type=\"1\" desc=\"Logic Element 1, Alarm\"> <LOGIC oper=\"AND\" hold=\"1\" elog=\"1\" var1=\"0\" "
        "var2=\"0\" desc=\"Gate\"> <QV_PNT id=\"1\" net=\"1\" node=\"2\" type=\"515\" pnt=\"3\" invert=\"0\" trbl=\"2\"/> "
        "<QV_PNT id=\"2\" net=\"1\" node=\"2\" type=\"515\" pnt=\"4\" invert=\"1\" trbl=\"1\"/></LOGIC> </INPT>\n");
    rows.push_back({"3 a logic source forced on stays forced on", Doc("Vm", vmHead + logic + vmTail), QString(), QString(),
                    Doc("Vm", vmHead + logic + vmTail)});

    // A point element runs to its own end tag and other tags inside a node are passed over: a stray end
    // tag loses nothing, and the first one is reported as damage.
    const QString points = QStringLiteral(
        "   <SMRY id=\"1\" desc=\"Comm Fail/Mismatch\"> <OnG pnl=\"1\" pnt=\"3\" type=\"1\"/>%1 </SMRY>\n%2"
        "   <COMM id=\"1\" desc=\"Comm Fail\"> <OnG pnl=\"1\" pnt=\"4\" type=\"2\"/> </COMM>\n"
        "   <INPT id=\"2\" type=\"2\" desc=\"Input 2, Suprv\"> <GENETEC pnt=\"9\"/> </INPT>\n");
    const QString vmStray = QLatin1String(kFixedPages) + QLatin1String(kEmptyRest) + QLatin1String(kVmNiu) +
                            QStringLiteral(" <NODES net_length=\"32\" time_sync=\"1\" db_ver=\"7\">\n"
                                           "  <NODE id=\"2\" type=\"515\" desc=\"Zendra\" ip=\"0.0.0.0\">\n%1  </NODE>\n"
                                           " </NODES>\n");
    rows.push_back({"7 a stray end tag inside a point element and a node",
                    Doc("Vm", vmStray.arg(points.arg(QStringLiteral(" </X>"), QStringLiteral("   <FOO a=\"1\"/>\n   </Y>\n")))),
                    QString(),
                    QStringLiteral("problem 154 line 24\n  line 25: <FOO> is not read; Save leaves it out\n"
                                   "kept \"QV damaged 20261216_1433.xml\"\n"),
                    Doc("Vm", vmStray.arg(points.arg(QString(), QString())))});

    // A TRL node without id is skipped (its id is read over -1), not placed at address 0, and told.
    const QString pavk = QStringLiteral("  <NODE id=\"1\" type=\"1536\" desc=\"PAVK (Merrowall)\">\n  </NODE>\n");
    rows.push_back({"8 a TRL node without id",
                    Tl(QStringLiteral(" <NODES db_ver=\"7\">\n  <NODE type=\"1538\" desc=\"MXNA (VRL)\">\n  </NODE>\n") + pavk +
                       QStringLiteral(" </NODES>\n")),
                    QString(),
                    QStringLiteral("problem 154 line 23\n  line 23: <NODE> is not read; Save leaves it out\n"
                                   "kept \"QV damaged 20261216_1433.xml\"\n"),
                    Tl(QStringLiteral(" <NODES db_ver=\"7\">\n") + pavk + QStringLiteral(" </NODES>\n"))});

    // A start tag over lines: a value outside its meaning is named at its own line, the message too.
    const QString sms = QString::fromLatin1(kFixedPages).section(u'\n', 0, 0) + u'\n';
    const QString split = QString(sms)
                              .replace(u" queue_time"_qs, u"\n      queue_time"_qs)
                              .replace(u" locn_rprt=\"1\""_qs, u"\n      locn_rprt=\"99\""_qs);
    rows.push_back({"a value on a later line of its start tag",
                    Tl(QString(), QLatin1String(kEmptyRest)).replace(sms, split), QString(),
                    QStringLiteral("problem 154 line 5\n  line 5: locn_rprt=\"99\" is outside 0 to 15; Save writes 3\n"
                                   "kept \"QV damaged 20261216_1433.xml\"\n"),
                    Tl(QString()).replace(u"locn_rprt=\"1\""_qs, u"locn_rprt=\"3\""_qs)});
    return rows;
}

class DocValues : public DialogTestEnv, public ::testing::WithParamInterface<DocRow>
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(DialogTestEnv::SetUp()); }
    void TearDown() override
    {
        ClearCfigPageRegistry();
        DialogTestEnv::TearDown();
    }
};

TEST_P(DocValues, EveryValueComesBackAndEveryLossIsReported)
{
    const DocRow& row = GetParam();
    g_VersionText = QStringLiteral("2.4.1");
    // The copy a damaged document is kept in is named by the minute.
    const CFakeClock clock(1000, QDateTime(QDate(2026, 12, 16), QTime(14, 33)));
    const CScopedClock useClock(clock);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString path = root.filePath(QStringLiteral("Network 1/QV.xml"));
    ASSERT_TRUE(WriteFileBytes(path, Utf16Doc(row.doc)));
    if (!row.service2.isEmpty()) {
        ASSERT_TRUE(WriteFileBytes(root.filePath(QStringLiteral("Network 2/QV.xml")), Utf16Doc(row.service2)));
    }
    QString out, err;
    QTextStream os(&out), es(&err);
    ASSERT_EQ(RunQvCfgDoc({QStringLiteral("--root"), root.path(), QStringLiteral("--service"), QStringLiteral("1")}, os, es,
                          RegisterVistrelCfigPages),
              0)
        << err.toStdString();
    EXPECT_EQ(out.toStdString(), row.problems.toStdString());
    const QByteArray written = ReadFileBytes(path);
    EXPECT_TRUE(written == Utf16Doc(row.written)) << "written:\n"
        << QString::fromUtf16(reinterpret_cast<const char16_t*>(written.constData()), written.size() / 2).toStdString();
}

INSTANTIATE_TEST_SUITE_P(HandEdited, DocValues, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<DocRow>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             for (QChar& c : name) {
                                 if (!c.isLetterOrNumber())
                                     c = u'_';
                             }
                             return name.toStdString();
                         });

}  // namespace
