// Save's question before an emptied address takes with it what the document keeps only beside it: on
// every page with such an address Save asks, No writes nothing and brings the emptied box back with the
// focus, showing it empty, and Yes writes the document without what went.
#include "SmsPageFixture.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/config/CCfigNode.h"
#include "vistrel/config/CCfigNodePage.h"
#include "vistrel/config/brannic/CCfigBnNetTab.h"
#include "vistrel/config/kavra/CCfigKvNode.h"
#include "vistrel/model/DevTypes.h"

namespace {

QString DocText(const QByteArray& bytes)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

QString LeftOut(const char* entry, const char* settings)
{
    return QStringLiteral("%1 has no address, so Save leaves it out, and with it its %2. Leave it out?\n\n"
                          "No goes back to its address box; nothing is written.")
        .arg(QLatin1String(entry), QLatin1String(settings));
}

QString WrittenAsZero(const char* entry)
{
    return QStringLiteral("%1 has no address, so Save writes it as 0.0.0.0. Write it so?\n\n"
                          "No goes back to its address box; nothing is written.")
        .arg(QLatin1String(entry));
}

void EmptyBox(CIPAddressCtrl* box)
{
    RevealControl(box);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
}

void ShowTab(CConfigDlg& c, int tab)
{
    c.TabCtrl().SetCurSel(tab);
    c.SendCommand(CConfigDlg::IDC_TABS, TCN_SELCHANGE);
}

CDialog* NetPage(CConfigDlg& c)
{
    return c.PageWindow(c.m_pNetTab);
}

CBnNetItfPages& BnNetItf(CConfigDlg& c)
{
    return dynamic_cast<CCfigBnNetTab&>(*c.m_pNetTab).m_itf;
}

CCfigSmsTab& Sms(CConfigDlg& c)
{
    return dynamic_cast<CCfigSmsTab&>(*c.FixedPage(CFIG_SMS));
}

QString Doc(const char* type, const QString& body)
{
    return QStringLiteral("<QV_Serv type=\"%1\">\n%2</QV_Serv>\n").arg(QLatin1String(type), body);
}

QString SmsDoc(const QString& smsBody)
{
    return Doc("Vm", QStringLiteral(" <SMS alarm_hold=\"5\" queue_time=\"0\">\n%1 </SMS>\n").arg(smsBody));
}

QString GText(int commType, const char* entries)
{
    return QStringLiteral("  <GTEXT comm_type=\"%1\" encoding=\"0\" msg_size=\"-1\" msg_fill=\"00\">\n%2  </GTEXT>\n")
        .arg(commType)
        .arg(QLatin1String(entries));
}

}  // namespace

class SaveAsksTest : public SmsPageTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SmsPageTest::SetUp());
        ClearCfigPageRegistry();
        RegisterVistrelCfigPages();
    }
};

TEST_F(SaveAsksTest, EveryAddressWhoseEmptyingDropsWhatStandsBesideIt)
{
    const struct {
        const char* name;
        QString doc;
        std::function<CDialog*(CConfigDlg&)> page;
        int box;
        QString question;
        std::vector<const char*> written;  // in the document Yes writes
        std::vector<const char*> gone;     // not in it
        std::function<void(CConfigDlg&)> toBox = nullptr;  // before the box is emptied, and after
    } rows[] = {
        {"Velmor loop 1 side A", Doc("Vm", u" <NIU comm_type=\"2\">\n  <CHANNEL id=\"1\" ip=\"10.0.0.1\" tcp=\"4001\" />\n </NIU>\n"_qs),
         NetPage, 1002, LeftOut("The converter of Loop 1 side A on the Network page", "TCP port 4001"),
         {"<NIU comm_type=\"2\""}, {"<CHANNEL id=\"1\"", "4001"}},
        {"Velmor loop 2 side B, beside channel 1",
         Doc("Vm", u" <NIU comm_type=\"2\">\n  <CHANNEL id=\"1\" ip=\"10.0.0.1\" tcp=\"4001\" />\n"
                   u"  <CHANNEL id=\"4\" ip=\"10.0.0.4\" tcp=\"4004\" />\n </NIU>\n"_qs),
         NetPage, 1030, LeftOut("The converter of Loop 2 side B on the Network page", "TCP port 4004"),
         {"<CHANNEL id=\"1\" ip=\"10.0.0.1\" tcp=\"4001\" />"}, {"<CHANNEL id=\"4\"", "4004"}},
        {"Ostrel loop 3 side A", Doc("Os", u" <NIU comm_type=\"2\">\n  <CHANNEL id=\"5\" ip=\"10.0.0.5\" tcp=\"4005\"/>\n </NIU>\n"_qs),
         NetPage, 1045, LeftOut("The converter of Loop 3 side A on the Network page", "TCP port 4005"),
         {"<NIU comm_type=\"2\""}, {"<CHANNEL id=\"5\"", "4005"}},
        {"TRL channel B", Doc("Tl", u" <NIU comm_type=\"2\" baud=\"1200\">\n  <CHANNEL id=\"2\" ip=\"10.0.0.2\" tcp=\"4002\"/>\n </NIU>\n"_qs),
         NetPage, 1015, LeftOut("The converter of channel B on the Network page", "TCP port 4002"),
         {"<NIU comm_type=\"2\""}, {"<CHANNEL id=\"2\"", "4002"}},
        {"Pellix channel", Doc("Px", u" <NIU comm_type=\"2\" baud=\"9600\">\n  <CHANNEL id=\"1\" ip=\"10.0.0.1\" tcp=\"4001\"/>\n </NIU>\n"_qs),
         NetPage, 1002, LeftOut("The converter on the Network page", "TCP port 4001"), {"<NIU comm_type=\"2\""},
         {"<CHANNEL id=\"1\"", "4001"}},
        {"Brannic serial server", Doc("Bn", u" <NIU comm_type=\"2\" timeout=\"15\">\n  <TCP ip=\"10.0.0.9\" tcp=\"4001\"/>\n </NIU>\n"_qs),
         [](CConfigDlg& c) { return &BnNetItf(c).m_tcpPage; }, 1002,
         LeftOut("The serial server on the Network page", "TCP port 4001"), {"<NIU comm_type=\"2\""}, {"<TCP ", "4001"}},
        {"Brannic alternate client",
         Doc("Bn", u" <NIU comm_type=\"3\" timeout=\"15\">\n  <CLIENT id=\"1\" ip=\"10.0.0.1\" tcp=\"10001\"/>\n"
                   u"  <CLIENT id=\"2\" ip=\"10.0.0.2\" tcp=\"2101\"/>\n </NIU>\n"_qs),
         [](CConfigDlg& c) { return &BnNetItf(c).m_clientPage; }, 1015,
         LeftOut("The alternate TCP/IP client on the Network page", "TCP port 2101"),
         {"<CLIENT id=\"1\" ip=\"10.0.0.1\" tcp=\"10001\"/>"}, {"<CLIENT id=\"2\"", "2101"}},
        {"Brannic server, its one address", Doc("Bn", u" <NIU comm_type=\"4\" timeout=\"15\">\n  <SERVER tcp=\"811\" ip1=\"10.0.0.4\"/>\n </NIU>\n"_qs),
         [](CConfigDlg& c) { return &BnNetItf(c).m_serverPage; }, 1002,
         LeftOut("The TCP/IP server on the Network page", "TCP port 811"), {"<NIU comm_type=\"4\""}, {"<SERVER", "811"}},
        {"SMS 4 on its pair, with TLS", SmsDoc(u"  <CLIENT id=\"4\" ip=\"10.0.0.4\" TLS=\"1\"> </CLIENT>\n"_qs),
         [](CConfigDlg& c) { return &Sms(c).m_tcpTab; }, CCfigSmsTcpTab::IDC_IP2, LeftOut("SMS 4", "TLS"), {"<SMS "},
         {"<CLIENT id=\"4\""},
         [](CConfigDlg& c) { Sms(c).m_tcpTab.ClickButton(CCfigSmsTcpTab::IDC_FLIP); }},
        {"Text primary TCP/IP client", SmsDoc(GText(2, "   <CLIENT id=\"1\" ip=\"10.0.0.1\" tcp=\"4001\"/>\n")),
         [](CConfigDlg& c) { return Sms(c).m_gtxtTab.ItfPage(2); }, 1002,
         LeftOut("The primary TCP/IP client on the Text page", "TCP port 4001"), {"<GTEXT comm_type=\"2\""},
         {"<CLIENT id=\"1\"", "4001"}},
        {"Text alternate TCP/IP client",
         SmsDoc(GText(2, "   <CLIENT id=\"1\" ip=\"10.0.0.1\" tcp=\"4001\"/>\n   <CLIENT id=\"2\" ip=\"10.0.0.2\" tcp=\"4002\"/>\n")),
         [](CConfigDlg& c) { return Sms(c).m_gtxtTab.ItfPage(2); }, 1015,
         LeftOut("The alternate TCP/IP client on the Text page", "TCP port 4002"),
         {"<CLIENT id=\"1\" ip=\"10.0.0.1\" tcp=\"4001\"/>"}, {"<CLIENT id=\"2\"", "4002"}},
        {"Text TCP/IP server, its one address", SmsDoc(GText(3, "   <SERVER tcp=\"1811\" ip1=\"10.0.0.1\"/>\n")),
         [](CConfigDlg& c) { return Sms(c).m_gtxtTab.ItfPage(3); }, 1002,
         LeftOut("The TCP/IP server on the Text page", "TCP port 1811"), {"<GTEXT comm_type=\"3\""}, {"<SERVER", "1811"}},
        {"Text primary UDP peer",
         SmsDoc(GText(4, "   <UDP listen=\"810\"/>\n   <UDP id=\"1\" ip=\"10.0.0.1\" udp=\"4001\"/>\n"
                         "   <UDP id=\"2\" ip=\"10.0.0.2\" udp=\"10001\"/>\n")),
         [](CConfigDlg& c) { return Sms(c).m_gtxtTab.ItfPage(4); }, 1002,
         LeftOut("The primary UDP peer on the Text page", "UDP port 4001"), {"<UDP id=\"2\" ip=\"10.0.0.2\" udp=\"10001\"/>"},
         {"<UDP id=\"1\"", "4001"}},
        {"Text UDP peers, both gone with the listen port",
         SmsDoc(GText(4, "   <UDP listen=\"811\"/>\n   <UDP id=\"1\" ip=\"10.0.0.1\" udp=\"10001\"/>\n")),
         [](CConfigDlg& c) { return Sms(c).m_gtxtTab.ItfPage(4); }, 1002,
         LeftOut("The UDP interface on the Text page", "listen port 811"), {"<GTEXT comm_type=\"4\""}, {"<UDP", "811"}},
        {"Text primary HTTP server",
         SmsDoc(GText(5, "   <HTTP snd_timeout=\"10000\" rcv_timoeut=\"500\" retries=\"1\">\n"
                         "    <CLIENT id=\"1\" ip=\"10.0.0.1\" tcp=\"8080\"/>\n   </HTTP>\n")),
         [](CConfigDlg& c) { return Sms(c).m_gtxtTab.ItfPage(5); }, 1002,
         LeftOut("The primary HTTP server on the Text page", "TCP port 8080"), {"<HTTP snd_timeout=\"10000\""},
         {"<CLIENT id=\"1\"", "8080"}},
        {"SMS Brannic serial server",
         SmsDoc(u"  <BRANNIC comm_type=\"2\">\n   <TCP ip=\"10.0.0.9\" tcp=\"4001\"/>\n  </BRANNIC>\n"_qs),
         [](CConfigDlg& c) { return &Sms(c).m_bnTab.m_itf.m_tcpPage; }, 1002,
         LeftOut("The serial server on the Brannic page", "TCP port 4001"), {"<BRANNIC comm_type=\"2\">"}, {"<TCP ", "4001"}},
        {"SMS Brannic primary client",
         SmsDoc(u"  <BRANNIC comm_type=\"3\">\n   <CLIENT id=\"1\" ip=\"10.0.0.1\" tcp=\"2101\"/>\n  </BRANNIC>\n"_qs),
         [](CConfigDlg& c) { return &Sms(c).m_bnTab.m_itf.m_clientPage; }, 1002,
         LeftOut("The primary TCP/IP client on the Brannic page", "TCP port 2101"), {"<BRANNIC comm_type=\"3\">"},
         {"<CLIENT id=\"1\"", "2101"}},
        {"Redundancy emptied of its last partner, with its timeout and offline text",
         Doc("Vm", u" <REDUN ip1=\"10.0.0.1\" ip2=\"0.0.0.0\" mate_time=\"20\">\n  <GTXT_ON>Mate down</GTXT_ON>\n </REDUN>\n"_qs),
         [](CConfigDlg& c) { return c.PageWindow(c.FixedPage(CFIG_REDUN)); }, 1020,
         LeftOut("The Redundancy page", "timeout of 20 s and Offline text"), {"<QV_Serv"}, {"<REDUN", "Mate down"}},
        {"Redundancy's alternate, the primary kept",
         Doc("Vm", u" <REDUN ip1=\"10.0.0.1\" ip2=\"10.0.0.2\" mate_time=\"10\">\n </REDUN>\n"_qs),
         [](CConfigDlg& c) { return c.PageWindow(c.FixedPage(CFIG_REDUN)); }, 1019,
         WrittenAsZero("The Alternate QV on the Redundancy page"), {"<REDUN ip1=\"10.0.0.1\" ip2=\"0.0.0.0\" mate_time=\"10\">"},
         {"10.0.0.2"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ui.Clear();
        PutDoc(1, r.doc);
        const QByteArray before = ReadFileBytes(CConfigDoc::ServiceDocPath(1));
        CConfigDlg dlg(1);
        bool ran = false;
        ui.AnswerDialog(CConfigDlg::IDD, [&](CDialog& d) {
            auto& c = static_cast<CConfigDlg&>(d);
            CDialog* page = r.page(c);
            ASSERT_NE(page, nullptr);
            auto* box = page->Item<CIPAddressCtrl>(r.box);
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(ui.MessageBoxes().empty()) << ui.LastMessageBox()->text.toStdString();
            if (r.toBox)
                r.toBox(c);
            EmptyBox(box);
            if (r.toBox)
                r.toBox(c);
            ShowTab(c, c.TabCtrl().GetCurSel() == CConfigDlg::TAB_DRK ? CConfigDlg::TAB_XBAR : CConfigDlg::TAB_DRK);
            ASSERT_FALSE(box->isVisible());

            bool unwrittenWhileAsked = false;
            ui.WhileMessageBox([&] { unwrittenWhileAsked = ReadFileBytes(CConfigDoc::ServiceDocPath(1)) == before; });
            ui.AnswerMessageBox(IDNO);
            d.ClickButton(IDOK);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_TRUE(unwrittenWhileAsked);
            ASSERT_EQ(ui.MessageBoxes().size(), 1u);
            EXPECT_EQ(ui.LastMessageBox()->text, r.question);
            EXPECT_EQ(ui.LastMessageBox()->type, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
            EXPECT_EQ(ReadFileBytes(CConfigDoc::ServiceDocPath(1)), before) << "No writes nothing";
            // Back at the emptied box, which shows empty.
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(page->GetFocusId(), r.box);
            EXPECT_EQ(box->text(), QStringLiteral("..."));

            ui.AnswerMessageBox(IDYES);
            d.ClickButton(IDOK);
            EXPECT_TRUE(d.IsEnded());
            ran = true;
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(ran);
        const QString written = DocText(ReadFileBytes(CConfigDoc::ServiceDocPath(1)));
        for (const char* part : r.written)
            EXPECT_TRUE(written.contains(QLatin1String(part))) << part << " not in\n" << written.toStdString();
        for (const char* part : r.gone)
            EXPECT_FALSE(written.contains(QLatin1String(part))) << part << " in\n" << written.toStdString();
    }
}

// The same for an address left as the document gives it, a port left at what a document without it
// gives, or an address of an interface not chosen: Save has nothing to ask.
TEST_F(SaveAsksTest, NothingIsAskedWhenNothingGoesThatTheDocumentHolds)
{
    const struct {
        const char* name;
        QString doc;
        std::function<CDialog*(CConfigDlg&)> page;
        int box;  // emptied, or 0 for none
    } rows[] = {
        {"a loop address emptied beside the default port",
         Doc("Vm", u" <NIU comm_type=\"2\">\n  <CHANNEL id=\"1\" ip=\"10.0.0.1\" tcp=\"10001\" />\n </NIU>\n"_qs), NetPage, 1002},
        {"a text client emptied beside the default port", SmsDoc(GText(2, "   <CLIENT id=\"1\" ip=\"10.0.0.1\" tcp=\"10001\"/>\n")),
         [](CConfigDlg& c) { return Sms(c).m_gtxtTab.ItfPage(2); }, 1002},
        {"one of the text server's two addresses", SmsDoc(GText(3, "   <SERVER tcp=\"1811\" ip1=\"10.0.0.1\" ip2=\"10.0.0.2\"/>\n")),
         [](CConfigDlg& c) { return Sms(c).m_gtxtTab.ItfPage(3); }, 1002},
        {"both partners emptied of a redundancy with nothing beside them",
         Doc("Vm", u" <REDUN ip1=\"10.0.0.1\" ip2=\"0.0.0.0\" mate_time=\"10\">\n </REDUN>\n"_qs),
         [](CConfigDlg& c) { return c.PageWindow(c.FixedPage(CFIG_REDUN)); }, 1020},
        // As the document gives it: the section's reader has its say, Save none.
        {"a text client's port beside no address, as read",
         SmsDoc(GText(2, "   <CLIENT id=\"1\" ip=\"0.0.0.0\" tcp=\"4001\"/>\n")),
         [](CConfigDlg& c) { return Sms(c).m_gtxtTab.ItfPage(2); }, 0},
        // An interface not chosen: its boxes are out of use, and Save says nothing of what they hold.
        {"a loop port beside no address, the loops serial",
         Doc("Vm", u" <NIU comm_type=\"0\">\n  <CHANNEL id=\"1\" ip=\"10.0.0.1\" tcp=\"4001\" />\n </NIU>\n"_qs), NetPage, 1002},
        {"a text client's port beside no address, the text on UDP",
         SmsDoc(GText(4, "   <CLIENT id=\"1\" ip=\"10.0.0.1\" tcp=\"4001\"/>\n")),
         [](CConfigDlg& c) { return Sms(c).m_gtxtTab.ItfPage(2); }, 1002},
        {"a redundancy partner the document gives as 0.0.0.0",
         Doc("Vm", u" <REDUN ip1=\"10.0.0.1\" ip2=\"0.0.0.0\" mate_time=\"10\">\n </REDUN>\n"_qs),
         [](CConfigDlg& c) { return c.PageWindow(c.FixedPage(CFIG_REDUN)); }, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ui.Clear();
        PutDoc(1, r.doc);
        CConfigDlg dlg(1);
        ui.AnswerDialog(CConfigDlg::IDD, [&](CDialog& d) {
            auto& c = static_cast<CConfigDlg&>(d);
            if (r.box) {
                auto* box = r.page(c)->Item<CIPAddressCtrl>(r.box);
                ASSERT_NE(box, nullptr);
                EmptyBox(box);
            }
            d.ClickButton(IDOK);
            EXPECT_TRUE(d.IsEnded());
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        for (const auto& box : ui.MessageBoxes())
            EXPECT_FALSE(box.type & MB_YESNO) << box.text.toStdString();
    }
}

// A Yes holds for what it let go: Archive asks and writes, and Save after it asks nothing more, until the
// port beside the empty address changes again.
TEST_F(SaveAsksTest, AYesAtArchiveHoldsForTheSaveAfterIt)
{
    PutDoc(1, SmsDoc(GText(2, "   <CLIENT id=\"1\" ip=\"10.0.0.1\" tcp=\"4001\"/>\n")));
    const QString archive = QDir(g_RootDir).filePath(QStringLiteral("archived.xml"));
    CConfigDlg dlg(1);
    ui.AnswerDialog(CConfigDlg::IDD, [&](CDialog& d) {
        auto& c = static_cast<CConfigDlg&>(d);
        CDialog* client = Sms(c).m_gtxtTab.ItfPage(2);
        EmptyBox(client->Item<CIPAddressCtrl>(1002));
        ui.AnswerMessageBox(IDYES);
        ui.AnswerFileDialog(archive);
        d.ClickButton(CConfigDlg::IDC_ARCHIVE);
        ASSERT_TRUE(QFile::exists(archive));
        EXPECT_EQ(ui.MessageBoxes().front().text, LeftOut("The primary TCP/IP client on the Text page", "TCP port 4001"));

        // The port changed: asked again, and No keeps the dialog open.
        ui.Clear();
        client->SetDlgItemText(1020, QStringLiteral("4002"));
        ui.AnswerMessageBox(IDNO);
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        ASSERT_FALSE(ui.MessageBoxes().empty());
        EXPECT_EQ(ui.MessageBoxes().front().text, LeftOut("The primary TCP/IP client on the Text page", "TCP port 4002"));

        // Back as archived: Save asks nothing.
        ui.Clear();
        client->SetDlgItemText(1020, QStringLiteral("4001"));
        d.ClickButton(IDOK);
        EXPECT_TRUE(d.IsEnded());
        for (const auto& box : ui.MessageBoxes())
            EXPECT_FALSE(box.type & MB_YESNO) << box.text.toStdString();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// A Kavra camera's address is on its node dialog: emptied there, Save asks before it writes 0.0.0.0;
// No selects the camera and opens its dialog again with the focus in the address box.
TEST_F(SaveAsksTest, KavraCameraEmptiedInItsDialogIsAskedAboutAndOpenedAgain)
{
    PutDoc(1, Doc("Kv", QStringLiteral(" <NIU comm_type=\"3\">\n </NIU>\n <NODES>\n"
                                       "  <NODE id=\"3\" type=\"%1\" ip=\"10.0.0.3\" logging=\"0\" images=\"0\" >\n"
                                       "  </NODE>\n </NODES>\n")
                             .arg(int(DEVTYPE_KV_KAVRA))));
    const QByteArray before = ReadFileBytes(CConfigDoc::ServiceDocPath(1));
    CConfigDlg dlg(1);
    ui.AnswerDialog(CConfigDlg::IDD, [&](CDialog& d) {
        auto& c = static_cast<CConfigDlg&>(d);
        auto* nodes = dynamic_cast<CCfigNodePage*>(c.m_pNodeTab);
        ASSERT_NE(nodes, nullptr);
        const CfigTreeItem row = nodes->NodeRow(2);
        ui.AnswerDialog(CCfigKvNode::IDD, [&](CDialog& n) {
            EmptyBox(n.Item<CIPAddressCtrl>(CCfigNode::IDC_IP));
            n.ClickButton(IDOK);
        });
        nodes->OnDblClk(row);
        ASSERT_NE(nodes->GetNode(2), nullptr);
        ASSERT_EQ(nodes->GetNode(2)->m_ip, 0u);
        ShowTab(c, CConfigDlg::TAB_SMS);

        int focusOnOpen = 0;
        ui.AnswerMessageBox(IDNO);
        ui.AnswerDialog(CCfigKvNode::IDD, [&](CDialog& n) {
            focusOnOpen = n.GetFocusId();
            n.EndDialog(IDCANCEL);
        });
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        ASSERT_FALSE(ui.MessageBoxes().empty());
        EXPECT_EQ(ui.MessageBoxes().front().text, WrittenAsZero("Camera 3 on the Nodes page"));
        EXPECT_EQ(ReadFileBytes(CConfigDoc::ServiceDocPath(1)), before) << "No writes nothing";
        EXPECT_EQ(c.TabCtrl().GetCurSel(), int(CConfigDlg::TAB_NODES));
        EXPECT_EQ(nodes->Tree().SelectedItem(), row);
        EXPECT_EQ(focusOnOpen, int(CCfigNode::IDC_IP));

        ui.Clear();
        ui.AnswerMessageBox(IDYES);
        d.ClickButton(IDOK);
        EXPECT_TRUE(d.IsEnded());
    });
    dlg.DoModal();
    EXPECT_TRUE(DocText(ReadFileBytes(CConfigDoc::ServiceDocPath(1)))
                    .contains(u"<NODE id=\"3\" type=\"2560\" desc=\"Kavra\" ip=\"0.0.0.0\" logging=\"0\""_qs));
}
