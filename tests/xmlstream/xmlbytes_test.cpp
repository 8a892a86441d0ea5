// The bytes the reader reads: its own copy, read once, which another program writing the file cannot
// change or pull away; the encodings a declaration names; bytes that are no character of them; values
// read as XML reads them; and what the writer writes, which is XML whatever a value holds.
#include "vistrel/framework/core/FileReader.h"
#include "vistrel/model/CXmlStream.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringConverter>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

struct Got {
    QStringList attrs;  // "name=value" of every attribute, in file order
    int damageLine = 0;
    QString encoding;
    bool reencoded = false;
    QString unsupported;
    bool failed = false;
    QByteArray bytes;
};

Got ReadDoc(QIODevice* dev)
{
    CXmlStream s(dev, XMLSTREAM_READ);
    Got g;
    QString name, an, av;
    for (int kind = s.NextTag(name); kind != XMLTAG_EOF; kind = s.NextTag(name))
        while (s.NextAttribute(an, av))
            g.attrs << an + u'=' + av;
    g.damageLine = s.DamageLine();
    g.encoding = s.EncodingName();
    g.reencoded = s.Reencoded();
    g.unsupported = s.UnsupportedEncoding();
    g.failed = s.ReadFailed();
    g.bytes = s.FileBytes();
    return g;
}

Got ReadBytes(QByteArray bytes)
{
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    return ReadDoc(&buf);
}

QByteArray Utf16Le(const QString& text)
{
    QStringEncoder enc(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return enc.encode(text);
}

// A declared 8-bit encoding is read as declared and named so; an unknown one is refused with its name;
// a byte that is no character of the encoding read is damage at its line.
TEST(XmlBytes, EightBitEncodingsReadAsDeclared)
{
    struct Row {
        const char* name;
        QByteArray bytes;
        QString desc;  // the value read; empty when nothing is read
        QString encoding;
        int damageLine;
        QString unsupported = {};
    } rows[] = {
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<R desc=\"I\xB2" "C fault \xE9\"/>\n",
         u"I\u00B2C fault \u00E9"_qs, u"ISO-8859-1"_qs, 0},
        {"latin1 in another case", "<?xml version='1.0' encoding='Latin1'?>\n<R desc=\"\xFC\"/>\n", u"\u00FC"_qs,
         u"ISO-8859-1"_qs, 0},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<R desc=\"\x80 \x93q\x94 I\xB2" "C\"/>\n",
         u"\u20AC \u201Cq\u201D I\u00B2C"_qs, u"windows-1252"_qs, 0},
        {"windows-1252, a byte it has no character for",
         "<?xml version=\"1.0\" encoding=\"cp1252\"?>\n<R desc=\"a\"/>\n<R desc=\"\x81\"/>\n", u"\uFFFD"_qs,
         u"windows-1252"_qs, 3},
        {"US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<R desc=\"plain\"/>\n", u"plain"_qs, u"US-ASCII"_qs, 0},
        {"US-ASCII, a byte above it", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n\n<R desc=\"\xE9\"/>\n", u"\uFFFD"_qs,
         u"US-ASCII"_qs, 3},
        {"UTF-8, a sequence that is none",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R desc=\"\xC3\xA9\"/>\n<R desc=\"\xC3(\"/>\n", u"\uFFFD("_qs,
         u"UTF-8"_qs, 3},
        {"UTF-8, a surrogate encoded", "<?xml version=\"1.0\"?>\n<R desc=\"\xED\xA0\x80\"/>\n", u"\uFFFD"_qs, u"UTF-8"_qs, 2},
        {"UTF-8, overlong", "<R desc=\"\xC0\xAF\"/>\n", u"\uFFFD\uFFFD"_qs, u"UTF-8"_qs, 1},
        {"an encoding the reader does not know", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?>\n<R desc=\"\xF0\"/>\n", {},
         {}, 0, u"KOI8-R"_qs},
    };
    for (const Row& r : rows) {
        const Got g = ReadBytes(r.bytes);
        EXPECT_EQ(g.unsupported, r.unsupported) << r.name;
        if (r.desc.isEmpty()) {
            EXPECT_TRUE(g.attrs.isEmpty()) << r.name;
        } else {
            ASSERT_FALSE(g.attrs.isEmpty()) << r.name;
            EXPECT_EQ(g.attrs.last(), u"desc="_qs + r.desc) << r.name;
        }
        EXPECT_EQ(g.encoding, r.encoding) << r.name;
        EXPECT_EQ(g.reencoded, !r.encoding.isEmpty()) << r.name;
        EXPECT_EQ(g.damageLine, r.damageLine) << r.name;
        EXPECT_EQ(g.bytes, r.bytes) << r.name;
    }
    // In our own form, a lone surrogate is no character either.
    QString text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<R desc=\"ok\"/>\n<R desc=\"x"_qs;
    text += QChar(0xD800);
    text += u"\"/>\n"_qs;
    EXPECT_EQ(ReadBytes(Utf16Le(text)).damageLine, 3);
}

// An attribute value as XML reads it: a tab or line break written as such is a blank (a CR LF one),
// the references keep theirs.
TEST(XmlBytes, ValuesReadAsXmlNormalisesThem)
{
    const QString body = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<R a=\"Gate 2\r\n  north\" b=\"x\ty\nz\rw\""
                         " c=\"one&#13;&#10;two&#9;\" d='&amp;\r\n'/>\r\n<S a=\"p\r\nq\"/>\r\n"_qs;
    const Got g = ReadBytes(Utf16Le(body));
    EXPECT_EQ(g.attrs, (QStringList{u"a=Gate 2   north"_qs, u"b=x y z w"_qs, u"c=one\r\ntwo\t"_qs, u"d=& "_qs, u"a=p q"_qs}));
    EXPECT_EQ(g.damageLine, 0);
}

// The bytes are read once into the reader's own memory: a buffer's are shared, not copied; a file's are
// exactly what was read.
TEST(XmlBytes, FileBytesAreTheBytesRead)
{
    QByteArray bytes = Utf16Le(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<R a=\"1\"/>\r\n"_qs);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    {
        CXmlStream s(&buf, XMLSTREAM_READ);
        EXPECT_EQ(s.FileBytes().constData(), bytes.constData());
    }
    QTemporaryDir dir;
    QFile f(dir.filePath(u"QV.xml"_qs));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const Got g = ReadDoc(&f);
    EXPECT_EQ(g.bytes, bytes);
    EXPECT_EQ(g.attrs, QStringList{u"a=1"_qs});
}

// Another program writes the file while it is read: the reader keeps what it read, as one state of the
// file (the one as opened, or the one after the write when that came before the read ended), or refuses
// it; it never crashes and never reads a mix.
struct Race {
    QString path;
    QByteArray before, after;
    int writes = 0;  // how many pieces' reads the seam still writes after
};
Race g_race;

void WriteUnderTheReader(int)
{
    if (g_race.writes <= 0)
        return;
    --g_race.writes;
    // A moment later (the file's times are kept to a few milliseconds), in place, as an editor that
    // truncates and writes, or `cp` over the file, does; written again and again, the two states take
    // turns.
    QThread::msleep(6);
    QFile f(g_race.path);
    if (f.open(QIODevice::ReadWrite | QIODevice::Truncate))
        f.write(g_race.writes % 2 ? g_race.before : g_race.after);
}

QByteArray BigDoc(const QString& desc, int nodes)
{
    QString s = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<QV_Serv type=\"Vm\">\r\n <NODES>\r\n"_qs;
    for (int i = 0; i < nodes; ++i)
        s += QStringLiteral("  <NODE id=\"%1\" desc=\"%2 %1\"/>\r\n").arg(i).arg(desc);
    return Utf16Le(s + u" </NODES>\r\n</QV_Serv>\r\n"_qs);
}

TEST(XmlBytes, AFileWrittenWhileItIsReadIsReadAsOneStateOrRefused)
{
    const QByteArray before = BigDoc(u"before"_qs, 40000);  // some 3 MB: read in several pieces
    const QByteArray sameSize = BigDoc(u"BEFORE"_qs, 40000);
    struct Row {
        const char* name;
        QByteArray after;
        int writes;
        bool refused;
    } rows[] = {
        {"truncated to nothing", QByteArray(), 1, false},
        {"truncated to half", before.left(before.size() / 2), 1, false},
        {"rewritten at the same size", sameSize, 1, false},
        {"rewritten longer", before + before, 1, false},
        {"written again and again", sameSize, 1001, true},
    };
    QTemporaryDir dir;
    for (const Row& r : rows) {
        g_race.path = dir.filePath(u"QV.xml"_qs);
        {
            QFile f(g_race.path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(before);
        }
        QThread::msleep(6);
        QFile f(g_race.path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        g_race.before = before;
        g_race.after = r.after;
        g_race.writes = r.writes;
        SetFileReadSeam({&WriteUnderTheReader});
        const Got g = ReadDoc(&f);
        SetFileReadSeam({});
        EXPECT_EQ(g.failed, r.refused) << r.name;
        if (g.failed) {
            EXPECT_TRUE(g.attrs.isEmpty()) << r.name;
            continue;
        }
        // One state of the file, whole, and what was parsed is those bytes.
        EXPECT_TRUE(g.bytes == before || g.bytes == r.after) << r.name << ": " << g.bytes.size() << " bytes";
        EXPECT_EQ(g.attrs, ReadBytes(g.bytes).attrs) << r.name;
    }
}

// Whatever a value holds, the writer writes XML (xmllint finds nothing, where it is installed), and the
// reader reads back each character XML can hold as it was, and the text of the reference of one it
// cannot hold.
TEST(XmlBytes, TheWriterWritesXmlWhateverAValueHolds)
{
    QString all;
    QString want;
    for (char16_t c = 0; c < 0x21; ++c) {
        all += QChar(c);
        want += (c == 9 || c == 10 || c == 13 || c >= 0x20) ? QString(QChar(c)) : QStringLiteral("&#%1;").arg(int(c));
    }
    const QString tail = u"<&>\"' \u011A \U0001F6AA"_qs;
    all += tail + QChar(0xD800) + u"x"_qs + QChar(0xDC00) + QChar(0xFFFE) + QChar(0xFFFF);
    want += tail + u"&#55296;x&#56320;&#65534;&#65535;"_qs;
    QByteArray bytes;
    {
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        CXmlStream w(&buf, XMLSTREAM_WRITE);
        w.StartTag(u"R");
        w.Attr(u"v", all);
        w.EndStartTag();
        w.TextElement(u"T", all);
        w.StartTag(u"S");
        w.Attr(u"v", XmlEscape(all));  // escaped twice: still XML
        w.EndEmptyTag();
        w.EndTag(u"R");
    }
    EXPECT_EQ(XmlUnescape(XmlEscape(all)), want);
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    CXmlStream r(&buf, XMLSTREAM_READ);
    QString name, an, av, text;
    ASSERT_EQ(r.NextTag(name), XMLTAG_START);
    ASSERT_TRUE(r.NextAttribute(an, av));
    EXPECT_EQ(av, want);
    ASSERT_EQ(r.NextTag(name), XMLTAG_START);
    r.ReadText(text);
    EXPECT_EQ(text, want);
    EXPECT_EQ(r.DamageLine(), 0);

    const QString xmllint = QStandardPaths::findExecutable(u"xmllint"_qs);
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(u"written.xml"_qs);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QProcess lint;
    lint.start(xmllint, {u"--noout"_qs, path});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

// The internal subset's entities expand within the file's size in all: a "billion laughs" is cut off,
// told, and read in no time.
TEST(XmlBytes, EntityExpansionIsBounded)
{
    QString doc = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<!DOCTYPE R [\n<!ENTITY l0 \"ha\">\n"_qs;
    for (int i = 1; i < 12; ++i)
        doc += QStringLiteral("<!ENTITY l%1 \"%2\">\n").arg(i).arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10));
    doc += u"]>\n<R a=\"&l1;\"/>\n<R b=\"&l11;\"/>\n"_qs;
    const Got g = ReadBytes(Utf16Le(doc));
    ASSERT_EQ(g.attrs.size(), 2);
    EXPECT_EQ(g.attrs[0], u"a="_qs + u"ha"_qs.repeated(10));
    EXPECT_EQ(g.attrs[1], u"b=&l11;"_qs);
    EXPECT_EQ(g.damageLine, 17);
}

}  // namespace
