// The document tool on recording fixed pages and the fake family: a document read and written back
// byte for byte, a reader problem printed once, the reports, and a bad document refused untouched.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../configdlg/RecordingPages.h"
#include "tests/support/TestDocs.h"
#include "PageFakes.h"
#include "tests/support/DialogTestEnv.h"
#include "QvCfgDoc.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/ConfigReports.h"

namespace {

using Tab = TRecordingTab<CCfigTabWnd>;

CallLog g_log;

void RegisterTestPages()
{
    const char* names[] = {"SMS", "REDUN", "DRK", "XBAR", "LOGGING"};
    for (int i = 0; i < CFIG_FIXED_COUNT; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        RegisterCfigPage(CFIG_ROLE_FIXED, i,
                         [name](ICfigOwner* o) { return std::make_unique<Tab>(&g_log, name, ChildPageTemplate(), o); });
    }
    RegisterCfigPage(CFIG_ROLE_NET, NETTYPE_KV,
                     [](ICfigOwner* o) { return std::make_unique<Tab>(&g_log, QStringLiteral("NIU"), ChildPageTemplate(), o); });
    RegisterFakeFamily();
}

class QvCfgDocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        ASSERT_TRUE(m_root.isValid());
        g_VersionText = QStringLiteral("2.4.1");
        auto tu = CreateNode(DEVTYPE_PX_TU, 2);
        QFile f(QStringLiteral(TEST_DATA_DIR "/kv_doc.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        m_doc = QString::fromUtf8(f.readAll()).arg(tu->GetCommNameBuiltIn(1), tu->GetCommNameBuiltIn(2));
        // Service 2: a Pellix TU at address 5.
        ASSERT_TRUE(WriteFileBytes(m_root.filePath(QStringLiteral("Network 2/QV.xml")),
                                   Utf16Doc(QString::fromLatin1(kDecl) +
                                            "<QV_Serv type=\"Px\">\n <NODES>\n  <NODE id=\"5\" type=\"256\">\n  </NODE>\n"
                                            " </NODES>\n</QV_Serv>\n")));
    }
    void TearDown() override { ClearCfigPageRegistry(); }

    int Run(QStringList args, QString* out = nullptr, QString* err = nullptr)
    {
        QString o, e;
        QTextStream os(&o), es(&e);
        const int rc = RunQvCfgDoc(QStringList{QStringLiteral("--root"), m_root.path()} + args, os, es, RegisterTestPages);
        if (out)
            *out = o;
        if (err)
            *err = e;
        return rc;
    }
    QString DocPath() const { return m_root.filePath(QStringLiteral("Network 1/QV.xml")); }

    QTemporaryDir m_root;
    QString m_doc;
};

TEST_F(QvCfgDocTest, ADocumentReadsAndWritesBackByteForByte)
{
    const QByteArray bytes = Utf16Doc(m_doc);
    ASSERT_TRUE(WriteFileBytes(DocPath(), bytes));
    QString out, err;
    EXPECT_EQ(Run({QStringLiteral("--service"), QStringLiteral("1")}, &out, &err), 0) << err.toStdString();
    EXPECT_EQ(out, QString());
    EXPECT_EQ(ReadFileBytes(DocPath()), bytes);
}

TEST_F(QvCfgDocTest, AReaderProblemIsPrintedOnceAndTheReferenceGoes)
{
    QString doc = m_doc;
    doc.replace(QStringLiteral("node=\"5\" type=\"256\""), QStringLiteral("node=\"5\" type=\"259\""));
    ASSERT_TRUE(WriteFileBytes(DocPath(), Utf16Doc(doc)));
    const QString outPath = m_root.filePath(QStringLiteral("out.xml"));
    const QString reports = m_root.filePath(QStringLiteral("reports"));
    QString out;
    ASSERT_EQ(Run({QStringLiteral("--service"), QStringLiteral("1"), QStringLiteral("--out"), outPath,
                   QStringLiteral("--reports"), reports},
                  &out),
              0);
    EXPECT_EQ(out, u"problem 148\n");
    QString expected = m_doc;
    expected.replace(QStringLiteral(" <QV_PNT net=\"2\" node=\"5\" type=\"256\" pnt=\"3\"/>"), QString());
    EXPECT_EQ(ReadFileBytes(outPath), Utf16Doc(expected));
    // The source stays as it was when written elsewhere.
    EXPECT_EQ(ReadFileBytes(DocPath()), Utf16Doc(doc));
    for (const char* name : {"Output-QV.csv", "Brannic-QV.csv", "Text-QV.csv", "OnGuard-QV.csv", "Genetec-QV.csv"})
        EXPECT_TRUE(QFile::exists(QDir(reports).filePath(QString::fromLatin1(name)))) << name;
    const QByteArray text = ReadFileBytes(QDir(reports).filePath(QStringLiteral("Text-QV.csv")));
    EXPECT_TRUE(text.startsWith(Utf16Doc(ReportHeader(REPORT_TEXT) + u'\n')));
    EXPECT_NE(text.indexOf(Utf16Doc(QStringLiteral("a & b"), false)), -1);
}

TEST_F(QvCfgDocTest, ABadDocumentIsRefusedAndLeftAlone)
{
    const QByteArray noBom = Utf16Doc(m_doc, false);
    ASSERT_TRUE(WriteFileBytes(DocPath(), noBom));
    QString err;
    EXPECT_NE(Run({QStringLiteral("--service"), QStringLiteral("1")}, nullptr, &err), 0);
    EXPECT_NE(err.indexOf(u"cannot read"), -1);
    EXPECT_EQ(ReadFileBytes(DocPath()), noBom);
    EXPECT_NE(Run({QStringLiteral("--service"), QStringLiteral("3")}, nullptr, &err), 0);  // no document
    EXPECT_NE(Run({QStringLiteral("--service"), QStringLiteral("11")}, nullptr, &err), 0);
    EXPECT_NE(err.indexOf(u"usage"), -1);
}

}  // namespace
