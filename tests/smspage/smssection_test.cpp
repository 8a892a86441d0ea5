// The SMS section as text: the golden document with every element and the older forms, the attribute
// rules, what the writer leaves out, texts that hold markup and control characters, and the report lines.
#include <gtest/gtest.h>

#include <tuple>

#include "SmsTestDocs.h"
#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/common/core/Scramble.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/core/FwTestSupport.h"

namespace {

class SmsSectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureCoreTestApp();
        g_OnGuardConfigured = false;
    }
    void TearDown() override { g_OnGuardConfigured = true; }

    SmsSettings Defaults() const
    {
        SmsSettings s;
        s.SetDefaults(1);
        return s;
    }
    // A section of the given attributes and body, read over the defaults.
    SmsSettings Read(const QString& attrs, const QString& body = {}, int* problem = nullptr)
    {
        SmsSettings s = Defaults();
        const int p = ReadSmsDoc(QStringLiteral("<QV_Serv>\n <SMS %1>\n%2 </SMS>\n</QV_Serv>\n").arg(attrs, body), s, descs.d);
        if (problem)
            *problem = p;
        return s;
    }

    CScopedRegistryDirs reg;
    SmsDescs descs;
};

TEST_F(SmsSectionTest, GoldenDocumentReadsEveryElementAndWritesItsLinesExactly)
{
    SmsSettings s = Defaults();
    EXPECT_EQ(ReadSmsDoc(SmsFixture("sms_golden_in.xml"), s, descs.d), 149) << "two references dropped, one result";
    EXPECT_TRUE(g_OnGuardConfigured) << "set by the second OnGuard address alone";

    EXPECT_EQ(s.alarmHold, 7);
    EXPECT_EQ(s.queueTime, 30) << "hold_time is the older name of queue_time";
    EXPECT_FALSE(s.tcp.locnRprt);
    EXPECT_TRUE(s.tcp.locnTrack);
    EXPECT_FALSE(s.tcp.alarmClass);
    EXPECT_TRUE(s.tcp.cutLocn);
    EXPECT_TRUE(s.tcp.alarmFilter);

    const SmsClient& c1 = s.tcp.client[0];
    EXPECT_EQ(c1.ip, 0x0A000001u);
    EXPECT_TRUE(c1.tls && c1.qvOutput);
    EXPECT_EQ(std::tuple(c1.net, c1.node, c1.pnt), std::tuple(2, 5, 3)) << "another service, node of that type";
    const SmsClient& c2 = s.tcp.client[1];
    EXPECT_EQ(c2.ip, 0x0A000002u) << "an ip before the id counts for nothing";
    EXPECT_FALSE(c2.qvOutput) << "wrong type and a net outside 1..10 are dropped";
    EXPECT_EQ(std::tuple(c2.net, c2.node, c2.pnt), std::tuple(1, -1, -1));
    const SmsClient& c3 = s.tcp.client[2];
    EXPECT_TRUE(c3.qvOutput);
    EXPECT_EQ(std::tuple(c3.net, c3.node, c3.pnt), std::tuple(1, 7, 2)) << "net 0 is the own service";
    EXPECT_EQ(s.tcp.client[3].ip, 0x0A000004u) << "the older empty CLIENT";
    EXPECT_FALSE(s.tcp.client[3].tls);

    const GTxtSettings& g = s.gtxt;
    EXPECT_EQ(g.commType, 4);
    EXPECT_EQ(g.encoding, 1);
    EXPECT_TRUE(g.minSize);
    EXPECT_EQ(g.size, 7);
    EXPECT_EQ(g.fill, QStringLiteral("FF"));
    EXPECT_EQ(g.delim[0], QStringLiteral("0D"));
    EXPECT_EQ(g.prefix[0], QStringLiteral("02"));
    EXPECT_EQ(g.prefix[2], QStringLiteral("1B"));
    EXPECT_EQ(g.port, QStringLiteral("COM3"));
    EXPECT_EQ(std::tuple(g.bits, g.stop, g.parity, g.flow), std::tuple(0, 1, 2, 3));
    EXPECT_EQ(g.client.port[1], 4002);
    EXPECT_EQ(g.serverIp[0], 0u);
    EXPECT_EQ(g.udpListen, 811);
    EXPECT_EQ(g.udp.port[1], 6002);
    EXPECT_EQ(std::tuple(g.sndTimeout, g.rcvTimeout, g.retries), std::tuple(2000, 750, 3));
    EXPECT_EQ(g.http.ip[0], 0xC0A80128u);
    EXPECT_EQ(g.uri, QStringLiteral("/api?a=1&b=2"));
    EXPECT_EQ(g.cred, QStringLiteral("user\nline2 &#38;"));
    EXPECT_EQ(g.pswd, QString::fromUtf16(u"pa&ss\u017a\u0150\u015d")) << "scrambles to a line feed, U+0000 and '<'";
    EXPECT_TRUE(g.keepAlive);
    EXPECT_EQ(g.period, 20);
    EXPECT_EQ(g.keepAliveMsg, QStringLiteral("ping <\"&\">"));

    EXPECT_EQ(s.bn.commType, 3);
    EXPECT_EQ(s.bn.port, LoadString(125)) << "com 0 is no port";
    EXPECT_EQ(s.bn.baud, QStringLiteral("38400"));
    EXPECT_EQ(s.bn.tcpPort, 4660);
    EXPECT_EQ(s.bn.client.ip[0], 0u);
    EXPECT_EQ(s.bn.client.ip[1], 0x0A010103u);
    EXPECT_EQ(s.bn.serverPort, 900);
    EXPECT_EQ(s.onGuard[0], 0u);
    EXPECT_EQ(s.onGuard[1], 0x0A090909u) << "an OnGUARD inside an unknown element reads as in SMS";
    EXPECT_TRUE(s.genetec);
    EXPECT_EQ(s.tcp.tlsKeyFile, QStringLiteral("C:\\keys\\a&b \"x\".pem"));

    const QString expected = SmsFixture("sms_golden_out.txt");
    const QString written = WriteSmsText(s, descs.d);
    EXPECT_EQ(written.toStdString(), expected.toStdString());

    // What was written reads back to the same members and the same lines, with nothing dropped.
    SmsSettings again = Defaults();
    EXPECT_EQ(ReadSmsDoc(QStringLiteral("<QV_Serv>\n") + written + QStringLiteral("</QV_Serv>\n"), again, descs.d), 0);
    EXPECT_EQ(WriteSmsText(again, descs.d).toStdString(), expected.toStdString());
    EXPECT_EQ(again.gtxt.pswd, s.gtxt.pswd);
    EXPECT_EQ(again.gtxt.cred, s.gtxt.cred);
}

TEST_F(SmsSectionTest, DefaultsWriteTheSectionOfANewPage)
{
    const QString expected = QStringLiteral(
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
        " </SMS>\n");
    EXPECT_EQ(WriteSmsText(Defaults(), descs.d).toStdString(), expected.toStdString());
    EXPECT_EQ(Defaults().gtxt.serverPort, 810) << "service number + 809";
}

TEST_F(SmsSectionTest, SectionAttributesAndGenericTextFields)
{
    struct Case {
        const char* attrs;
        const char* gtext;  // attributes of GTEXT, or null for none
        int queueTime, locnBits;
        bool minSize;
        int size;
        const char* prefix1;
        const char* prefix2;
        const char* delim1;
    };
    const Case cases[] = {
        {"hold_time=\"30\"", nullptr, 30, 1, false, 0, "", "", "0D"},
        {"queue_time=\"12\" hold_time=\"30\"", nullptr, 30, 1, false, 0, "", "", "0D"},
        {"locn_rprt=\"10\"", nullptr, 0, 10, false, 0, "", "", "0D"},
        {"locn_rprt=\"5\"", nullptr, 0, 5, false, 0, "", "", "0D"},
        {"locn_rprt=\"x\"", nullptr, 0, 0, false, 0, "", "", "0D"},
        {"", "msg_size=\"-1\"", 0, 1, false, 0, "", "", ""},
        {"", "msg_size=\"0\"", 0, 1, true, 0, "", "", ""},
        {"", "msg_size=\"7\" delim1=\"0a\"", 0, 1, true, 7, "", "", "0A"},
        {"", "prefix1=\" 0d \" prefix2=\"0d\"", 0, 1, false, 0, "0D", "0D", ""},
        {"", "prefix3=\"&#13;1b\" msg_fill=\"a&#9;\"", 0, 1, false, 0, "", "", ""},
        {"", "prefix2=\" 0a\" delim1=\" 1b \"", 0, 1, false, 0, "", " 0A", "1B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attrs) + " / " + (c.gtext ? c.gtext : ""));
        const QString body = c.gtext ? QStringLiteral("  <GTEXT %1>\n  </GTEXT>\n").arg(QLatin1String(c.gtext)) : QString();
        const SmsSettings s = Read(QLatin1String(c.attrs), body);
        if (c.gtext && QByteArray(c.gtext).contains("&#")) {
            EXPECT_EQ(s.gtxt.prefix[2], QStringLiteral("\r1B"));
            EXPECT_EQ(s.gtxt.fill, QStringLiteral("A\t"));
        }
        EXPECT_EQ(s.queueTime, c.queueTime);
        EXPECT_EQ(s.tcp.LocnBits(), c.locnBits);
        EXPECT_EQ(s.gtxt.minSize, c.minSize);
        EXPECT_EQ(s.gtxt.size, c.size);
        EXPECT_EQ(s.gtxt.prefix[0], QLatin1String(c.prefix1));
        EXPECT_EQ(s.gtxt.prefix[1], QLatin1String(c.prefix2));
        EXPECT_EQ(s.gtxt.delim[0], QLatin1String(c.delim1));
    }
}

TEST_F(SmsSectionTest, OlderFormsAndEntriesWithoutAValidId)
{
    // The flat Brannic form; GENETEC clears the flag before reading it.
    SmsSettings s = Defaults();
    s.genetec = true;
    s.tcp.client[1].tls = true;
    ReadSmsDoc(QStringLiteral("<QV_Serv>\n <SMS>\n"
                              "  <BRANNIC comm_type=\"2\" com=\"4\" baud=\"9600\" ip=\"10.2.2.2\" tcp=\"4001\"/>\n"
                              "  <GENETEC/>\n"
                              "  <CLIENT id=\"2\" ip=\"10.0.0.2\"/>\n"
                              "  <CLIENT id=\"5\" ip=\"10.0.0.5\"/>\n"
                              "  <OnGUARD id=\"3\" ip=\"10.0.0.9\"/>\n"
                              " </SMS>\n</QV_Serv>\n"),
               s, descs.d);
    EXPECT_EQ(s.bn.commType, 2);
    EXPECT_EQ(s.bn.port, QStringLiteral("COM4"));
    EXPECT_EQ(s.bn.baud, QStringLiteral("9600"));
    EXPECT_EQ(s.bn.tcpIp, 0x0A020202u);
    EXPECT_EQ(s.bn.tcpPort, 4001);
    EXPECT_FALSE(s.genetec);
    EXPECT_EQ(s.tcp.client[1].ip, 0x0A000002u);
    EXPECT_TRUE(s.tcp.client[1].tls) << "the older form leaves TLS and the output as they were";
    EXPECT_EQ(s.onGuard[0] | s.onGuard[1], 0u);
    EXPECT_FALSE(g_OnGuardConfigured);

    // A CLIENT start tag without a valid id is skipped with its children.
    int problem = -1;
    s = Read({}, QStringLiteral("  <CLIENT id=\"0\" ip=\"10.0.0.1\"> <QV_PNT net=\"2\" node=\"9\" type=\"1\" pnt=\"1\"/> </CLIENT>\n"
                                "  <OnGUARD id=\"1\" ip=\"10.0.0.8\"/>\n"),
             &problem);
    EXPECT_EQ(problem, 0) << "the skipped reference is not looked at";
    EXPECT_EQ(s.tcp.client[0].ip, 0u);
    EXPECT_EQ(s.onGuard[0], 0x0A000008u) << "reading goes on after the skipped element";
    EXPECT_TRUE(g_OnGuardConfigured);
}

TEST_F(SmsSectionTest, QvOutputReferencesAreCheckedAgainstTheDescriptors)
{
    struct Case {
        const char* qvPnt;
        int problem;
        bool taken;
        int net, node, pnt;
    };
    const Case cases[] = {
        {"net=\"2\" node=\"5\" type=\"515\" pnt=\"3\"", 0, true, 2, 5, 3},
        {"net=\"2\" node=\"5\" type=\"516\" pnt=\"3\"", 149, false, 1, -1, -1},
        {"net=\"2\" node=\"6\" type=\"515\" pnt=\"3\"", 149, false, 1, -1, -1},
        {"net=\"3\" node=\"5\" type=\"515\" pnt=\"3\"", 149, false, 1, -1, -1},
        {"net=\"11\" node=\"5\" type=\"515\" pnt=\"3\"", 149, false, 1, -1, -1},
        {"net=\"-2\" node=\"5\" type=\"515\" pnt=\"3\"", 149, false, 1, -1, -1},
        {"net=\"0\" node=\"40\" pnt=\"1\"", 0, true, 1, 40, 1},
        {"net=\"1\" node=\"40\" type=\"9\" pnt=\"1\"", 0, true, 1, 40, 1},
        {"net=\"2\" node=\"5\" type=\"515\" pnt=\"0\"", 0, false, 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qvPnt);
        int problem = -1;
        const SmsSettings s =
            Read({}, QStringLiteral("  <CLIENT id=\"1\" ip=\"1.2.3.4\" TLS=\"0\"> <QV_PNT %1/> </CLIENT>\n").arg(QLatin1String(c.qvPnt)),
                 &problem);
        EXPECT_EQ(problem, c.problem);
        const SmsClient& cl = s.tcp.client[0];
        EXPECT_EQ(cl.qvOutput, c.taken);
        EXPECT_EQ(std::tuple(cl.net, cl.node, cl.pnt), std::tuple(c.net, c.node, c.pnt));
    }
}

TEST_F(SmsSectionTest, WriterLeavesOutWhatIsNotSet)
{
    SmsSettings s = Defaults();
    s.tcp.client[0] = {0, true, true, 2, 5, 3};      // no address: not written, output and all
    s.tcp.client[1] = {0x01020304, true, false, 2, 9, 1};  // node not in the descriptors
    s.tcp.client[2] = {0x01020305, false, false, 2, 5, 1};  // flag off
    s.tcp.client[3] = {0x01020306, true, false, 2, 5, -1};  // no output
    s.gtxt.port = QStringLiteral("ttyUSB0");  // typed, not COMn: com 0, the settings kept
    s.bn.port = QStringLiteral("USB1");
    s.gtxt.udpListen = 999;               // without an address the listen port is not written
    const QString text = WriteSmsText(s, descs.d);
    EXPECT_FALSE(text.contains(u"id=\"1\" ip")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("  <CLIENT id=\"2\" ip=\"1.2.3.4\" TLS=\"0\"> </CLIENT>\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("  <CLIENT id=\"3\" ip=\"1.2.3.5\" TLS=\"0\"> </CLIENT>\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("  <CLIENT id=\"4\" ip=\"1.2.3.6\" TLS=\"0\"> </CLIENT>\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("   <SERIAL com=\"0\" baud=\"19200\" bits=\"1\" stop=\"2\" parity=\"0\" flow=\"0\"/>\n")))
        << text.toStdString();
    EXPECT_EQ(text.count(u"SERIAL"), 1) << "a Brannic port not COMn writes none";
    EXPECT_FALSE(text.contains(u"UDP"));
    EXPECT_FALSE(text.contains(u"GENETEC"));

    // A port with a number, a baud text that is not one, and markup in the hex fields from a document.
    s.gtxt.port = QStringLiteral("COM12");
    s.gtxt.baud = QStringLiteral("96\"00");
    s.gtxt.prefix[1] = QStringLiteral("<&");
    s.bn.port = QStringLiteral("COM2");
    s.bn.baud = QStringLiteral("38400x");
    const QString more = WriteSmsText(s, descs.d);
    EXPECT_TRUE(more.contains(QStringLiteral("   <SERIAL com=\"12\" baud=\"96&quot;00\" bits=\"1\" stop=\"2\" parity=\"0\" flow=\"0\"/>\n")))
        << more.toStdString();
    EXPECT_TRUE(more.contains(QStringLiteral(" prefix2=\"&lt;&amp;\">\n")));
    EXPECT_TRUE(more.contains(QStringLiteral("   <SERIAL com=\"2\" baud=\"38400\"/>\n")));
}

TEST_F(SmsSectionTest, UserTextsComeBackExactly)
{
    const QString texts[] = {
        QStringLiteral("a&b <c> \"d\" 'e'"),
        QStringLiteral("two\nlines\r\nand\ttab"),
        QStringLiteral("typed &#10; and &amp; and &#x41;"),
        QString::fromUtf16(u"nul \u0000 end", 9),
        QStringLiteral("  blanks around  "),
    };
    for (const QString& t : texts) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(SmsXmlUntext(XmlUnescape(XmlEscape(t, XMLESC_KEEP_REFS))), t);
        EXPECT_FALSE(XmlEscape(t, XMLESC_KEEP_REFS).contains(u'\n'));
        SmsSettings s = Defaults();
        s.gtxt.uri = s.gtxt.cred = s.gtxt.pswd = s.gtxt.keepAliveMsg = s.tcp.tlsKeyFile = t;
        SmsSettings back = Defaults();
        ReadSmsDoc(QStringLiteral("<QV_Serv>\n") + WriteSmsText(s, descs.d) + QStringLiteral("</QV_Serv>\n"), back, descs.d);
        EXPECT_EQ(back.gtxt.uri, t);
        EXPECT_EQ(back.gtxt.cred, t);
        EXPECT_EQ(back.gtxt.pswd, t);
        EXPECT_EQ(back.gtxt.keepAliveMsg, t);
        EXPECT_EQ(back.tcp.tlsKeyFile, t);
    }
}

// The scrambled HTTP password can hold U+0000, which older files wrote as "&#0;": there the reference is
// the password's own. Anywhere else a reference to a character XML cannot hold is told where it stands.
TEST_F(SmsSectionTest, AReferenceToU0000IsThePasswordsOwnAndToldElsewhere)
{
    struct Row {
        const char* where;
        const char16_t* http;  // the HTTP element's children, on line 6
        int damageLine;
    };
    const Row rows[] = {
        {"password", u"<PSWD>a&#0;b</PSWD>", 0},
        {"credentials", u"<CRED>a&#0;b</CRED>", 6},
        {"password and credentials", u"<PSWD>a&#0;b</PSWD><CRED>&#x1;</CRED>", 6},
        {"an attribute", u"<CLIENT id=\"1\" ip=\"&#0;\" tcp=\"1\"/>", 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        QByteArray bytes = Utf16Doc(QString::fromLatin1(kDecl) +
                                    QStringLiteral("<QV_Serv>\n <SMS>\n  <GTEXT>\n   <HTTP>\n    %1\n   </HTTP>\n  </GTEXT>\n"
                                                   " </SMS>\n</QV_Serv>\n")
                                        .arg(QString::fromUtf16(row.http)));
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        CXmlStream xml(&buf, XMLSTREAM_READ);
        SmsSettings s = Defaults();
        QString name;
        while (xml.NextTag(name) != XMLTAG_EOF)
            if (name == u"SMS")
                ReadSmsSection(xml, s, 1, descs.d);
        EXPECT_EQ(xml.DamageLine(), row.damageLine);
        if (QStringView(row.http).startsWith(u"<PSWD>")) {
            QString typed;
            ScrambleHttpPswd(typed, QString::fromUtf16(u"a\u0000b", 3));
            EXPECT_EQ(s.gtxt.pswd, typed) << "kept with its U+0000";
        }
    }
}

TEST_F(SmsSectionTest, ReportLinesField)
{
    SmsSettings s = Defaults();
    s.tcp.client[0] = {0x01020304, true, false, 2, 5, 3};
    s.tcp.client[1] = {0x01020305, true, false, 2, 9, 3};  // node gone: no line
    s.tcp.client[2] = {0, true, false, 2, 5, 3};           // no address: no line
    s.tcp.client[3] = {0x01020306, true, false, 1, 7, 1};
    s.gtxt.keepAliveMsg = QStringLiteral("ping, pong");
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    ExportSmsQVOutputs(buf, s, descs.d);
    ExportSmsText(buf, s);
    EXPECT_EQ(ReportText(bytes).toStdString(),
              QStringLiteral("Net 2,Node %1,O/P 3,<-,SMS 1 Offline\nNet 1,Node %2,O/P 1,<-,SMS 4 Offline\n")
                  .arg(descs.d[1].GetNodeByAddr(5)->GetTitleBuiltIn(), descs.d[0].GetNodeByAddr(7)->GetTitleBuiltIn())
                  .toStdString())
        << "keep-alive off: no text line";
    bytes.clear();
    buf.seek(0);
    s.gtxt.keepAlive = true;
    ExportSmsText(buf, s);
    EXPECT_EQ(ReportText(bytes).toStdString(), "\"ping, pong\",,<-,SMS Keep Alive\n");
}

TEST_F(SmsSectionTest, HexFieldsFollowTheEncoding)
{
    struct Case {
        const char* in;
        int encoding;
        const char* out;
    };
    const Case cases[] = {
        {"0D", 1, "000D"}, {"000D", 0, "0D"}, {"1234", 0, "34"}, {"", 1, ""},
        {"  ", 0, ""},     {" d ", 0, "0D"},   {"12345", 1, "2345"}, {"ab", 1, "00AB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecodeHexField(QLatin1String(c.in), c.encoding), QLatin1String(c.out)) << c.in;
}

}  // namespace
