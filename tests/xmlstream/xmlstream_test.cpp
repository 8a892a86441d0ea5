// The UTF-16 stream: the writer's bytes against a golden file, the reader's edge cases against small
// fixtures, and writer/reader round trips.
#include "vistrel/model/CXmlStream.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

// Failures show texts, not their bytes.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

QByteArray Fixture(const char* name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

QByteArray Utf16Doc(const QString& text, bool bom = true)
{
    QByteArray out;
    if (bom)
        out.append("\xff\xfe", 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// Reads the whole document into one line per tag: "S:name{a=v,...}" (an empty element too), "/name",
// "D:", "C:"; elements named in textNames are read with ReadText ("=text"), those in skipNames skipped.
QStringList Dump(CXmlStream& s, const QSet<QString>& textNames = {}, const QSet<QString>& skipNames = {})
{
    QStringList out;
    QString name, an, av;
    for (int guard = 0; guard < 1000; ++guard) {
        const int kind = s.NextTag(name);
        if (kind == XMLTAG_EOF)
            break;
        static const char* const prefix[] = {"", "D:", "C:", "S:", "/", "E:"};
        QString line = QLatin1String(prefix[kind]) + name;
        if (kind == XMLTAG_START) {
            QStringList attrs;
            while (s.NextAttribute(an, av))
                attrs << an + u'=' + av;
            if (!attrs.isEmpty())
                line += u'{' + attrs.join(u',') + u'}';
            if (textNames.contains(name)) {
                QString text;
                const bool ok = s.ReadText(text);
                line += QStringLiteral("=\"") + text + u'"' + (ok ? QString() : QStringLiteral(" (eof)"));
            } else if (skipNames.contains(name)) {
                s.SkipElement();
                line += QStringLiteral(" skipped");
            }
        }
        out << line;
    }
    return out;
}

QStringList Dump(QIODevice* file, const QSet<QString>& textNames = {}, const QSet<QString>& skipNames = {})
{
    CXmlStream s(file, XMLSTREAM_READ);
    return Dump(s, textNames, skipNames);
}

QStringList Dump(QByteArray bytes, const QSet<QString>& textNames = {}, const QSet<QString>& skipNames = {})
{
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    return Dump(&buf, textNames, skipNames);
}

// Hands out the bytes at most `piece` at a time, as a pipe or a slow file does.
class CPiecesDevice : public QIODevice
{
public:
    CPiecesDevice(QByteArray bytes, qint64 piece) : m_bytes(std::move(bytes)), m_piece(piece)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    int reads = 0;

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::min({max, m_piece, qint64(m_bytes.size()) - m_pos});
        memcpy(data, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        ++reads;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_piece;
    qint64 m_pos = 0;
};

}  // namespace

TEST(XmlEscape, FiveEntitiesAmpersandFirstAndBack)
{
    struct Case {
        QString plain, escaped;
    } cases[] = {
        {u"a & b"_qs, u"a &amp; b"_qs},
        {u"<tag attr='x'>"_qs, u"&lt;tag attr=&apos;x&apos;&gt;"_qs},
        {u"say \"hi\""_qs, u"say &quot;hi&quot;"_qs},
        {u"&lt;"_qs, u"&amp;lt;"_qs},  // a typed entity comes back as typed
        {u"&amp;amp;"_qs, u"&amp;amp;amp;"_qs},
        {u""_qs, u""_qs},
        {u"\u011a \U0001F600"_qs, u"\u011a \U0001F600"_qs},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XmlEscape(c.plain), c.escaped) << c.plain.toStdString();
        EXPECT_EQ(XmlUnescape(c.escaped), c.plain) << c.escaped.toStdString();
    }
    // Unknown or unterminated entities stay as they are.
    EXPECT_EQ(XmlUnescape(u"&bogus; &amp &"), u"&bogus; &amp &"_qs);
}

TEST(XmlWriter, ProducesTheGoldenFileByteForByte)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    {
        CXmlStream s(&buf, XMLSTREAM_WRITE);
        s.StartTag(u"QV_Serv");
        s.Attr(u"type", u"Vm");
        s.Attr(u"ver", u"2.6.0.4");
        s.EndStartTag();
        s.StartTag(u"NODES");
        s.Attr(u"db_ver", -5);
        s.EndStartTag();
        s.StartTag(u"NODE");
        s.Attr(u"id", 5);
        s.Attr(u"type", 515);
        s.Attr(u"desc", u"Fence & gate <north> 'A' \"1\"");
        s.EndStartTag();
        // A point element and its children on one line.
        s.StartTag(u"INPT");
        s.Attr(u"id", 3);
        s.Attr(u"type", 1);
        s.Attr(u"desc", u"Zone 1, Alarm");
        s.EndStartTag(true);
        s.StartTag(u"QV_PNT");
        s.Attr(u"net", 1);
        s.Attr(u"node", 5);
        s.Attr(u"type", 515);
        s.Attr(u"pnt", 2);
        s.EndEmptyTag();
        s.TextElement(u"GTXT_ON", u"a < b");
        s.TextElement(u"GTXT_OFF", u"&lt;");
        s.EndTag(u"INPT");
        s.StartTag(u"OUTPT");
        s.Attr(u"id", 1);
        s.Attr(u"desc", u"Relay 1");
        s.EndStartTag(true);
        s.StartTag(u"FANOUT");
        s.Attr(u"desc", u"F");
        s.EndStartTag();
        s.StartTag(u"DRIVE");
        s.Attr(u"id", 1);
        s.EndStartTag();
        s.StartTag(u"GENETEC");
        s.Attr(u"pnt", 9999999);
        s.EndEmptyTag();
        s.EndTag(u"DRIVE");
        s.EndTag(u"FANOUT");
        s.EndTag(u"OUTPT");
        s.StartTag(u"Coord");
        s.AttrFixed(u"lat", 45.5f, 4);
        s.AttrFixed(u"long", -0.12345, 4);
        s.AttrFixed(u"alt", 0.0, 4);
        s.EndEmptyTag();
        s.EndTag(u"NODE");
        s.EndTag(u"NODES");
        // Raw lines: every line feed becomes CR LF.
        s.Write(u" <RAW a=\"1\"/>\n <RAW2/>\n");
        s.EndTag(u"QV_Serv");
        EXPECT_TRUE(s.Flush());
    }
    EXPECT_EQ(bytes, Fixture("writer_golden.xml"));
}

TEST(XmlWriter, ReportsAFailedWrite)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/writer_golden.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));  // writing to it fails
    CXmlStream s(&f, XMLSTREAM_WRITE);
    s.WriteLine(u"<R/>");
    EXPECT_FALSE(s.Flush());
    EXPECT_TRUE(s.HasWriteError());
}

TEST(XmlWriter, LargeOutputGoesOutInChunksUnchanged)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    {
        CXmlStream s(&buf, XMLSTREAM_WRITE);
        s.StartTag(u"R");
        s.EndStartTag();
        for (int i = 0; i < 20000; ++i) {
            s.StartTag(u"P");
            s.Attr(u"id", i);
            s.EndEmptyTag();
        }
        s.EndTag(u"R");
    }  // the destructor writes out the rest
    buf.close();
    buf.open(QIODevice::ReadOnly);
    CXmlStream r(&buf, XMLSTREAM_READ);
    QString name, an, av;
    ASSERT_EQ(r.NextTag(name), XMLTAG_START);
    for (int i = 0; i < 20000; ++i) {
        ASSERT_EQ(r.NextTag(name), XMLTAG_START);
        ASSERT_TRUE(r.NextAttribute(an, av));
        ASSERT_EQ(av, QString::number(i));
        ASSERT_EQ(r.NextTag(name), XMLTAG_END);
    }
    EXPECT_EQ(r.NextTag(name), XMLTAG_END);
    EXPECT_EQ(r.NextTag(name), XMLTAG_EOF);
}

TEST(XmlReader, FixtureEdgeCases)
{
    struct Case {
        const char* file;
        QSet<QString> text, skip;
        QStringList expected;
    } cases[] = {
        // Without the byte-order mark or the declaration the document reads all the same.
        {"no_bom.xml", {}, {}, {u"S:QV_Serv{type=Vm}"_qs, u"/QV_Serv"_qs}},
        {"no_decl.xml", {}, {}, {u"S:QV_Serv{type=Vm}"_qs, u"/QV_Serv"_qs}},
        {"empty.xml", {}, {}, {}},
        {"bom_only.xml", {}, {}, {}},
        {"tags.xml",
         {},
         {},
         {u"S:R"_qs, u"S:A{x=1}"_qs, u"/A"_qs, u"S:B{y=2}"_qs, u"/B"_qs, u"S:T{a=1,b=,c=3,d=4,e=}"_qs, u"/T"_qs, u"S:E"_qs, u"/E"_qs, u"/R"_qs}},
        {"text.xml",
         {u"Desc"_qs, u"Description"_qs},
         {},
         {u"S:R"_qs, u"S:T{v=<&\">',w=&lt;,x=&bogus; &amp}"_qs, u"/T"_qs, u"S:Desc=\"&lt; typed\""_qs,
          u"S:Desc=\"  first part\n     second part  \""_qs, u"S:Desc=\"\U0001F600 \u011a\""_qs,
          u"S:U{d=\U0001F600\u011a}"_qs, u"/U"_qs, u"S:Desc=\"\""_qs, u"S:Desc=\"\""_qs, u"S:Description=\"x\""_qs,
          u"S:Desc=\"y\""_qs, u"/R"_qs}},
        // A tag over two lines keeps the second line's attributes.
        {"broken.xml", {}, {}, {u"S:R"_qs, u"S:T{a=1,b=2}"_qs, u"/T"_qs, u"S:N{k=v}"_qs, u"/N"_qs, u"/R"_qs}},
        {"odd_tail.xml", {}, {}, {u"S:R"_qs, u"S:A{x=1}"_qs, u"/A"_qs, u"/R"_qs}},
        // Skipping NODE passes its nested NODE, <NODES/> and NODEX, and stops neither at </NODES>
        // nor short of it; a skip of a NODE without its end tag stops at the end tag of the root.
        {"skip.xml",
         {},
         {u"NODE"_qs},
         {u"S:QV_Serv"_qs, u"S:NODES"_qs, u"S:NODE{id=1} skipped"_qs, u"S:NODE{id=2} skipped"_qs, u"/NODES"_qs,
          u"S:AFTER{ok=1}"_qs, u"/AFTER"_qs, u"S:NODE{id=3} skipped"_qs, u"/QV_Serv"_qs}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dump(Fixture(c.file), c.text, c.skip), c.expected) << c.file;
    // A lone byte is not even one unit.
    EXPECT_EQ(Dump(QByteArray(1, '\xff')), QStringList());
}

TEST(XmlReader, InlineCases)
{
    const QString decl = QString::fromUtf16(kXmlDeclaration) + u"\r\n"_qs;
    struct Case {
        const char* what;
        QString body;
        QSet<QString> text, skip;
        QStringList expected;
    } cases[] = {
        {"several tags on the root's line", u"<R a='1'><X/></R>"_qs, {}, {}, {u"S:R{a=1}"_qs, u"S:X"_qs, u"/X"_qs, u"/R"_qs}},
        {"text running into the end of the file", u"<R><D>abc\r\n def"_qs, {u"D"_qs}, {},
         {u"S:R"_qs, u"S:D=\"abcdef\" (eof)"_qs, u"/R"_qs}},
        {"text and end tag on the next line", u"<D>\r\n  x\r\n</D><N/>"_qs, {u"D"_qs}, {},
         {u"S:D=\"x\""_qs, u"S:N"_qs, u"/N"_qs}},
        {"a missing closing quote ends where the next attribute begins", u"<T a=\"1 b=\"2\"/>"_qs, {}, {},
         {u"S:T{a=1,b=2}"_qs, u"/T"_qs}},
        {"a value without quotes runs to the next blank", u"<T a=1/><N/>"_qs, {}, {}, {u"S:T{a=1}"_qs, u"/T"_qs, u"S:N"_qs, u"/N"_qs}},
        {"a tag without an end on its line", u"<T a=\"1\"\r\n<N/>"_qs, {}, {}, {u"S:T{a=1}"_qs, u"S:N"_qs, u"/N"_qs, u"/T"_qs}},
        {"skip across lines keeps the rest of the line", u"<A>\r\n<B/></A><C/>"_qs, {}, {u"A"_qs},
         {u"S:A skipped"_qs, u"S:C"_qs, u"/C"_qs}},
        {"a processing instruction inside the root is passed over", u"<R>\r\n<?pi x?>\r\n</R>"_qs, {}, {},
         {u"S:R"_qs, u"/R"_qs}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dump(Utf16Doc(decl + c.body), c.text, c.skip), c.expected) << c.what;
}

TEST(XmlReader, ReadsTheSameWhateverPiecesTheFileComesIn)
{
    // Lines cross the reads everywhere, a unit is split between two reads, and one line is longer than
    // anything read at once.
    const QString longValue(100000, u'v');
    const QString doc = QString::fromUtf16(kXmlDeclaration) + u"\r\n<R a=\"1\">\r\n"_qs +
                        u" <T v=\""_qs + longValue + u"\" w='&lt;'/><D>one\r\n two</D>\r\n"_qs +
                        u" <S><S/>\r\n<X k=\"2\"/></S><N>\u011a\U0001F600</N>\r\n</R>"_qs;
    const QStringList whole = Dump(Utf16Doc(doc), {u"D"_qs, u"N"_qs}, {u"S"_qs});
    ASSERT_EQ(whole, (QStringList{u"S:R{a=1}"_qs, u"S:T{v="_qs + longValue + u",w=<}"_qs, u"/T"_qs, u"S:D=\"one\n two\""_qs,
                                  u"S:S skipped"_qs, u"S:N=\"\u011a\U0001F600\""_qs, u"/R"_qs}));
    for (qint64 piece : {1, 7, 4096, 65537}) {
        CPiecesDevice dev(Utf16Doc(doc), piece);
        EXPECT_EQ(Dump(&dev, {u"D"_qs, u"N"_qs}, {u"S"_qs}), whole) << piece;
        EXPECT_GT(dev.reads, 2) << piece;
    }

    // A raw line read between a tag and its attributes takes the next line of the file; the tag's
    // attributes and the rest of its line still follow, though the read brought in the bytes after.
    const QString head = QString::fromUtf16(kXmlDeclaration) + u"\r\n<A x=\"1\" y=\"2\"/><B/>\r\n"_qs;
    CPiecesDevice dev(Utf16Doc(head + u"raw\r\n<C/>"_qs + QString(head.size(), u' ')), 2 * (head.size() + 1));
    CXmlStream s(&dev, XMLSTREAM_READ);
    QString name, an, av, line;
    ASSERT_EQ(s.NextTag(name), XMLTAG_START);
    ASSERT_TRUE(s.ReadLine(line));
    EXPECT_EQ(line, u"raw\r\n"_qs);
    ASSERT_TRUE(s.NextAttribute(an, av));
    EXPECT_EQ(an + av, u"x1"_qs);
    ASSERT_TRUE(s.NextAttribute(an, av));
    EXPECT_EQ(an + av, u"y2"_qs);
    EXPECT_FALSE(s.NextAttribute(an, av));
    s.SkipElement();
    EXPECT_EQ(s.NextTag(name), XMLTAG_START);
    EXPECT_EQ(name, u"B"_qs);
    s.SkipElement();
    EXPECT_EQ(s.NextTag(name), XMLTAG_START);
    EXPECT_EQ(name, u"C"_qs);
    s.SkipElement();
    EXPECT_EQ(s.NextTag(name), XMLTAG_EOF);
}

TEST(XmlReader, ReadLineKeepsTheLineFeedAndEveryUnit)
{
    // A 0x1A (the old end-of-file character) and a lone CR are plain units to the reader.
    QByteArray bytes = Utf16Doc(QString::fromUtf16(kXmlDeclaration) + u"\r\nab\x1a\rc\r\nlast"_qs);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    CXmlStream s(&buf, XMLSTREAM_READ);
    QString line;
    ASSERT_TRUE(s.ReadLine(line));
    EXPECT_EQ(line, u"ab\x1a\rc\r\n"_qs);
    ASSERT_TRUE(s.ReadLine(line));
    EXPECT_EQ(line, u"last"_qs);
    EXPECT_FALSE(s.ReadLine(line));
    EXPECT_TRUE(line.isEmpty());
}

TEST(XmlStream, AnyTextSurvivesWritingAndReading)
{
    QString all;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        all += QChar(c);
    all += u"\x1a\u011a\U0001F600\uFFFD&amp;lt;  "_qs;
    const QString texts[] = {all, u" lead and trail "_qs, u"&quot;"_qs, u"</Desc>"_qs, QString()};

    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    {
        CXmlStream s(&out, XMLSTREAM_WRITE);
        s.StartTag(u"R");
        s.EndStartTag();
        for (const QString& t : texts) {
            s.StartTag(u"P");
            s.Attr(u"v", t);
            s.EndEmptyTag();
            s.TextElement(u"Desc", t);
        }
        s.EndTag(u"R");
    }
    out.close();
    out.open(QIODevice::ReadOnly);
    CXmlStream r(&out, XMLSTREAM_READ);
    QString name, an, av, text;
    ASSERT_EQ(r.NextTag(name), XMLTAG_START);
    for (const QString& t : texts) {
        // U+001A, which XML cannot hold, comes back as the text of its reference.
        const QString want = QString(t).replace(QChar(0x1A), u"&#26;"_qs);
        ASSERT_EQ(r.NextTag(name), XMLTAG_START);
        ASSERT_TRUE(r.NextAttribute(an, av));
        EXPECT_EQ(av, want);
        r.SkipElement();
        ASSERT_EQ(r.NextTag(name), XMLTAG_START);
        ASSERT_TRUE(r.ReadText(text));
        EXPECT_EQ(text, want);
    }
    EXPECT_EQ(r.NextTag(name), XMLTAG_END);
    EXPECT_EQ(r.NextTag(name), XMLTAG_EOF);
}

namespace {

// A small structure: R holds SEC (once) and TXT, SEC holds ITEM and TXT, ITEM holds V; TXT holds text, V
// nothing.
enum { TT_FILE, TT_R, TT_SEC, TT_ITEM, TT_LEAF, TT_TEXT };
constexpr XmlChildType kTFile[] = {{u"R", TT_R}};
constexpr XmlChildType kTR[] = {{u"SEC", TT_SEC}, {u"TXT", TT_TEXT}};
constexpr XmlChildType kTSec[] = {{u"ITEM", TT_ITEM}, {u"TXT", TT_TEXT}};
constexpr XmlChildType kTItem[] = {{u"V", TT_LEAF}};
constexpr XmlElemType kTTypes[] = {{kTFile, 1}, {kTR, 2}, {kTSec, 2, false, u""}, {kTItem, 1}, {nullptr, 0}, {nullptr, 0, true}};
constexpr XmlStructure kTStructure{kTTypes, 6};

// A read of the test structure's document: the declaration, a line break, then body.
struct TDocRead {
    explicit TDocRead(const QString& body) : bytes(Utf16Doc(QString::fromUtf16(kXmlDeclaration) + u"\r\n"_qs + body))
    {
        buf.setBuffer(&bytes);
        buf.open(QIODevice::ReadOnly);
        stream = std::make_unique<CXmlStream>(&buf, XMLSTREAM_READ, &kTStructure);
    }
    QByteArray bytes;
    QBuffer buf;
    std::unique_ptr<CXmlStream> stream;
};

}  // namespace

// Tags come properly nested whatever the file holds; the first damage is named by its line (the
// declaration is line 1).
TEST(XmlReader, StructureEndsWhatLostItsEndTag)
{
    const QString decl = QString::fromUtf16(kXmlDeclaration) + u"\r\n"_qs;
    struct Case {
        const char* what;
        QString body;
        bool structured;
        QSet<QString> text, skip;
        QStringList expected;
        int damageLine;
        int unknown = 0;
    } cases[] = {
        {"a sound document", u"<R>\r\n<SEC>\r\n<ITEM><V/></ITEM>\r\n</SEC>\r\n<TXT>t</TXT>\r\n</R>\r\n"_qs, true,
         {u"TXT"_qs}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"S:V"_qs, u"/V"_qs, u"/ITEM"_qs, u"/SEC"_qs, u"S:TXT=\"t\""_qs, u"/R"_qs}, 0},
        {"a second ITEM ends the first", u"<R><SEC><ITEM><V/>\r\n<ITEM/></SEC></R>"_qs, true, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"S:V"_qs, u"/V"_qs, u"/ITEM"_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"/SEC"_qs, u"/R"_qs}, 3},
        {"the next section ends the element and its section", u"<R><SEC><ITEM>\r\n<SEC/></R>"_qs, true, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"/SEC"_qs, u"S:SEC"_qs, u"/SEC"_qs, u"/R"_qs}, 3},
        {"an empty tag of the parent's ends the element", u"<R><SEC><ITEM>\r\n<TXT/></SEC></R>"_qs, true, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"S:TXT"_qs, u"/TXT"_qs, u"/SEC"_qs, u"/R"_qs}, 3},
        {"an end tag of an enclosing element ends those inside", u"<R><SEC><ITEM>\r\n</R>"_qs, true, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"/SEC"_qs, u"/R"_qs}, 3},
        {"an end tag that closes nothing is dropped", u"<R><SEC>\r\n</X></SEC></R>"_qs, true, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"/SEC"_qs, u"/R"_qs}, 3},
        {"the end of the file ends what is open", u"<R><SEC>\r\n<ITEM>"_qs, true, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"/SEC"_qs, u"/R"_qs}, 3},
        {"text after the root", u"<R/>\r\n\r\n stray text\r\n"_qs, true, {}, {}, {u"S:R"_qs, u"/R"_qs}, 4},
        {"a tag after the root is read and is damage", u"<R></R>\r\n<R/>"_qs, true, {}, {},
         {u"S:R"_qs, u"/R"_qs, u"S:R"_qs, u"/R"_qs}, 3},
        {"a comment after the root is no damage", u"<R></R>\r\n<!-- note -->\r\n"_qs, true, {}, {},
         {u"S:R"_qs, u"/R"_qs}, 0},
        // Named at the text's own line: its end tag is missing there.
        {"a text stops at the next tag, which is read next", u"<R><SEC><TXT>abc\r\n de\r\n<ITEM/></SEC></R>"_qs,
         true, {u"TXT"_qs}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:TXT=\"abcde\""_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"/SEC"_qs, u"/R"_qs}, 2},
        // The blank before the next tag is layout.
        {"a text stops at an enclosing end tag", u"<R><SEC><TXT>abc </SEC></R>"_qs, true, {u"TXT"_qs}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:TXT=\"abc\""_qs, u"/SEC"_qs, u"/R"_qs}, 2},
        // Read as text, an element that lost its end tag holds nothing: what stood in it follows it.
        {"what stood in a text that lost its end tag is read after it", u"<R><T>ab\r\n<V/></R>"_qs, false,
         {u"T"_qs}, {}, {u"S:R"_qs, u"S:T=\"ab\""_qs, u"S:V"_qs, u"/V"_qs, u"/R"_qs}, 3},
        {"a skip goes by depth through nested elements of its name", u"<R><X><X>\r\n</X><Y/></X><TXT/></R>"_qs,
         false, {}, {u"X"_qs}, {u"S:R"_qs, u"S:X skipped"_qs, u"S:TXT"_qs, u"/TXT"_qs, u"/R"_qs}, 0},
        {"a skip stops where the stream ends the element", u"<R><SEC><ITEM><V/>\r\n<SEC/></R>"_qs, true, {},
         {u"ITEM"_qs}, {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM skipped"_qs, u"/SEC"_qs, u"S:SEC"_qs, u"/SEC"_qs, u"/R"_qs}, 3},
        // Everything inside a closed unknown element is unknown as well, and its reader decides; that it
        // holds known elements is told at its line.
        {"an unknown wrapper keeps what it holds", u"<R><SEC><W><ITEM/><TXT/></W></SEC></R>"_qs, true, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:W"_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"S:TXT"_qs, u"/TXT"_qs, u"/W"_qs, u"/SEC"_qs, u"/R"_qs}, 2, 3},
        // Named at its own line: the start tag has no end tag anywhere, and is passed over alone.
        {"an unknown element left open inside a known one is passed over alone",
         u"<R><SEC><ITEM><W>\r\n<ITEM/></SEC></R>"_qs, true, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"/SEC"_qs, u"/R"_qs}, 2, 1},
        {"without a structure a start tag ends nothing", u"<R><SEC><ITEM>\r\n<ITEM></ITEM></SEC></R>"_qs, false, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"/ITEM"_qs, u"/SEC"_qs, u"/R"_qs}, 3},
        // An element ends early only when it has no end tag of its own.
        {"comments and declarations before the root are passed over",
         u"<!-- by hand -->\r\n<?pi x?>\r\n\r\n<R><SEC/></R>"_qs, true, {}, {}, {u"S:R"_qs, u"S:SEC"_qs, u"/SEC"_qs, u"/R"_qs}, 0},
        // The section just above the root's start tag is the root's: its start tag was moved down.
        {"anything else before the root is damage, and the root is read",
         u"<!-- by hand -->\r\nnote\r\n<X><SEC/></X>\r\n<SEC/>\r\n<R><SEC/></R>"_qs, true, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"/SEC"_qs, u"S:SEC"_qs, u"/SEC"_qs, u"/R"_qs}, 3},
        {"an element before the root with no end is passed over", u"<X>\r\n<R><SEC/></R>"_qs, true, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"/SEC"_qs, u"/R"_qs}, 2},
        {"a stray end tag of the root inside an element is dropped at its line",
         u"<R><SEC>\r\n</R>\r\n<ITEM/></SEC>\r\n<TXT/></R>"_qs, true, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"/SEC"_qs, u"S:TXT"_qs, u"/TXT"_qs, u"/R"_qs}, 3},
        {"the same without a structure", u"<R><SEC>\r\n</R>\r\n<ITEM/></SEC>\r\n<TXT/></R>"_qs, false, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"/SEC"_qs, u"S:TXT"_qs, u"/TXT"_qs, u"/R"_qs}, 3},
        {"a second end tag is the element's own when what follows belongs inside",
         u"<R><SEC>\r\n</SEC>\r\n<ITEM/></SEC>\r\n<TXT/></R>"_qs, true, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"/SEC"_qs, u"S:TXT"_qs, u"/TXT"_qs, u"/R"_qs}, 3},
        {"and the first one where what follows may stand beside it",
         u"<R><SEC>\r\n</SEC>\r\n<TXT/></SEC></R>"_qs, true, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"/SEC"_qs, u"S:TXT"_qs, u"/TXT"_qs, u"/R"_qs}, 4},
        {"crossed end tags: the outer one is dropped, the inner element keeps its own",
         u"<R><SEC><ITEM>\r\n</SEC>\r\n<V/></ITEM>\r\n</SEC></R>"_qs, true, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"S:V"_qs, u"/V"_qs, u"/ITEM"_qs, u"/SEC"_qs, u"/R"_qs}, 3},
        // Read after the element it stood in, which keeps what follows.
        {"a known element out of its place is read at the level that holds it",
         u"<R><SEC><ITEM>\r\n<TXT>x</TXT><SEC><ITEM/></SEC>\r\n<V/></ITEM></SEC></R>"_qs, true, {u"TXT"_qs}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"S:V"_qs, u"/V"_qs, u"/ITEM"_qs, u"S:TXT=\"x\""_qs, u"/SEC"_qs, u"S:SEC"_qs,
          u"S:ITEM"_qs, u"/ITEM"_qs, u"/SEC"_qs, u"/R"_qs}, 3},
        {"a known element out of its place at the root's level is passed over",
         u"<R>\r\n<ITEM><V/></ITEM>\r\n<SEC/></R>"_qs, true, {}, {}, {u"S:R"_qs, u"S:SEC"_qs, u"/SEC"_qs, u"/R"_qs}, 3},
        {"an unknown element left open is passed over alone: what it holds is read where it belongs",
         u"<R><SEC>\r\n<W>\r\n<ITEM/></SEC></R>"_qs, true, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"/SEC"_qs, u"/R"_qs}, 3, 1},
        {"a text ends at the next tag, even with its own end tag later",
         u"<R><TXT>ab\r\n<V/>cd</TXT><SEC/></R>"_qs, true, {u"TXT"_qs}, {},
         {u"S:R"_qs, u"S:TXT=\"ab\""_qs, u"S:SEC"_qs, u"/SEC"_qs, u"/R"_qs}, 2},
        {"an end tag moved below the next sibling costs nothing",
         u"<R><SEC><ITEM>\r\n<ITEM><V/></ITEM>\r\n</ITEM></SEC><TXT>t</TXT></R>"_qs, true, {u"TXT"_qs}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"S:ITEM"_qs, u"S:V"_qs, u"/V"_qs, u"/ITEM"_qs, u"/SEC"_qs,
          u"S:TXT=\"t\""_qs, u"/R"_qs}, 3},
        {"two end tags swapped cost nothing",
         u"<R><SEC>\r\n</TXT>\r\n<TXT>t</SEC></R>"_qs, true, {u"TXT"_qs}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:TXT=\"t\""_qs, u"/SEC"_qs, u"/R"_qs}, 3},
        {"a self-closed start tag with its children and end tag after it is that element's start",
         u"<R><SEC/>\r\n<ITEM/></SEC><TXT>t</TXT></R>"_qs, true, {u"TXT"_qs}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"/SEC"_qs, u"S:TXT=\"t\""_qs, u"/R"_qs}, 2},
        {"a misspelt start tag is the element its end tag names",
         u"<R><SCE>\r\n<ITEM/></SEC></R>"_qs, true, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"/SEC"_qs, u"/R"_qs}, 2},
        {"an element pasted into a sibling is read at its own level, after the sibling",
         u"<R><SEC><ITEM>\r\n<ITEM/>\r\n<V/></ITEM></SEC></R>"_qs, true, {}, {},
         {u"S:R"_qs, u"S:SEC"_qs, u"S:ITEM"_qs, u"S:V"_qs, u"/V"_qs, u"/ITEM"_qs, u"S:ITEM"_qs, u"/ITEM"_qs, u"/SEC"_qs, u"/R"_qs}, 3},
    };
    for (const Case& c : cases) {
        QByteArray bytes = Utf16Doc(decl + c.body);
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        CXmlStream s(&buf, XMLSTREAM_READ, c.structured ? &kTStructure : nullptr);
        EXPECT_EQ(Dump(s, c.text, c.skip), c.expected) << c.what;
        EXPECT_EQ(s.DamageLine(), c.damageLine) << c.what;
        EXPECT_EQ(s.UnknownElements(), c.unknown) << c.what;
    }
}

// One element is one shape to a reader however the file writes it: `<X/>`, `<X></X>`, or with only
// blanks, comments or processing instructions between its tags; its attributes are looked up by name in
// any order. An attribute written twice keeps the later value and is named at its line.
TEST(XmlReader, OneElementHoweverWritten)
{
    const QString decl = QString::fromUtf16(kXmlDeclaration) + u"\r\n"_qs;
    // Each start with the values of a, b and x by name, each end, each text.
    auto read = [](CXmlStream& s) {
        QStringList out;
        QString name, v;
        for (int kind; (kind = s.NextTag(name)) != XMLTAG_EOF;) {
            if (kind != XMLTAG_START) {
                out << u'/' + name;
                continue;
            }
            QString line = u"S:"_qs + name;
            for (const char16_t* a : {u"a", u"b", u"x"})
                if (s.Attribute(a, v))
                    line += u' ' + QString::fromUtf16(a) + u'=' + v;
            if (name == u"TXT") {
                QString text;
                s.ReadText(text);
                line += u"=\""_qs + text + u'"';
            }
            out << line;
        }
        return out;
    };
    const QStringList sound = {u"S:R"_qs,       u"S:SEC"_qs,       u"S:ITEM a=1 b=2"_qs, u"S:V x=1"_qs,
                               u"/V"_qs,        u"/ITEM"_qs,       u"S:ITEM a=3"_qs,     u"/ITEM"_qs,
                               u"S:TXT=\"\""_qs, u"/SEC"_qs,        u"S:TXT=\"t\""_qs,    u"/R"_qs};
    struct Case {
        const char* what;
        QString body;
        QStringList expected;
        int damageLine;
    } cases[] = {
        {"our writer's layout",
         u"<R>\r\n<SEC>\r\n<ITEM a=\"1\" b=\"2\"><V x=\"1\"/></ITEM>\r\n<ITEM a=\"3\"/>\r\n<TXT/>\r\n</SEC>\r\n<TXT>t</TXT>\r\n</R>"_qs,
         sound, 0},
        {"every empty element with its end tag",
         u"<R>\r\n<SEC>\r\n<ITEM a=\"1\" b=\"2\"><V x=\"1\"></V></ITEM>\r\n<ITEM a=\"3\"></ITEM>\r\n<TXT></TXT>\r\n</SEC>\r\n<TXT>t</TXT>\r\n</R>"_qs,
         sound, 0},
        {"blanks, comments and processing instructions inside",
         u"<R>\r\n<SEC>\r\n<ITEM a=\"1\" b=\"2\"><V x=\"1\"> <!-- c --> </V></ITEM>\r\n<ITEM a=\"3\">\r\n <?pi x?>\r\n</ITEM>\r\n<TXT><!-- c --></TXT>\r\n</SEC>\r\n<TXT>t</TXT>\r\n</R>"_qs,
         sound, 0},
        {"attributes in another order",
         u"<R>\r\n<SEC>\r\n<ITEM b=\"2\" a=\"1\"><V x=\"1\"/></ITEM>\r\n<ITEM a=\"3\"/>\r\n<TXT/>\r\n</SEC>\r\n<TXT>t</TXT>\r\n</R>"_qs,
         sound, 0},
        {"an element with children self-closed has none",
         u"<R>\r\n<SEC/>\r\n<TXT>t</TXT>\r\n</R>"_qs,
         {u"S:R"_qs, u"S:SEC"_qs, u"/SEC"_qs, u"S:TXT=\"t\""_qs, u"/R"_qs}, 0},
        {"the root self-closed", u"<R a=\"1\"/>\r\n"_qs, {u"S:R a=1"_qs, u"/R"_qs}, 0},
        {"an attribute written twice keeps the later value, named at its line",
         u"<R>\r\n<SEC>\r\n<ITEM a=\"9\" b=\"2\" a=\"1\"><V x=\"1\"/></ITEM>\r\n<ITEM a=\"3\"/>\r\n<TXT/>\r\n</SEC>\r\n<TXT>t</TXT>\r\n</R>"_qs,
         sound, 4},
    };
    for (const Case& c : cases) {
        QByteArray bytes = Utf16Doc(decl + c.body);
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        CXmlStream s(&buf, XMLSTREAM_READ, &kTStructure);
        EXPECT_EQ(read(s), c.expected) << c.what;
        EXPECT_EQ(s.DamageLine(), c.damageLine) << c.what;
        EXPECT_FALSE(s.EndMadeUp()) << c.what;
    }

    // SkipElement after an empty element's start goes to its end, not past what follows it.
    QByteArray bytes = Utf16Doc(decl + u"<R><SEC><ITEM/><ITEM a=\"2\"/></SEC></R>"_qs);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    CXmlStream s(&buf, XMLSTREAM_READ, &kTStructure);
    QString name, v;
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(s.NextTag(name), XMLTAG_START);
    s.SkipElement();
    ASSERT_EQ(s.NextTag(name), XMLTAG_START);
    EXPECT_TRUE(s.Attribute(u"a", v) && v == u"2");
}

// Whether a name stands twice in a tag is found in one pass: a tag of 100 000 attributes costs about
// its length, and the later copy is named.
TEST(XmlReader, AttributeWrittenTwiceInALongTagIsFoundInLinearTime)
{
    QString tag = u"<R>\r\n<SEC"_qs;
    for (int i = 0; i < 100000; ++i)
        tag += QStringLiteral(" a%1=\"%1\"").arg(i);
    const QString doc = QString::fromUtf16(kXmlDeclaration) + u"\r\n"_qs + tag + u" a99999=\"x\"/>\r\n</R>"_qs;
    for (bool twice : {false, true}) {
        QByteArray bytes = Utf16Doc(twice ? doc : QString(doc).replace(u" a99999=\"x\""_qs, QString()));
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        CXmlStream s(&buf, XMLSTREAM_READ, &kTStructure);
        QString name, v;
        ASSERT_EQ(s.NextTag(name), XMLTAG_START);
        ASSERT_EQ(s.NextTag(name), XMLTAG_START);
        ASSERT_TRUE(s.Attribute(u"a99999", v));
        EXPECT_EQ(v, twice ? u"x"_qs : u"99999"_qs);
        s.ReadToEnd();
        EXPECT_EQ(s.DamageLine(), twice ? 3 : 0);
        EXPECT_LT(s.Steps(), 40 * qint64(bytes.size()));
    }
}

// A key the reader needs is a decimal number in its range; anything else is damage at its line.
TEST(XmlReader, KeyAttributeTellsWhatItCannotRead)
{
    struct Case {
        const char* tag;
        bool ok;
        int value;
        bool damage;
    } cases[] = {
        {"<SEC id=\"7\"/>", true, 7, false},      {"<SEC n=\"1\" id=\" 3 \"/>", true, 3, false},
        {"<SEC id=\"9999\"/>", false, 0, true},   {"<SEC id=\"-2\"/>", false, 0, true},
        {"<SEC id=\"0x2\"/>", false, 0, true},    {"<SEC id=\"\"/>", false, 0, true},
        {"<SEC ID=\"3\"/>", false, 0, true},      {"<SEC/>", false, 0, true},
        // Its leading digits, as ever, but told.
        {"<SEC id=\"3a\"/>", true, 3, true},
    };
    for (const Case& c : cases) {
        TDocRead read(u"<R>\r\n"_qs + QString::fromLatin1(c.tag) + u"\r\n</R>"_qs);
        CXmlStream& s = *read.stream;
        QString name;
        s.NextTag(name);
        s.NextTag(name);
        int v = 0;
        EXPECT_EQ(s.KeyAttribute(u"id", 1, 10, v), c.ok) << c.tag;
        EXPECT_EQ(v, c.value) << c.tag;
        s.ReadToEnd();
        EXPECT_EQ(s.DamageLine(), c.damage ? 3 : 0) << c.tag;
    }
    // A value by another case of its name is told; the exact name alone is not.
    TDocRead read(u"<R>\r\n<SEC>\r\n<ITEM net=\"1\"/>\r\n<ITEM Net=\"1\"/>\r\n</SEC>\r\n</R>"_qs);
    CXmlStream& s = *read.stream;
    QString name;
    for (int k = 0; k < 3; ++k)
        s.NextTag(name);
    EXPECT_FALSE(s.CheckNames({u"net", u"node"}));
    s.SkipElement();
    s.NextTag(name);
    EXPECT_TRUE(s.CheckNames({u"net", u"node"}));
    s.ReadToEnd();
    EXPECT_EQ(s.DamageLine(), 5);

    // Only the same letters in another case are told, a name beyond ASCII folded as Qt folds it (the
    // Kelvin sign is a K).
    const struct {
        const char16_t* attrs;
        bool told;
    } names[] = {
        {u"node=\"1\"", false}, {u"NODE=\"1\"", true},  {u"nOdE=\"1\"", true},  {u"nade=\"1\"", false},
        {u"net=\"1\" kind=\"2\"", false}, {u"\u212Aind=\"2\"", true}, {u"n\u00E9t=\"1\"", false},
    };
    for (const auto& n : names) {
        TDocRead one(u"<R>\r\n<SEC>\r\n<ITEM "_qs + QString::fromUtf16(n.attrs) + u"/>\r\n</SEC>\r\n</R>"_qs);
        CXmlStream& t = *one.stream;
        for (int k = 0; k < 3; ++k)
            t.NextTag(name);
        EXPECT_EQ(t.CheckNames({u"net", u"node", u"kind"}), n.told) << QString::fromUtf16(n.attrs).toStdString();
    }
}

// However deep the nesting of elements left open, each tag costs about the same: 200 000 unknown start
// tags without end tags read in about a tenth of a second here; the bound of 10 s leaves room for a slow,
// loaded or sanitized build, and a reader that looked through all the open elements at each tag took
// minutes.
TEST(XmlReader, DeepNestingOfOpenElementsReadsInLinearTime)
{
    constexpr int kDepth = 200000;
    QString doc = QString::fromUtf16(kXmlDeclaration) + u"\r\n<R><SEC>\r\n"_qs;
    for (int i = 0; i < kDepth; ++i)
        doc += u"<W a=\"1\">\r\n"_qs;
    doc += u"<ITEM/></SEC>\r\n<TXT/></R>\r\n"_qs;
    QByteArray bytes = Utf16Doc(doc);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QElapsedTimer timer;
    timer.start();
    CXmlStream s(&buf, XMLSTREAM_READ, &kTStructure);
    int starts = 0, ends = 0, madeUp = 0;
    QString name, items;
    for (int kind; (kind = s.NextTag(name)) != XMLTAG_EOF;) {
        starts += kind == XMLTAG_START;
        ends += kind == XMLTAG_END;
        madeUp += kind == XMLTAG_END && s.EndMadeUp();
        if (kind == XMLTAG_START)
            items += name.startsWith(u'W') ? QString() : name + u' ';
    }
    EXPECT_LT(timer.elapsed(), 10000);
    // Each is passed over alone, so that ITEM is read in SEC, which holds it.
    EXPECT_EQ(starts, 4);
    EXPECT_EQ(ends, 4);
    EXPECT_EQ(madeUp, 0);
    EXPECT_EQ(items, u"R SEC ITEM TXT "_qs);
    EXPECT_EQ(s.UnknownElements(), kDepth);
    EXPECT_EQ(s.DamageLine(), 3);
}

// A loop of NextChild reads an element's children up to its own end, whatever their names, and reads
// nothing once the element is over.
TEST(XmlReader, NextChildReadsUpToTheElementsOwnEnd)
{
    struct Case {
        const char* what;
        QString body;
        QSet<QString> skip;     // children skipped; the others are passed over
        QStringList children;   // what the loop over A gives
    } cases[] = {
        {"the children, and those of one passed over", u"<R><A><B><C/></B><D/></A><E/></R>"_qs, {},
         {u"B"_qs, u"C"_qs, u"D"_qs}},
        {"a child skipped with what it holds", u"<R><A><B><C/></B><D/></A><E/></R>"_qs, {u"B"_qs}, {u"B"_qs, u"D"_qs}},
        {"an element of its name inside ends nothing", u"<R><A><B><A/></B><D/></A><E/></R>"_qs, {},
         {u"B"_qs, u"A"_qs, u"D"_qs}},
        {"an empty element has none", u"<R><A/><E/></R>"_qs, {}, {}},
    };
    for (const Case& c : cases) {
        QByteArray bytes = Utf16Doc(QString::fromUtf16(kXmlDeclaration) + u"\r\n"_qs + c.body);
        for (bool overFirst : {false, true}) {
            QBuffer buf(&bytes);
            buf.open(QIODevice::ReadOnly);
            CXmlStream s(&buf, XMLSTREAM_READ);
            QString name;
            s.NextTag(name);
            ASSERT_EQ(s.NextTag(name), XMLTAG_START);
            ASSERT_EQ(name, u"A"_qs);
            const XmlPlace a = s.Element();
            if (overFirst)
                s.SkipElement();  // a reader that already read to its end
            QStringList got;
            while (s.NextChild(a, name)) {
                got << name;
                if (c.skip.contains(name))
                    s.SkipElement();
            }
            EXPECT_EQ(got, overFirst ? QStringList() : c.children) << c.what;
            // The loop leaves the stream after A's end: the next is A's sibling.
            EXPECT_EQ(s.NextTag(name), XMLTAG_START) << c.what;
            EXPECT_EQ(name, u"E"_qs) << c.what;
        }
    }
}
