// The values of the assignment pages' sections (SMS, the redundancy, the link, logging and DRK) edited by
// hand in a full document and saved in place by the document tool. Each row of the sections' tables is
// written just inside its meaning (silent, written back as typed) and just outside it (told at its line
// with what it is and what Save does: the fallback the pages give in its place, which a second save
// reads without a word, its element left out, or refused by the page's check while the file stays as it
// is). References to the own nodes are checked against the node's outputs and type, also in a document
// that names no network type.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>

#include <climits>

#include "tests/support/DocSlips.h"
#include "tests/support/ToldLines.h"
#include "vistrel/assign/elog/ELogSection.h"
#include "vistrel/assign/redun/RedunSection.h"
#include "vistrel/assign/sms/SmsSettings.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/NodeFactory.h"

// Named, not anonymous: the folder's tests are built as one unit.
namespace asgnvalues {

using docslips::Saved;


// What Save makes of a value outside its meaning.
enum Fate {
    REFUSED,     // taken as written: the page's range check refuses Save, the file stays as it is
    AS_WRITTEN,  // taken as written, its box out of use: Save neither checks nor changes it
    KEPT,        // taken as written and written back, nothing told: only its dialog checks it
    FALLBACK,    // the fallback is written in its place: a yes/no on, the four bits, a text cut, or `fallback`
    DROPPED,     // left out with the text `drop` matches
    ASKED,       // it leaves out an entry that holds more: Save asks first, and the tool's default No
                 // writes nothing
};

// A value of the full Velmor document: the first match of `pattern` after `anchor` (its group is the
// value), read by `row` of `table`.
struct Site {
    std::span<const ValueMeaning> table;
    const char16_t* row;
    const char* anchor;
    const char* pattern;
    Fate fate;
    const char* fallback = nullptr;  // FALLBACK of a choice or an address
    const char* drop = nullptr;      // DROPPED: what Save leaves out, a pattern after the anchor
    bool belowHasMeaning = false;    // a number below the row's range means something of its own
    bool offLeavesOut = false;       // a 0 is written as no element at all
    const char16_t* attr = nullptr;  // the attribute the message names, where it is not the row's name
    const char* is = nullptr;        // what the message says the value is, where not what the row holds
};

const Site kSites[] = {
    {kSmsValues, u"alarm_hold", "<SMS", R"re(alarm_hold="([^"]*)")re", REFUSED},
    {kSmsValues, u"queue_time", "<SMS", R"re(queue_time="([^"]*)")re", REFUSED},
    {kSmsValues, u"locn_rprt", "<SMS", R"re(locn_rprt="([^"]*)")re", FALLBACK},
    {kSmsValues, u"alarm_filter", "<SMS", R"re(alarm_filter="([^"]*)")re", FALLBACK},
    {kSmsValues, u"pre_alarm", "<SMS", R"re(pre_alarm="([^"]*)")re", FALLBACK},
    {kSmsClientValues, u"ip", "<SMS", R"re(<CLIENT id="1" ip="([^"]*)")re", ASKED},
    {kSmsClientValues, u"TLS", "<SMS", R"re(<CLIENT id="1" [^>]*TLS="([^"]*)")re", FALLBACK},
    {kSmsLinkValues, u"ip", "<GTEXT", R"re(<CLIENT id="1" ip="([^"]*)")re", DROPPED, nullptr,
     R"re(   <CLIENT id="1" [^\n]*\n)re"},
    // The document's text interface is UDP: the serial, client and HTTP pages are out of use, so Save
    // neither checks nor changes their values.
    {kSmsLinkValues, u"port", "<GTEXT", R"re(<CLIENT id="1" [^>]*tcp="([^"]*)")re", AS_WRITTEN, nullptr, nullptr, false,
     false, u"tcp"},
    {kSmsLinkValues, u"ip", "<OnGUARD", R"re(ip="([^"]*)")re", DROPPED, nullptr, R"re(<OnGUARD [^>]*>)re"},
    {kGTextValues, u"comm_type", "<GTEXT", R"re(comm_type="([^"]*)")re", FALLBACK, "0"},
    {kGTextValues, u"encoding", "<GTEXT", R"re(encoding="([^"]*)")re", FALLBACK, "0"},
    {kGTextValues, u"msg_size", "<GTEXT", R"re(msg_size="([^"]*)")re", REFUSED, nullptr, nullptr, true},
    {kGTextValues, u"msg_fill", "<GTEXT", R"re(msg_fill="([^"]*)")re", REFUSED},
    {kGTextValues, u"unicode", "<GTEXT", R"re(prefix1="([^"]*)")re", REFUSED, nullptr, nullptr, false, false, u"prefix1"},
    {kGTextSerialValues, u"bits", "<GTEXT", R"re(<SERIAL [^>]*bits="([^"]*)")re", FALLBACK, "1"},
    {kGTextSerialValues, u"stop", "<GTEXT", R"re(<SERIAL [^>]*stop="([^"]*)")re", FALLBACK, "2"},
    {kGTextSerialValues, u"parity", "<GTEXT", R"re(<SERIAL [^>]*parity="([^"]*)")re", FALLBACK, "0"},
    {kGTextSerialValues, u"flow", "<GTEXT", R"re(<SERIAL [^>]*flow="([^"]*)")re", FALLBACK, "0"},
    // The page takes a rate in digits alone (its box out of use here: written back as read).
    {kGTextSerialValues, u"baud", "<GTEXT", R"re(<SERIAL [^>]*baud="([^"]*)")re", AS_WRITTEN, nullptr, nullptr, false,
     false, nullptr, "not a number"},
    // The dialog of the HTTP settings checks them, not Save: outside, the page keeps them as read.
    {kHttpValues, u"snd_timeout", "<HTTP", R"re(snd_timeout="([^"]*)")re", KEPT},
    {kHttpValues, u"rcv_timoeut", "<HTTP", R"re(rcv_timoeut="([^"]*)")re", KEPT},
    {kHttpValues, u"retries", "<HTTP", R"re(retries="([^"]*)")re", KEPT},
    {kHttpValues, u"URI", "<HTTP", R"re(<URI>([^<]*)</URI>)re", AS_WRITTEN},
    {kHttpValues, u"CRED", "<HTTP", R"re(<CRED>([^<]*)</CRED>)re", FALLBACK},
    {kKeepAliveValues, u"enable", "<KEEP_ALIVE", R"re(enable="([^"]*)")re", FALLBACK},
    {kKeepAliveValues, u"period", "<KEEP_ALIVE", R"re(period="([^"]*)")re", REFUSED},
    {kKeepAliveValues, u"KEEP_ALIVE", "<KEEP_ALIVE", R"re(>([^<]*)</KEEP_ALIVE>)re", REFUSED},
    {kBnLinkValues, u"comm_type", "<BRANNIC comm", R"re(comm_type="([^"]*)")re", FALLBACK, "0"},
    {kSmsLinkValues, u"ip", "<BRANNIC comm", R"re(<TCP ip="([^"]*)")re", DROPPED, nullptr, R"re(   <TCP [^\n]*\n)re"},
    {kSmsGenetecValues, u"enable", "<SMS", R"re(<GENETEC enable="([^"]*)")re", FALLBACK, nullptr, nullptr, false, true},
    {kRedunValues, u"ip1", "<REDUN", R"re(ip1="([^"]*)")re", FALLBACK, "0.0.0.0"},
    {kRedunValues, u"ip2", "<REDUN", R"re(ip2="([^"]*)")re", FALLBACK, "0.0.0.0"},
    {kRedunValues, u"mate_time", "<REDUN", R"re(mate_time="([^"]*)")re", REFUSED},
    {kGTxtValues, u"GTXT_ON", "<REDUN", R"re(<GTXT_ON>([^<]*)</GTXT_ON>)re", FALLBACK},
    {kGTxtValues, u"GTXT_OFF", "<REDUN", R"re(<GTXT_OFF>([^<]*)</GTXT_OFF>)re", FALLBACK},
    {kBrannicValues, u"pnt", "<REDUN", R"re(<BRANNIC pnt="([^"]*)")re", DROPPED, nullptr, R"re( <BRANNIC [^>]*>)re"},
    {kBrannicValues, u"type", "<REDUN", R"re(<BRANNIC [^>]*type="([^"]*)")re", DROPPED, nullptr, R"re( <BRANNIC [^>]*>)re"},
    {kOnGValues, u"pnl", "<REDUN", R"re(<OnG pnl="([^"]*)")re", DROPPED, nullptr, R"re( <OnG [^>]*>)re"},
    {kOnGValues, u"pnt", "<REDUN", R"re(<OnG [^>]*pnt="([^"]*)")re", DROPPED, nullptr, R"re( <OnG [^>]*>)re"},
    {kOnGValues, u"type", "<REDUN", R"re(<OnG [^>]*type="([^"]*)")re", DROPPED, nullptr, R"re( <OnG [^>]*>)re"},
    {kGenetecValues, u"pnt", "<REDUN", R"re(<GENETEC pnt="([^"]*)")re", DROPPED, nullptr, R"re( <GENETEC [^>]*>)re"},
    {kELogValues, u"days", "<LOGGING", R"re(<ELOG days="([^"]*)")re", REFUSED},
    {kDrkValues, u"ip", "<DRK", R"re(<CLIENT id="1" ip="([^"]*)")re", DROPPED, nullptr, R"re(  <CLIENT id="1" [^\n]*\n)re"},
};

// The rows the full document has no site for, each with the reason.
const std::pair<std::span<const ValueMeaning>, const char16_t*> kNoSite[] = {
    {kRedunValues, u"primary"},          // the older form only: no value is written back
    {kRedunValues, u"ip"},               // the older form only
    {kGTextValues, u"ascii"},            // the document's encoding is Unicode
    {kHttpValues, u"PSWD"},              // scrambled in the document: its length is the password's
    {kBnLinkValues, u"baud"},            // the document's Brannic link has no serial port
};

struct Probe {
    QString text;
    bool inside;
    bool number = true;  // plainly a number (or no number at all is meant)
};

// Just inside and just outside the row's meaning.
std::vector<Probe> Probes(const ValueMeaning& m, bool belowHasMeaning)
{
    const auto n = [](long long v) { return QString::number(v); };
    switch (m.kind) {
    case VALUE_RANGE:
    case VALUE_CHOICE: {
        std::vector<Probe> p = {{n(m.lo), true}, {n(m.hi), true}};
        if (!belowHasMeaning)
            p.push_back({n(m.lo - 1), false});
        if (m.hi < INT_MAX)
            p.push_back({n(m.hi + 1), false});
        return p;
    }
    case VALUE_YESNO: return {{u"0"_qs, true}, {u"1"_qs, true}, {u"2"_qs, false}, {u"-1"_qs, false}};
    case VALUE_BITS: return {{u"0"_qs, true}, {n(m.hi), true}, {n(m.hi + 1), false}, {n(m.hi * 2 + 1), false}};
    case VALUE_TEXT: return {{QString(m.hi, u'A'), true}, {QString(m.hi + 1, u'A'), false}};
    case VALUE_ADDRESS:
        return {{u"10.0.0.255"_qs, true},   {u"10.0.0.256"_qs, false}, {u"10.0.0.300"_qs, false},
                {u"10.0.0.5x"_qs, false},   {u"10.0.0.5.6"_qs, false}, {u"10.0.0"_qs, false}};
    default: return {};
    }
}

class AsgnValuesTest : public docslips::DocSweepBase
{
protected:
    static QRegularExpressionMatch Find(const QString& doc, const char* anchor, const char* pattern)
    {
        const qsizetype at = doc.indexOf(QLatin1String(anchor));
        return at < 0 ? QRegularExpressionMatch() : QRegularExpression(QLatin1String(pattern)).match(doc, at);
    }

    static QString Replaced(const QString& doc, const QRegularExpressionMatch& m, const QString& value)
    {
        return QString(doc).replace(m.capturedStart(1), m.capturedLength(1), value);
    }

    // The damage message at the line with what it lists, the kept copy named where Save wrote.
    static std::string Told(int line, const QString& listed, bool kept)
    {
        return toldlines::Damage(line, listed, kept ? docslips::kKept : nullptr).toStdString();
    }

    // References the rest of the document does not give, told at the first and each listed: left out
    // for want of their node or output, or written with their node's type.
    static std::string RefTold(const std::vector<int>& lines, bool leftOut)
    {
        QString listed;
        for (int line : lines)
            listed += toldlines::Element(line, u"QV_PNT", leftOut);
        return Told(lines.front(), listed, true);
    }

    // A slipped document read and saved in place: told so, the file as read kept beside it, and written
    // as the twin is; saved again, it says nothing and stays as it is.
    void ExpectToldAndWrittenAs(const QString& slipped, const std::string& told, const QString& twin)
    {
        const InPlace got = SaveInPlace(slipped);
        EXPECT_EQ(got.run.rc, 0) << got.run.err.toStdString();
        EXPECT_EQ(got.run.out.toStdString(), told);
        EXPECT_TRUE(got.kept == Utf16Doc(slipped)) << "the kept copy is not the file as read";
        const Saved& want = Twin(twin);
        EXPECT_EQ(want.out.toStdString(), "") << "the twin itself is told";
        const QString& written = got.run.written;
        EXPECT_TRUE(written == want.written) << FirstDifference(written, want.written).toStdString();
        const InPlace again = SaveAgain(got);
        EXPECT_EQ(again.run.out.toStdString(), "") << "a second save tells it again";
        EXPECT_TRUE(again.file == got.file) << "a second save writes another document";
    }


    // The output count of the node at that address in the sound document.
    static int Outputs(const QString& doc, int address)
    {
        const QRegularExpression node(QStringLiteral("<NODE id=\"%1\" type=\"([0-9]+)\"").arg(address));
        const std::unique_ptr<CNode> n = CreateNode(node.match(doc).captured(1).toInt(), address);
        return n ? n->m_nOutpt : -1;
    }
};

// Every row of the sections' tables has its site in the document (or is named as having none).
TEST_P(AsgnValuesTest, EveryRowOfTheSectionsHasASite)
{
    for (std::span<const ValueMeaning> table :
         {std::span<const ValueMeaning>(kSmsValues), std::span<const ValueMeaning>(kSmsClientValues),
          std::span<const ValueMeaning>(kSmsLinkValues), std::span<const ValueMeaning>(kGTextValues),
          std::span<const ValueMeaning>(kGTextSerialValues), std::span<const ValueMeaning>(kHttpValues),
          std::span<const ValueMeaning>(kKeepAliveValues), std::span<const ValueMeaning>(kBnLinkValues),
          std::span<const ValueMeaning>(kSmsGenetecValues), std::span<const ValueMeaning>(kRedunValues),
          std::span<const ValueMeaning>(kGTxtValues), std::span<const ValueMeaning>(kBrannicValues),
          std::span<const ValueMeaning>(kOnGValues), std::span<const ValueMeaning>(kGenetecValues),
          std::span<const ValueMeaning>(kELogValues), std::span<const ValueMeaning>(kDrkValues)})
        for (const ValueMeaning& m : table) {
            const auto same = [&](std::span<const ValueMeaning> t, const char16_t* row) {
                return t.data() == table.data() && m.name == row;
            };
            const bool site = std::any_of(std::begin(kSites), std::end(kSites), [&](const Site& s) { return same(s.table, s.row); });
            const bool none = std::any_of(std::begin(kNoSite), std::end(kNoSite), [&](const auto& n) { return same(n.first, n.second); });
            EXPECT_TRUE(site != none) << QStringView(m.name.data(), qsizetype(m.name.size())).toString().toStdString();
        }
}

// Each row just inside its meaning is silent and written back as typed; just outside it is told at its
// line, and Save writes what the row's fate says (or refuses, leaving the file as it is).
TEST_P(AsgnValuesTest, AValueJustOutsideItsMeaningIsToldAtItsLine)
{
    const QString sound = Sound();
    const InPlace soundRun = SaveInPlace(sound);
    ASSERT_EQ(soundRun.run.rc, 0) << soundRun.run.err.toStdString();
    ASSERT_EQ(soundRun.run.out.toStdString(), "") << "the sound document itself is told";
    for (const Site& site : kSites) {
        const ValueMeaning& m = ValueNamed(site.table, site.row);
        const QRegularExpressionMatch at = Find(sound, site.anchor, site.pattern);
        ASSERT_TRUE(at.hasMatch()) << site.pattern;
        const int line = LineAt(sound, at.capturedStart(1));
        std::vector<Probe> probes = Probes(m, site.belowHasMeaning);
        // What is no number at all ("five", an empty value) is told as that.
        if (site.fate == FALLBACK && (m.kind == VALUE_RANGE || m.kind == VALUE_CHOICE))
            probes.insert(probes.end(), {{u"five"_qs, false, false}, {QString(), false, false}});
        const QString name = QString::fromUtf16(site.attr ? site.attr : site.row);
        for (const Probe& probe : probes) {
            const QString is = !probe.number ? toldlines::NotANumber()
                               : site.is     ? QString::fromLatin1(site.is)
                                             : toldlines::Holds(m);
            // An address that is none takes the port beside it out too, which says so.
            QString beside;
            if (site.fate == DROPPED && m.kind == VALUE_ADDRESS) {
                static const QRegularExpression port(uR"re( ((tcp|udp)="[^"]+"))re"_qs);
                if (const auto p = port.match(Find(sound, site.anchor, site.drop).captured(0)); p.hasMatch())
                    beside = QStringLiteral("  line %1: %2 is beside no address; Save leaves it out\n").arg(line).arg(p.captured(1));
            }
            const auto told = [&](const QString& does, bool kept) {
                return Told(line, toldlines::Value(line, name, probe.text, is, does) + beside, kept);
            };
            SCOPED_TRACE(QStringLiteral("%1 = \"%2\"").arg(QLatin1String(site.pattern), probe.text.left(12)).toStdString());
            const QString slipped = Replaced(sound, at, probe.text);
            if (probe.inside || site.fate == KEPT) {
                const InPlace got = SaveInPlace(slipped);
                EXPECT_EQ(got.run.rc, 0) << got.run.err.toStdString();
                EXPECT_EQ(got.run.out.toStdString(), "");
                EXPECT_TRUE(got.kept.isEmpty());
                const QRegularExpressionMatch back = Find(got.run.written, site.anchor, site.pattern);
                if (site.offLeavesOut && probe.text == u"0")
                    EXPECT_FALSE(back.hasMatch());
                else
                    EXPECT_EQ(back.captured(1).toStdString(), probe.text.toStdString());
                continue;
            }
            if (site.fate == ASKED) {
                const InPlace got = SaveInPlace(slipped);
                EXPECT_NE(got.run.rc, 0);
                EXPECT_EQ(got.run.out.toStdString(), told(toldlines::WritesNoAddress(), false));
                EXPECT_TRUE(got.run.err.contains(u"has no address, so Save leaves it out"_qs)) << got.run.err.toStdString();
                EXPECT_TRUE(got.file == Utf16Doc(slipped)) << "the file is not as it was";
                continue;
            }
            if (site.fate == AS_WRITTEN) {
                const InPlace got = SaveInPlace(slipped);
                EXPECT_EQ(got.run.rc, 0) << got.run.err.toStdString();
                EXPECT_EQ(got.run.out.toStdString(), told(toldlines::Refused(), true));
                EXPECT_TRUE(got.kept == Utf16Doc(slipped)) << "the kept copy is not the file as read";
                EXPECT_EQ(Find(got.run.written, site.anchor, site.pattern).captured(1).toStdString(), probe.text.toStdString());
                continue;
            }
            if (site.fate == REFUSED) {
                const InPlace got = SaveInPlace(slipped);
                EXPECT_NE(got.run.rc, 0);
                EXPECT_EQ(got.run.out.toStdString(), told(toldlines::Refused(), false));
                EXPECT_TRUE(got.file == Utf16Doc(slipped)) << "the refused file is not as it was";
                continue;
            }
            QString twin = slipped;
            QString does;
            if (site.fate == FALLBACK) {
                QString value = site.fallback ? QLatin1String(site.fallback) : u"1"_qs;
                // What is no number reads as 0, as ever, which the row may hold.
                if (!probe.number && ValueHolds(m, 0))
                    value = u"0"_qs;
                else if (m.kind == VALUE_BITS)
                    value = QString::number(probe.text.toLongLong() & m.hi);
                else if (m.kind == VALUE_TEXT)
                    value = TextCut(probe.text, qsizetype(m.hi));
                twin = Replaced(sound, at, value);
                does = m.kind == VALUE_ADDRESS ? toldlines::WritesNoAddress()
                       : m.kind == VALUE_TEXT  ? toldlines::WritesText(value)
                                               : toldlines::Writes(value);
            } else if (site.fate == DROPPED) {
                const QRegularExpressionMatch drop = Find(sound, site.anchor, site.drop);
                EXPECT_TRUE(drop.hasMatch()) << site.drop;
                twin = QString(sound).remove(drop.capturedStart(0), drop.capturedLength(0));
                // An address that is none is not written, and its entry with it.
                does = m.kind == VALUE_ADDRESS
                           ? toldlines::WritesNoAddress()
                           : toldlines::LeavesOut(QRegularExpression(u"<(\\w+)"_qs).match(QLatin1String(site.drop)).captured(1));
            }
            ExpectToldAndWrittenAs(slipped, told(does, true), twin);
        }
    }
}

// A text beyond its limit is cut between characters, and the text as cut reads back the same: a second
// save writes the first save's document. A pair of surrogates and a letter with its accent stay whole.
TEST_P(AsgnValuesTest, ATextBeyondItsLimitIsCutBetweenCharacters)
{
    const QString sound = Sound();
    const QRegularExpressionMatch at = Find(sound, "<REDUN", R"re(<GTXT_ON>([^<]*)</GTXT_ON>)re");
    ASSERT_TRUE(at.hasMatch());
    const QString a63(ASGN_TEXT_MAX - 1, u'a');
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");    // two units
    const QString accented = QString::fromUtf8("e\xCC\x81");       // e and a combining acute
    const struct {
        QString text, cut;
    } rows[] = {
        {a63 + emoji, a63},
        {a63 + accented, a63},
        {a63 + u'b' + emoji, a63 + u'b'},
        {QString(300, u'c'), QString(ASGN_TEXT_MAX, u'c')},
        {QString(ASGN_TEXT_MAX - 2, u'd') + emoji, QString(ASGN_TEXT_MAX - 2, u'd') + emoji},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        const QString slipped = Replaced(sound, at, row.text);
        const InPlace first = SaveInPlace(slipped);
        const bool fits = row.cut == row.text;
        const int line = LineAt(sound, at.capturedStart(1));
        EXPECT_EQ(first.run.out.toStdString(),
                  fits ? ""
                       : Told(line,
                              toldlines::Value(line, u"GTXT_ON", row.text, toldlines::Holds(ValueNamed(kGTxtValues, u"GTXT_ON")),
                                               toldlines::WritesText(row.cut)),
                              true));
        const QRegularExpressionMatch back = Find(first.run.written, "<REDUN", R"re(<GTXT_ON>([^<]*)</GTXT_ON>)re");
        EXPECT_EQ(back.captured(1).toStdString(), row.cut.toStdString());
        // The file as saved, read and saved again.
        QString saved = QString(first.raw).replace(u"\r\n"_qs, u"\n"_qs);
        if (saved.startsWith(QChar(0xFEFF)))
            saved.remove(0, 1);
        const InPlace second = SaveInPlace(saved);
        EXPECT_EQ(second.run.out.toStdString(), "");
        EXPECT_TRUE(second.file == first.file) << "two saves differ";
    }
}

// A reference to an own node names an output it has and its type: another type Save writes as the
// node's, told at the reference's line wherever it stands; beyond the node's outputs an SMS client and
// the redundancy leave it out, told, while the link, which holds it by its numbers, writes it back.
TEST_P(AsgnValuesTest, AReferenceBeyondItsNodeOrOfAnotherTypeIsTold)
{
    const QString sound = Sound();
    const int outputs = Outputs(sound, 5);
    ASSERT_GT(outputs, 0);
    const QString client = u"<CLIENT id=\"1\" ip=\"10.0.0.1\" TLS=\"1\">"_qs;
    ASSERT_TRUE(sound.contains(client));
    const auto ref = [](int type, int pnt) {
        return QStringLiteral(" <QV_PNT net=\"1\" node=\"5\" type=\"%1\" pnt=\"%2\"/>").arg(type).arg(pnt);
    };
    const QString redunRef = ref(528, 3), xbarRef = ref(528, 1);
    ASSERT_TRUE(sound.contains(redunRef) && sound.contains(xbarRef));
    const qsizetype xbarAt = sound.indexOf(xbarRef, sound.indexOf(u"<XBAR"_qs));
    const QString smryRef = ref(528, 2);
    const qsizetype smryAt = sound.indexOf(smryRef, sound.indexOf(u"<SMRY id=\"1\""_qs));
    ASSERT_GT(smryAt, 0);
    // Where the reference stands: the sound document with that reference in it.
    const struct {
        const char* where;
        std::function<QString(const QString&)> with;
        bool keepsBeyond;
    } places[] = {
        {"an SMS client", [&](const QString& r) { return QString(sound).replace(client, client + r); }, false},
        {"the redundancy", [&](const QString& r) { return QString(sound).replace(sound.indexOf(redunRef), redunRef.size(), r); }, false},
        {"the link", [&](const QString& r) { return QString(sound).replace(xbarAt, xbarRef.size(), r); }, true},
        {"a node's point", [&](const QString& r) { return QString(sound).replace(smryAt, smryRef.size(), r); }, true},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        const QString last = place.with(ref(528, outputs));
        const InPlace fits = SaveInPlace(last);
        EXPECT_EQ(fits.run.out.toStdString(), "");
        EXPECT_TRUE(fits.run.written.contains(ref(528, outputs)));
        const qsizetype refAt = last.indexOf(ref(528, outputs));
        // One past the node's outputs.
        const QString beyond = place.with(ref(528, outputs + 1));
        if (place.keepsBeyond) {
            const InPlace got = SaveInPlace(beyond);
            EXPECT_EQ(got.run.out.toStdString(), "");
            EXPECT_TRUE(got.run.written.contains(ref(528, outputs + 1)));
        } else {
            ExpectToldAndWrittenAs(beyond, RefTold({LineAt(last, refAt)}, true), place.with(QString()));
        }
        // Another type: written as the node's.
        const int refLine = LineAt(last, refAt);
        ExpectToldAndWrittenAs(place.with(ref(77, 1)),
                               Told(refLine, toldlines::Value(refLine, u"type", u"77", u"not the type of its node"_qs,
                                                              toldlines::Writes(u"528")),
                                    true),
                               place.with(ref(528, 1)));
    }
}

// References to own nodes are checked in a document that names no network type as in one that does:
// Save leaves out those whose node is not there, and says so at the first of them, listing each.
TEST_P(AsgnValuesTest, ReferencesAreCheckedWithoutANetworkType)
{
    QString sound = Sound();
    // The document without its network and nodes: no node is there to refer to.
    sound.remove(QRegularExpression(u" <NIU[ >].*</NIU>\n"_qs, QRegularExpression::DotMatchesEverythingOption));
    sound.remove(QRegularExpression(u" <NODES[ >].*</NODES>\n"_qs, QRegularExpression::DotMatchesEverythingOption));
    ASSERT_FALSE(sound.contains(u"<NODE "_qs));
    const QString client = u"<CLIENT id=\"1\" ip=\"10.0.0.1\" TLS=\"1\">"_qs;
    const QString ref = u" <QV_PNT net=\"1\" node=\"5\" type=\"528\" pnt=\"2\"/>"_qs;
    const QString referred = QString(sound).replace(client, client + ref);
    // What Save can write: every reference to node 5 out (a QVS without one is not written).
    QString twin = referred;
    static const QRegularExpression toNode5(u" <QV_PNT net=\"1\" node=\"5\" [^>]*>"_qs);
    twin.remove(toNode5);
    // Told at the first, each at its line.
    std::vector<int> lines;
    for (auto it = toNode5.globalMatch(referred); it.hasNext();)
        lines.push_back(LineAt(referred, it.next().capturedStart()));
    ASSERT_EQ(lines.front(), LineAt(referred, referred.indexOf(ref)));
    static const QRegularExpression type(u"<QV_Serv type=\"[^\"]*\""_qs);
    ASSERT_TRUE(referred.contains(type));
    for (bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "with its type" : "without a type");
        const QString doc = typed ? referred : QString(referred).replace(type, u"<QV_Serv"_qs);
        ExpectToldAndWrittenAs(doc, RefTold(lines, true), typed ? twin : QString(twin).replace(type, u"<QV_Serv"_qs));
    }
}

INSTANTIATE_TEST_SUITE_P(Velmor, AsgnValuesTest, ::testing::Values("full_vm.xml"),
                         [](const ::testing::TestParamInfo<const char*>&) { return std::string("full_vm"); });

}  // namespace asgnvalues
