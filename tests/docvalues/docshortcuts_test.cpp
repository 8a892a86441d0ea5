// What a full document holds that Save would not write as read, edited by hand and saved in place by the
// document tool: an entry of a list written twice under one id, the values the writer leaves out beside
// a switch that is off or an address that is none, the values Save derives (a reference's type, a
// built-in description) where the document holds another, and the generic text's byte fields and
// password. Each is told at its line with the file kept as read; what the writer writes back the same
// says nothing.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>

#include <climits>

#include "tests/support/DocSlips.h"
#include "vistrel/config/dorvin/CCfigDnNodeTab.h"

// Named: the folder's files are built as one.
namespace docshortcuts {

using docslips::kKept;
using docslips::Saved;

// One text replaced by another in a document (the first match after `anchor`, when one is given).
struct Edit {
    const char* from;
    const char* to;
    const char* anchor = nullptr;
};

// Where the edit's text stands, -1 for nowhere.
qsizetype EditAt(const QString& doc, const Edit& e)
{
    const qsizetype from = e.anchor ? doc.indexOf(QLatin1String(e.anchor)) : 0;
    return from < 0 ? -1 : doc.indexOf(QString::fromUtf8(e.from), from);
}

QString Edited(QString doc, const Edit& e)
{
    const qsizetype at = EditAt(doc, e);
    EXPECT_GE(at, 0) << e.from;
    return at < 0 ? doc : doc.replace(at, qsizetype(strlen(e.from)), QString::fromUtf8(e.to));
}

class DocShortcutsTest : public docslips::DocSweepBase
{
protected:
    // A family's full document, its family set for the runs.
    QString Doc(const char* name)
    {
        const QString doc = docslips::Fixture(name).remove(u"&#0;"_qs);
        m_netType = docslips::NetTypeOf(doc);
        return doc;
    }

    static std::string Kept() { return QStringLiteral("kept \"%1\"\n").arg(QLatin1String(kKept)).toStdString(); }

    // Saved in place: told as `told` says, the file as read kept beside it, and written as the twin is,
    // which itself says nothing. The file as saved, saved again, says nothing either.
    void ExpectToldAndWrittenAs(const QString& doc, const std::string& told, const QString& twin)
    {
        const InPlace got = SaveInPlace(doc);
        EXPECT_EQ(got.run.rc, 0) << got.run.err.toStdString();
        EXPECT_EQ(got.run.out.toStdString(), told + Kept());
        EXPECT_TRUE(got.kept == Utf16Doc(doc)) << "the kept copy is not the file as read";
        const Saved& want = Twin(twin);
        EXPECT_EQ(want.out.toStdString(), "") << "the twin itself is told";
        EXPECT_TRUE(got.run.written == want.written) << FirstDifference(got.run.written, want.written).toStdString();
        QString saved = QString(got.raw).replace(u"\r\n"_qs, u"\n"_qs);
        if (saved.startsWith(QChar(0xFEFF)))
            saved.remove(0, 1);
        EXPECT_EQ(SaveInPlace(saved).run.out.toStdString(), "") << "the file as saved is told";
    }

    // Saved in place: nothing told, no copy kept.
    InPlace ExpectSilent(const QString& doc)
    {
        InPlace got = SaveInPlace(doc);
        EXPECT_EQ(got.run.rc, 0) << got.run.err.toStdString();
        EXPECT_EQ(got.run.out.toStdString(), "");
        EXPECT_TRUE(got.kept.isEmpty());
        return got;
    }

    static std::string ToldAt(int line) { return QStringLiteral("problem 154 line %1\n").arg(line).toStdString(); }
    // The same with what the message lists at that line, a finding each.
    static std::string ToldAt(int line, const QStringList& found)
    {
        std::string told = ToldAt(line);
        for (const QString& f : found)
            told += QStringLiteral("  line %1: %2\n").arg(line).arg(f).toStdString();
        return told;
    }
public:
    // An element the reader takes but not as written.
    static QStringList NotWhole(const char* tag)
    {
        return {QStringLiteral("<%1> is not read as written; Save writes what could be read of it").arg(QLatin1String(tag))};
    }
};

// An entry of a list keyed by an id: `entry` stands in the document (after `base` is made), `copy` is
// written right after it under the same id in another form (a leading zero: the id's value repeats, not
// its text). The second is told at its line, naming the
// first's; Save keeps the later where `later` says so, else the earlier.
struct Twice {
    const char* doc;
    const char* what;
    const char* entry;
    const char* copy;
    bool later;
    Edit base = {"", ""};
};

const Twice kTwice[] = {
    {"full_vm.xml", "SMS client", "  <CLIENT id=\"2\" ip=\"10.0.0.2\" TLS=\"1\"> </CLIENT>\n",
     "  <CLIENT id=\"02\" ip=\"10.0.0.9\" TLS=\"0\"> </CLIENT>\n", true},
    {"full_vm.xml", "OnGuard server", "  <OnGUARD id=\"2\" ip=\"10.9.9.9\"/>\n", "  <OnGUARD id=\"02\" ip=\"10.9.9.8\"/>\n", true},
    {"full_vm.xml", "generic text client", "   <CLIENT id=\"2\" ip=\"192.168.1.11\" tcp=\"4002\"/>\n",
     "   <CLIENT id=\"02\" ip=\"192.168.1.12\" tcp=\"4003\"/>\n", true},
    {"full_vm.xml", "generic text UDP line", "   <UDP id=\"2\" ip=\"192.168.1.31\" udp=\"6002\"/>\n",
     "   <UDP id=\"02\" ip=\"192.168.1.32\" udp=\"6003\"/>\n", true},
    {"full_vm.xml", "generic text HTTP client", "    <CLIENT id=\"1\" ip=\"192.168.1.40\" tcp=\"8080\"/>\n",
     "    <CLIENT id=\"01\" ip=\"192.168.1.41\" tcp=\"8081\"/>\n", true},
    {"full_vm.xml", "SMS Brannic client", "   <CLIENT id=\"2\" ip=\"10.1.1.3\" tcp=\"4662\"/>\n",
     "   <CLIENT id=\"02\" ip=\"10.1.1.5\" tcp=\"4663\"/>\n", true},
    {"full_vm.xml", "DRK client", "  <CLIENT id=\"7\" ip=\"10.0.0.7\"/>\n", "  <CLIENT id=\"07\" ip=\"10.0.0.8\"/>\n", true},
    {"full_vm.xml", "link", "  <QVS id=\"2\"> <QV_PNT net=\"1\" node=\"5\" type=\"528\" pnt=\"1\"/> </QVS>\n",
     "  <QVS id=\"02\"> <QV_PNT net=\"1\" node=\"5\" type=\"528\" pnt=\"2\"/> </QVS>\n", true},
    {"full_vm.xml", "NIU channel", "  <CHANNEL id=\"2\" ip=\"10.0.0.8\" tcp=\"4001\" />\n",
     "  <CHANNEL id=\"02\" ip=\"10.0.0.9\" tcp=\"4002\" />\n", true,
     {" </NIU>", "  <CHANNEL id=\"2\" ip=\"10.0.0.8\" tcp=\"4001\" />\n </NIU>"}},
    {"full_bn.xml", "Brannic network client", "  <CLIENT id=\"2\" ip=\"10.0.0.2\" tcp=\"2101\"/>\n",
     "  <CLIENT id=\"02\" ip=\"10.0.0.4\" tcp=\"2102\"/>\n", true},
    {"full_tl.xml", "node", "  <NODE id=\"127\" type=\"1538\" desc=\"MXNA (VRL)\">\n  </NODE>\n",
     "  <NODE id=\"0127\" type=\"1538\" desc=\"MXNA (VRL)\">\n  </NODE>\n", true},
    {"full_vm.xml", "point", "   <INPT id=\"2\" type=\"1\" desc=\"Input 2, Alarm\"> <GTXT_ON>x</GTXT_ON> </INPT>\n",
     "   <INPT id=\"02\" type=\"1\" desc=\"Input 2, Alarm\"> <GTXT_ON>y</GTXT_ON> </INPT>\n", true},
    {"full_vm.xml", "logic source", "<QV_PNT id=\"3\" net=\"1\" node=\"5\" type=\"528\" pnt=\"5\" invert=\"1\" trbl=\"1\"/>",
     "<QV_PNT id=\"03\" net=\"1\" node=\"5\" type=\"528\" pnt=\"4\" invert=\"0\" trbl=\"0\"/>", true},
    {"full_vm.xml", "fan-out drive", "<DRIVE id=\"2\"> <QV_PNT net=\"1\" node=\"1\" type=\"515\" pnt=\"2\"/> <GTXT_ON>On</GTXT_ON></DRIVE>",
     "<DRIVE id=\"02\"> <QV_PNT net=\"1\" node=\"1\" type=\"515\" pnt=\"3\"/> <GTXT_ON>In</GTXT_ON></DRIVE>", true},
    {"full_snv.xml", "audio channel", "  <AUDIO channel=\"2\" ptt=\"4\" tone=\"1\" folder=\"/rec/two\"  />\n",
     "  <AUDIO channel=\"02\" ptt=\"1\" tone=\"0\" folder=\"/rec/2\"  />\n", true},
};

TEST_P(DocShortcutsTest, AnIdWrittenTwiceIsToldAtTheSecond)
{
    for (const Twice& row : kTwice) {
        SCOPED_TRACE(row.what);
        QString doc = Doc(row.doc);
        if (*row.base.from)
            doc = Edited(doc, row.base);
        const QString entry = QString::fromUtf8(row.entry), copy = QString::fromUtf8(row.copy);
        const qsizetype at = doc.indexOf(entry);
        ASSERT_GE(at, 0);
        const QString twice = QString(doc).insert(at + entry.size(), copy);
        const int first = LineAt(twice, at), second = LineAt(twice, at + entry.size());
        const std::string told = QStringLiteral("problem 156 line %1 line %2\n").arg(first).arg(second).toStdString();
        ExpectToldAndWrittenAs(twice, told, row.later ? QString(doc).replace(at, entry.size(), copy) : doc);
    }
}

// A value the writer leaves out by design, set by hand: `edits` made in the family's document, told at
// the line of `toldAt` (nullptr: nothing is told), Save writing what `twin` makes of the document.
struct Shortcut {
    const char* doc;
    const char* what;
    std::vector<Edit> edits;
    const char* toldAt;
    std::vector<Edit> twin = {};
    QStringList found = {};  // what the message lists; empty: every Dorvin setting beside the switch off
};

// The Dorvin settings as the full document holds them, after the switch.
constexpr const char* kDnSettings =
    "  global_frequency=\"451500000\"  global_altfrequency=\"455000000\" hold_time=\"7\" bad_id=\"50\" satu_low=\"4000\" "
    "satu_high=\"4095\" satu_id=\"0\" ppd_low=\"1\" ppd_high=\"4000\" enable=\"1\" test=\"0\" pull_pin=\"1\" man_down=\"1\" "
    "push_button=\"0\" low_batt=\"1\" id_oor=\"1\" invalid_id=\"1\" alt_freq_en=\"1\" multi_bc_en=\"0\" "
    "repeat_transmit_en=\"1\"";

// Each of the settings, told as the writer leaves it out beside the switch off.
QStringList BesideOff(const QString& settings)
{
    QStringList found;
    static const QRegularExpression attr(QStringLiteral(R"re(\w+="[^"]*")re"));
    for (auto it = attr.globalMatch(settings); it.hasNext();)
        found << it.next().captured(0) + QStringLiteral(" is beside global_enable=\"0\"; Save leaves it out");
    return found;
}

const Shortcut kShortcuts[] = {
    // Dorvin's settings are written with the switch on only.
    {"full_dn.xml", "Dorvin settings beside the switch off", {{"global_enable=\"1\"", "global_enable=\"0\""}}, "<NODES",
     {{"global_enable=\"1\"", "global_enable=\"0\""}, {kDnSettings, ""}}},
    {"full_dn.xml", "Dorvin settings without the switch", {{"  global_enable=\"1\"", ""}}, "<NODES",
     {{"global_enable=\"1\"", "global_enable=\"0\""}, {kDnSettings, ""}}},
    {"full_dn.xml", "Dorvin's switch off alone", {{"global_enable=\"1\"", "global_enable=\"0\""}, {kDnSettings, ""}}, nullptr},
    {"full_dn.xml", "one Dorvin setting beside the switch off",
     {{"global_enable=\"1\"", "global_enable=\"0\""}, {kDnSettings, " hold_time=\"7\""}}, "<NODES",
     {{"global_enable=\"1\"", "global_enable=\"0\""}, {kDnSettings, ""}}, BesideOff(u" hold_time=\"7\""_qs)},
    // The redundancy is written with a partner's address only.
    {"full_vm.xml", "redundancy without partners",
     {{"ip1=\"192.168.1.5\" ip2=\"192.168.1.20\"", "ip1=\"0.0.0.0\" ip2=\"0.0.0.0\""}}, "<REDUN",
     {{"re:  <REDUN .*</REDUN>\n", ""}}, {"ip1=\"0.0.0.0\" is beside ip2=\"0.0.0.0\"; Save leaves <REDUN> out"}},
    {"full_vm.xml", "redundancy without partners, its mate time set",
     {{"re:  <REDUN .*</REDUN>\n", " <REDUN ip1=\"0.0.0.0\" ip2=\"0.0.0.0\" mate_time=\"30\">\n </REDUN>\n"}}, "<REDUN",
     {{"re:  <REDUN .*</REDUN>\n", ""}}, {"ip1=\"0.0.0.0\" is beside ip2=\"0.0.0.0\"; Save leaves <REDUN> out"}},
    {"full_vm.xml", "redundancy without partners or more",
     {{"re:  <REDUN .*</REDUN>\n", " <REDUN ip1=\"0.0.0.0\" ip2=\"0.0.0.0\" mate_time=\"10\">\n </REDUN>\n"}}, nullptr},
    // A port is written beside its address only.
    {"full_vm.xml", "NIU channel's port without an address",
     {{" </NIU>", "  <CHANNEL id=\"1\" com=\"3\" ip=\"0.0.0.0\" tcp=\"4001\" />\n </NIU>"}}, "<CHANNEL",
     {{" </NIU>", "  <CHANNEL id=\"1\" com=\"3\"/>\n </NIU>"}},
     {u"tcp=\"4001\" is beside no address; Save leaves it out"_qs}},
    {"full_vm.xml", "NIU channel's own port without an address",
     {{" </NIU>", "  <CHANNEL id=\"1\" com=\"3\" ip=\"0.0.0.0\" tcp=\"10001\" />\n </NIU>"}}, nullptr},
    {"full_vm.xml", "generic text UDP listen port without lines",
     {{"   <UDP id=\"1\" ip=\"192.168.1.30\" udp=\"6001\"/>\n   <UDP id=\"2\" ip=\"192.168.1.31\" udp=\"6002\"/>\n", ""}},
     "<UDP listen", {{"   <UDP listen=\"811\"/>\n   <UDP id=\"1\" ip=\"192.168.1.30\" udp=\"6001\"/>\n   <UDP id=\"2\" "
                      "ip=\"192.168.1.31\" udp=\"6002\"/>\n", ""}},
     {u"listen=\"811\" is beside no address; Save leaves it out"_qs}},
};

// A port beside its address: `element` of the family's document with `address` made none; Save leaves
// the element out. Told, unless the port is the element's own (`port` made `own`), which Save gives it
// again.
struct PortBeside {
    const char* doc;
    const char* element;
    Edit address;
    Edit port;
};

const PortBeside kPorts[] = {
    {"full_vm.xml", "<CLIENT id=\"2\" ip=\"192.168.1.11\" tcp=\"4002\"/>", {"ip=\"192.168.1.11\"", "ip=\"0.0.0.0\""},
     {"tcp=\"4002\"", "tcp=\"10001\""}},
    {"full_vm.xml", "<SERVER tcp=\"5000\" ip2=\"192.168.1.21\"/>", {" ip2=\"192.168.1.21\"", ""}, {"tcp=\"5000\"", "tcp=\"810\""}},
    {"full_vm.xml", "<UDP id=\"2\" ip=\"192.168.1.31\" udp=\"6002\"/>", {"ip=\"192.168.1.31\"", "ip=\"0.0.0.0\""},
     {"udp=\"6002\"", "udp=\"10001\""}},
    {"full_vm.xml", "<CLIENT id=\"1\" ip=\"192.168.1.40\" tcp=\"8080\"/>", {"ip=\"192.168.1.40\"", "ip=\"0.0.0.0\""},
     {"tcp=\"8080\"", "tcp=\"10001\""}},
    {"full_vm.xml", "<TCP ip=\"10.1.1.1\" tcp=\"4660\"/>", {"ip=\"10.1.1.1\"", "ip=\"0.0.0.0\""}, {"tcp=\"4660\"", "tcp=\"10001\""}},
    {"full_vm.xml", "<CLIENT id=\"2\" ip=\"10.1.1.3\" tcp=\"4662\"/>", {"ip=\"10.1.1.3\"", "ip=\"0.0.0.0\""},
     {"tcp=\"4662\"", "tcp=\"10001\""}},
    {"full_vm.xml", "<SERVER tcp=\"900\" ip1=\"10.1.1.4\"/>", {" ip1=\"10.1.1.4\"", ""}, {"tcp=\"900\"", "tcp=\"810\""}},
    {"full_bn.xml", "<TCP ip=\"10.0.0.9\" tcp=\"4001\"/>", {"ip=\"10.0.0.9\"", "ip=\"0.0.0.0\""}, {"tcp=\"4001\"", "tcp=\"10001\""}},
    {"full_bn.xml", "<CLIENT id=\"2\" ip=\"10.0.0.2\" tcp=\"2101\"/>", {"ip=\"10.0.0.2\"", "ip=\"0.0.0.0\""},
     {"tcp=\"2101\"", "tcp=\"10001\""}},
    {"full_bn.xml", "<SERVER tcp=\"811\" ip2=\"10.0.0.3\"/>", {" ip2=\"10.0.0.3\"", ""}, {"tcp=\"811\"", "tcp=\"810\""}},
};

// An edit whose `from` starts with "re: " is a pattern (matching across lines).
QString EditedAll(QString doc, const std::vector<Edit>& edits)
{
    for (const Edit& e : edits)
        if (QLatin1String(e.from).startsWith(QLatin1String("re: "))) {
            const QRegularExpression re(QString::fromUtf8(e.from + 4), QRegularExpression::DotMatchesEverythingOption);
            const QRegularExpressionMatch m = re.match(doc);
            EXPECT_TRUE(m.hasMatch()) << e.from;
            if (m.hasMatch())
                doc.replace(m.capturedStart(), m.capturedLength(), QString::fromUtf8(e.to));
        } else {
            doc = Edited(doc, e);
        }
    return doc;
}

TEST_P(DocShortcutsTest, AValueTheWriterLeavesOutIsTold)
{
    for (const Shortcut& row : kShortcuts) {
        SCOPED_TRACE(row.what);
        const QString sound = Doc(row.doc);
        const QString doc = EditedAll(sound, row.edits);
        if (!row.toldAt) {
            ExpectSilent(doc);
            continue;
        }
        const qsizetype at = doc.indexOf(QString::fromUtf8(row.toldAt));
        ASSERT_GE(at, 0);
        const QStringList found = row.found.isEmpty() ? BesideOff(QString::fromUtf8(kDnSettings)) : row.found;
        ExpectToldAndWrittenAs(doc, ToldAt(LineAt(doc, at), found), EditedAll(sound, row.twin));
    }
}

TEST_P(DocShortcutsTest, APortBesideNoAddressIsTold)
{
    for (const PortBeside& row : kPorts) {
        SCOPED_TRACE(row.element);
        const QString sound = Doc(row.doc);
        const QString element = QString::fromUtf8(row.element);
        const qsizetype at = sound.indexOf(element);
        ASSERT_GE(at, 0);
        const qsizetype from = sound.lastIndexOf(u'\n', at) + 1, to = sound.indexOf(u'\n', at) + 1;
        const auto with = [&](const QString& e) { return QString(sound).replace(at, element.size(), e); };
        const QString none = Edited(element, row.address);
        const QString found = QString::fromUtf8(row.port.from) + QStringLiteral(" is beside no address; Save leaves it out");
        ExpectToldAndWrittenAs(with(none), ToldAt(LineAt(sound, at), {found}), QString(sound).remove(from, to - from));
        ExpectSilent(with(Edited(none, row.port)));
    }
}

// Every frequency in hertz reads back as written: the text the dialog shows turns back into the same
// number, whatever its last digits.
TEST_P(DocShortcutsTest, EveryDorvinFrequencyRoundTrips)
{
    for (int hz : {1, 7, 999999, 1000001, 65535, 123456789, 420000001, 456500001, 469999999, INT_MAX, -1, -65535, INT_MIN})
        EXPECT_EQ(DnNodesAttrs::ToHz(DnNodesAttrs::FromHz(hz)), hz);
    for (int base : {0, 65000, 1000000, 450000000, 456500000, 469999000})
        for (int hz = base; hz < base + 1000; ++hz)
            if (DnNodesAttrs::ToHz(DnNodesAttrs::FromHz(hz)) != hz)
                ADD_FAILURE() << hz << " reads back as " << DnNodesAttrs::ToHz(DnNodesAttrs::FromHz(hz));
    // Through a document saved in place.
    const QString sound = Doc("full_dn.xml");
    const struct {
        const char* main;
        const char* alt;
    } rows[] = {{"420000001", "65535"}, {"456500001", "456500001"}, {"469999999", "1"}, {"450000009", "2147483647"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.main);
        const QString main = QStringLiteral("global_frequency=\"%1\"").arg(QLatin1String(row.main));
        const QString alt = QStringLiteral("global_altfrequency=\"%1\"").arg(QLatin1String(row.alt));
        const QString doc = QString(sound)
                                .replace(u"global_frequency=\"451500000\""_qs, main)
                                .replace(u"global_altfrequency=\"455000000\""_qs, alt);
        const InPlace got = ExpectSilent(doc);
        EXPECT_TRUE(got.run.written.contains(main) && got.run.written.contains(alt)) << got.run.written.toStdString();
    }
}

// A value Save derives from the rest (a reference's type from its node, a description from the point)
// where the document holds another: told at its line, written as derived.
struct Derived {
    const char* doc;
    const char* what;
    Edit edit;
    const char* tag;  // the element told, or the type attribute's value Save writes ("=515")
};

const Derived kDerived[] = {
    {"full_vm.xml", "audio source's type", {"<AUDIO node=\"1\" type=\"515\"", "<AUDIO node=\"1\" type=\"516\""}, "=515"},
    {"full_vm.xml", "logic source's type", {"<QV_PNT id=\"1\" net=\"1\" node=\"1\" type=\"515\"", "<QV_PNT id=\"1\" net=\"1\" node=\"1\" type=\"516\""},
     "=515"},
    {"full_vm.xml", "fan-out drive's type", {"<DRIVE id=\"2\"> <QV_PNT net=\"1\" node=\"1\" type=\"515\"",
                                             "<DRIVE id=\"2\"> <QV_PNT net=\"1\" node=\"1\" type=\"516\""},
     "=515"},
    {"full_vm.xml", "redundancy's reference type", {"type=\"528\" pnt=\"3\"", "type=\"529\" pnt=\"3\""}, "=528"},
    {"full_vm.xml", "node's description", {"desc=\"Horvik-4\"", "desc=\"Horvik 4\""}, "NODE"},
    {"full_dn.xml", "node's description", {"desc=\"Sensor Unit Gen 2\"", "desc=\"Sensor\""}, "NODE"},
    {"full_vm.xml", "point's description", {"desc=\"Input 2, Alarm\"", "desc=\"Input 2\""}, "INPT"},
    {"full_tl.xml", "point's description", {"desc=\"Self Test\"", "desc=\"\"", "<NODE id=\"4\""}, "OUTPT"},
};

TEST_P(DocShortcutsTest, ADerivedValueWrittenOtherwiseIsTold)
{
    for (const Derived& row : kDerived) {
        SCOPED_TRACE(row.what);
        const QString sound = Doc(row.doc);
        const qsizetype at = EditAt(sound, row.edit);
        ASSERT_GE(at, 0) << row.edit.from;
        // A type is told at its attribute, as read and as Save writes it.
        const QString edited = QString::fromUtf8(row.edit.to);
        const QString type = QRegularExpression(uR"re(type="[^"]*")re"_qs).match(edited).captured(0);
        // A description is told at its own, with the name Save gives it.
        const QString desc = QRegularExpression(uR"re(desc="[^"]*")re"_qs).match(edited).captured(0);
        const QString given = QRegularExpression(uR"re(desc="([^"]*)")re"_qs).match(QString::fromUtf8(row.edit.from)).captured(1);
        const QStringList found =
            row.tag[0] == '=' ? QStringList{type + QStringLiteral(" is not the type of its node; Save writes ") + QLatin1String(row.tag + 1)}
                              : QStringList{desc + QStringLiteral(" is not the name Save gives it; Save writes \"%1\"").arg(given)};
        ExpectToldAndWrittenAs(Edited(sound, row.edit), ToldAt(LineAt(sound, at), found), sound);
    }
}

// The generic text's byte fields hold hexadecimal digits, of either case; the password's character
// references are those it takes as characters.
TEST_P(DocShortcutsTest, ABadByteFieldOrPasswordReferenceIsTold)
{
    const QString sound = Doc("full_vm.xml");
    const struct {
        Edit edit;
        bool told;
        const char* written;  // a text the saved document holds
    } rows[] = {
        {{"msg_fill=\"FF\"", "msg_fill=\"zz\""}, true, "msg_fill=\"ZZ\""},
        {{"msg_fill=\"FF\"", "msg_fill=\"0g\""}, true, "msg_fill=\"0G\""},
        {{"msg_fill=\"FF\"", "msg_fill=\"fe\""}, false, "msg_fill=\"FE\""},
        {{"delim1=\"0D\"", "delim1=\"zz\""}, true, "delim1=\"ZZ\""},
        {{"delim1=\"0D\"", "delim1=\"0d\""}, false, "delim1=\"0D\""},
        {{"delim2=\"0A\"", "delim2=\" x\""}, true, "delim2=\" X\""},
        {{"delim2=\"0A\"", "delim2=\"0a\""}, false, "delim2=\"0A\""},
        {{"<PSWD>", "<PSWD>&#x1;"}, true, "<PSWD>"},
        {{"<PSWD>", "<PSWD>&#1;"}, false, "<PSWD>"},  // the decimal form older files wrote
        {{"<PSWD>", "<PSWD>&#0;"}, false, "<PSWD>"},
        {{"<PSWD>", "<PSWD>&#x41;"}, false, "<PSWD>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edit.to);
        const int line = LineAt(sound, EditAt(sound, row.edit));
        const InPlace got = SaveInPlace(Edited(sound, row.edit));
        EXPECT_EQ(got.run.rc, 0) << got.run.err.toStdString();
        // A byte field is told with what Save writes; the password as an element, its text never shown.
        const QString to = QString::fromUtf8(row.edit.to);
        const QStringList found =
            to.startsWith(u'<') ? NotWhole("PSWD")
                                : QStringList{to + QStringLiteral(" is not in hex digits; Save writes ") +
                                              QString::fromUtf8(row.written).section(u'=', 1)};
        EXPECT_EQ(got.run.out.toStdString(), row.told ? ToldAt(line, found) + Kept() : std::string());
        EXPECT_EQ(!got.kept.isEmpty(), row.told);
        EXPECT_TRUE(got.run.written.contains(QString::fromUtf8(row.written)));
    }
}

INSTANTIATE_TEST_SUITE_P(Families, DocShortcutsTest, ::testing::Values("full_vm.xml"),
                         [](const ::testing::TestParamInfo<const char*>&) { return std::string("all"); });

}  // namespace docshortcuts
