// The document tool on recording fixed pages and the fake family: a document read and written back
// byte for byte, a reader problem printed once, the reports, and a bad document refused untouched. With
// the program's own pages, a Kavra document saved by the tool rewrites the relay's feed list and
// restarts the relay through the systemctl the setting names, as the dialog's Save and Archive do.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../configdlg/RecordingPages.h"
#include "tests/support/TestDocs.h"
#include "PageFakes.h"
#include "tests/support/DialogTestEnv.h"
#include "tests/support/GroupAnswer.h"
#include "QvCfgDoc.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/ConfigReports.h"
#include "vistrel/model/DocAccess.h"

#include <pwd.h>
#include <unistd.h>

namespace {

using WndTab = TRecordingTab<CCfigTabWnd>;

CallLog g_log;

void RegisterTestPages()
{
    const char* names[] = {"SMS", "REDUN", "DRK", "XBAR", "LOGGING"};
    for (int i = 0; i < CFIG_FIXED_COUNT; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        RegisterCfigPage(CFIG_ROLE_FIXED, i,
                         [name](ICfigOwner* o) { return std::make_unique<WndTab>(&g_log, name, ChildPageTemplate(), o); });
    }
    RegisterCfigPage(CFIG_ROLE_NET, NETTYPE_KV,
                     [](ICfigOwner* o) { return std::make_unique<WndTab>(&g_log, QStringLiteral("NIU"), ChildPageTemplate(), o); });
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
    // Told at the line of the reference it drops, with what it is and what Save does.
    const int line = int(doc.left(doc.indexOf(QStringLiteral("node=\"5\" type=\"259\""))).count(u'\n')) + 1;
    EXPECT_EQ(out, QStringLiteral("problem 148 line %1\n  line %1: <QV_PNT> is not read; Save leaves it out\n").arg(line));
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

// The tool reads what the window reads: a document an editor saved without its byte-order mark is read,
// told, and kept as it was beside the one Save writes; a missing document and a bad call are refused.
TEST_F(QvCfgDocTest, AReencodedDocumentIsReadAndKeptAsItWas)
{
    const QByteArray noBom = Utf16Doc(m_doc, false);
    ASSERT_TRUE(WriteFileBytes(DocPath(), noBom));
    QString out, err;
    EXPECT_EQ(Run({QStringLiteral("--service"), QStringLiteral("1")}, &out, &err), 0) << err.toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("problem 157\n"))) << out.toStdString();
    EXPECT_EQ(ReadFileBytes(DocPath()), Utf16Doc(m_doc));
    const QStringList kept = QDir(QFileInfo(DocPath()).path()).entryList({QStringLiteral("QV as read *.xml")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(ReadFileBytes(QFileInfo(DocPath()).dir().filePath(kept[0])), noBom);
    EXPECT_NE(Run({QStringLiteral("--service"), QStringLiteral("3")}, nullptr, &err), 0);  // no document
    EXPECT_NE(err.indexOf(u"cannot read"), -1);
    EXPECT_NE(Run({QStringLiteral("--service"), QStringLiteral("11")}, nullptr, &err), 0);
    EXPECT_NE(err.indexOf(u"usage"), -1);
}

// What the window's boxes say of the rights the tool prints: the services' account note (the operators'
// group the test's own, the account outside it), and a group look-up that fails refusing the save.
TEST_F(QvCfgDocTest, TheRightsNoteAndRefusalAreTheWindows)
{
    const passwd* nobody = getpwnam("nobody");
    if (!nobody || nobody->pw_gid == getegid())
        GTEST_SKIP() << "no account nobody outside the test's group here";
    CScopedRegistryDirs reg;
    ASSERT_NO_FATAL_FAILURE(SetServiceAccount("nobody"));
    CScopedGroupAnswer operators({getegid(), 0});
    ASSERT_TRUE(WriteFileBytes(DocPath(), Utf16Doc(m_doc)));
    const QString note = ServiceDocumentRights(DocPath()).problem;
    ASSERT_FALSE(note.isEmpty());
    QString err;
    EXPECT_EQ(Run({QStringLiteral("--service"), QStringLiteral("1")}, nullptr, &err), 0) << err.toStdString();
    EXPECT_EQ(err.count(note), 1) << err.toStdString();

    operators.Set({std::nullopt, EIO});
    const QByteArray before = ReadFileBytes(DocPath());
    CConfigDoc doc(1);
    QString refusal;
    ASSERT_FALSE(doc.WriteConfigFile(DocPath(), &refusal));
    EXPECT_NE(Run({QStringLiteral("--service"), QStringLiteral("1")}, nullptr, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("qvcfgdoc: ") + refusal)) << err.toStdString();
    EXPECT_EQ(ReadFileBytes(DocPath()), before);
}

// The relay is restarted through a systemctl stand-in that logs its arguments. The setting is read once
// per process, so every case shares one stand-in; a file beside it makes its start request fail.
class QvCfgDocKavra : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        const QString script = s_dir->filePath(QStringLiteral("systemctl"));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray dir = s_dir->path().toUtf8();
        f.write("#!/bin/sh\necho \"$@\" >> '" + dir + "/calls'\n"
                "case \"$*\" in\n"
                "  *LoadState*) echo loaded ;;\n"
                "  *ActiveState*) echo inactive ;;\n"
                "  *start*) if [ -e '" + dir + "/fail-start' ]; then echo 'Failed to start unit' >&2; exit 1; fi ;;\n"
                "esac\nexit 0\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("VISTREL_SYSTEMCTL", script.toUtf8());
    }
    static void TearDownTestSuite()
    {
        qunsetenv("VISTREL_SYSTEMCTL");
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        EnsureTestApp();
        ASSERT_TRUE(m_root.isValid());
        g_VersionText = QStringLiteral("2.4.1");
        QFile::remove(s_dir->filePath(QStringLiteral("calls")));
        QFile::remove(s_dir->filePath(QStringLiteral("fail-start")));
        ASSERT_TRUE(WriteFileBytes(DocPath(), Utf16Doc(QString::fromLatin1(kDecl) +
                                                       "<QV_Serv type=\"Kv\">\n <NODES>\n"
                                                       "  <NODE id=\"7\" type=\"2560\" ip=\"192.0.2.7\">\n  </NODE>\n"
                                                       "  <NODE id=\"2\" type=\"2560\" ip=\"192.0.2.2\">\n  </NODE>\n"
                                                       " </NODES>\n</QV_Serv>\n")));
        ASSERT_TRUE(WriteFileBytes(FeedPath(), kOldFeed));
    }
    void TearDown() override { ClearCfigPageRegistry(); }

    int Run(QStringList args, QString* err)
    {
        QString o;
        QTextStream os(&o), es(err);
        return RunQvCfgDoc(QStringList{QStringLiteral("--root"), m_root.path(), QStringLiteral("--service"),
                                       QStringLiteral("1")} +
                               args,
                           os, es, RegisterVistrelCfigPages);
    }
    QString DocPath() const { return m_root.filePath(QStringLiteral("Network 1/QV.xml")); }
    QString FeedPath() const { return m_root.filePath(QStringLiteral("GStreamer/config.txt")); }
    static QStringList Calls()
    {
        return QString::fromUtf8(ReadFileBytes(s_dir->filePath(QStringLiteral("calls")))).split(u'\n', Qt::SkipEmptyParts);
    }

    // Service 2's line and a hand-added fifth field on it stay; service 1's old line goes.
    static constexpr const char* kOldFeed = "2,10.0.0.1,10009,KV2_1,1\n1,10.9.9.9,10009,KV1_9\n";
    static constexpr const char* kNewFeed =
        "2,10.0.0.1,10009,KV2_1,1\r\n1,192.0.2.2,10009,KV1_2\r\n1,192.0.2.7,10009,KV1_7\r\n";

    static QTemporaryDir* s_dir;
    CScopedRegistryDirs m_reg;
    QTemporaryDir m_root;
};

QTemporaryDir* QvCfgDocKavra::s_dir = nullptr;

// In place as Save, and elsewhere as Archive: the list is rewritten and the relay restarted, once.
TEST_F(QvCfgDocKavra, SavedDocumentRewritesTheFeedListAndRestartsTheRelay)
{
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "--out");
        ASSERT_TRUE(WriteFileBytes(FeedPath(), kOldFeed));
        QFile::remove(s_dir->filePath(QStringLiteral("calls")));
        const QString outPath = m_root.filePath(QStringLiteral("archive.xml"));
        QString err;
        EXPECT_EQ(Run(inPlace ? QStringList() : QStringList{QStringLiteral("--out"), outPath}, &err), 0)
            << err.toStdString();
        EXPECT_EQ(err, QString());
        EXPECT_EQ(ReadFileBytes(FeedPath()).toStdString(), kNewFeed);
        EXPECT_NE(ReadFileBytes(inPlace ? DocPath() : outPath).indexOf(Utf16Doc(QStringLiteral("ip=\"192.0.2.7\""), false)),
                  -1);
        EXPECT_EQ(Calls(), (QStringList{
                               "--no-ask-password show --property=LoadState --value KavraRTSPServer.service",
                               "--no-ask-password show --property=ActiveState --value KavraRTSPServer.service",
                               "--no-ask-password --no-block stop KavraRTSPServer.service",
                               "--no-ask-password show --property=ActiveState --value KavraRTSPServer.service",
                               "--no-ask-password --no-block start KavraRTSPServer.service",
                           }));
    }
}

// The document, the list and the reports are written; the relay that would not start fails the run, and
// says so.
TEST_F(QvCfgDocKavra, FailedRestartIsReported)
{
    ASSERT_TRUE(WriteFileBytes(s_dir->filePath(QStringLiteral("fail-start")), "1"));
    const QString reports = m_root.filePath(QStringLiteral("reports"));
    QString err;
    EXPECT_EQ(Run({QStringLiteral("--reports"), reports}, &err), 1);
    EXPECT_TRUE(err.contains(u"KavraRTSPServer could not be started")) << err.toStdString();
    EXPECT_EQ(ReadFileBytes(FeedPath()).toStdString(), kNewFeed);
    EXPECT_TRUE(QFile::exists(QDir(reports).filePath(QStringLiteral("Output-QV.csv"))));
    EXPECT_EQ(Calls().back(), "--no-ask-password --no-block start KavraRTSPServer.service");
}

}  // namespace
