// Each family's full document with its elements written in the other legal shape (`<X .../>` as
// `<X ...></X>` and back) and their attributes in reverse order, one element name at a time, read and
// saved by the document tool: the saved document is the sound one's, byte for byte, and nothing is said.
// Then the slips that cost a reader its key: each is told at its own line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include "QvCfgDoc.h"
#include "tests/support/DocToolTest.h"
#include "tests/support/TestDocs.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/model/CConfigDoc.h"

namespace {

QString Text(const QByteArray& bytes)
{
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString Fixture(const char* name)
{
    return Text(ReadFileBytes(QStringLiteral(CORPUS_DIR "/") + QLatin1String(name)))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The attributes of a tag's text (after its name) in reverse order.
QString Reversed(const QString& attrs)
{
    static const QRegularExpression attr(QStringLiteral(R"re(\s*[\w.:-]+\s*=\s*(?:"[^"]*"|'[^']*'))re"));
    QStringList parts;
    auto it = attr.globalMatch(attrs);
    qsizetype end = 0;
    while (it.hasNext()) {
        const auto m = it.next();
        parts.prepend(u' ' + m.captured(0).trimmed());
        end = m.capturedEnd();
    }
    return parts.join(QString()) + attrs.mid(end);
}

// Every element of that name in the other shape, every tag of that name with its attributes reversed.
QString Reshaped(const QString& doc, const QString& name)
{
    const QString n = QRegularExpression::escape(name);
    // `<X a/>` -> `<X a'></X>`; `<X a></X>` and `<X a>` + blank line + `</X>` -> `<X a'/>`.
    const QRegularExpression empty(QStringLiteral(R"(<%1(\s[^<>]*?)?\s*/>)").arg(n));
    const QRegularExpression pair(QStringLiteral(R"(<%1(\s[^<>]*?)?>(\s*)</%1>)").arg(n));
    const QRegularExpression start(QStringLiteral(R"(<%1(\s[^<>]*)>)").arg(n));
    QString out;
    qsizetype at = 0;
    // One pass over the tags of that name, in file order.
    const QRegularExpression any(QStringLiteral(R"(<%1(?=[\s/>]))").arg(n));
    for (auto it = any.globalMatch(doc); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedStart() < at)
            continue;
        out += doc.mid(at, m.capturedStart() - at);
        const auto e = empty.match(doc, m.capturedStart(), QRegularExpression::NormalMatch,
                                   QRegularExpression::AnchorAtOffsetMatchOption);
        const auto p = pair.match(doc, m.capturedStart(), QRegularExpression::NormalMatch,
                                  QRegularExpression::AnchorAtOffsetMatchOption);
        const auto s = start.match(doc, m.capturedStart(), QRegularExpression::NormalMatch,
                                   QRegularExpression::AnchorAtOffsetMatchOption);
        if (e.hasMatch()) {
            out += u'<' + name + Reversed(e.captured(1)) + QStringLiteral("></") + name + u'>';
            at = e.capturedEnd();
        } else if (p.hasMatch()) {
            out += u'<' + name + Reversed(p.captured(1)) + QStringLiteral("/>");
            at = p.capturedEnd();
        } else if (s.hasMatch()) {
            out += u'<' + name + Reversed(s.captured(1)) + u'>';
            at = s.capturedEnd();
        } else {
            at = m.capturedStart();
            out += doc.mid(at, m.capturedLength());
            at += m.capturedLength();
        }
    }
    return out + doc.mid(at);
}

struct Saved {
    int rc = -1;
    QString out, written;
};

class DocShapesTest : public DocToolTest<const char*>
{
protected:
    Saved Save(const QString& doc)
    {
        ClearCfigPageRegistry();
        ResetProgramGlobals();
        g_OnGuardConfigured = true;
        g_VersionText = QStringLiteral("2.4.1");
        QDir(m_root.filePath(QStringLiteral("Network 1"))).removeRecursively();
        EXPECT_TRUE(WriteFileBytes(m_root.filePath(QStringLiteral("Network 1/QV.xml")), Utf16Doc(doc)));
        const QString outPath = m_root.filePath(QStringLiteral("out.xml"));
        QFile::remove(outPath);
        Saved run;
        QString err;
        QTextStream out(&run.out), errs(&err);
        run.rc = RunQvCfgDoc({QStringLiteral("--root"), m_root.path(), QStringLiteral("--service"), QStringLiteral("1"),
                              QStringLiteral("--out"), outPath},
                             out, errs, RegisterVistrelCfigPages);
        out.flush();
        run.written = Text(ReadFileBytes(outPath));
        static const QRegularExpression stamp(QStringLiteral("db_ver=\"[0-9]+\""));
        run.written.replace(stamp, QStringLiteral("db_ver=\"0\""));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return run;
    }
};

TEST_P(DocShapesTest, EveryElementInEitherShapeReadsAsTheSoundDocument)
{
    const QString sound = Fixture(GetParam());
    const Saved base = Save(sound);
    ASSERT_EQ(base.rc, 0) << base.out.toStdString();
    ASSERT_FALSE(base.out.contains(QStringLiteral("line"))) << base.out.toStdString();
    static const QRegularExpression names(QStringLiteral(R"(<([A-Za-z_][\w.-]*))"));
    QSet<QString> seen;
    int reshaped = 0;
    for (auto it = names.globalMatch(sound); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (name == u"xml" || seen.contains(name))
            continue;
        seen.insert(name);
        const QString doc = Reshaped(sound, name);
        ++reshaped;
        const Saved got = Save(doc);
        EXPECT_EQ(got.rc, base.rc) << name.toStdString();
        EXPECT_EQ(got.out.toStdString(), base.out.toStdString()) << name.toStdString();
        EXPECT_TRUE(got.written == base.written) << name.toStdString() << " changes what is saved";
    }
    EXPECT_GT(reshaped, 5);
}

INSTANTIATE_TEST_SUITE_P(Families, DocShapesTest,
                         ::testing::Values("full_vm.xml", "full_tl.xml", "full_ld.xml", "full_bn.xml", "full_px.xml",
                                           "full_os.xml", "full_snv.xml", "full_dn.xml", "full_kv.xml"),
                         [](const auto& info) {
                             return QString::fromLatin1(info.param).section(u'.', 0, 0).toStdString();
                         });

}  // namespace

// A known element the reader drops, or a value it does not take, for a key it cannot read: the message
// names the line, and Save keeps the file as read. A client line pasted into another list of clients is a
// duplicate of the client of its id there: both lines are named.
TEST_F(DocShapesTest, EachKeySlipIsToldAtItsLine)
{
    struct Row {
        const char* what;
        const char* from;  // its first occurrence in the Velmor document is replaced
        const char* to;
        int below;               // the slip's line after the replaced text's
        bool duplicate = false;  // a duplicate of the line before the slip's
    } rows[] = {
        {"a node's id in another case", "<NODE id=\"2\"", "<NODE ID=\"2\"", 0},
        {"a node's type in another case", "<NODE id=\"2\" type=", "<NODE id=\"2\" Type=", 0},
        {"a node's id out of range", "<NODE id=\"2\"", "<NODE id=\"9999\"", 0},
        {"a node's id negative", "<NODE id=\"2\"", "<NODE id=\"-2\"", 0},
        {"a node's id in hexadecimal", "<NODE id=\"2\"", "<NODE id=\"0x2\"", 0},
        {"a node's id empty", "<NODE id=\"2\"", "<NODE id=\"\"", 0},
        {"a QV_PNT's net in another case", "<QV_PNT net=", "<QV_PNT Net=", 0},
        {"an SMS client's id out of range", "<CLIENT id=\"2\" ip=", "<CLIENT id=\"99\" ip=", 0},
        {"a DRK client's id out of range", "<CLIENT id=\"7\" ip=\"10.0.0.7\"", "<CLIENT id=\"8\" ip=\"10.0.0.7\"", 0},
        {"an NIU channel's id in another case", "<NIU comm_type=\"3\" timeout=\"40\" startup=\"5\" ack=\"0\">",
         "<NIU comm_type=\"3\" timeout=\"40\" startup=\"5\" ack=\"0\">\n  <CHANNEL Id=\"1\" ip=\"10.2.2.2\" tcp=\"10001\"/>", 1},
        {"a QVS link's id out of range", "<QVS id=\"", "<QVS id=\"1", 0},
        {"a point's number unreadable", "<INPT id=\"", "<INPT id=\"x", 0},
        {"a logic source's id out of range", "<QV_PNT id=\"8\"", "<QV_PNT id=\"99\"", 0},
        {"a fan-out drive's id in another case", "<DRIVE id=\"5\"", "<DRIVE iD=\"5\"", 0},
        {"an attribute written twice", "<NODE id=\"2\"", "<NODE id=\"2\" id=\"2\"", 0},
        {"a DRK client pasted into SMS", "  <CLIENT id=\"4\" ip=\"10.0.0.4\" TLS=\"0\"> </CLIENT>\n",
         "  <CLIENT id=\"4\" ip=\"10.0.0.4\" TLS=\"0\"> </CLIENT>\n  <CLIENT id=\"2\" ip=\"10.0.0.7\"/>\n", 1, true},
    };
    const QString sound = Fixture("full_vm.xml");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QString doc = sound;
        const qsizetype at = doc.indexOf(QLatin1String(r.from));
        ASSERT_GE(at, 0) << r.from;
        doc.replace(at, qsizetype(strlen(r.from)), QLatin1String(r.to));
        const int line = int(doc.left(at).count(u'\n')) + 1 + r.below;
        const Saved got = Save(doc);
        EXPECT_EQ(got.rc, 0);
        // The pasted client 2 is a copy of SMS client 2, three lines above it.
        const QString want = r.duplicate
                                 ? QStringLiteral("problem %1 line %2 line %3\n").arg(IDS_DOC_DUPLICATE).arg(line - 3).arg(line)
                                 : QStringLiteral("problem %1 line %2\n").arg(IDS_DOC_DAMAGED).arg(line);
        EXPECT_TRUE(got.out.contains(want)) << got.out.toStdString() << " wanted " << want.toStdString();
    }
}
