// The sections of the four fixed pages as text: REDUN (also its older form), XBAR, LOGGING and DRK read
// from fixture documents and written as exact lines, and the report lines of the redundancy and QVS
// Link pages.
#include <gtest/gtest.h>

#include <QtEndian>

#include "SectionIo.h"
#include "vistrel/assign/elog/ELogSection.h"
#include "vistrel/assign/redun/RedunSection.h"
#include "vistrel/assign/xbar/XBarSection.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/ConfigReports.h"
#include "vistrel/model/DocFindings.h"

namespace {

constexpr uint32_t Ip(int a, int b, int c, int d)
{
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

// A row as the system gives it: address and mask in network byte order.
IpAddrRow NetRow(uint32_t addr, uint32_t mask)
{
    return IpAddrRow{qToBigEndian<quint32>(addr), qToBigEndian<quint32>(mask)};
}

class FixedSectionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureCoreTestApp();
        // Service 1 is edited (Velmor); service 2 is a Velmor network with a Zendra at 5 and a Merrin at 7.
        m_nets.SetNet(1, NETTYPE_VM);
        m_nets.SetNet(2, NETTYPE_VM);
        m_nets.AddNode(2, 5, 515);
        m_nets.AddNode(2, 7, 519);
    }
    RedunReadContext Ctx(const std::vector<IpAddrRow>* table = nullptr) const
    {
        return RedunReadContext{1, m_nets.Descs(), table};
    }
    TestNets m_nets;
};

// ---- REDUN

TEST_F(FixedSectionsTest, RedunOlderFormTakesTheOwnAddressOnTheMatesSubnet)
{
    const std::vector<IpAddrRow> table = {NetRow(Ip(10, 0, 0, 7), Ip(255, 0, 0, 0)),
                                          NetRow(Ip(192, 168, 1, 5), Ip(255, 255, 255, 0)),
                                          NetRow(Ip(192, 168, 1, 9), Ip(255, 255, 255, 0))};
    const std::vector<IpAddrRow> noSubnet = {NetRow(Ip(10, 0, 0, 7), Ip(255, 0, 0, 0))};
    const std::vector<IpAddrRow> emptyTable;
    struct Case {
        const char* tag;
        const std::vector<IpAddrRow>* table;
        uint32_t primary, alternate;
        int mateTime;
    } cases[] = {
        {R"(<REDUN primary="1" ip="192.168.1.20" mate_time="30"/>)", &table, Ip(192, 168, 1, 5),
         Ip(192, 168, 1, 20), 30},
        {R"(<REDUN primary="0" ip="192.168.1.20" mate_time="30"/>)", &table, Ip(192, 168, 1, 20),
         Ip(192, 168, 1, 5), 30},
        {R"(<REDUN ip="192.168.1.20"/>)", &table, Ip(192, 168, 1, 20), Ip(192, 168, 1, 5), 10},
        {R"(<REDUN primary="1" ip="192.168.1.20"/>)", &noSubnet, 0, Ip(192, 168, 1, 20), 10},
        {R"(<REDUN primary="1" ip="192.168.1.20"/>)", &emptyTable, 0, Ip(192, 168, 1, 20), 10},
        {R"(<REDUN primary="1" ip="192.168.1.20"/>)", nullptr, 0, Ip(192, 168, 1, 20), 10},
        // The older address wins over ip1 and ip2, in whatever order they stand.
        {R"(<REDUN ip1="1.2.3.4" primary="1" ip="192.168.1.20" ip2="5.6.7.8"/>)", &table, Ip(192, 168, 1, 5),
         Ip(192, 168, 1, 20), 10},
        {R"(<REDUN ip="0.0.0.0" ip1="1.2.3.4" ip2="5.6.7.8" mate_time="45"/>)", &table, Ip(1, 2, 3, 4),
         Ip(5, 6, 7, 8), 45},
        // A mate time that is no number shows none as written: the page keeps its own (and tells it).
        {R"(<REDUN ip1="1.2.3.4" ip2="5.6.7.8" mate_time="x" other="9"/>)", &table, Ip(1, 2, 3, 4), Ip(5, 6, 7, 8),
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        SectionDoc doc(QString::fromLatin1(c.tag));
        ASSERT_EQ(doc.Kind(), XMLTAG_START) << "an empty element is a start like any other";
        RedunData data;
        const RedunReadResult r = ReadRedunSection(doc.Xml(), Ctx(c.table), data);
        EXPECT_EQ(r.problem, 0);
        EXPECT_TRUE(r.children) << "read to its end, which follows at once";
        EXPECT_EQ(data.primaryIp, c.primary);
        EXPECT_EQ(data.alternateIp, c.alternate);
        EXPECT_EQ(data.mateTime, c.mateTime);
        EXPECT_EQ(doc.NextTagName(), QStringLiteral("AFTER"));
    }
}

// The older address replaces an ip1 or ip2 beside it: each that Save writes otherwise is told, with what
// it writes; one it writes as read is not.
TEST_F(FixedSectionsTest, RedunOlderAddressTellsThePartnerItReplaces)
{
    const std::vector<IpAddrRow> table = {NetRow(Ip(192, 168, 1, 5), Ip(255, 255, 255, 0))};
    const struct {
        const char* tag;
        QStringList told;
    } cases[] = {
        {R"(<REDUN ip1="1.2.3.4" primary="1" ip="192.168.1.20" ip2="5.6.7.8"/>)",
         {u"line 2: ip1=\"1.2.3.4\" is given again by ip=\"192.168.1.20\"; Save writes 192.168.1.5"_qs,
          u"line 2: ip2=\"5.6.7.8\" is given again by ip=\"192.168.1.20\"; Save writes 192.168.1.20"_qs}},
        {R"(<REDUN primary="1" ip="192.168.1.20" ip2="192.168.1.20"/>)", {}},
        {R"(<REDUN ip="0.0.0.0" ip1="1.2.3.4" ip2="5.6.7.8"/>)", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        SectionDoc doc(QString::fromLatin1(c.tag));
        RedunData data;
        ReadRedunSection(doc.Xml(), Ctx(&table), data);
        QStringList told;
        for (const XmlFinding& f : doc.Xml().Findings())
            told << DocFindingText(f);
        EXPECT_EQ(told, c.told);
    }
}

TEST_F(FixedSectionsTest, RedunEmptyTagLeavesTheMateOfflineAssignment)
{
    RedunData data;
    data.mateOffline.SetQv({1, 3, 2});
    data.mateOffline.bnType = 1;
    data.mateOffline.onText = QStringLiteral("on");
    SectionDoc doc(QStringLiteral(R"(<REDUN ip1="1.2.3.4" ip2="0.0.0.0" mate_time="20"/>)"));
    ReadRedunSection(doc.Xml(), Ctx(), data);
    EXPECT_EQ(data.primaryIp, Ip(1, 2, 3, 4));
    EXPECT_EQ(data.mateTime, 20);
    EXPECT_EQ(data.mateOffline.Qv(), (QVPnt{1, 3, 2}));
    EXPECT_EQ(data.mateOffline.bnType, 1);
    EXPECT_EQ(data.mateOffline.onText.Str(), QStringLiteral("on"));
}

TEST_F(FixedSectionsTest, RedunChildrenAreRead)
{
    const QString long70 = QString(70, u'x');
    SectionDoc doc(QStringLiteral("<REDUN ip1=\"1.2.3.4\" ip2=\"5.6.7.8\" mate_time=\"15\">\n"
                                  " <QV_PNT net=\"2\" node=\"5\" type=\"515\" pnt=\"3\"/>"
                                  " <GTXT_ON>A &amp; B</GTXT_ON> <GTXT_OFF>%1</GTXT_OFF>"
                                  " <BRANNIC pnt=\"4\" type=\"2\"/> <OnG pnl=\"2\" pnt=\"300\" type=\"1\"/>"
                                  " <GENETEC pnt=\"1234567\"/> <ODD a=\"1\"/>"
                                  " <WRAP> <GENETEC pnt=\"9\"/> </WRAP> </REDUN>")
                       .arg(long70));
    ASSERT_EQ(doc.Kind(), XMLTAG_START);
    RedunData data;
    const RedunReadResult r = ReadRedunSection(doc.Xml(), Ctx(), data);
    EXPECT_EQ(r.problem, 0);
    EXPECT_TRUE(r.children);
    const RedunAsgn& a = data.mateOffline;
    EXPECT_EQ(a.Qv(), (QVPnt{2, 5, 3}));
    EXPECT_EQ(a.onText.Str(), QStringLiteral("A & B"));
    EXPECT_EQ(a.offText.Str(), QString(64, u'x')) << "texts are cut at 64 characters";
    EXPECT_EQ(a.bnPnt, 4);
    EXPECT_EQ(a.bnType, 2);
    EXPECT_EQ(a.onGPnl, 2);
    EXPECT_EQ(a.onGPnt, 300);
    EXPECT_EQ(a.onGType, 1);
    EXPECT_EQ(a.gtecPnt, 1234567) << "a child of an unknown start tag is skipped with it";
    EXPECT_EQ(doc.NextTagName(), QStringLiteral("AFTER"));
}

TEST_F(FixedSectionsTest, RedunQvOutputOfAnotherServiceNeedsANodeOfThatType)
{
    struct Case {
        const char* qvPnt;
        QVPnt expect;
        int problem;
    } cases[] = {
        {R"(<QV_PNT net="2" node="5" type="515" pnt="3"/>)", {2, 5, 3}, 0},
        {R"(<QV_PNT net="2" node="5" type="519" pnt="3"/>)", {0, 0, 0}, IDS_REDUN_ASGN_DELETED},
        {R"(<QV_PNT net="2" node="5" pnt="3"/>)", {0, 0, 0}, IDS_REDUN_ASGN_DELETED},
        {R"(<QV_PNT net="2" node="6" type="515" pnt="3"/>)", {0, 0, 0}, IDS_REDUN_ASGN_DELETED},
        {R"(<QV_PNT net="3" node="5" type="515" pnt="3"/>)", {0, 0, 0}, IDS_REDUN_ASGN_DELETED},
        {R"(<QV_PNT net="11" node="5" type="515" pnt="3"/>)", {0, 0, 0}, IDS_REDUN_ASGN_DELETED},
        {R"(<QV_PNT net="0" node="5" type="515" pnt="3"/>)", {0, 0, 0}, IDS_REDUN_ASGN_DELETED},
        // No point: nothing to look up.
        {R"(<QV_PNT net="3" node="5" type="515" pnt="0"/>)", {3, 5, 0}, 0},
        // The own network's nodes are read later: kept without a look.
        {R"(<QV_PNT net="1" node="9" type="999" pnt="4"/>)", {1, 9, 4}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qvPnt);
        SectionDoc doc(QStringLiteral("<REDUN ip1=\"1.2.3.4\">\n %1 <GENETEC pnt=\"5\"/> </REDUN>")
                           .arg(QString::fromLatin1(c.qvPnt)));
        RedunData data;
        const RedunReadResult r = ReadRedunSection(doc.Xml(), Ctx(), data);
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_EQ(data.mateOffline.Qv(), c.expect);
        EXPECT_EQ(data.mateOffline.gtecPnt, 5) << "the rest of the section is still read";
    }
}

TEST_F(FixedSectionsTest, RedunWrittenWithChildrenAndEndTagOnTheSecondLine)
{
    RedunData data;
    EXPECT_EQ(WrittenLines([&](CXmlStream& x) { WriteRedunSection(x, data, m_nets.Descs()); }), QString())
        << "no section while both addresses are 0, whatever the assignment holds";

    data.primaryIp = Ip(192, 168, 1, 5);
    data.mateTime = 30;
    EXPECT_EQ(WrittenLines([&](CXmlStream& x) { WriteRedunSection(x, data, m_nets.Descs()); }),
              QStringLiteral(" <REDUN ip1=\"192.168.1.5\" ip2=\"0.0.0.0\" mate_time=\"30\">\n </REDUN>\n"));

    RedunAsgn& a = data.mateOffline;
    a.SetQv({2, 5, 3});
    a.onText = QStringLiteral("Mate <gone> & \"out\"");
    a.offText = QStringLiteral("back");
    a.bnPnt = 0;
    a.bnType = 1;
    a.onGPnl = 8;
    a.onGPnt = 2048;
    a.onGType = 2;
    a.gtecPnt = 9999999;
    data.alternateIp = Ip(10, 0, 0, 1);
    EXPECT_EQ(WrittenLines([&](CXmlStream& x) { WriteRedunSection(x, data, m_nets.Descs()); }),
              QStringLiteral(" <REDUN ip1=\"192.168.1.5\" ip2=\"10.0.0.1\" mate_time=\"30\">\n"
                             " <QV_PNT net=\"2\" node=\"5\" type=\"515\" pnt=\"3\"/>"
                             " <GTXT_ON>Mate &lt;gone&gt; &amp; &quot;out&quot;</GTXT_ON> <GTXT_OFF>back</GTXT_OFF>"
                             " <BRANNIC pnt=\"0\" type=\"1\"/> <OnG pnl=\"8\" pnt=\"2048\" type=\"2\"/>"
                             " <GENETEC pnt=\"9999999\"/> </REDUN>\n"));

    // A target that is gone is left out; the type comes from the node, not from what was read.
    a.SetQv({2, 6, 3});
    a.onText.Clear();
    a.bnType = 0;
    a.onGPnt = 0;
    a.gtecPnt = 0;
    EXPECT_EQ(WrittenLines([&](CXmlStream& x) { WriteRedunSection(x, data, m_nets.Descs()); }),
              QStringLiteral(" <REDUN ip1=\"192.168.1.5\" ip2=\"10.0.0.1\" mate_time=\"30\">\n"
                             " <GTXT_OFF>back</GTXT_OFF> </REDUN>\n"));
    a.SetQv({2, 7, 1});
    EXPECT_EQ(WrittenLines([&](CXmlStream& x) { WriteRedunSection(x, data, m_nets.Descs()); }),
              QStringLiteral(" <REDUN ip1=\"192.168.1.5\" ip2=\"10.0.0.1\" mate_time=\"30\">\n"
                             " <QV_PNT net=\"2\" node=\"7\" type=\"519\" pnt=\"1\"/> <GTXT_OFF>back</GTXT_OFF>"
                             " </REDUN>\n"));
}

TEST_F(FixedSectionsTest, RedunReportLines)
{
    RedunAsgn a;
    a.SetQv({2, 5, 3});
    a.bnPnt = 4;
    a.bnType = 1;
    a.onText = QStringLiteral("Mate, gone");
    a.onGPnl = 2;
    a.onGPnt = 17;
    a.onGType = 1;
    a.gtecPnt = 77;
    RedunAsgn b;
    b.SetQv({2, 6, 3});  // target gone
    b.bnType = 2;
    b.offText = QStringLiteral("off");
    b.onGPnl = 1;
    b.onGPnt = 2048;
    b.onGType = 2;
    struct Case {
        int report;
        const RedunAsgn* asgn;
        const char* line;
    } cases[] = {
        {REPORT_QV_OUTPUTS, &a, "Net 2,Node 5 : Zendra,O/P 3,<-,Mate Offline\n"},
        {REPORT_QV_OUTPUTS, &b, ""},
        {REPORT_BRANNIC, &a, "Point    4 Detn,<-,Mate Offline\n"},
        {REPORT_BRANNIC, &b, "Point    0 Tamper,<-,Mate Offline\n"},
        {REPORT_TEXT, &a, "\"Mate, gone\",,<-,Mate Offline\n"},
        {REPORT_TEXT, &b, ",off,<-,Mate Offline\n"},
        {REPORT_ONGUARD, &a, "Panel 2,Zone   17 Fail,<-,Mate Offline\n"},
        {REPORT_ONGUARD, &b, "Panel 1,Zone 2048 Fault,<-,Mate Offline\n"},
        {REPORT_GENETEC, &a, "Alarm 77,<-,Mate Offline\n"},
        {REPORT_GENETEC, &b, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QBuffer f;
        f.open(QIODevice::WriteOnly);
        ExportRedunLine(f, c.report, *c.asgn, m_nets.Descs());
        EXPECT_EQ(ReportText(f.data()), QString::fromLatin1(c.line));
    }
    QBuffer f;
    f.open(QIODevice::WriteOnly);
    ExportRedunLine(f, REPORT_QV_OUTPUTS, RedunAsgn(), m_nets.Descs());
    ExportRedunLine(f, REPORT_BRANNIC, RedunAsgn(), m_nets.Descs());
    ExportRedunLine(f, REPORT_TEXT, RedunAsgn(), m_nets.Descs());
    ExportRedunLine(f, REPORT_ONGUARD, RedunAsgn(), m_nets.Descs());
    EXPECT_TRUE(f.data().isEmpty()) << "nothing assigned, no line";
}

// ---- XBAR

TEST_F(FixedSectionsTest, XBarReaderKeepsOnlyOwnNetworkOutputsWithAPoint)
{
    XBarEntries entries{};
    entries[8] = {1, 40, 4};  // service 9 has no QVS element: kept
    SectionDoc doc(QStringLiteral(
        "<XBAR>\n"
        "  <QVS id=\"2\"> <QV_PNT net=\"1\" node=\"5\" type=\"515\" pnt=\"3\"/> </QVS>\n"
        "  <QVS id=\"3\"> <QV_PNT net=\"2\" node=\"5\" type=\"515\" pnt=\"3\"/> </QVS>\n"
        "  <QVS id=\"4\"> <QV_PNT net=\"1\" node=\"5\" pnt=\"0\"/> </QVS>\n"
        "  <QVS id=\"5\"> </QVS>\n"
        "  <QVS id=\"6\"> <QV_PNT net=\"2\" node=\"1\" pnt=\"1\"/> <QV_PNT net=\"1\" node=\"6\" pnt=\"2\"/> </QVS>\n"
        "  <QVS id=\"7\"> <SUB> <QV_PNT net=\"1\" node=\"8\" pnt=\"2\"/> </SUB> <OTHER/> </QVS>\n"
        "  <QVS id=\"11\"> <QV_PNT net=\"1\" node=\"5\" pnt=\"3\"/> </QVS>\n"
        "  <QVS id=\"0\"> <QV_PNT net=\"1\" node=\"5\" pnt=\"3\"/> </QVS>\n"
        "  <QVS> <QV_PNT net=\"1\" node=\"5\" pnt=\"3\"/> </QVS>\n"
        "  <OTHER> <QVS id=\"8\"> <QV_PNT net=\"1\" node=\"5\" pnt=\"3\"/> </QVS> </OTHER>\n"
        "  <QVS id=\"1\"> <QV_PNT net=\"1\" node=\"2\" pnt=\"9\"/> </QVS>\n"
        "</XBAR>"));
    ReadXBarSection(doc.Xml(), 1, entries);
    const QVPnt expect[10] = {{1, 2, 9}, {1, 5, 3}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0},
                              {1, 6, 2}, {1, 0, 0}, {0, 0, 0}, {1, 40, 4}, {0, 0, 0}};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(entries[size_t(i)], expect[i]) << "service " << i + 1;
    EXPECT_EQ(doc.NextTagName(), QStringLiteral("AFTER"));
}

TEST_F(FixedSectionsTest, XBarWrittenAlwaysWithTheEntriesWhoseTargetExists)
{
    XBarEntries entries{};
    EXPECT_EQ(WrittenLines([&](CXmlStream& x) { WriteXBarSection(x, entries, m_nets.Descs()); }),
              QStringLiteral(" <XBAR>\n </XBAR>\n"));
    entries[2] = {2, 5, 3};
    entries[0] = {2, 7, 8};
    entries[4] = {2, 6, 1};  // node gone
    entries[5] = {2, 5, 0};  // no point
    entries[6] = {11, 5, 1};
    EXPECT_EQ(WrittenLines([&](CXmlStream& x) { WriteXBarSection(x, entries, m_nets.Descs()); }),
              QStringLiteral(" <XBAR>\n"
                             "  <QVS id=\"1\"> <QV_PNT net=\"2\" node=\"7\" type=\"519\" pnt=\"8\"/> </QVS>\n"
                             "  <QVS id=\"3\"> <QV_PNT net=\"2\" node=\"5\" type=\"515\" pnt=\"3\"/> </QVS>\n"
                             " </XBAR>\n"));

    QBuffer f;
    f.open(QIODevice::WriteOnly);
    ExportXBarLines(f, entries, m_nets.Descs());
    EXPECT_EQ(ReportText(f.data()), QStringLiteral("Net 2,Node 7 : Merrin,O/P 8,<-,QVS 1 Offline\n"
                                                   "Net 2,Node 5 : Zendra,O/P 3,<-,QVS 3 Offline\n"));
    EXPECT_EQ(XBarEntryText(entries[2]), QStringLiteral("QV Output=2:5:3"));
    EXPECT_EQ(XBarEntryText(entries[5]), QString());
}

// ---- LOGGING and DRK

TEST_F(FixedSectionsTest, LoggingAndDrkReaders)
{
    struct LogCase {
        const char* section;
        ELogData expect;
    } logCases[] = {
        {"<LOGGING>\n</LOGGING>", {false, 180, false, 180}},
        {"<LOGGING>\n  <ELOG days=\"30\"/>\n  <EVAD days=\"400\"/>\n</LOGGING>", {true, 30, true, 400}},
        {"<LOGGING>\n  <ELOG/>\n  <EVAD days=\"401\"/>\n</LOGGING>", {false, 180, true, 401}},
        {"<LOGGING>\n  <ELOG other=\"5\"/>\n  <EVAD days=\"0\"/>\n</LOGGING>", {false, 180, true, 0}},
        // An unknown element is skipped with what it holds; an empty element with its end tag is read.
        {"<LOGGING>\n  <X> <ELOG days=\"7\"/> </X>\n  <ELOG days=\"9\">\n  </ELOG>\n</LOGGING>", {true, 9, false, 180}},
    };
    for (const LogCase& c : logCases) {
        SCOPED_TRACE(c.section);
        SectionDoc doc(QString::fromLatin1(c.section));
        ELogData d;
        ReadELogSection(doc.Xml(), d);
        EXPECT_EQ(d.keepELog, c.expect.keepELog);
        EXPECT_EQ(d.elogDays, c.expect.elogDays);
        EXPECT_EQ(d.keepEvad, c.expect.keepEvad);
        EXPECT_EQ(d.evadDays, c.expect.evadDays);
        EXPECT_EQ(doc.NextTagName(), QStringLiteral("AFTER"));
    }
    // The reader never turns a flag off.
    {
        SectionDoc doc(QStringLiteral("<LOGGING>\n</LOGGING>"));
        ELogData d{true, 12, true, 13};
        ReadELogSection(doc.Xml(), d);
        EXPECT_TRUE(d.keepELog && d.keepEvad);
    }

    struct DrkCase {
        const char* clients;
        DrkClients expect;
    } drkCases[] = {
        {R"(<CLIENT id="2" ip="10.0.0.2"/> <CLIENT id="7" ip="10.0.0.7"/>)", {0, Ip(10, 0, 0, 2), 0, 0, 0, 0, Ip(10, 0, 0, 7)}},
        {R"(<CLIENT ip="10.0.0.1"/>)", {Ip(10, 0, 0, 1), 0, 0, 0, 0, 0, 0}},
        // By name, whatever the order: the later of two addresses.
        {R"(<CLIENT ip="10.0.0.1" id="3" ip="10.0.0.3"/>)", {0, 0, Ip(10, 0, 0, 3), 0, 0, 0, 0}},
        {R"(<CLIENT ip="10.0.0.4" id="4"/>)", {0, 0, 0, Ip(10, 0, 0, 4), 0, 0, 0}},
        {R"(<CLIENT id="8" ip="10.0.0.8"/> <CLIENT id="0" ip="10.0.0.9"/>)", {0, 0, 0, 0, 0, 0, 0}},
        {R"(<CLIENT id="4"/> <OTHER id="5" ip="1.1.1.1"/>)", {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const DrkCase& c : drkCases) {
        SCOPED_TRACE(c.clients);
        SectionDoc doc(QStringLiteral("<DRK>\n  %1\n</DRK>").arg(QString::fromLatin1(c.clients)));
        DrkClients d{};
        ReadDrkSection(doc.Xml(), d);
        EXPECT_EQ(d, c.expect);
        EXPECT_EQ(doc.NextTagName(), QStringLiteral("AFTER"));
    }
}

TEST_F(FixedSectionsTest, LoggingAndDrkWriters)
{
    struct LogCase {
        ELogData data;
        const char* lines;
    } logCases[] = {
        {{false, 30, false, 40}, " <LOGGING>\n </LOGGING>\n"},
        {{true, 30, false, 40}, " <LOGGING>\n  <ELOG days=\"30\"/>\n </LOGGING>\n"},
        {{true, 1, true, 400}, " <LOGGING>\n  <ELOG days=\"1\"/>\n  <EVAD days=\"400\"/>\n </LOGGING>\n"},
        {{false, 1, true, 180}, " <LOGGING>\n  <EVAD days=\"180\"/>\n </LOGGING>\n"},
    };
    for (const LogCase& c : logCases)
        EXPECT_EQ(WrittenLines([&](CXmlStream& x) { WriteELogSection(x, c.data); }), QString::fromLatin1(c.lines));

    EXPECT_EQ(WrittenLines([&](CXmlStream& x) { WriteDrkSection(x, DrkClients{}); }), QStringLiteral(" <DRK>\n </DRK>\n"));
    const DrkClients clients = {Ip(192, 168, 0, 1), 0, 0, Ip(255, 255, 255, 255), 0, 0, Ip(1, 2, 3, 4)};
    EXPECT_EQ(WrittenLines([&](CXmlStream& x) { WriteDrkSection(x, clients); }),
              QStringLiteral(" <DRK>\n  <CLIENT id=\"1\" ip=\"192.168.0.1\"/>\n"
                             "  <CLIENT id=\"4\" ip=\"255.255.255.255\"/>\n  <CLIENT id=\"7\" ip=\"1.2.3.4\"/>\n"
                             " </DRK>\n"));
}

}  // namespace
