// The SMS section of a whole document through the round-trip tool with every registered page: the
// reader's single problem, the OnGuard flag and the exact lines written.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include "QvCfgDoc.h"
#include "SmsTestDocs.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/core/FwTestSupport.h"

namespace {

const char* kOtherVmService =
    "<QV_Serv type=\"Vm\">\n <NODES>\n  <NODE id=\"5\" type=\"515\">\n  </NODE>\n </NODES>\n</QV_Serv>\n";

void PutDoc(const QString& root, int service, const QString& body)
{
    const QString path = QDir(root).filePath(QStringLiteral("Network %1/QV.xml").arg(service));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Utf16Doc(QString::fromLatin1(kDecl) + body));
}

class SmsDocTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureTestApp(); }
    void TearDown() override
    {
        ClearCfigPageRegistry();
        ResetProgramGlobals();
        g_OnGuardConfigured = true;
    }
    CScopedRegistryDirs reg;
    QTemporaryDir m_root;
};

TEST_F(SmsDocTest, GoldenDocumentThroughTheRoundTripTool)
{
    ASSERT_TRUE(m_root.isValid());
    QString golden = SmsFixture("sms_golden_in.xml");
    // Without a network of its own the service's reference to its own node 7 goes at the refresh.
    golden.replace(QStringLiteral("<QV_Serv type=\"Vm\">"), QStringLiteral("<QV_Serv>"));
    golden.remove(0, golden.indexOf(u'\n') + 1);
    QString expected = SmsFixture("sms_golden_out.txt");
    expected.replace(QStringLiteral("TLS=\"0\"> <QV_PNT net=\"1\" node=\"7\" type=\"518\" pnt=\"2\"/> </CLIENT>"),
                     QStringLiteral("TLS=\"0\"> </CLIENT>"));
    PutDoc(m_root.path(), 1, golden);
    PutDoc(m_root.path(), 2, QString::fromLatin1(kOtherVmService));
    g_OnGuardConfigured = false;
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const QString outPath = m_root.filePath(QStringLiteral("out.xml"));
    ASSERT_EQ(RunQvCfgDoc({QStringLiteral("--root"), m_root.path(), QStringLiteral("--service"), QStringLiteral("1"),
                           QStringLiteral("--out"), outPath},
                          out, err, RegisterVistrelCfigPages),
              0)
        << errText.toStdString();
    EXPECT_EQ(outText.count(QStringLiteral("problem 149")), 1) << outText.toStdString();
    EXPECT_TRUE(g_OnGuardConfigured);
    EXPECT_TRUE(errText.contains(QStringLiteral("The serial port configured for the generic text SMS interface  is unavailable.")))
        << "COM3 is not on this machine";

    QFile f(outPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QString doc = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    doc.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const qsizetype from = doc.indexOf(QStringLiteral(" <SMS "));
    const qsizetype to = doc.indexOf(QStringLiteral(" </SMS>\n"));
    ASSERT_GE(from, 0);
    ASSERT_GT(to, from);
    EXPECT_EQ(doc.mid(from, to + 8 - from).toStdString(), expected.toStdString());
}

}  // namespace
