// The node pages' values edited by hand in every family's full document, the cases made from the rows
// of the sections' tables: a value just outside its row's meaning is told at its line with what it is and
// what Save writes, the file kept as read, and Save writes that, which a second save reads without a word
// (or, where the page keeps it, it is written back as typed); just inside it says nothing and is written
// back. Texts at and past their limits, with a character at the cut; addresses; and a point
// written twice in its node.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>

#include <span>

#include "tests/support/DocSlips.h"
#include "tests/support/ToldLines.h"
#include "vistrel/config/CIpNodeTraits.h"
#include "vistrel/config/brannic/CCfigBnNodeTab.h"
#include "vistrel/config/dorvin/CCfigDnNodeTab.h"
#include "vistrel/config/kavra/CConfigKvNodeTab.h"
#include "vistrel/config/lumeda/CCfigLdNodeTab.h"
#include "vistrel/config/ostrel/CCfigOsNodeTab.h"
#include "vistrel/config/snv/SvAudioSetup.h"
#include "vistrel/config/velmor/CCfigVmNodeTab.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/model/CCfigNodeTab.h"

// Named: the folder's files are built as one.
namespace nodevalues {
namespace {

using docslips::kKept;
using docslips::Saved;

// Where a section's rows stand in a family's document: the element reached by passing these start tags
// in turn from the NODES start tag, and the rows it holds (an upper-case name is the element's text).
// Rows named in `asWritten` are kept as a document writes them: their page checks them when it saves.
// A value in `offLeavesOut` is inside its row, but turns off what the element holds beside it, which
// Save then leaves out: it is told.
struct Site {
    const char* doc;
    std::span<const ValueMeaning> table;
    std::vector<const char*> path;
    std::vector<const char*> rows;
    std::vector<const char*> asWritten = {};
    std::vector<std::pair<const char*, const char*>> offLeavesOut = {};
};

const Site kSites[] = {
    {"full_vm.xml", kVmNodesValues, {"NODES"}, {"net_length", "time_sync"}},
    {"full_vm.xml", kIpNodeValues, {"NODE"}, {"ip"}},
    {"full_vm.xml", kVmNodesValues, {"LOGIC"}, {"oper", "hold", "elog", "desc"}},
    {"full_vm.xml", kVmNodesValues, {"LOGIC", "QV_PNT"}, {"invert", "trbl"}},
    {"full_vm.xml", kVmNodesValues, {"AUDIO"}, {"AUDIO"}},
    {"full_vm.xml", kVmNodesValues, {"FANOUT"}, {"desc"}},
    {"full_bn.xml", kBnNodesValues, {"NODES"}, {"time_sync"}},
    {"full_bn.xml", kBnNodesValues, {"NODE"}, {"actv_inp", "actv_outp"}},
    {"full_dn.xml", kDnNodesValues, {"NODES"},
     {"global_enable", "global_frequency", "enable", "test", "pull_pin", "man_down", "push_button", "low_batt", "id_oor",
      "invalid_id", "alt_freq_en", "multi_bc_en", "repeat_transmit_en"},
     {},
     {{"global_enable", "0"}}},
    {"full_dn.xml", kIpNodeValues, {"NODE"}, {"ip"}},
    {"full_kv.xml", kKvNodeValues, {"NODE"}, {"logging", "images"}},
    {"full_kv.xml", kIpNodeValues, {"NODE"}, {"ip"}},
    {"full_os.xml", kOsNodeValues, {"NODE"}, {"loop"}},
    {"full_os.xml", kIpNodeValues, {"NODE"}, {"ip"}},
    {"full_px.xml", kIpNodeValues, {"NODE"}, {"ip"}},
    {"full_ld.xml", kLdNodeValues, {"NODE"}, {"ip", "zones"}},
    {"full_ld.xml", kLdNodeValues, {"TOPOL"}, {"TOPOL"}},
    {"full_ld.xml", kLdNodeValues, {"SRC"}, {"prim", "alt"}},
    {"full_snv.xml", kIpNodeValues, {"NODE"}, {"ip"}},
    {"full_snv.xml", kSvAudioValues, {"AUDIO"}, {"label", "ptt", "tone", "folder"}, {"ptt"}},
    {"full_snv.xml", kSvAudioValues, {"PA"}, {"channel"}, {"channel"}},
    {"full_snv.xml", kSvAudioValues, {"RELAY"}, {"prim_ip", "secd_ip", "id"}, {"id"}},
    // The common point texts, in every family.
    {"", kGTxtValues, {"GTXT_ON"}, {"GTXT_ON"}},
    {"", kGTxtValues, {"GTXT_OFF"}, {"GTXT_OFF"}},
};

QString Name(std::u16string_view name)
{
    return QString::fromUtf16(name.data(), qsizetype(name.size()));
}

const ValueMeaning& RowOf(const Site& site, const char* name)
{
    for (const ValueMeaning& m : site.table)
        if (Name(m.name) == QLatin1String(name))
            return m;
    ADD_FAILURE() << "no row " << name;
    return site.table.front();
}

struct Case {
    QString typed;
    QString kept;  // what the page writes for it when it is inside (the word as listed)
    bool inside;
    const char* what;
};

QString Text(int n, QChar c = u't')
{
    return QString(n, c);
}

// Just inside and just outside a row's meaning.
std::vector<Case> CasesOf(const ValueMeaning& m)
{
    const auto num = [](long long n) { return QString::number(n); };
    std::vector<Case> cases;
    switch (m.kind) {
    case VALUE_RANGE:
    case VALUE_CHOICE:
        cases = {{num(m.lo), num(m.lo), true, "the lowest"},
                 {num(m.hi), num(m.hi), true, "the highest"},
                 {num(m.lo - 1), {}, false, "below the lowest"},
                 {num(m.hi + 1), {}, false, "above the highest"}};
        break;
    case VALUE_LISTED:
        for (int v : m.listed)
            cases.push_back({num(v), num(v), true, "one listed"});
        cases.push_back({num(m.listed.front() + 1), {}, false, "between the listed"});
        cases.push_back({num(m.listed.back() + 1), {}, false, "beyond the listed"});
        break;
    case VALUE_YESNO:
        cases = {{u"0"_qs, u"0"_qs, true, "no"},
                 {u"1"_qs, u"1"_qs, true, "yes"},
                 {u"2"_qs, {}, false, "two"},
                 {u"-1"_qs, {}, false, "minus one"}};
        break;
    case VALUE_WORD: {
        const QString first = Name(m.words.front()), last = Name(m.words.back());
        cases = {{first, first, true, "a word"},
                 {last.toUpper() == last ? last.toLower() : last.toUpper(), last, true, "a word in another case"},
                 {u' ' + first + u' ', first, true, "a word with blanks around"},
                 {first + u'x', {}, false, "a longer word"},
                 {first.left(2), {}, false, "the start of a word"}};
        break;
    }
    case VALUE_TEXT: {
        const int limit = int(m.hi);
        cases = {{Text(limit), Text(limit), true, "at the limit"},
                 {Text(limit + 1), {}, false, "one past the limit"},
                 {Text(3 * limit), {}, false, "far past the limit"}};
        break;
    }
    case VALUE_ADDRESS:
        cases = {{u"10.0.0.255"_qs, u"10.0.0.255"_qs, true, "an octet of 255"},
                 {u"10.0.0.256"_qs, {}, false, "an octet of 256"},
                 {u"192.168.1.300"_qs, {}, false, "an octet of 300"},
                 {u"10.0.0.5x"_qs, {}, false, "trailing text"},
                 {u"10.0.0.1.2"_qs, {}, false, "five parts"}};
        break;
    default: break;
    }
    return cases;
}

class NodeValuesTest : public docslips::DocSweepBase
{
protected:
    // A written document as the tests lay one out (line feeds, no byte-order mark).
    static QString AsRead(QString written)
    {
        if (written.startsWith(QChar(0xFEFF)))
            written.remove(0, 1);
        return written.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

    // Told at the line, listing the value with what it is and what Save does.
    static std::string ToldAt(int line, const ValueMeaning& m, const QString& typed, const QString& does)
    {
        return toldlines::Damage(line, toldlines::Value(line, Name(m.name), typed, toldlines::Holds(m), does), kKept)
            .toStdString();
    }

    // Told as a duplicate: the line and the copy's on the next line.
    static std::string ToldTwice(int line)
    {
        return QStringLiteral("problem 156 line %1 line %2\nkept \"%3\"\n")
            .arg(line)
            .arg(line + 1)
            .arg(QLatin1String(kKept))
            .toStdString();
    }

    // The start tag the path reaches after NODES: its place and length; -1 when the document has none.
    static std::pair<qsizetype, qsizetype> StartTag(const QString& doc, const Site& site)
    {
        qsizetype at = doc.indexOf(u"<NODES"_qs);
        for (const char* name : site.path) {
            if (at < 0)
                return {-1, 0};
            static const QString ends = u" />"_qs;
            const QString open = u'<' + QLatin1String(name);
            for (at = doc.indexOf(open, at); at >= 0 && !ends.contains(doc.at(at + open.size()));)
                at = doc.indexOf(open, at + 1);
        }
        return at < 0 ? std::pair<qsizetype, qsizetype>{-1, 0}
                      : std::pair<qsizetype, qsizetype>{at, doc.indexOf(u'>', at) + 1 - at};
    }

    // The document with the row's value (an attribute, added where the tag has none, or the element's
    // text) set to the text given, and where it stands.
    static QString WithValue(const QString& doc, const Site& site, const ValueMeaning& m, const QString& text,
                             qsizetype* where = nullptr)
    {
        const auto [at, len] = StartTag(doc, site);
        if (at < 0)
            return {};
        QString out = doc;
        const QString name = Name(m.name);
        if (name.front().isUpper()) {
            const qsizetype end = doc.indexOf(u"</"_qs + name + u'>', at + len);
            out.replace(at + len, end - at - len, text);
        } else {
            const QStringView tag = QStringView(doc).mid(at, len);
            const QRegularExpressionMatch v =
                QRegularExpression(u' ' + name + QStringLiteral("=\"([^\"]*)\"")).match(tag.toString());
            if (v.hasMatch()) {
                out.replace(at + v.capturedStart(1), v.capturedLength(1), text);
            } else {
                const qsizetype quote = tag.lastIndexOf(u'"');
                const qsizetype put = at + (quote >= 0 ? quote + 1 : 1 + qsizetype(std::strlen(site.path.back())));
                out.insert(put, u' ' + name + u"=\""_qs + text + u'"');
            }
        }
        if (where)
            *where = at;
        return out;
    }

    std::vector<const Site*> Sites()
    {
        std::vector<const Site*> sites;
        for (const Site& s : kSites)
            if (!*s.doc || QLatin1String(s.doc) == QLatin1String(GetParam()))
                sites.push_back(&s);
        return sites;
    }
};

// Every row of the family's sections, just inside and just outside its meaning.
TEST_P(NodeValuesTest, AValueOutsideItsRowIsToldAtItsLineOrKeptAsWritten)
{
    const QString sound = Sound();
    ASSERT_EQ(SaveInPlace(sound).run.out.toStdString(), "") << "the sound document itself is told";
    int rows = 0;
    for (const Site* site : Sites())
        for (const char* rowName : site->rows) {
            const ValueMeaning& m = RowOf(*site, rowName);
            const bool asWritten = std::any_of(site->asWritten.begin(), site->asWritten.end(),
                                               [&](const char* n) { return QLatin1String(n) == QLatin1String(rowName); });
            for (const Case& c : CasesOf(m)) {
                qsizetype at = -1;
                const QString doc = WithValue(sound, *site, m, c.typed, &at);
                if (doc.isEmpty())
                    continue;
                ++rows;
                SCOPED_TRACE(std::string(rowName) + " " + c.what + ": \"" + c.typed.toStdString() + "\"");
                const InPlace got = SaveInPlace(doc);
                ASSERT_EQ(got.run.rc, 0) << got.run.err.toStdString();
                const bool leavesOut = std::any_of(site->offLeavesOut.begin(), site->offLeavesOut.end(), [&](const auto& v) {
                    return QLatin1String(v.first) == QLatin1String(rowName) && QLatin1String(v.second) == c.typed;
                });
                if ((c.inside || asWritten) && !leavesOut) {
                    EXPECT_EQ(got.run.out.toStdString(), "");
                    const QString kept = c.inside ? c.kept : c.typed;
                    const QString name = Name(m.name);
                    const QString written = name.front().isUpper() ? u'>' + kept + u"</"_qs + name + u'>'
                                                                   : u' ' + name + u"=\""_qs + kept + u'"';
                    EXPECT_TRUE(got.run.written.contains(written)) << "not written back: " << written.toStdString();
                } else if (leavesOut) {
                    // Inside its row, it turns off what stands beside it: each of those is told, and kept.
                    const QStringList lines = got.run.out.split(u'\n', Qt::SkipEmptyParts);
                    ASSERT_GE(lines.size(), 3) << got.run.out.toStdString();
                    EXPECT_EQ(lines.front() + u'\n', toldlines::Damage(LineAt(doc, at), QString()));
                    for (qsizetype i = 1; i + 1 < lines.size(); ++i)
                        EXPECT_TRUE(lines[i].contains(u" is beside "_qs) && lines[i].endsWith(u"; Save leaves it out"_qs))
                            << lines[i].toStdString();
                    EXPECT_EQ(lines.back(), QStringLiteral("kept \"%1\"").arg(QLatin1String(kKept)));
                    EXPECT_TRUE(got.kept == Utf16Doc(doc)) << "the kept copy is not the file as read";
                } else {
                    // What Save writes, as the message says and as the file then holds it.
                    const int line = LineAt(doc, at);
                    static const QRegularExpression does(
                        QStringLiteral("; (Save writes ([^\n]*)|Save leaves <([A-Za-z_]+)> out)\n"));
                    const QRegularExpressionMatch d = does.match(got.run.out);
                    ASSERT_TRUE(d.hasMatch()) << got.run.out.toStdString();
                    // A switch read off tells, after itself, what stands beside it (the sweep's leavesOut).
                    QStringList lines = got.run.out.split(u'\n');
                    lines.removeIf([](const QString& l) { return l.contains(u" is beside "_qs); });
                    EXPECT_EQ(lines.join(u'\n').toStdString(), ToldAt(line, m, c.typed, d.captured(1)));
                    EXPECT_TRUE(got.kept == Utf16Doc(doc)) << "the kept copy is not the file as read";
                    const QString name = Name(m.name);
                    QString writes = d.captured(2);
                    if (const QString tag = d.captured(3); !tag.isEmpty()) {
                        EXPECT_LT(got.run.written.count(u'<' + tag), doc.count(u'<' + tag)) << "Save does not leave it out";
                    } else if (writes == u"no address") {
                        EXPECT_FALSE(got.run.written.contains(c.typed)) << "an address that is none is written";
                    } else if (m.kind == VALUE_TEXT) {
                        const QString cut = TextCut(c.typed, qsizetype(m.hi));
                        EXPECT_EQ(writes.toStdString(), (u'"' + XmlFindingElided(cut) + u'"').toStdString());
                        EXPECT_TRUE(got.run.written.contains(name.front().isUpper() ? u'>' + cut + u"</"_qs + name
                                                                                    : u' ' + name + u"=\""_qs + cut + u'"'));
                    } else {
                        writes.remove(u'"');
                        EXPECT_TRUE(got.run.written.contains(name.front().isUpper() ? u'>' + writes + u"</"_qs + name
                                                                                    : u' ' + name + u"=\""_qs + writes + u'"'))
                            << "Save does not write what the message says";
                    }
                    const InPlace again = SaveAgain(got);
                    EXPECT_EQ(again.run.out.toStdString(), "") << "a second save tells it again";
                    EXPECT_TRUE(again.file == got.file) << "a second save writes another document";
                }
            }
        }
    EXPECT_GT(rows, 0);
}

// The texts of the family's rows cut where a character would be parted: told, cut before it, and read
// back the same, so that Save after Save is the same document.
TEST_P(NodeValuesTest, ATextBeyondItsLimitIsToldAndCutWholeAndSavesAlike)
{
    const QString sound = Sound();
    const QString emoji = QStringLiteral("\U0001F600"), accent = QStringLiteral("e\u0301");
    int rows = 0;
    for (const Site* site : Sites())
        for (const char* rowName : site->rows) {
            const ValueMeaning& m = RowOf(*site, rowName);
            if (m.kind != VALUE_TEXT)
                continue;
            const int limit = int(m.hi);
            // The character straddles the limit, or begins right at it; the cut keeps what stands before.
            const struct {
                QString typed, cut;
                const char* what;
            } cases[] = {
                {Text(limit - 1) + emoji + u't', Text(limit - 1), "an emoji across the limit"},
                {Text(limit - 1) + accent + u't', Text(limit - 1), "an accent combining across the limit"},
                {Text(limit - 2) + accent + u't', Text(limit - 2) + accent, "an accented letter up to the limit"},
            };
            for (const auto& c : cases) {
                qsizetype at = -1;
                const QString doc = WithValue(sound, *site, m, c.typed, &at);
                if (doc.isEmpty())
                    continue;
                ++rows;
                SCOPED_TRACE(std::string(rowName) + ": " + c.what);
                const InPlace got = SaveInPlace(doc);
                EXPECT_EQ(got.run.out.toStdString(), ToldAt(LineAt(doc, at), m, c.typed, toldlines::WritesText(c.cut)));
                EXPECT_TRUE(got.kept == Utf16Doc(doc)) << "the kept copy is not the file as read";
                EXPECT_EQ(got.run.written.toStdString(), Twin(WithValue(sound, *site, m, c.cut)).written.toStdString());
                // Read again, the text as cut is a sound value: nothing told, nothing changed.
                const Saved again = Save(AsRead(got.run.written));
                EXPECT_EQ(again.out.toStdString(), "");
                EXPECT_EQ(again.written.toStdString(), got.run.written.toStdString()) << "two saves differ";
            }
        }
    // The Kavra document holds no text of a node page.
    EXPECT_TRUE(rows > 0 || QLatin1String(GetParam()) == QLatin1String("full_kv.xml"));
}

// A point element written a second time in its node is told with both lines, and the later one is read;
// the same input with another condition is another record, and no duplicate.
TEST_P(NodeValuesTest, APointWrittenTwiceInItsNodeIsTold)
{
    const QString sound = Sound();
    static const QRegularExpression point(QStringLiteral("\n(   <(?:SMRY|COMM|DIAG|INPT|OUTPT) [^\n]*)\n"));
    const QRegularExpressionMatch first = point.match(sound, sound.indexOf(u"<NODES"_qs));
    ASSERT_TRUE(first.hasMatch());
    const qsizetype lineEnd = first.capturedEnd(1) + 1;
    const QString doubled = QString(sound).insert(lineEnd, first.captured(1) + u'\n');
    const InPlace got = SaveInPlace(doubled);
    const int line = LineAt(sound, first.capturedStart(1));
    EXPECT_EQ(got.run.out.toStdString(), ToldTwice(line));
    EXPECT_TRUE(got.kept == Utf16Doc(doubled)) << "the kept copy is not the file as read";
    EXPECT_EQ(got.run.written.toStdString(), Twin(sound).written.toStdString());

    // A logic element is its input's, whatever the condition of the line it stands in: a second line of
    // the input that holds one is told, though the conditions differ.
    static const QRegularExpression logic(QStringLiteral("\n(   <INPT id=\"[0-9]+\" type=\"1\"[^\n]*<LOGIC [^\n]*)\n"));
    if (const QRegularExpressionMatch l = logic.match(sound); l.hasMatch()) {
        const QString copy = QString(l.captured(1)).replace(QStringLiteral("type=\"1\""), QStringLiteral("type=\"2\""));
        const InPlace twice = SaveInPlace(QString(sound).insert(l.capturedEnd(1) + 1, copy + u'\n'));
        const int at = LineAt(sound, l.capturedStart(1));
        // Its description is the other condition's, which Save writes as built in: told at it as well.
        std::string told = ToldTwice(at);
        const QString desc = QRegularExpression(uR"re(desc="([^"]*)")re"_qs).match(copy).captured(1);
        const QString given = QString(desc).replace(u", Alarm"_qs, u", Suprv"_qs);
        told.insert(told.find('\n') + 1, toldlines::Value(at + 1, u"desc", desc, u"not the name Save gives it"_qs,
                                                           toldlines::WritesText(given))
                                              .toStdString());
        EXPECT_EQ(twice.run.out.toStdString(), told);
    }

    // An input's line copied to a condition its node has no line for.
    static const QRegularExpression input(QStringLiteral("\n(   <INPT id=\"([0-9]+)\" type=\"([123])\"[^\n]*)\n"));
    const QRegularExpressionMatch in = input.match(sound, sound.indexOf(u"<NODES"_qs));
    if (!in.hasMatch())
        return;
    const qsizetype nodeEnd = sound.indexOf(u"</NODE>"_qs, in.capturedEnd(1));
    for (const char* cond : {"1", "2", "3"}) {
        const QString other = u"<INPT id=\""_qs + in.captured(2) + u"\" type=\""_qs + QLatin1String(cond) + u'"';
        const qsizetype nodeStart = sound.lastIndexOf(u"<NODE "_qs, in.capturedStart(1));
        if (QStringView(sound).mid(nodeStart, nodeEnd - nodeStart).contains(other))
            continue;
        QString copy = in.captured(1);
        copy.replace(in.capturedStart(3) - in.capturedStart(1), 1, QLatin1String(cond));
        const InPlace sets = SaveInPlace(QString(sound).insert(in.capturedEnd(1) + 1, copy + u'\n'));
        SCOPED_TRACE(std::string("condition ") + cond);
        EXPECT_FALSE(sets.run.out.contains(u"problem 156"_qs)) << sets.run.out.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Families, NodeValuesTest, DOCSWEEP_FAMILIES);

}  // namespace
}  // namespace nodevalues
