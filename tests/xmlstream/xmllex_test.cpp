// The reader takes XML as XML: any layout an editor leaves is read as the tags it holds, without damage;
// a slip inside a tag is damage at its line and costs only that tag from the slip on; and a document
// that an editor saved in another encoding reads the same.
#include "vistrel/model/CXmlStream.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QStringConverter>
#include <ctime>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

struct Read {
    QStringList tags;
    int damageLine = 0;
    bool reencoded = false;
};

// Every tag as "S:name{a=v,...}", "E:" for an empty tag, "/name" for an end tag; elements named in
// textNames are read with ReadText ("=text", its blanks simplified). Values are shown trimmed, an
// editor's line break in one as a blank (XML makes it one). Declarations and comments, where a reader hands them out, are left out.
Read ReadAll(QByteArray bytes, const QSet<QString>& textNames = {})
{
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    CXmlStream s(&buf, XMLSTREAM_READ);
    static const QRegularExpression lineBreak(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    Read r;
    QString name, an, av;
    // An element whose end comes right after its start is listed as one "E:" line, however written.
    int pending = XMLTAG_EOF;
    for (int guard = 0; guard < 200; ++guard) {
        const int kind = pending != XMLTAG_EOF ? pending : s.NextTag(name);
        pending = XMLTAG_EOF;
        if (kind == XMLTAG_EOF)
            break;
        if (kind == XMLTAG_DECL || kind == XMLTAG_COMMENT)
            continue;
        static const char* const prefix[] = {"", "", "", "S:", "/", "E:"};
        QString line = QLatin1String(prefix[kind]) + name;
        if (kind == XMLTAG_START || kind == XMLTAG_EMPTY) {
            QStringList attrs;
            while (s.NextAttribute(an, av))
                attrs << an + u'=' + av.replace(lineBreak, QStringLiteral(" ")).trimmed();
            if (!attrs.isEmpty())
                line += u'{' + attrs.join(u',') + u'}';
            if (kind == XMLTAG_START && textNames.contains(name)) {
                QString text;
                s.ReadText(text);
                line += QStringLiteral("=\"") + text.simplified() + u'"';
            } else {
                const QString start = name;
                pending = s.NextTag(name);
                if (pending == XMLTAG_END && name == start) {
                    line.replace(0, 2, QStringLiteral("E:"));
                    pending = XMLTAG_EOF;
                }
            }
        }
        r.tags << line;
    }
    r.damageLine = s.DamageLine();
    r.reencoded = s.Reencoded();
    return r;
}

QByteArray Utf16Le(const QString& text, bool bom = true)
{
    QStringEncoder enc(QStringConverter::Utf16LE, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return enc.encode(text);
}

// Our file form with the given line end: byte-order mark, declaration, UTF-16LE.
QByteArray Doc(QString body, const char* lineEnd)
{
    body.replace(u'\n', QLatin1String(lineEnd));
    return Utf16Le(QString::fromUtf16(kXmlDeclaration) + QLatin1String(lineEnd) + body);
}

struct LexRow {
    const char* name;
    QString body;          // after the declaration line; "\n" ends a line
    QStringList tags;      // what is read; a last entry ending in "..." only has to begin the tag read there,
                           // and then whatever follows it may be lost
    int damageLine = 0;    // the declaration is line 1
    QStringList textNames = {};
};

void PrintTo(const LexRow& row, std::ostream* os)
{
    *os << row.name;
}

// The read tags against the row's: equal, or up to a cut-off entry that they begin with.
void ExpectTags(const QStringList& got, const QStringList& want, const std::string& where)
{
    for (qsizetype i = 0; i < want.size(); ++i) {
        const bool cut = want[i].endsWith(u"..."_qs);
        const QString w = cut ? want[i].chopped(3) : want[i];
        ASSERT_LT(i, got.size()) << where << ": missing " << w.toStdString() << "\n got: " << got.join(u' ').toStdString();
        if (cut) {
            EXPECT_TRUE(got[i].startsWith(w)) << where << ": " << got[i].toStdString() << " does not begin with "
                                              << w.toStdString();
            return;
        }
        EXPECT_EQ(got[i], w) << where << " (tag " << i << ")";
    }
    EXPECT_EQ(got.size(), want.size()) << where << ": " << got.join(u' ').toStdString();
}

class XmlLexTest : public ::testing::TestWithParam<LexRow>
{
};

// Each row with LF, CR and CR LF line ends: the same tags, and damage at the same line.
TEST_P(XmlLexTest, ReadsTheTagsAndNamesTheSlipsLine)
{
    const LexRow& row = GetParam();
    for (const char* lineEnd : {"\n", "\r", "\r\n"}) {
        const std::string where = std::string(row.name) + (lineEnd[0] == '\n' ? " LF" : lineEnd[1] ? " CR LF" : " CR");
        const Read r = ReadAll(Doc(row.body, lineEnd), QSet<QString>(row.textNames.begin(), row.textNames.end()));
        ExpectTags(r.tags, row.tags, where);
        EXPECT_EQ(r.damageLine, row.damageLine) << where;
        EXPECT_FALSE(r.reencoded) << where;
    }
}

const QStringList kNodeAndAfter = {u"S:NODES"_qs, u"S:NODE{id=2,type=527}"_qs, u"E:INPT{id=1}"_qs, u"/NODE"_qs,
                                   u"E:NODE{id=3}"_qs, u"/NODES"_qs};

INSTANTIATE_TEST_SUITE_P(
    Layouts, XmlLexTest,
    ::testing::Values(
        // ---- legal XML in other layouts: no damage
        LexRow{"TagOverSeveralLines", u"<NODES>\n<NODE\nid=\"2\"\ntype=\"527\"\n>\n<INPT\n id=\"1\"\n/>\n</NODE\n>\n<NODE id=\"3\"\n/></NODES>\n"_qs,
               kNodeAndAfter},
        LexRow{"BlanksTabsAndLineEndsBetweenAttributes",
               u"<NODES>\n<NODE \t id = \"2\"\t\ttype=\n\"527\"  \n\n  >\n <INPT\tid='1' />\n</NODE >\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               kNodeAndAfter},
        LexRow{"QuotedValuesHoldingGtSlashAndLineEnds",
               u"<NODES>\n<NODE desc=\"Gate 2 > north\" path='a/b/' note=\"one\ntwo\" id=\"2\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"E:NODE{desc=Gate 2 > north,path=a/b/,note=one two,id=2}"_qs, u"/NODES"_qs}},
        LexRow{"CharacterReferencesAndTheFiveEntities",
               u"<NODES>\n<NODE desc=\"&#38;&#x26;&amp;&lt;&gt;&apos;&quot;\" id=\"&#50;\">\n<T>&#38;&#x26; &lt;&amp;&gt;</T>\n</NODE>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"S:NODE{desc=&&&<>'\",id=2}"_qs, u"S:T=\"&& <&>\""_qs, u"/NODE"_qs, u"/NODES"_qs},
               0, {u"T"_qs}},
        LexRow{"CommentsOverSeveralLinesHoldNothing",
               u"<!-- before\n the root -->\n<NODES>\n<!-- <NODE id=\"9\">\n <INPT id=\"9\"/>\n </NODE> -->\n<NODE id=\"2\" type=\"527\"><!--\n--><INPT id=\"1\"/></NODE>\n"
               "<NODE id=\"3\"/>\n</NODES>\n<!-- after\n-->\n"_qs,
               kNodeAndAfter},
        LexRow{"CommentInsideATextIsPassedOver", u"<NODES>\n<T>Mate <!-- was: Partner\n --> down</T>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"S:T=\"Mate down\""_qs, u"/NODES"_qs}, 0, {u"T"_qs}},
        LexRow{"CdataIsText", u"<NODES>\n<T><![CDATA[a <b id=\"1\"/> & c]]></T>\n<U/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"S:T=\"a <b id=\"1\"/> & c\""_qs, u"E:U"_qs, u"/NODES"_qs}, 0, {u"T"_qs}},
        LexRow{"ProcessingInstructionsAndDoctypeAnywhere",
               u"<!DOCTYPE NODES>\n<?editor keep?>\n<NODES>\n<?pi <NODE id=\"9\"/> ?>\n<NODE id=\"2\" type=\"527\">\n<INPT id=\"1\"/><?x?>\n</NODE>\n"
               "<NODE id=\"3\"/>\n</NODES>\n<?after?>\n"_qs,
               kNodeAndAfter},
        // ---- lexical slips: damage at the slip's line, and only that tag from the slip on is lost
        LexRow{"OpeningQuoteMissing", u"<NODES>\n<NODE id=\"2\" type=527\">\n<INPT id=\"1\"/>\n</NODE>\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               kNodeAndAfter, 3},
        LexRow{"ClosingQuoteMissing", u"<NODES>\n<NODE id=\"2 type=\"527\">\n<INPT id=\"1\"/>\n</NODE>\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               kNodeAndAfter, 3},
        LexRow{"QuoteDoubled", u"<NODES>\n<NODE id=\"2\"\" type=\"527\">\n<INPT id=\"1\"/>\n</NODE>\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               kNodeAndAfter, 3},
        LexRow{"QuoteMissingInALaterTag", u"<NODES>\n<NODE id=\"2\" type=\"527\">\n<INPT id=\"1\"/>\n</NODE>\n<NODE id=\"3\"/>\n<NODE id=\"4 type=\"1\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"S:NODE{id=2,type=527}"_qs, u"E:INPT{id=1}"_qs, u"/NODE"_qs, u"E:NODE{id=3}"_qs,
                u"E:NODE{id=4,type=1}"_qs, u"/NODES"_qs},
               7},
        LexRow{"BlankAfterTheLessThan", u"<NODES>\n< NODE id=\"2\" type=\"527\">\n<INPT id=\"1\"/>\n</NODE>\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               kNodeAndAfter, 3},
        LexRow{"NoBreakSpaceBetweenAttributes",
               u"<NODES>\n<NODE id=\"2\"\u00A0type=\"527\" desc=\"x\">\n<INPT id=\"1\"/>\n</NODE>\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"S:NODE{id=2..."_qs}, 3},
        LexRow{"ZeroWidthSpaceBetweenAttributes",
               u"<NODES>\n<NODE id=\"2\" \u200Btype=\"527\"/>\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"E:NODE{id=2..."_qs}, 3},
        LexRow{"UnknownEntity", u"<NODES>\n<NODE id=\"2\" desc=\"a &nbsp; b\"/>\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"E:NODE{id=2..."_qs}, 3},
        LexRow{"UnknownEntityInText", u"<NODES>\n<T>a &bogus; b</T>\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"S:T..."_qs}, 3, {u"T"_qs}},
        LexRow{"CommentNeverClosed", u"<NODES>\n<NODE id=\"3\"/>\n<!-- to do\n<NODE id=\"4\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"E:NODE{id=3}"_qs, u"..."_qs}, 4},
        LexRow{"CdataNeverClosed", u"<NODES>\n<NODE id=\"3\"/>\n<T><![CDATA[x\n<NODE id=\"4\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"E:NODE{id=3}"_qs, u"..."_qs}, 4},
        // ---- slips that keep every attribute the text still names
        LexRow{"EqualsDoubled", u"<NODES>\n<NODE id=\"2\" type==\"527\">\n<INPT id=\"1\"/>\n</NODE>\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               kNodeAndAfter, 3},
        LexRow{"EqualsDoubledAcrossBlanks", u"<NODES>\n<NODE id = = \"2\" type=\"527\">\n<INPT id=\"1\"/>\n</NODE>\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               kNodeAndAfter, 3},
        LexRow{"NoBlankBetweenAttributes", u"<NODES>\n<NODE id=\"2\"type=\"527\">\n<INPT id=\"1\"/>\n</NODE>\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               kNodeAndAfter, 3},
        LexRow{"NoBlankAfterADoubledQuote", u"<NODES>\n<NODE id=\"2\"\"type=\"527\">\n<INPT id=\"1\"/>\n</NODE>\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               kNodeAndAfter, 3},
        LexRow{"QuotesMismatched", u"<NODES>\n<NODE id='2\" type=\"527\">\n<INPT id=\"1\"/>\n</NODE>\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               kNodeAndAfter, 3},
        LexRow{"EndTagWithoutItsGt", u"<NODES>\n<NODE id=\"2\" type=\"527\">\n<INPT id=\"1\"/>\n</NODE\n\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               kNodeAndAfter, 5},
        LexRow{"StartTagWithoutItsGt", u"<NODES>\n<NODE id=\"2\" type=\"527\"\n\n<INPT id=\"1\"/>\n</NODE>\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               kNodeAndAfter, 3},
        // ---- what XML reads, as XML reads it
        LexRow{"BlanksAsReferencesBetweenElements",
               u"<NODES>&#32;&#10;&#x9;&#13;\n<NODE id=\"2\" type=\"527\">&#x20;<INPT id=\"1\"/>\n</NODE>&#10;\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               kNodeAndAfter},
        LexRow{"ReferenceOfManyDigits", u"<NODES>\n<NODE desc=\"&#0000000065;&#x000000000042;\" id=\"2\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"E:NODE{desc=AB,id=2}"_qs, u"/NODES"_qs}},
        LexRow{"ReferenceToNoXmlCharacterIsKeptAsTextAndTold",
               u"<NODES>\n<NODE id=\"2\"/>\n<NODE desc=\"a&#0;b&#x1;&#xFFFE;&#55296;\" id=\"3\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"E:NODE{id=2}"_qs, u"E:NODE{desc=a&#0;b&#x1;&#xFFFE;&#55296;,id=3}"_qs, u"/NODES"_qs}, 4},
        LexRow{"ReferenceToNoXmlCharacterInATextIsTold",
               u"<NODES>\n<NODE id=\"2\"/>\n<T>Gate 2&#0;north</T>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"E:NODE{id=2}"_qs, u"S:T=\"Gate 2&#0;north\""_qs, u"/NODES"_qs}, 4, {u"T"_qs}},
        // Read as the text of its reference, which is what Save writes it as and what a read of that gives.
        LexRow{"ControlCharacterAsWrittenReadsAsItsReference", u"<NODES>\n<NODE id=\"2\"/>\n<NODE desc=\"a\u0001b\" id=\"3\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"E:NODE{id=2}"_qs, u"E:NODE{desc=a&#1;b,id=3}"_qs, u"/NODES"_qs}, 4},
        LexRow{"InternalEntitiesExpanded",
               u"<!DOCTYPE NODES [\n <!ENTITY site \"North &amp; 'gate'\">\n <!-- a note -->\n <!ENTITY two '&site; \"2\"'>\n"
               " <!ENTITY % pe \"x\">\n <!ATTLIST NODE id CDATA #IMPLIED>\n]>\n<NODES>\n<NODE desc=\"&two;\" id=\"2\"/>\n"
               "<T>at &site;</T>\n<NODE id=\"3\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"E:NODE{desc=North & 'gate' \"2\",id=2}"_qs, u"S:T=\"at North & 'gate'\""_qs, u"E:NODE{id=3}"_qs,
                u"/NODES"_qs},
               0, {u"T"_qs}},
        LexRow{"ExternalEntityIsNotFetched",
               u"<!DOCTYPE NODES [\n<!ENTITY ext SYSTEM \"file:///etc/hostname\">\n]>\n<NODES>\n<NODE id=\"2\"/>\n<NODE desc=\"&ext;\" id=\"3\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"E:NODE{id=2}"_qs, u"E:NODE{desc=&ext;,id=3}"_qs, u"/NODES"_qs}, 7},
        // ---- a DOCTYPE: what changes nothing is layout; what the reader cannot apply is told
        LexRow{"DoctypeDeclarationsThatChangeNothing",
               u"<!DOCTYPE NODES [\n <!-- the nodes' list: [a] > b -->\n <?editor don't?>\n <!ELEMENT NODES (NODE)*>\n"
               " <!ELEMENT NODE (#PCDATA|INPT)*>\n <!ATTLIST NODE id CDATA #REQUIRED\n   kind (a|b) #IMPLIED>\n"
               " <!ATTLIST NODE type CDATA #FIXED \"527\">\n <!NOTATION gif SYSTEM \"image/gif\">\n"
               " <!ENTITY % unused \"<!ELEMENT X ANY>\">\n <!ENTITY markup \"<b/>\">\n <!ENTITY far SYSTEM \"x.xml\">\n]>\n"
               "<NODES>\n<NODE id=\"2\" type=\"527\">\n<INPT id=\"1\"/>\n</NODE>\n<NODE id=\"3\" type=\"527\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"S:NODE{id=2,type=527}"_qs, u"E:INPT{id=1}"_qs, u"/NODE"_qs, u"E:NODE{id=3,type=527}"_qs,
                u"/NODES"_qs}},
        // The first declaration of an attribute binds; a value's references are read as in a tag.
        LexRow{"DoctypeAttributeDefaultsAnElementLacksAreGiven",
               u"<!DOCTYPE NODES [\n <!ATTLIST NODE id CDATA #IMPLIED>\n <!ATTLIST NODE type CDATA '527' kind (a|b) \"b\">\n"
               " <!ATTLIST NODE type CDATA '9' desc CDATA #FIXED 'A &amp; B'>\n]>\n<NODES>\n"
               "<NODE id=\"2\" type=\"530\"/>\n<NODE id=\"3\" kind=\"a\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"E:NODE{id=2,type=530,kind=b,desc=A & B}"_qs, u"E:NODE{id=3,kind=a,type=527,desc=A & B}"_qs,
                u"/NODES"_qs}},
        LexRow{"DoctypeEntityHoldingMarkup",
               u"<!DOCTYPE NODES [\n <!ENTITY node \"<NODE id='9'/>\">\n]>\n<NODES>\n<NODE id=\"2\"/>\n<T>&node;</T>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"E:NODE{id=2}"_qs, u"S:T..."_qs}, 7, {u"T"_qs}},
        LexRow{"DoctypeExternalSubset",
               u"<!DOCTYPE NODES SYSTEM \"nodes.dtd\">\n<NODES>\n<NODE id=\"2\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"E:NODE{id=2}"_qs, u"/NODES"_qs}, 2},
        LexRow{"DoctypeParameterEntityReferred",
               u"<!DOCTYPE NODES [\n <!ENTITY % decls \"<!ATTLIST NODE type CDATA '1'>\">\n %decls;\n]>\n<NODES>\n"
               "<NODE id=\"2\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"E:NODE{id=2}"_qs, u"/NODES"_qs}, 4},
        LexRow{"EntitiesInALoop",
               u"<!DOCTYPE NODES [<!ENTITY a \"x&b;\"><!ENTITY b \"&a;\">]>\n<NODES>\n<NODE id=\"2\"/>\n<NODE desc=\"&a;\" id=\"3\"/>\n</NODES>\n"_qs,
               {u"S:NODES"_qs, u"E:NODE{id=2}"_qs, u"E:NODE{desc=&a;,id=3}"_qs, u"/NODES"_qs}, 5}),
    [](const ::testing::TestParamInfo<LexRow>& info) { return std::string(info.param.name); });

// The slips' rows above also keep everything after the slipped tag: the tags that follow are read
// whole (the element's own children and the next node).
TEST(XmlLex, ASlippedTagKeepsTheTagsAfterIt)
{
    for (const QString& slipped : {u"<NODE id=\"2\"\u00A0type=\"527\">"_qs, u"<NODE id=\"2\" \u200Btype=\"527\">"_qs,
                                   u"<NODE id=\"2\" desc=\"&nbsp;\" type=\"527\">"_qs}) {
        const Read r = ReadAll(Doc(u"<NODES>\n"_qs + slipped + u"\n<INPT id=\"1\"/>\n</NODE>\n<NODE id=\"3\"/>\n</NODES>\n"_qs, "\r\n"));
        ASSERT_EQ(r.tags.size(), 6) << slipped.toStdString() << ": " << r.tags.join(u' ').toStdString();
        EXPECT_TRUE(r.tags[1].startsWith(u"S:NODE{id=2"_qs)) << r.tags[1].toStdString();
        EXPECT_EQ(r.tags.mid(2), kNodeAndAfter.mid(2)) << slipped.toStdString();
        EXPECT_EQ(r.damageLine, 3) << slipped.toStdString();
    }
}

// The same small document in every encoding an editor saves: the same tags and attributes, no damage,
// and the stream tells that the file was re-encoded unless it is in our own form.
TEST(XmlLex, EveryEncodingReadsTheSameAndIsToldReencoded)
{
    const QString body = u"<QV_Serv type=\"Vm\">\n <NODES>\n  <NODE id=\"1\" desc=\"\u011Aast gate \u20AC &amp; north\"/>\n"
                         "  <NODE id=\"2\" desc=\"\U0001F6AA\"/>\n </NODES>\n</QV_Serv>\n"_qs;
    const QStringList want = {u"S:QV_Serv{type=Vm}"_qs, u"S:NODES"_qs, u"E:NODE{id=1,desc=\u011Aast gate \u20AC & north}"_qs,
                              u"E:NODE{id=2,desc=\U0001F6AA}"_qs, u"/NODES"_qs, u"/QV_Serv"_qs};
    struct Enc {
        const char* name;
        QStringConverter::Encoding encoding;
        const char* declared;
    } encodings[] = {{"UTF-16LE", QStringConverter::Utf16LE, "UTF-16"},
                     {"UTF-16BE", QStringConverter::Utf16BE, "UTF-16"},
                     {"UTF-8", QStringConverter::Utf8, "UTF-8"}};
    for (const Enc& e : encodings)
        for (bool bom : {true, false})
            for (bool decl : {true, false})
                for (const char* lineEnd : {"\r\n", "\n"}) {
                    QString text = (decl ? QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(QLatin1String(e.declared))
                                         : QString()) +
                                   body;
                    text.replace(u'\n', QLatin1String(lineEnd));
                    QStringEncoder enc(e.encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
                    const QByteArray bytes = enc.encode(text);
                    const std::string where = std::string(e.name) + (bom ? " BOM" : " no BOM") +
                                              (decl ? " declared" : " undeclared") + (lineEnd[1] ? " CR LF" : " LF");
                    const Read r = ReadAll(bytes);
                    EXPECT_EQ(r.tags, want) << where;
                    EXPECT_EQ(r.damageLine, 0) << where;
                    EXPECT_EQ(r.reencoded, !(e.encoding == QStringConverter::Utf16LE && bom)) << where;
                }
}

// A DOCTYPE, which Save does not keep, is told at its own line with an outline of what it holds: the
// comments and instructions of its subset, each declaration by its keyword and name, a few of them named.
TEST(XmlLex, ADoctypeIsOutlinedAtItsLine)
{
    const struct {
        const char* what;
        QString body;
        int line;
        QString outline;
    } rows[] = {
        {"no subset", u"<!DOCTYPE NODES SYSTEM \"nodes.dtd\">\n<NODES/>\n"_qs, 2, u"<!DOCTYPE NODES>"_qs},
        {"a subset with a comment and an instruction",
         u"<!-- by hand -->\n<!DOCTYPE NODES [\n <!-- the site's list: [a] > b -->\n <?editor keep?>\n"
         " <!ELEMENT NODES (NODE)*>\n <!ATTLIST NODE id CDATA #IMPLIED>\n <!ENTITY % pe \"x\">\n"
         " <!NOTATION gif SYSTEM \"image/gif\">\n]>\n<NODES/>\n"_qs,
         3,
         u"<!DOCTYPE NODES [<!-- --> <? ?> <!ELEMENT NODES> <!ATTLIST NODE> <!ENTITY % pe> <!NOTATION gif>]>"_qs},
        {"more than a few declarations",
         u"<!DOCTYPE R [<!ENTITY a \"1\"><!ENTITY b \"2\"><!ENTITY c \"3\"><!ENTITY d \"4\"><!ENTITY e \"5\">"
         "<!ENTITY f \"6\"><!ENTITY g \"7\"><!ENTITY h \"8\"><!ENTITY i \"9\">]>\n<R/>\n"_qs,
         2,
         u"<!DOCTYPE R [<!ENTITY a> <!ENTITY b> <!ENTITY c> <!ENTITY d> <!ENTITY e> <!ENTITY f> <!ENTITY g> "
         "<!ENTITY h> \u2026]>"_qs},
    };
    for (const auto& row : rows) {
        QByteArray bytes = Doc(row.body, "\r\n");
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        CXmlStream s(&buf, XMLSTREAM_READ);
        EXPECT_EQ(s.LineOf(s.DoctypePlace()), row.line) << row.what;
        EXPECT_EQ(s.DoctypeOutline(), row.outline) << row.what;
    }
}

// Crafted documents cost time in proportion to their size: the names that the lexer's name hash once
// took for one (same length and same first, middle and last units), a value full of ` a='`, unclosed
// quotes, and values that each hold a ` b='` on one long line. Each at N and 2N: the reader's work
// (Steps) stays within its bound per unit, twice the size costs at most about twice the time, and the
// size that froze the reader reads in well under a second.
// The reading thread's own processor time: a busy machine (parallel tests, other builds) preempts the
// reader, and wall time then says more of the scheduler than of the reader.
static double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

TEST(XmlLex, CraftedDocumentsReadInLinearTime)
{
    struct Crafted {
        const char* name;
        int n;  // at the size that froze the reader before
        QString (*make)(int n);
    } rows[] = {
        {"names sharing length and three units", 80000,
         [](int n) {
             QString s = u"<R>\n"_qs;
             for (int i = 0; i < n; ++i)
                 s += QStringLiteral("<N%1m%2Z/>").arg(i / 1000, 3, 10, QChar(u'0')).arg(i % 1000, 3, 10, QChar(u'0'));
             return s + u"\n</R>\n"_qs;
         }},
        {"a value full of a='", 40000, [](int n) { return u"<R v=\""_qs + u" a='"_qs.repeated(n) + u"\"/>\n"_qs; }},
        {"unclosed quotes on one line", 40000, [](int n) { return u"<R"_qs + u" a='"_qs.repeated(n) + u"/>\n"_qs; }},
        {"unclosed double quotes on one line", 40000, [](int n) { return u"<R"_qs + u" a=\"x"_qs.repeated(n) + u">\n</R>\n"_qs; }},
        {"values each holding b='", 40000, [](int n) { return u"<R"_qs + u" a=\" b='\""_qs.repeated(n) + u"/>\n"_qs; }},
        {"tags cut by the next on one line", 40000, [](int n) { return u"<R>"_qs + u"<A a=\"x>"_qs.repeated(n) + u"\n</R>\n"_qs; }},
        {"as many tags as defaults their element lacks", 3000,
         [](int n) {
             QString s = u"<!DOCTYPE R [<!ATTLIST N"_qs;
             for (int i = 0; i < n; ++i)
                 s += QStringLiteral(" a%1 CDATA 'x'").arg(i);
             return s + u">]>\n<R>"_qs + u"<N/>"_qs.repeated(n) + u"\n</R>\n"_qs;
         }},
    };
    for (const Crafted& row : rows) {
        double ms[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const QByteArray bytes = Doc(row.make(row.n << k), "\r\n");
            double best = 1e9;
            for (int run = 0; run < 3; ++run) {
                QByteArray copy = bytes;
                QBuffer buf(&copy);
                buf.open(QIODevice::ReadOnly);
                const double start = ThreadCpuMs();
                CXmlStream s(&buf, XMLSTREAM_READ);
                QString name, an, av;
                for (int kind = s.NextTag(name); kind != XMLTAG_EOF; kind = s.NextTag(name))
                    while (s.NextAttribute(an, av)) {
                    }
                best = std::min(best, ThreadCpuMs() - start);
                EXPECT_LE(s.Steps(), 16 * (bytes.size() / 2 + 1)) << row.name << " at " << (row.n << k);
            }
            ms[k] = best;
        }
        EXPECT_LT(ms[0], 1000.0) << row.name;
        EXPECT_LT(ms[1], 3 * ms[0] + 20.0) << row.name << ": " << ms[0] << " ms, then " << ms[1] << " ms";
    }
}

// A file that is no configuration document at all does not read as our root: nothing, or another root.
TEST(XmlLex, AFileThatIsNoDocumentIsToldApart)
{
    auto first = [](QByteArray bytes) {
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        CXmlStream s(&buf, XMLSTREAM_READ);
        QString name;
        int kind;
        do
            kind = s.NextTag(name);
        while (kind == XMLTAG_DECL || kind == XMLTAG_COMMENT);
        return std::pair{kind, name};
    };
    EXPECT_EQ(first(Doc(u"<QV_Serv type=\"Tl\">\n</QV_Serv>\n"_qs, "\r\n")), std::pair(int(XMLTAG_START), u"QV_Serv"_qs));
    EXPECT_EQ(first(QByteArray()).first, XMLTAG_EOF) << "empty";
    EXPECT_EQ(first(Utf16Le({}, true)).first, XMLTAG_EOF) << "a byte-order mark alone";
    QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20);
    for (int i = 0; i < 512; ++i)
        binary.append(char((i * 37 + 11) & 0xFF));
    const auto bin = first(binary);
    EXPECT_FALSE(bin.first == XMLTAG_START && bin.second == u"QV_Serv") << "binary";
    EXPECT_EQ(first(Doc(u"<Workbook xmlns=\"urn:x\">\n <Sheet/>\n</Workbook>\n"_qs, "\r\n")),
              std::pair(int(XMLTAG_START), u"Workbook"_qs));
    const QByteArray utf8("<?xml version=\"1.0\"?>\n<html><body/></html>\n");
    EXPECT_EQ(first(utf8), std::pair(int(XMLTAG_START), u"html"_qs));
}

}  // namespace
