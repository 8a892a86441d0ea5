// The four pages in the configuration dialog with every registered page: a document round trip through
// qvcfgdoc (sections byte for byte, the reports' lines), and the dialog's hooks on the real pages (a
// node that goes, the network-type change, the Redundancy tab's refill).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QvCfgDoc.h"
#include "SectionIo.h"
#include "tests/support/TestDocs.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/assign/redun/CCfigRedunTab.h"
#include "vistrel/assign/xbar/CCfigXBarTab.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/Profile.h"

namespace {

// The lines of a section, from its start line to its end line.
QString Section(const QString& doc, const QString& name)
{
    const qsizetype from = doc.indexOf(QStringLiteral(" <") + name);
    if (from < 0)
        return {};
    const QString end = QStringLiteral("</") + name + QStringLiteral(">\n");
    const qsizetype to = doc.indexOf(end, from);
    return to < 0 ? QString() : doc.mid(from, to + end.size() - from);
}

const QStringList kSections = {QStringLiteral("REDUN"), QStringLiteral("DRK"), QStringLiteral("XBAR"),
                               QStringLiteral("LOGGING")};

class FixedPagesDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        ASSERT_TRUE(m_root.isValid());
        g_RootDir = m_root.path();
        g_VersionText = QStringLiteral("2.4.1");
        AppProfile().SetRegistryKey(QStringLiteral("Orvane\\Quorvel"), QStringLiteral("QVS Vistrel"));
        ClearCfigPageRegistry();
        PutDoc(1, Fixture("roundtrip_os.xml"));
    }
    void TearDown() override
    {
        SetUiService(nullptr);
        ClearCfigPageRegistry();
        ResetProgramGlobals();
    }
    void PutDoc(int service, const QString& text)
    {
        QDir().mkpath(CConfigDoc::ServiceFolder(service));
        QFile f(CConfigDoc::ServiceDocPath(service));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Utf16Doc(text));
    }
    int RunTool(const QString& outPath, const QString& reports, QString& outText)
    {
        QString errText;
        QTextStream out(&outText), err(&errText);
        QStringList args = {QStringLiteral("--root"), m_root.path(), QStringLiteral("--service"), QStringLiteral("1"),
                            QStringLiteral("--out"), outPath};
        if (!reports.isEmpty())
            args << QStringLiteral("--reports") << reports;
        const int rc = RunQvCfgDoc(args, out, err, RegisterVistrelCfigPages);
        EXPECT_EQ(rc, 0) << errText.toStdString();
        return rc;
    }

    CScopedRegistryDirs m_dirs;
    QTemporaryDir m_root;
};

TEST_F(FixedPagesDlgTest, RoundTripThroughEveryPage)
{
    QString outText;
    const QString first = m_root.filePath(QStringLiteral("first.xml"));
    const QString reports = m_root.filePath(QStringLiteral("reports"));
    ASSERT_EQ(RunTool(first, reports, outText), 0);
    EXPECT_FALSE(outText.contains(QStringLiteral("problem"))) << outText.toStdString();
    const QString fixture = Fixture("roundtrip_os.xml");
    const QString written = FileText(first);
    for (const QString& s : kSections)
        EXPECT_EQ(Section(written, s), Section(fixture, s)) << s.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral(" db_ver=\"1234\""))) << "nothing changed: no stamp";

    // The written document read again gives the same bytes.
    QFile::remove(CConfigDoc::ServiceDocPath(1));
    QFile::copy(first, CConfigDoc::ServiceDocPath(1));
    const QString second = m_root.filePath(QStringLiteral("second.xml"));
    ASSERT_EQ(RunTool(second, QString(), outText), 0);
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    const QString qv = FileText(QDir(reports).filePath(QStringLiteral("Output-QV.csv")));
    EXPECT_TRUE(qv.contains(QStringLiteral("\nNet 1,Node 5 : KTR-530,O/P 3,<-,Mate Offline\n"
                                           "Net 1,Node 5 : KTR-530,O/P 1,<-,QVS 2 Offline\n"
                                           "Net 1,Node 7 : Sabrel-Field,O/P 8,<-,QVS 10 Offline\n")))
        << qv.toStdString();
    EXPECT_EQ(FileText(QDir(reports).filePath(QStringLiteral("Genetec-QV.csv"))),
              QStringLiteral("Genetec,,Quorvel\nAlarm 77,<-,Mate Offline\n"));
    EXPECT_EQ(FileText(QDir(reports).filePath(QStringLiteral("Brannic-QV.csv"))),
              QStringLiteral("Brannic,,Quorvel,\nPoint    4 Detn,<-,Mate Offline\n"));
}

TEST_F(FixedPagesDlgTest, DialogHooksOnTheRealPages)
{
    CFakeUiService ui;
    SetUiService(&ui);
    RegisterVistrelCfigPages();
    CConfigDlg dlg(1);
    ASSERT_TRUE(dlg.BuildAndInit());
    auto* redun = dynamic_cast<CCfigRedunTab*>(dlg.FixedPage(CFIG_REDUN));
    auto* xbar = dynamic_cast<CCfigXBarTab*>(dlg.FixedPage(CFIG_XBAR));
    ASSERT_TRUE(redun && xbar);
    ASSERT_NE(dlg.m_pNodeTab, nullptr);
    EXPECT_FALSE(dlg.IsStandIn(dlg.FixedPage(CFIG_DRK)));
    EXPECT_FALSE(dlg.IsStandIn(dlg.FixedPage(CFIG_ELOG)));
    EXPECT_EQ(redun->QVOutputSelection(), (QVPnt{1, 5, 3}));

    // A choice on the Redundancy page, then another tab and back: the choice stays.
    CAsgnQVPnt& qv = redun->m_pages.m_qv;
    qv.Item<CComboBox>(CAsgnQVPnt::IDC_NODE)->SetCurSel(1);
    qv.SendCommand(CAsgnQVPnt::IDC_NODE, CBN_SELCHANGE, 1);
    qv.Item<CComboBox>(CAsgnQVPnt::IDC_POINT)->SetCurSel(0);
    qv.SendCommand(CAsgnQVPnt::IDC_POINT, CBN_SELCHANGE, 0);
    for (int tab : {int(CConfigDlg::TAB_DRK), int(CConfigDlg::TAB_REDUN)}) {
        dlg.TabCtrl().SetCurSel(tab);
        dlg.SendCommand(CConfigDlg::IDC_TABS, TCN_SELCHANGE, tab);
    }
    EXPECT_EQ(redun->QVOutputSelection(), (QVPnt{1, 7, 1}));

    // Node 7 goes on the Nodes page (an Ostrel page only refreshes the lists): the references to it go with it and stay gone.
    CCfigNodeTab& nodes = *dlg.m_pNodeTab;
    const int slot = nodes.SlotOf(7);
    nodes.SetNodeType(nodes.NodeRow(slot), 7, -1, CfigNodeValues());
    CfigNodeValues field;
    field.type = 6;
    nodes.SetNodeType(nodes.NodeRow(slot), 7, 6, field);
    dlg.RefreshFixedPages();
    const QString path = m_root.filePath(QStringLiteral("out.xml"));
    QString error;
    ASSERT_TRUE(dlg.SaveTo(path, &error)) << error.toStdString();
    QString doc = FileText(path);
    EXPECT_EQ(Section(doc, QStringLiteral("XBAR")),
              QStringLiteral(" <XBAR>\n  <QVS id=\"2\"> <QV_PNT net=\"1\" node=\"5\" type=\"3\" pnt=\"1\"/> </QVS>\n </XBAR>\n"));
    EXPECT_FALSE(Section(doc, QStringLiteral("REDUN")).contains(QStringLiteral("QV_PNT")));

    // Another network type and back: no reference to the own network is left.
    dlg.ChangeNetType(NETTYPE_LD);
    dlg.ChangeNetType(NETTYPE_OS);
    ASSERT_TRUE(dlg.SaveTo(path, &error)) << error.toStdString();
    doc = FileText(path);
    EXPECT_EQ(Section(doc, QStringLiteral("XBAR")), QStringLiteral(" <XBAR>\n </XBAR>\n"));
    EXPECT_EQ(redun->QVOutputSelection(), QVPnt());
}

}  // namespace
