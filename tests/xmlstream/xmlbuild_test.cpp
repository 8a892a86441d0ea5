// The structure builder's placing table, a row at a time: a small document for each rule, placed with
// the rule on and, where the rule can be switched off, placed wrong without it.
#include "vistrel/model/CXmlBuilder.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include "vistrel/model/CXmlLexer.h"
#include "vistrel/model/CXmlStream.h"

namespace {

// R holds SEC (once) and TXT; SEC holds ITEM, H, V, TXT and N; ITEM holds V and K; H holds V and U (so V
// right after an H may be either's, as a CLIENT after the HTTP of a generic text); N stands by its n and
// holds P, as a node its points.
enum { B_FILE, B_R, B_SEC, B_ITEM, B_H, B_LEAF, B_TEXT, B_NODE };
constexpr XmlChildType kBFile[] = {{u"R", B_R}};
constexpr XmlChildType kBR[] = {{u"SEC", B_SEC}, {u"TXT", B_TEXT}};
constexpr XmlChildType kBSec[] = {{u"ITEM", B_ITEM}, {u"H", B_H}, {u"V", B_LEAF}, {u"TXT", B_TEXT}, {u"N", B_NODE}};
constexpr XmlChildType kBItem[] = {{u"V", B_LEAF}, {u"K", B_LEAF}};
constexpr XmlChildType kBH[] = {{u"V", B_LEAF}, {u"U", B_LEAF}};
constexpr XmlChildType kBNode[] = {{u"P", B_LEAF}};
constexpr XmlElemType kBTypes[] = {{kBFile, 1}, {kBR, 2},       {kBSec, 5, false, u""}, {kBItem, 2},
                                   {kBH, 2},    {nullptr, 0}, {nullptr, 0, true},    {kBNode, 1, false, u"n"}};
constexpr XmlStructure kBStructure{kBTypes, 8};

QByteArray Utf16(const QString& text)
{
    QByteArray out("\xff\xfe", 2);
    out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return out;
}

struct Placed {
    QString tree;    // "R(SEC(ITEM#1 V))": names, an attribute n as "#n", children in brackets
    int damageLine;  // 0 when none
    int unknown;
};

void Tree(const CXmlLexer& lex, const std::vector<XmlElem>& elems, int32_t first, QString& out)
{
    for (int32_t c = first; c >= 0; c = elems[size_t(c)].next) {
        const XmlElem& e = elems[size_t(c)];
        if (!out.isEmpty() && !out.endsWith(u'('))
            out += u' ';
        out += lex.TagName(lex.Tokens()[e.nameTok]);
        const XmlToken& st = lex.Tokens()[e.start];
        if ((st.bits & XMLTOK_KIND) != XMLTAG_END) {
            qsizetype p = lex.AttrBegin(st);
            XmlAttrSpan a;
            while (CXmlLexer::ScanAttribute(lex.Units(), p, lex.AttrEnd(st), a))
                if (QStringView(lex.Units() + a.nameB, a.nameE - a.nameB) == u"n")
                    out += u'#' + QStringView(lex.Units() + a.valB, a.valE - a.valB).toString();
        }
        if (e.first >= 0) {
            out += u'(';
            Tree(lex, elems, e.first, out);
            out += u')';
        }
    }
}

Placed Place(const QString& body)
{
    QByteArray bytes = Utf16(body);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    CXmlLexer lex(&buf);
    CXmlBuilder b(lex, &kBStructure);
    b.BuildRoot();
    b.BuildRest();
    Placed p;
    Tree(lex, b.Elems(), b.Elems()[0].first, p.tree);
    p.damageLine = b.DamageAt() < 0 ? 0 : lex.LineOf(b.DamageAt());
    p.unknown = b.UnknownElements();
    EXPECT_LE(b.Steps(), 16 * (lex.Size() + 1)) << body.toStdString();
    return p;
}

struct RuleOff {
    explicit RuleOff(XmlRule r) : rule(r) { CXmlBuilder::SetRuleOff(rule, true); }
    ~RuleOff() { CXmlBuilder::SetRuleOff(rule, false); }
    XmlRule rule;
};

struct Row {
    XmlRule rule;
    const char* what;
    const char16_t* body;
    const char16_t* tree;
    int damageLine;
    int unknown = 0;
};

// Each row's document placed as the rule says; the same document with the rule off is placed otherwise
// (its tree, its damage line or its count of unknown elements differ), so the row shows the rule works.
const Row kRows[] = {
    {XMLRULE_AS_IS, "inside a closed unknown element, elements stand as they are",
     u"<R><SEC>\n<W><ITEM><K/></ITEM></W>\n</SEC></R>", u"R(SEC(W(ITEM(K))))", 2, 3},
    {XMLRULE_TEXT_MISPLACED, "text where no text belongs is damage at its line", u"<R><SEC>\nstray\n<V/></SEC></R>",
     u"R(SEC(V))", 2},
    {XMLRULE_TEXT_MISPLACED, "a < lost after a text element's end tag is damage there",
     u"<R><SEC><TXT>a</TXT>\n V n=\"2\"/>\n</SEC></R>", u"R(SEC(TXT))", 2},
    {XMLRULE_TEXT_ENDS, "a text element without its end tag ends at the next tag",
     u"<R><SEC><TXT>ab\n<ITEM/></SEC></R>", u"R(SEC(TXT ITEM))", 1},
    {XMLRULE_REOPENED_ENDS, "an element that went on ends at the first tag it cannot hold",
     u"<R><SEC>\n<ITEM><V/></ITEM>\n<K/>\n<H/>\n<K/></SEC></R>", u"R(SEC(ITEM(V K) H))", 3},
    {XMLRULE_REOPENED_ENDS, "one read at another level without its end tag holds only what it can",
     u"<R><SEC n=\"1\"><ITEM>\n<SEC n=\"2\">\n<K/></ITEM>\n</R>", u"R(SEC#1(ITEM(K)) SEC#2)", 2},
    {XMLRULE_SAME_NAME_ENDS, "inside an unknown element a known one ends at the next of its name",
     u"<R><SEC><W>\n<ITEM n=\"1\">\n<ITEM n=\"2\"></ITEM>\n</W></SEC></R>", u"R(SEC(W(ITEM#1 ITEM#2)))", 3, 3},
    {XMLRULE_ROOT_LOST, "a section with its root's start tag lost is read in the root",
     u"<SEC>\n<ITEM/></SEC>\n</R>", u"R(SEC(ITEM))", 1},
    {XMLRULE_ROOT_LOST, "also where the root's start tag lost its <",
     u"R n=\"a\">\n<SEC>\n<ITEM/></SEC>\n</R>", u"R(SEC(ITEM))", 1},
    {XMLRULE_ROOT_START_LATE, "the root's start tag moved below its first section keeps its attributes",
     u"<SEC>\n<R n=\"a\">\n<ITEM/></SEC></R>", u"R#a(SEC(ITEM))", 1},
    {XMLRULE_MISSPELT, "the root's start tag in another case is the root", u"<r n=\"a\">\n<SEC/></R>", u"R#a(SEC)", 1},
    {XMLRULE_EARLY_END, "an end tag moved up over children only its element holds: it goes on",
     u"<R><SEC>\n<H></H>\n<V n=\"1\"/>\n<U/>\n</SEC></R>", u"R(SEC(H(V#1 U)))", 2},
    {XMLRULE_HELD, "a start tag the open element holds is opened inside it",
     u"<R><SEC><ITEM><V n=\"1\"/></ITEM></SEC></R>", u"R(SEC(ITEM(V#1)))", 0},
    {XMLRULE_SELF_CLOSED_START, "a self-closed start tag with its children and lone end tag after",
     u"<R><SEC/>\n<ITEM/></SEC></R>", u"R(SEC(ITEM))", 1},
    {XMLRULE_EMPTY_PAIR, "an empty tag right before its own end tag is read as a pair, which may go on",
     u"<R><SEC><ITEM/></ITEM>\n<K/></SEC></R>", u"R(SEC(ITEM(K)))", 1},
    {XMLRULE_SWAPPED, "a child before its parent's start tag is read in the parent",
     u"<R><SEC>\n<K n=\"1\"/>\n<ITEM n=\"a\"><V/></ITEM></SEC></R>", u"R(SEC(ITEM#a(K#1 V)))", 2},
    {XMLRULE_SWAPPED, "also a child with its own end tag",
     u"<R><SEC>\n<K n=\"1\"></K>\n<ITEM n=\"a\"><V/></ITEM></SEC></R>", u"R(SEC(ITEM#a(K#1 V)))", 2},
    {XMLRULE_ENCLOSING, "a start tag an enclosing level holds is read there",
     u"<R><SEC><ITEM>\n<H/>\n<V/></ITEM></SEC></R>", u"R(SEC(ITEM(V) H))", 2},
    {XMLRULE_KEYED_ENDED, "a child after one standing by its key that held children is no one's",
     u"<R><SEC><N n=\"1\"><P n=\"1\"/></N>\n<P id=\"2\" n=\"2\"/>\n<N n=\"2\"><P n=\"3\"/></N></SEC></R>",
     u"R(SEC(N#1(P#1) N#2(P#3)))", 2},
    {XMLRULE_GOES_ON, "the next one's end tag moved up into one standing by its key: it goes on, its own come late",
     u"<R><SEC><N n=\"1\"><P n=\"1\"/>\n</N>\n<P n=\"2\"/>\n</N>\n<N n=\"2\"><P n=\"3\"/>\n<N n=\"3\"/></SEC></R>",
     u"R(SEC(N#1(P#1 P#2) N#2(P#3) N#3))", 2},
    {XMLRULE_GOES_ON, "one standing by its key that ended empty goes on, told where the tag moved out of it stands",
     u"<R><SEC>\n<N n=\"1\"></N>\n<P n=\"1\"/>\n<N n=\"2\"/></SEC></R>", u"R(SEC(N#1(P#1) N#2))", 3},
    {XMLRULE_GOES_ON, "a start tag the element just ended holds: it goes on, told where the tag stands",
     u"<R><SEC>\n<ITEM></ITEM>\n<K/></SEC></R>", u"R(SEC(ITEM(K)))", 3},
    {XMLRULE_GOES_ON, "an end tag moved up into the element before: its own come late",
     u"<R><SEC>\n<ITEM n=\"1\"><V/></ITEM>\n<K/>\n</ITEM>\n<ITEM n=\"2\"><V/>\n<ITEM n=\"3\"><V/></ITEM>\n</SEC></R>",
     u"R(SEC(ITEM#1(V K) ITEM#2(V) ITEM#3(V)))", 2},
    {XMLRULE_START_LOST, "a lone end tag after it: the start tag of another element was lost",
     u"<R><SEC>\n<ITEM n=\"1\"></ITEM>\n<K/>\n</ITEM>\n</SEC></R>", u"R(SEC(ITEM#1))", 3},
    {XMLRULE_UNKNOWN_CLOSED, "an unknown element closed in its level is kept for its reader",
     u"<R><SEC>\n<W><ITEM/></W>\n</SEC></R>", u"R(SEC(W(ITEM)))", 2, 2},
    {XMLRULE_MISSPELT, "a misspelt start tag is the element its end tag names", u"<R><SCE>\n<ITEM/></SEC></R>",
     u"R(SEC(ITEM))", 1},
    {XMLRULE_UNKNOWN_OPEN, "an unknown start tag left open is passed over alone",
     u"<R><SEC>\n<W>\n<ITEM/></SEC></R>", u"R(SEC(ITEM))", 2, 1},
    {XMLRULE_BEFORE_ROOT, "an element before the root is passed over with what it holds",
     u"<X><SEC/></X>\n<R><SEC/></R>", u"R(SEC)", 1},
    {XMLRULE_END_OWN, "the open element's end tag ends it", u"<R><SEC><ITEM></ITEM>\n<V/></SEC></R>",
     u"R(SEC(ITEM V))", 0},
    {XMLRULE_END_AGAIN, "an enclosing end tag that comes again in its level is stray",
     u"<R><SEC><ITEM>\n</SEC>\n<V/></ITEM>\n</SEC></R>", u"R(SEC(ITEM(V)))", 2},
    {XMLRULE_END_ENCLOSING, "an enclosing element's end tag ends those inside",
     u"<R><SEC><ITEM>\n</SEC>\n<TXT/></R>", u"R(SEC(ITEM) TXT)", 2},
};

TEST(XmlBuilder, EachRuleOfTheTablePlacesItsDocument)
{
    for (const Row& r : kRows) {
        const QString body = QString::fromUtf16(r.body);
        const Placed on = Place(body);
        EXPECT_EQ(on.tree, QString::fromUtf16(r.tree)) << r.what;
        EXPECT_EQ(on.damageLine, r.damageLine) << r.what;
        EXPECT_EQ(on.unknown, r.unknown) << r.what;
        const RuleOff off(r.rule);
        const Placed without = Place(body);
        EXPECT_TRUE(without.tree != on.tree || without.damageLine != on.damageLine || without.unknown != on.unknown)
            << r.what << ": the same with the rule off";
    }
}

// The last rows of the table take what no other row does; they cannot be switched off.
TEST(XmlBuilder, WhatNoRowTakesIsPassedOver)
{
    struct Case {
        const char* what;
        const char16_t* body;
        const char16_t* tree;
        int damageLine;
    } cases[] = {
        {"a known start tag no open level holds goes with its content", u"<R>\n<ITEM><V/></ITEM>\n<SEC/></R>",
         u"R(SEC)", 2},
        {"an end tag that closes nothing", u"<R><SEC>\n</X></SEC></R>", u"R(SEC)", 2},
        // The client is kept as written; the end tag right after it is stray.
        {"a stray end tag right after a self-closed element", u"<R><SEC><ITEM n=\"1\"/>\n</ITEM>\n<ITEM n=\"2\"/></SEC></R>",
         u"R(SEC(ITEM#1 ITEM#2))", 2},
        {"a sound document", u"<R><SEC><ITEM><V/></ITEM><H><U/></H></SEC><TXT>t</TXT></R>",
         u"R(SEC(ITEM(V) H(U)) TXT)", 0},
        {"no sections: no root is made up", u"<X>\n<Y/></X>", u"", 1},
    };
    for (const Case& c : cases) {
        const Placed p = Place(QString::fromUtf16(c.body));
        EXPECT_EQ(p.tree, QString::fromUtf16(c.tree)) << c.what;
        EXPECT_EQ(p.damageLine, c.damageLine) << c.what;
    }
}

// The rows that look at what follows, on documents that repeat their trigger: the work stays within
// the fuzz target's bound of steps per unit however often the pattern comes.
TEST(XmlBuilder, RepeatedTriggersStayLinear)
{
    const char16_t* patterns[] = {
        u"<H></H><V/>",          // an end tag right before a tag both levels hold
        u"<H></H><V/><V/><V/>",  // and a run of them
        u"<ITEM></ITEM><K/>",    // the element just ended goes on
        u"<K/><ITEM>",           // a child before its parent's start tag
        u"<K></K><ITEM></ITEM>", // the same with its own end tag
        u"</ITEM><K/>",          // a lone end tag ahead
        u"<W><ITEM><ITEM>",      // a known element inside an unknown one
    };
    for (const char16_t* pattern : patterns) {
        for (int n : {2000, 4000}) {
            QString doc = u"<R><SEC>"_qs;
            for (int k = 0; k < n; ++k)
                doc += QString::fromUtf16(pattern) + u'\n';
            doc += u"</SEC></R>"_qs;
            QByteArray bytes = Utf16(doc);
            QBuffer buf(&bytes);
            buf.open(QIODevice::ReadOnly);
            CXmlLexer lex(&buf);
            CXmlBuilder b(lex, &kBStructure);
            b.BuildRoot();
            b.BuildRest();
            EXPECT_LE(b.Steps(), 16 * (lex.Size() + 1)) << QString::fromUtf16(pattern).toStdString() << " x" << n;
        }
    }
}

// An element that stands once is told at its copy however many children its parent holds before it,
// and copies in a parent of thousands of children cost no more than the units they take.
TEST(XmlBuilder, ACopyIsToldAmongAnyNumberOfSiblingsInLinearWork)
{
    for (int before : {0, 5, 31, 32, 33, 100, 5000}) {
        QString doc = u"<R><TXT>t</TXT><SEC/>\n"_qs;
        for (int k = 0; k < before; ++k)
            doc += u"<TXT>t</TXT>"_qs;
        doc += u"\n<SEC/></R>"_qs;
        EXPECT_EQ(Place(doc).damageLine, 3) << before << " children before the copy";
    }
    QString many = u"<R>"_qs;
    for (int k = 0; k < 2000; ++k) {
        for (int t = 0; t < 40; ++t)
            many += u"<TXT>t</TXT>"_qs;
        many += u"<SEC/>\n"_qs;
    }
    many += u"</R>"_qs;
    EXPECT_EQ(Place(many).damageLine, 2);  // Place holds the work to its bound
}

// Every element has its room from the start: the array never grows while the tags are placed.
TEST(XmlBuilder, ReservesEveryElementOnce)
{
    QString doc = u"<R><SEC>"_qs;
    for (int i = 0; i < 500; ++i)
        doc += u"<ITEM><V/><K/></ITEM><H></H>"_qs;
    doc += u"</SEC></R>"_qs;
    QByteArray bytes = Utf16(doc);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    CXmlLexer lex(&buf);
    CXmlBuilder b(lex, &kBStructure);
    const size_t room = b.Elems().capacity();
    b.BuildRoot();
    b.BuildRest();
    EXPECT_EQ(b.Elems().size(), size_t(1 + 2 + 500 * 4));
    EXPECT_EQ(b.Elems().capacity(), room);
}

}  // namespace
