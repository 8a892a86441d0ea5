// The Redundancy, QVS Link, Logging and DRK pages inside the configuration document: a document read
// and written back byte for byte (with and without windows), the older REDUN form, a reference to a
// node of another type, loading without REDUN, unticking a part, nodes that go, the network-type
// change, the QVS Link dialog and the version stamp, range checks and the report lines.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "SectionIo.h"
#include "tests/support/TestDocs.h"
#include "tests/support/DialogTestEnv.h"
#include "vistrel/assign/elog/CCfigELogTab.h"
#include "vistrel/assign/redun/CCfigRedunTab.h"
#include "vistrel/assign/xbar/CCfigXBarTab.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/Profile.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/ConfigReports.h"

namespace {

// The document of service 1 with the four pages, a Velmor and a Lumeda node page, windows or not.
struct Pages {
    explicit Pages(bool windows, int serviceNo = 1) : doc(serviceNo)
    {
        redun = new CCfigRedunTab(&doc);
        drk = new CCfigDrkTab(&doc);
        xbar = new CCfigXBarTab(&doc);
        elog = new CCfigELogTab(&doc);
        doc.SetFixedPage(CFIG_REDUN, redun);
        doc.SetFixedPage(CFIG_DRK, drk);
        doc.SetFixedPage(CFIG_XBAR, xbar);
        doc.SetFixedPage(CFIG_ELOG, elog);
        vmNodes = std::make_unique<CCfigNodeTab>(std::make_unique<CCfigNodeTraits>(NETTYPE_VM), &doc);
        ldNodes = std::make_unique<CCfigNodeTab>(std::make_unique<CCfigNodeTraits>(NETTYPE_LD), &doc);
        doc.SetFamilyPages(NETTYPE_VM, nullptr, vmNodes.get());
        doc.SetFamilyPages(NETTYPE_LD, nullptr, ldNodes.get());
        for (CDialog* d : {static_cast<CDialog*>(redun), static_cast<CDialog*>(drk), static_cast<CDialog*>(xbar),
                           static_cast<CDialog*>(elog)}) {
            d->setParent(&host);
            if (windows)
                d->Create(&host);
        }
    }
    ~Pages()
    {
        for (CNetDesc& d : doc.m_netDesc)
            d.SetNone();
    }
    void Read(const QString& text)
    {
        const QString path = dir.filePath(QStringLiteral("in.xml"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Utf16Doc(text));
        f.close();
        doc.ReadConfigFile(path);
    }
    QString Written()
    {
        const QString path = dir.filePath(QStringLiteral("out.xml"));
        EXPECT_TRUE(doc.WriteConfigFile(path));
        return FileText(path);
    }
    // The lines of one section as written (from its start line to its end line).
    QString Section(const QString& name)
    {
        const QString all = Written();
        const qsizetype from = all.indexOf(QStringLiteral(" <") + name);
        if (from < 0)
            return {};
        const QString end = QStringLiteral("</") + name + QStringLiteral(">\n");
        const qsizetype to = all.indexOf(end, from);
        return all.mid(from, to + end.size() - from);
    }
    QString Report(int report)
    {
        const QString path = dir.filePath(QStringLiteral("report.csv"));
        EXPECT_TRUE(WriteCsvReport(doc, report, path));
        return FileText(path);
    }

    QTemporaryDir dir;
    QWidget host;
    CConfigDoc doc;
    CCfigRedunTab* redun;  // owned by host
    CCfigDrkTab* drk;
    CCfigXBarTab* xbar;
    CCfigELogTab* elog;
    std::unique_ptr<CCfigNodeTab> vmNodes, ldNodes;
};

void Choose(CDialog& page, int comboId, int index)
{
    page.Item<CComboBox>(comboId)->SetCurSel(index);
    page.SendCommand(comboId, CBN_SELCHANGE, index);
}

class FixedPagesTest : public DialogTestEnv
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DialogTestEnv::SetUp());
        g_VersionText = QStringLiteral("2.4.1");
        AppProfile().SetRegistryKey(QStringLiteral("Orvane\\Quorvel"), QStringLiteral("QVS Vistrel"));
    }
    void TearDown() override { DialogTestEnv::TearDown(); }
    void PutDoc(int service, const QString& body)
    {
        QDir().mkpath(CConfigDoc::ServiceFolder(service));
        QFile f(CConfigDoc::ServiceDocPath(service));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Utf16Doc(body));
    }

};

TEST_F(FixedPagesTest, DocumentReadAndWrittenBackByteForByte)
{
    const QString text = Fixture("roundtrip.xml");
    ASSERT_FALSE(text.isEmpty());
    for (bool windows : {true, false}) {
        SCOPED_TRACE(windows ? "with windows" : "without windows");
        Pages p(windows);
        p.Read(text);
        EXPECT_TRUE(p.doc.m_loadProblems.empty());
        EXPECT_TRUE(p.doc.ValidatePages());
        // The own-network references were read before NODES and are resolved against it.
        EXPECT_EQ(p.Written(), text);
        EXPECT_EQ(p.vmNodes->m_dbVer, 1234) << "nothing was changed: no stamp";
    }
}

TEST_F(FixedPagesTest, OlderRedunFormAndReferencesToAnotherService)
{
    // Service 2 has a Zendra at 5.
    PutDoc(2, QString::fromLatin1(kDecl) + "<QV_Serv type=\"Vm\">\n <NODES>\n  <NODE id=\"5\" type=\"515\">\n"
                                           "  </NODE>\n </NODES>\n</QV_Serv>\n");
    struct Case {
        const char* qvPnt;
        const char* written;
        std::vector<int> problems;
    } cases[] = {
        {"<QV_PNT net=\"2\" node=\"5\" type=\"515\" pnt=\"2\"/>", " <QV_PNT net=\"2\" node=\"5\" type=\"515\" pnt=\"2\"/>",
         {}},
        {"<QV_PNT net=\"2\" node=\"5\" type=\"519\" pnt=\"2\"/>", "", {150}},
        {"<QV_PNT net=\"2\" node=\"6\" type=\"515\" pnt=\"2\"/>", "", {150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qvPnt);
        Pages p(true);
        p.doc.m_pIpAddrTable = std::vector<IpAddrRow>{
            {qToBigEndian<quint32>(0x0A000007), qToBigEndian<quint32>(0xFF000000)},
            {qToBigEndian<quint32>(0xC0A80105), qToBigEndian<quint32>(0xFFFFFF00)}};
        p.doc.LoadNetDescs();
        p.Read(QString::fromLatin1(kDecl) + "<QV_Serv type=\"Vm\">\n <REDUN primary=\"1\" ip=\"192.168.1.20\" mate_time=\"30\">\n " +
               QString::fromLatin1(c.qvPnt) + " <GENETEC pnt=\"5\"/> </REDUN>\n</QV_Serv>\n");
        EXPECT_EQ(p.doc.m_loadProblems, c.problems);
        EXPECT_EQ(p.Section(QStringLiteral("REDUN")),
                  QStringLiteral(" <REDUN ip1=\"192.168.1.5\" ip2=\"192.168.1.20\" mate_time=\"30\">\n%1 <GENETEC "
                                 "pnt=\"5\"/> </REDUN>\n")
                      .arg(QString::fromLatin1(c.written)));
    }
}

TEST_F(FixedPagesTest, LoadWithoutRedunLeavesNoMateOfflineBehind)
{
    Pages p(true);
    p.Read(Fixture("roundtrip.xml"));
    p.doc.SetPagesDefaults();
    p.Read(QString::fromLatin1(kDecl) + "<QV_Serv type=\"Vm\">\n <NODES db_ver=\"9\">\n  <NODE id=\"5\" type=\"515\" desc=\"Zendra\">\n"
                                         "  </NODE>\n </NODES>\n</QV_Serv>\n");
    EXPECT_EQ(p.Section(QStringLiteral("REDUN")), QString()) << "no address: no section";
    // The user types an address: nothing of the first document comes with it.
    p.redun->Item<CIPAddressCtrl>(CCfigRedunTab::IDC_PRIMARY)->SetAddress(0x0A000001);
    ASSERT_TRUE(p.doc.ValidatePages());
    EXPECT_EQ(p.Section(QStringLiteral("REDUN")),
              QStringLiteral(" <REDUN ip1=\"10.0.0.1\" ip2=\"0.0.0.0\" mate_time=\"10\">\n </REDUN>\n"));
    EXPECT_EQ(p.Section(QStringLiteral("XBAR")), QStringLiteral(" <XBAR>\n </XBAR>\n"));
    EXPECT_EQ(p.Section(QStringLiteral("DRK")), QStringLiteral(" <DRK>\n </DRK>\n"));
    EXPECT_EQ(p.Section(QStringLiteral("LOGGING")), QStringLiteral(" <LOGGING>\n </LOGGING>\n"));
}

TEST_F(FixedPagesTest, UntickingAPartDropsItAndStampsTheVersion)
{
    Pages p(true);
    p.Read(Fixture("roundtrip.xml"));
    p.redun->m_pages.m_bn.ClickButton(CAsgnPnt::IDC_ENABLE);
    ASSERT_TRUE(p.doc.ValidatePages());
    EXPECT_EQ(p.Section(QStringLiteral("REDUN")),
              QStringLiteral(" <REDUN ip1=\"192.168.1.5\" ip2=\"192.168.1.20\" mate_time=\"30\">\n"
                             " <QV_PNT net=\"1\" node=\"5\" type=\"515\" pnt=\"3\"/> <GTXT_ON>Mate &amp; gone</GTXT_ON>"
                             " <GTXT_OFF>Mate back</GTXT_OFF> <OnG pnl=\"2\" pnt=\"17\" type=\"2\"/>"
                             " <GENETEC pnt=\"77\"/> </REDUN>\n"));
    EXPECT_NE(p.vmNodes->m_dbVer, 1234);
}

TEST_F(FixedPagesTest, ShownMateOfflineChoiceSurvivesARefill)
{
    Pages p(true);
    p.Read(Fixture("roundtrip.xml"));
    CAsgnQVPnt& qv = p.redun->m_pages.m_qv;
    // Node 7 (the second), output 2.
    Choose(qv, CAsgnQVPnt::IDC_NODE, 1);
    Choose(qv, CAsgnQVPnt::IDC_POINT, 1);
    p.doc.RefreshFixedPages();  // as after a tab or node change
    p.redun->RefillQVOutput();
    EXPECT_TRUE(p.Section(QStringLiteral("REDUN")).contains(QStringLiteral("<QV_PNT net=\"1\" node=\"7\" type=\"519\" pnt=\"2\"/>")));
    EXPECT_NE(p.vmNodes->m_dbVer, 1234);
    // The QV report shows what the page shows.
    Choose(qv, CAsgnQVPnt::IDC_POINT, 4);
    EXPECT_EQ(p.Report(REPORT_QV_OUTPUTS), QStringLiteral("Output,,,,Quorvel,\n"
                                                          "Net 1,Node 7 : Merrin,O/P 5,<-,Mate Offline\n"
                                                          "Net 1,Node 5 : Zendra,O/P 1,<-,QVS 2 Offline\n"
                                                          "Net 1,Node 7 : Merrin,O/P 8,<-,QVS 10 Offline\n"));
}

TEST_F(FixedPagesTest, ReferencesToANodeThatGoesAreClearedForGood)
{
    for (int removal : {int(CCfigNodeTraits::REMOVAL_REFRESH_LISTS), int(CCfigNodeTraits::REMOVAL_CLEAR_OUTPUTS)}) {
        SCOPED_TRACE(removal);
        Pages p(true);
        p.vmNodes->Traits().m_removalAction = removal;
        p.Read(Fixture("roundtrip.xml"));
        const int slot = p.vmNodes->SlotOf(5);
        p.vmNodes->SetNodeType(p.vmNodes->NodeRow(slot), 5, -1, CfigNodeValues());
        // A node made later at that address does not take the references over.
        CfigNodeValues values;
        values.type = 515;
        p.vmNodes->SetNodeType(p.vmNodes->NodeRow(slot), 5, 515, values);
        p.doc.RefreshFixedPages();
        EXPECT_EQ(p.Section(QStringLiteral("XBAR")),
                  QStringLiteral(" <XBAR>\n  <QVS id=\"10\"> <QV_PNT net=\"1\" node=\"7\" type=\"519\" pnt=\"8\"/> </QVS>\n </XBAR>\n"));
        EXPECT_FALSE(p.Section(QStringLiteral("REDUN")).contains(QStringLiteral("QV_PNT")));
        const int row = p.xbar->RowOf(2);
        EXPECT_EQ(p.xbar->Item<CListCtrl>(CCfigXBarTab::IDC_LIST)->GetItemText(row, 1), QString());
    }
}

TEST_F(FixedPagesTest, NetworkTypeChangeDropsOwnNetworkReferences)
{
    Pages p(true);
    p.Read(Fixture("roundtrip.xml"));
    p.doc.ChangeNetType(NETTYPE_LD);
    p.doc.ChangeNetType(NETTYPE_VM);
    EXPECT_EQ(p.Section(QStringLiteral("XBAR")), QStringLiteral(" <XBAR>\n </XBAR>\n"));
    EXPECT_EQ(p.Section(QStringLiteral("REDUN")),
              QStringLiteral(" <REDUN ip1=\"192.168.1.5\" ip2=\"192.168.1.20\" mate_time=\"30\">\n"
                             " <GTXT_ON>Mate &amp; gone</GTXT_ON> <GTXT_OFF>Mate back</GTXT_OFF> <BRANNIC pnt=\"4\" type=\"1\"/>"
                             " <OnG pnl=\"2\" pnt=\"17\" type=\"2\"/> <GENETEC pnt=\"77\"/> </REDUN>\n"));
}

TEST_F(FixedPagesTest, QvsLinkDialogSetsAnEntryAndStampsOnlyAfterAChange)
{
    Pages p(true);
    p.Read(Fixture("roundtrip.xml"));
    auto* list = p.xbar->Item<CListCtrl>(CCfigXBarTab::IDC_LIST);
    ASSERT_EQ(list->GetItemCount(), 9);
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("2"));
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("QV Output=1:5:1"));
    EXPECT_EQ(list->GetItemText(8, 0), QStringLiteral("10"));

    // OK without a change: no stamp.
    ui.AnswerDialog(IDD_ASGN_QVPNT_DLG, [](CDialog& d) {
        EXPECT_FALSE(d.IsDlgItemEnabled(CAsgnQVPnt::IDC_NETWORK)) << "the network is fixed";
        d.ClickButton(IDOK);
    });
    p.xbar->OnDblClkList(0);
    EXPECT_FALSE(p.xbar->m_outputsChanged);
    ASSERT_TRUE(p.doc.ValidatePages());
    p.Written();
    EXPECT_EQ(p.vmNodes->m_dbVer, 1234);

    // Cancel after a change: nothing.
    ui.AnswerDialog(IDD_ASGN_QVPNT_DLG, [](CDialog& d) {
        Choose(d, CAsgnQVPnt::IDC_POINT, 5);
        d.ClickButton(IDCANCEL);
    });
    p.xbar->OnDblClkList(0);
    EXPECT_FALSE(p.xbar->m_outputsChanged);

    // Service 3's row: node 7, output 6.
    ui.AnswerDialog(IDD_ASGN_QVPNT_DLG, [](CDialog& d) {
        d.ClickButton(CAsgnPnt::IDC_ENABLE);
        Choose(d, CAsgnQVPnt::IDC_NODE, 1);
        Choose(d, CAsgnQVPnt::IDC_POINT, 5);
        d.ClickButton(IDOK);
    });
    p.xbar->OnDblClkList(1);
    EXPECT_TRUE(p.xbar->m_outputsChanged);
    EXPECT_EQ(list->GetItemText(1, 1), QStringLiteral("QV Output=1:7:6"));
    EXPECT_EQ(p.Section(QStringLiteral("XBAR")),
              QStringLiteral(" <XBAR>\n"
                             "  <QVS id=\"2\"> <QV_PNT net=\"1\" node=\"5\" type=\"515\" pnt=\"1\"/> </QVS>\n"
                             "  <QVS id=\"3\"> <QV_PNT net=\"1\" node=\"7\" type=\"519\" pnt=\"6\"/> </QVS>\n"
                             "  <QVS id=\"10\"> <QV_PNT net=\"1\" node=\"7\" type=\"519\" pnt=\"8\"/> </QVS>\n"
                             " </XBAR>\n"));
    EXPECT_NE(p.vmNodes->m_dbVer, 1234);
}

TEST_F(FixedPagesTest, QvsLinkListHasARowForEveryOtherService)
{
    Pages p(true, 3);
    auto* list = p.xbar->Item<CListCtrl>(CCfigXBarTab::IDC_LIST);
    QStringList rows;
    for (int r = 0; r < list->GetItemCount(); ++r)
        rows << list->GetItemText(r, 0);
    EXPECT_EQ(rows.join(u' '), QStringLiteral("1 2 4 5 6 7 8 9 10"));
    EXPECT_EQ(p.xbar->RowOf(3), -1);
    EXPECT_EQ(p.xbar->RowOf(4), 2);
}

TEST_F(FixedPagesTest, MateOfflineReportLines)
{
    Pages p(true);
    p.Read(Fixture("roundtrip.xml"));
    EXPECT_EQ(p.Report(REPORT_BRANNIC), QStringLiteral("Brannic,,Quorvel,\nPoint    4 Detn,<-,Mate Offline\n"));
    EXPECT_EQ(p.Report(REPORT_TEXT), QStringLiteral("On Text,Off Text,,Quorvel,\nMate & gone,Mate back,<-,Mate Offline\n"));
    EXPECT_EQ(p.Report(REPORT_ONGUARD), QStringLiteral("OnGuard,,,Quorvel\nPanel 2,Zone   17 Fault,<-,Mate Offline\n"));
    EXPECT_EQ(p.Report(REPORT_GENETEC), QStringLiteral("Genetec,,Quorvel\nAlarm 77,<-,Mate Offline\n"));
}

TEST_F(FixedPagesTest, RedunTabsAndRememberedPage)
{
    g_GatewayInstalled = true;
    g_OnGuardConfigured = false;
    Pages p(true);
    CTabCtrlEx& tabs = p.redun->Tabs();
    ASSERT_EQ(tabs.GetItemCount(), 4);
    EXPECT_EQ(tabs.GetItemText(3), QStringLiteral("Genetec"));
    // The five pages fill the frame they are placed in.
    const QRect frame = p.redun->GetDlgItem(CCfigRedunTab::IDC_PAGE_FRAME)->geometry();
    for (int page = ASGNPAGE_QV; page <= ASGNPAGE_GTEC; ++page)
        EXPECT_EQ(p.redun->m_pages.Page(page)->geometry(), frame) << page;
    p.redun->UpdateOnGuardPage();
    EXPECT_EQ(tabs.GetItemCount(), 4);
    g_OnGuardConfigured = true;
    p.redun->UpdateOnGuardPage();
    ASSERT_EQ(tabs.GetItemCount(), 5);
    EXPECT_EQ(tabs.GetItemData(4), ASGNPAGE_ONG);

    tabs.SetCurSel(4);
    p.redun->SendCommand(CCfigRedunTab::IDC_TABS, TCN_SELCHANGE, 4);
    tabs.SetCurSel(1);
    p.redun->SendCommand(CCfigRedunTab::IDC_TABS, TCN_SELCHANGE, 1);
    EXPECT_TRUE(p.redun->m_pages.m_text.isVisibleTo(&p.host));
    EXPECT_FALSE(p.redun->m_pages.m_onG.isVisibleTo(&p.host));
    EXPECT_FALSE(p.redun->m_pages.m_qv.isVisibleTo(&p.host));
    tabs.SetCurSel(3);
    p.redun->SendCommand(CCfigRedunTab::IDC_TABS, TCN_SELCHANGE, 3);
    EXPECT_EQ(AppProfile().GetProfileInt(QStringLiteral("Config"), QStringLiteral("Asgn"), -1), 4);

    g_OnGuardConfigured = false;
    p.redun->UpdateOnGuardPage();
    EXPECT_EQ(tabs.GetItemCount(), 4);

    // The next page opens on the remembered Genetec tab.
    Pages q(true);
    EXPECT_EQ(q.redun->ShownPage(), ASGNPAGE_GTEC);
    EXPECT_EQ(q.redun->Tabs().GetCurSel(), 3);
}

TEST_F(FixedPagesTest, RangeChecksStopTheSave)
{
    struct Case {
        const char* section;
        const char* message;
    } cases[] = {
        {" <REDUN ip1=\"1.2.3.4\" mate_time=\"61\"/>\n", "Enter an integer between 10 and 60."},
        {" <REDUN ip1=\"1.2.3.4\" mate_time=\"9\"/>\n", "Enter an integer between 10 and 60."},
        {" <LOGGING>\n  <ELOG days=\"401\"/>\n </LOGGING>\n", "Enter an integer between 1 and 400."},
        {" <LOGGING>\n  <EVAD days=\"0\"/>\n </LOGGING>\n", "Enter an integer between 1 and 400."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        Pages p(true);
        ui.Clear();
        p.Read(QString::fromLatin1(kDecl) + "<QV_Serv>\n" + QString::fromLatin1(c.section) + "</QV_Serv>\n");
        EXPECT_FALSE(p.doc.ValidatePages());
        ASSERT_NE(ui.LastMessageBox(), nullptr);
        EXPECT_EQ(ui.LastMessageBox()->text, QString::fromLatin1(c.message));
    }
    // The day fields follow their boxes.
    Pages p(true);
    EXPECT_FALSE(p.elog->IsDlgItemEnabled(CCfigELogTab::IDC_ELOG_DAYS));
    EXPECT_EQ(p.elog->GetDlgItemText(CCfigELogTab::IDC_ELOG_DAYS), QStringLiteral("180"));
    p.elog->ClickButton(CCfigELogTab::IDC_ELOG);
    EXPECT_TRUE(p.elog->IsDlgItemEnabled(CCfigELogTab::IDC_ELOG_DAYS));
    EXPECT_FALSE(p.elog->IsDlgItemEnabled(CCfigELogTab::IDC_EVAD_DAYS));
    EXPECT_TRUE(p.elog->m_data.keepELog);
    // A day field its box turns off is neither read nor checked, by the click that turns it off as by Save.
    p.elog->SetDlgItemText(CCfigELogTab::IDC_ELOG_DAYS, QStringLiteral("0"));
    ui.Clear();
    p.elog->ClickButton(CCfigELogTab::IDC_ELOG);
    EXPECT_EQ(ui.LastMessageBox(), nullptr);
    EXPECT_TRUE(p.doc.ValidatePages());
    EXPECT_EQ(ui.LastMessageBox(), nullptr);
    EXPECT_FALSE(p.elog->m_data.keepELog);
    EXPECT_EQ(p.elog->m_data.elogDays, 180);
}

}  // namespace
