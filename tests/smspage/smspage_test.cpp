// The SMS page in the configuration dialog: the TCP/IP clients with the flip, a removed node on the
// hidden pair, "Advanced" per network type; the Text page's encoding and field lengths; the HTTP
// settings; the OnGuard tab after reading and after Load; the version stamp.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "SmsPageFixture.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/assign/sms/CCfigSmsHttp.h"
#include "vistrel/assign/sms/CCfigSmsTab.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/FwTestSupport.h"

namespace {

TEST_F(SmsPageTest, EnterInAHostedPageSavesNothingAndEscClosesTheDialog)
{
    PutOwn(QString());
    // Each row: a page held by the configuration dialog, by the SMS page or by one of its sub-pages.
    const struct {
        const char* name;
        std::function<CDialog*(CCfigSmsTab&)> page;
    } rows[] = {
        {"SMS page", [](CCfigSmsTab& s) -> CDialog* { return &s; }},
        {"TCP/IP sub-page", [](CCfigSmsTab& s) -> CDialog* { return &s.m_tcpTab; }},
        {"Text sub-page", [](CCfigSmsTab& s) -> CDialog* { return &s.m_gtxtTab; }},
        {"text serial interface page", [](CCfigSmsTab& s) { return s.m_gtxtTab.ItfPage(0); }},
        {"text TCP client interface page", [](CCfigSmsTab& s) { return s.m_gtxtTab.ItfPage(2); }},
        {"text HTTP interface page", [](CCfigSmsTab& s) { return s.m_gtxtTab.ItfPage(5); }},
        {"Brannic serial server interface page", [](CCfigSmsTab& s) -> CDialog* { return &s.m_bnTab.m_itf.m_tcpPage; }},
        {"Brannic server interface page", [](CCfigSmsTab& s) -> CDialog* { return &s.m_bnTab.m_itf.m_serverPage; }},
        {"OnGuard sub-page", [](CCfigSmsTab& s) -> CDialog* { return &s.m_onGTab; }},
    };
    for (const auto& r : rows) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            SCOPED_TRACE(std::string(r.name) + (key == Qt::Key_Return ? ", Enter" : ", Esc"));
            ui.Clear();
            bool ended = false;
            CConfigDlg dlg(1);
            ui.AnswerDialog(133, [&](CDialog& d) {
                auto* sms = dynamic_cast<CCfigSmsTab*>(static_cast<CConfigDlg&>(d).FixedPage(CFIG_SMS));
                ASSERT_NE(sms, nullptr);
                CDialog* page = r.page(*sms);
                ASSERT_NE(page, nullptr);
                // The first edit of the page, else its first list.
                QWidget* field = nullptr;
                for (QLineEdit* e : page->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
                    if (!field && e->isEnabled())
                        field = e;
                for (CComboBox* c : page->findChildren<CComboBox*>(QString(), Qt::FindDirectChildrenOnly))
                    if (!field && c->isEnabled())
                        field = c;
                ASSERT_NE(field, nullptr);
                QTest::keyClick(field, key);
                ended = d.IsEnded();
                if (!ended)
                    d.ClickButton(IDCANCEL);
            });
            EXPECT_EQ(dlg.DoModal(), IDCANCEL);
            EXPECT_EQ(ended, key == Qt::Key_Escape);
            EXPECT_TRUE(ui.MessageBoxes().empty()) << "nothing was saved or checked";
        }
    }
}

TEST_F(SmsPageTest, FlipShowsTheOtherPairAndBack)
{
    PutOwn(Client(1, 5, 1) + Client(2, 5, 2) + Client(3, 6, 3) + Client(4, 6, 4));
    Run([&](CConfigDlg&, CCfigSmsTab& sms) {
        CCfigSmsTcpTab& tcp = sms.m_tcpTab;
        const QString node5 = sms.m_s.tcp.client[0].node == 5 ? QStringLiteral("5 : ") : QString();
        ASSERT_FALSE(node5.isEmpty());
        struct Shown {
            const char* group1;
            const char* group2;
            const char* ip1;
            const char* node1;
            const char* pnt1;
            const char* node2;
            const char* pnt2;
        };
        const Shown expected[] = {
            {"SMS 3", "SMS 4", "10.0.0.3", "6 : ", "3 : ", "6 : ", "4 : "},
            {"SMS 1", "SMS 2", "10.0.0.1", "5 : ", "1 : ", "5 : ", "2 : "},
        };
        for (const Shown& e : expected) {
            tcp.ClickButton(CCfigSmsTcpTab::IDC_FLIP);
            SCOPED_TRACE(e.group1);
            EXPECT_EQ(tcp.GetDlgItemText(CCfigSmsTcpTab::IDC_GROUP1), QLatin1String(e.group1));
            EXPECT_EQ(tcp.GetDlgItemText(CCfigSmsTcpTab::IDC_GROUP2), QLatin1String(e.group2));
            EXPECT_EQ(tcp.Item<CIPAddressCtrl>(CCfigSmsTcpTab::IDC_IP1)->text(), QLatin1String(e.ip1));
            EXPECT_TRUE(ComboText(tcp, CCfigSmsTcpTab::IDC_NET1).startsWith(u"2 : "));
            EXPECT_TRUE(ComboText(tcp, CCfigSmsTcpTab::IDC_NODE1).startsWith(QLatin1String(e.node1)));
            EXPECT_TRUE(ComboText(tcp, CCfigSmsTcpTab::IDC_PNT1).startsWith(QLatin1String(e.pnt1)));
            EXPECT_TRUE(ComboText(tcp, CCfigSmsTcpTab::IDC_NODE2).startsWith(QLatin1String(e.node2)));
            EXPECT_TRUE(ComboText(tcp, CCfigSmsTcpTab::IDC_PNT2).startsWith(QLatin1String(e.pnt2)));
            EXPECT_TRUE(tcp.IsDlgItemEnabled(CCfigSmsTcpTab::IDC_NODE2));
        }
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(sms.m_s.tcp.client[size_t(n)].pnt, n + 1) << "flipping changes no choice";
        EXPECT_FALSE(tcp.m_modified);

        // Choosing another network clears the node and output of that client.
        auto* net = tcp.Item<CComboBox>(CCfigSmsTcpTab::IDC_NET1);
        ASSERT_GE(net->GetCount(), 1);
        net->SetCurSel(0);
        tcp.SendCommand(CCfigSmsTcpTab::IDC_NET1, CBN_SELCHANGE);
        EXPECT_EQ(sms.m_s.tcp.client[0].node, -1);
        EXPECT_EQ(sms.m_s.tcp.client[0].pnt, -1);
        EXPECT_TRUE(tcp.m_modified);
    });
}

TEST_F(SmsPageTest, RemovedNodeClearsClientsAlsoOnTheHiddenPair)
{
    PutOwn(Client(1, 6, 1) + Client(2, 5, 2) + Client(3, 6, 3) + Client(4, 5, 4));
    Run([&](CConfigDlg& dlg, CCfigSmsTab& sms) {
        EXPECT_EQ(sms.m_tcpTab.FirstShown(), 0);
        dlg.ClearQVOutputsTo(2, 5);
        const auto& c = sms.m_s.tcp.client;
        for (int n : {1, 3}) {
            SCOPED_TRACE(n + 1);
            EXPECT_EQ(std::tuple(c[size_t(n)].net, c[size_t(n)].node, c[size_t(n)].pnt), std::tuple(1, -1, -1));
        }
        EXPECT_EQ(std::tuple(c[0].net, c[0].node, c[0].pnt), std::tuple(2, 6, 1));
        EXPECT_EQ(std::tuple(c[2].net, c[2].node, c[2].pnt), std::tuple(2, 6, 3));
        // The shown pair's lists follow: client 2 now has no node.
        EXPECT_EQ(ComboText(sms.m_tcpTab, CCfigSmsTcpTab::IDC_NODE2), QString());

        // Written without the reference.
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        {
            CXmlStream xml(&buf, XMLSTREAM_WRITE);
            sms.WriteXml(xml);
        }
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        EXPECT_TRUE(text.contains(QStringLiteral("<CLIENT id=\"4\" ip=\"10.0.0.4\" TLS=\"0\"> </CLIENT>")));
    });
}

TEST_F(SmsPageTest, WritingStampsTheNodeVersionOnlyAfterAChangeOnTheClientsPage)
{
    CFakeClock clock(1000, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    SetClock(&clock);
    PutOwn(Client(1, 5, 1));
    Run([&](CConfigDlg& dlg, CCfigSmsTab& sms) {
        ASSERT_NE(dlg.m_pNodeTab, nullptr);
        auto write = [&] {
            QByteArray bytes;
            QBuffer buf(&bytes);
            buf.open(QIODevice::WriteOnly);
            CXmlStream xml(&buf, XMLSTREAM_WRITE);
            sms.WriteXml(xml);
        };
        dlg.m_pNodeTab->m_dbVer = 7;
        write();
        EXPECT_EQ(dlg.m_pNodeTab->m_dbVer, 7) << "nothing changed on the clients page";
        sms.m_tcpTab.ClickButton(CCfigSmsTcpTab::IDC_TLS1);
        clock.Advance(60000);
        write();
        EXPECT_EQ(dlg.m_pNodeTab->m_dbVer, clock.LocalTime().toSecsSinceEpoch());
    });
    SetClock(nullptr);
}

TEST_F(SmsPageTest, SubPageTabsAndTheirExportButtons)
{
    g_GatewayInstalled = true;
    g_OnGuardConfigured = false;
    PutOwn(QString());
    Run([&](CConfigDlg&, CCfigSmsTab& sms) {
        CTabCtrlEx& tabs = sms.Tabs();
        ASSERT_EQ(tabs.GetItemCount(), 4) << "no OnGuard server: no OnGuard tab";
        const char* captions[] = {"TCP/IP", "Text", "Brannic", "Genetec"};
        const int data[] = {0, 1, 2, 4};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tabs.GetItemText(i), QLatin1String(captions[i]));
            EXPECT_EQ(tabs.GetItemData(i), data[i]);
        }
        struct Case {
            CDialog* page;
            const char* report;
        };
        const Case cases[] = {
            {&sms.m_tcpTab, "Output-QV 1 "}, {&sms.m_gtxtTab, "Text-QV 1 "},   {&sms.m_bnTab, "Brannic-QV 1 "},
            {&sms.m_onGTab, "OnGuard-QV 1 "}, {&sms.m_gtecTab, "Genetec-QV 1 "},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.report);
            ui.CancelFileDialog();
            c.page->ClickButton(1149);
            ASSERT_FALSE(ui.shown.empty());
            EXPECT_EQ(ui.shown.back().kind, CFakeUiService::Kind::FileDialog);
            EXPECT_TRUE(ui.shown.back().text.contains(QLatin1String(c.report))) << ui.shown.back().text.toStdString();
        }
        // The Genetec flag turned off writes no element.
        tabs.SetCurSel(3);
        sms.SendCommand(CCfigSmsTab::IDC_TABS, TCN_SELCHANGE);
        EXPECT_FALSE(sms.m_gtecTab.isHidden());
        sms.m_gtecTab.ClickButton(CCfigSmsGtecSCTab::IDC_ENABLE);
        EXPECT_TRUE(sms.UpdateAll(true));
        EXPECT_TRUE(sms.m_s.genetec);
        sms.m_gtecTab.ClickButton(CCfigSmsGtecSCTab::IDC_ENABLE);
        EXPECT_TRUE(sms.UpdateAll(true));
        EXPECT_FALSE(sms.m_s.genetec);
    });
}

TEST_F(SmsPageTest, PageScrollsWithinItsFirstHeight)
{
    PutOwn(QString());
    Run([&](CConfigDlg&, CCfigSmsTab& sms) {
        CScrollBar* bar = nullptr;
        for (auto* b : sms.findChildren<CScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
            bar = b;
        ASSERT_NE(bar, nullptr);
        SCROLLINFO si;
        ASSERT_TRUE(sms.GetScrollInfo(SB_VERT, si));
        const int full = si.nMax + 1;
        EXPECT_EQ(int(si.nPage), full);
        QWidget* tabs = sms.GetDlgItem(CCfigSmsTab::IDC_TABS);
        const int top = tabs->y();
        emit bar->scrolled(SB_PAGEDOWN, 0);
        EXPECT_EQ(sms.GetScrollPos(SB_VERT), 0) << "the whole page is shown: nothing to scroll";

        sms.setFixedSize(sms.width(), sms.height() / 2);
        ASSERT_TRUE(sms.GetScrollInfo(SB_VERT, si));
        const int page = int(si.nPage);
        EXPECT_LT(page, full);
        EXPECT_EQ(si.nMax + 1, full) << "the range stays the first height";
        emit bar->scrolled(SB_LINEDOWN, 0);
        EXPECT_EQ(sms.GetScrollPos(SB_VERT), page / 10);
        emit bar->scrolled(SB_PAGEDOWN, 0);
        const int bottom = si.nMax - page;
        EXPECT_EQ(sms.GetScrollPos(SB_VERT), std::min(page / 10 + page, bottom));
        EXPECT_EQ(tabs->y(), top - sms.GetScrollPos(SB_VERT)) << "the content moved with the bar";
        emit bar->scrolled(SB_THUMBTRACK, 3);
        EXPECT_EQ(sms.GetScrollPos(SB_VERT), 3);
        emit bar->scrolled(SB_PAGEUP, 0);
        EXPECT_EQ(sms.GetScrollPos(SB_VERT), 0);
        EXPECT_EQ(tabs->y(), top);
    });
}

TEST_F(SmsPageTest, AlarmHoldAndQueueTimeRanges)
{
    PutOwn(QString());
    Run([&](CConfigDlg&, CCfigSmsTab& sms) {
        struct Case {
            int id;
            const char* text;
            bool saves;
            const char* message;
        };
        const Case cases[] = {
            {CCfigSmsTab::IDC_ALARM_HOLD, "60", true, ""},
            {CCfigSmsTab::IDC_ALARM_HOLD, "61", false, "Enter an integer between 0 and 60."},
            {CCfigSmsTab::IDC_ALARM_HOLD, "0", true, ""},
            {CCfigSmsTab::IDC_QUEUE_TIME, "300", true, ""},
            {CCfigSmsTab::IDC_QUEUE_TIME, "301", false, "Enter an integer between 0 and 300."},
            {CCfigSmsTab::IDC_QUEUE_TIME, "-1", false, "Enter an integer between 0 and 300."},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            sms.SetDlgItemText(c.id, QLatin1String(c.text));
            ui.Clear();
            EXPECT_EQ(sms.UpdateAll(true), c.saves);
            if (!c.saves) {
                ASSERT_NE(ui.LastMessageBox(), nullptr);
                EXPECT_EQ(ui.LastMessageBox()->text, QLatin1String(c.message));
                sms.SetDlgItemText(c.id, QStringLiteral("5"));
            }
        }
        EXPECT_TRUE(sms.UpdateAll(true));
        EXPECT_EQ(sms.m_s.alarmHold, 0);
        EXPECT_EQ(sms.m_s.queueTime, 5);
    });
}

TEST_F(SmsPageTest, AdvancedOnlyOnALumedaNetwork)
{
    struct Case {
        const char* type;
        bool shown;
    };
    for (const Case& c : {Case{"Ld", true}, Case{"Vm", false}, Case{"none", false}}) {
        SCOPED_TRACE(c.type);
        PutOwn(QString(), c.type);
        Run([&](CConfigDlg&, CCfigSmsTab& sms) {
            CCfigSmsTcpTab& tcp = sms.m_tcpTab;
            EXPECT_EQ(tcp.IsDlgItemVisible(CCfigSmsTcpTab::IDC_ADVANCED), c.shown);
            EXPECT_EQ(tcp.IsDlgItemEnabled(CCfigSmsTcpTab::IDC_ADVANCED), c.shown) << "location reporting is on";
            tcp.ClickButton(CCfigSmsTcpTab::IDC_LOCN_RPRT);
            EXPECT_FALSE(sms.m_s.tcp.locnRprt);
            EXPECT_FALSE(tcp.IsDlgItemEnabled(CCfigSmsTcpTab::IDC_ADVANCED));
            EXPECT_FALSE(tcp.IsDlgItemEnabled(CCfigSmsTcpTab::IDC_LOCN_TRACK));
            if (!c.shown)
                return;
            tcp.ClickButton(CCfigSmsTcpTab::IDC_LOCN_RPRT);
            ui.AnswerDialog(223, [](CDialog& d) {
                d.ClickButton(1217);
                d.ClickButton(IDCANCEL);
            });
            tcp.ClickButton(CCfigSmsTcpTab::IDC_ADVANCED);
            EXPECT_FALSE(sms.m_s.tcp.cutLocn) << "Cancel changes nothing";
            ui.AnswerDialog(223, [](CDialog& d) {
                d.ClickButton(1217);
                d.ClickButton(IDOK);
            });
            tcp.ClickButton(CCfigSmsTcpTab::IDC_ADVANCED);
            EXPECT_TRUE(sms.m_s.tcp.cutLocn);
            EXPECT_FALSE(sms.m_s.tcp.alarmClass);
        });
    }
}

TEST_F(SmsPageTest, KeyFileBrowseTakesTheChosenFileAndCancelKeepsIt)
{
    PutOwn(QStringLiteral("  <TLS_LOC location=\"/old.pem\">\n  </TLS_LOC>\n"));
    Run([&](CConfigDlg&, CCfigSmsTab& sms) {
        CCfigSmsTcpTab& tcp = sms.m_tcpTab;
        ui.CancelFileDialog();
        tcp.ClickButton(CCfigSmsTcpTab::IDC_BROWSE);
        EXPECT_EQ(tcp.GetDlgItemText(CCfigSmsTcpTab::IDC_TLS_FILE), QStringLiteral("/old.pem"));
        ui.AnswerFileDialog(QStringLiteral("/keys/new.pem"));
        tcp.ClickButton(CCfigSmsTcpTab::IDC_BROWSE);
        EXPECT_EQ(tcp.GetDlgItemText(CCfigSmsTcpTab::IDC_TLS_FILE), QStringLiteral("/keys/new.pem"));
        const auto* shown = &ui.shown.back();
        EXPECT_EQ(shown->kind, CFakeUiService::Kind::FileDialog);
        EXPECT_TRUE(shown->open);
        EXPECT_EQ(shown->defExt, QStringLiteral("pem"));
        EXPECT_TRUE(shown->type & OFN_FILEMUSTEXIST);
    });
}

TEST_F(SmsPageTest, TextPageEncodingRewritesTheFieldsAndLimitsTheirLength)
{
    PutOwn(QStringLiteral("  <GTEXT comm_type=\"0\" encoding=\"0\" msg_size=\"-1\" msg_fill=\"00\" delim1=\"0D\" prefix2=\"1B\">\n  </GTEXT>\n"));
    Run([&](CConfigDlg&, CCfigSmsTab& sms) {
        CCfigSmsGTxtTab& t = sms.m_gtxtTab;
        t.ClickButton(CCfigSmsGTxtTab::IDC_UNICODE);
        EXPECT_EQ(t.GetDlgItemText(CCfigSmsGTxtTab::IDC_DELIM1), QStringLiteral("000D"));
        EXPECT_EQ(t.GetDlgItemText(CCfigSmsGTxtTab::IDC_PREFIX1 + 1), QStringLiteral("001B"));
        EXPECT_EQ(t.GetDlgItemText(CCfigSmsGTxtTab::IDC_PREFIX1), QString()) << "an empty field stays empty";
        t.SetDlgItemText(CCfigSmsGTxtTab::IDC_DELIM1, QStringLiteral("1234"));
        t.ClickButton(CCfigSmsGTxtTab::IDC_ASCII);
        EXPECT_EQ(t.GetDlgItemText(CCfigSmsGTxtTab::IDC_DELIM1), QStringLiteral("34"));
        EXPECT_EQ(t.GetDlgItemText(CCfigSmsGTxtTab::IDC_PREFIX1 + 1), QStringLiteral("1B"));

        struct Case {
            int encoding;
            int id;
            const char* typed;
            const char* kept;
        };
        const Case cases[] = {
            {0, CCfigSmsGTxtTab::IDC_PREFIX1, "123", "12"},
            {1, CCfigSmsGTxtTab::IDC_PREFIX1, "12345", "1234"},
            {1, CCfigSmsGTxtTab::IDC_DELIM1 + 3, "ABCD", "ABCD"},
            {1, CCfigSmsGTxtTab::IDC_FILL, "ABC", "AB"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            t.ClickButton(c.encoding ? CCfigSmsGTxtTab::IDC_UNICODE : CCfigSmsGTxtTab::IDC_ASCII);
            auto* e = t.Item<QLineEdit>(c.id);
            e->clear();
            e->insert(QLatin1String(c.typed));  // typed: the edit takes no more than its width
            EXPECT_TRUE(sms.UpdateAll(true));
            EXPECT_EQ(t.GetDlgItemText(c.id), QLatin1String(c.kept));
        }
        EXPECT_EQ(sms.m_s.gtxt.encoding, 1);

        // Keep-alive off: its fields are disabled, neither read nor checked; on, the period must be in range.
        EXPECT_FALSE(t.IsDlgItemEnabled(CCfigSmsGTxtTab::IDC_KA_MSG));
        t.SetDlgItemText(CCfigSmsGTxtTab::IDC_KA_PERIOD, QStringLiteral("4"));
        ui.Clear();
        EXPECT_TRUE(sms.UpdateAll(true));
        EXPECT_EQ(ui.LastMessageBox(), nullptr);
        EXPECT_EQ(sms.m_s.gtxt.period, 15);
        t.ClickButton(CCfigSmsGTxtTab::IDC_KEEP_ALIVE);
        EXPECT_TRUE(t.IsDlgItemEnabled(CCfigSmsGTxtTab::IDC_KA_PERIOD));
        EXPECT_FALSE(sms.UpdateAll(true));
        ASSERT_NE(ui.LastMessageBox(), nullptr);
        EXPECT_EQ(ui.LastMessageBox()->text, QStringLiteral("Enter an integer between 5 and 300."));
    });
}

TEST_F(SmsPageTest, InterfacePagesFollowTheChoiceAndPortsAreChecked)
{
    PutOwn(QStringLiteral("  <GTEXT comm_type=\"5\" encoding=\"0\" msg_size=\"-1\" msg_fill=\"00\">\n  </GTEXT>\n"
                          "  <BRANNIC comm_type=\"1\">\n  </BRANNIC>\n"));
    Run([&](CConfigDlg&, CCfigSmsTab& sms) {
        CCfigSmsGTxtTab& t = sms.m_gtxtTab;
        EXPECT_FALSE(t.ItfPage(5)->isHidden()) << "a loaded HTTP interface shows its page";
        EXPECT_TRUE(t.ItfPage(0)->isHidden());
        EXPECT_FALSE(t.IsDlgItemVisible(CCfigSmsGTxtTab::IDC_HTTP));
        t.ClickButton(CCfigSmsGTxtTab::IDC_UDP);
        EXPECT_EQ(sms.m_s.gtxt.commType, 4);
        EXPECT_FALSE(t.ItfPage(4)->isHidden());
        EXPECT_TRUE(t.ItfPage(5)->isHidden());

        // Ports 0..65535 on the UDP page; a baud rate takes digits only.
        CDialog* udp = t.ItfPage(4);
        udp->SetDlgItemText(1181, QStringLiteral("65536"));
        EXPECT_FALSE(sms.UpdateAll(true));
        udp->SetDlgItemText(1181, QStringLiteral("0"));
        EXPECT_TRUE(sms.UpdateAll(true));
        // The serial page is out of use under UDP: its rate is not checked until Serial is chosen.
        CDialog* serial = t.ItfPage(0);
        serial->Item<CComboBox>(1037)->setEditText(QStringLiteral("96x00"));
        EXPECT_TRUE(sms.UpdateAll(true));
        t.ClickButton(CCfigSmsGTxtTab::IDC_SERIAL);
        serial->Item<CComboBox>(1037)->setEditText(QStringLiteral("96x00"));
        EXPECT_EQ(serial->Item<CComboBox>(1037)->currentText(), QStringLiteral("96x00"));
        EXPECT_FALSE(sms.UpdateAll(true)) << "not a number";
        EXPECT_EQ(ui.LastMessageBox()->text, QStringLiteral("Enter a positive integer."));
        serial->Item<CComboBox>(1037)->setEditText(QStringLiteral("9600"));
        EXPECT_TRUE(sms.UpdateAll(true));
        EXPECT_EQ(sms.m_s.gtxt.baud, QStringLiteral("9600"));
        QString typed;
        QLineEdit* edit = serial->Item<CComboBox>(1037)->lineEdit();
        int pos = 0;
        typed = QStringLiteral("1x");
        EXPECT_NE(edit->validator()->validate(typed, pos), QValidator::Acceptable) << "the box refuses what is typed";

        // The Brannic page with the hidden USB interface keeps the page shown before (serial, from the
        // defaults), and no visible radio is checked.
        EXPECT_FALSE(sms.m_bnTab.m_itf.Page(0)->isHidden());
        for (int itf : {2, 3, 4})
            EXPECT_TRUE(sms.m_bnTab.m_itf.Page(itf)->isHidden());
        for (int id : {1000, 1014, 1110, 1016})
            EXPECT_EQ(sms.m_bnTab.IsDlgButtonChecked(id), BST_UNCHECKED);
    });
    // Neither port text is missing: "Not Used" is always in the lists.
    for (const auto& m : ui.MessageBoxes())
        EXPECT_NE(m.text, QStringLiteral("The serial port configured for the Brannic SMS interface  is unavailable."));
}

TEST_F(SmsPageTest, MissingSerialPortIsShownAndKept)
{
    PutOwn(QStringLiteral("  <GTEXT comm_type=\"0\">\n   <SERIAL com=\"7\" baud=\"9600\"/>\n  </GTEXT>\n"
                          "  <BRANNIC comm_type=\"0\">\n   <SERIAL com=\"1\" baud=\"9600\"/>\n  </BRANNIC>\n"));
    Run([&](CConfigDlg&, CCfigSmsTab& sms) {
        EXPECT_EQ(sms.m_s.gtxt.port, QStringLiteral("COM7"));
        EXPECT_EQ(sms.m_s.bn.port, QStringLiteral("COM1"));
    });
    QStringList texts;
    for (const auto& m : ui.MessageBoxes())
        texts << m.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("The serial port configured for the generic text SMS interface  is unavailable.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("The serial port configured for the Brannic SMS interface  is unavailable.")));
}

TEST_F(SmsPageTest, HttpSettingsAreCopiedBackOnlyOnSave)
{
    PutOwn(QString());
    Run([&](CConfigDlg&, CCfigSmsTab& sms) {
        CDialog* http = sms.m_gtxtTab.ItfPage(5);
        GTxtSettings& g = sms.m_s.gtxt;

        ui.AnswerDialog(CCfigSmsHttp::IDD, [](CDialog& d) {
            d.SetDlgItemText(CCfigSmsHttp::IDC_SEND, QStringLiteral("2000"));
            d.SetDlgItemText(CCfigSmsHttp::IDC_PSWD, QStringLiteral("typed"));
            d.SendCommand(IDCANCEL);  // Esc
        });
        http->ClickButton(1289);
        EXPECT_EQ(g.sndTimeout, 10000);
        EXPECT_EQ(g.pswd, QString());

        struct Case {
            int id;
            const char* text;
            const char* message;
        };
        const Case bad[] = {
            {CCfigSmsHttp::IDC_SEND, "99", "Enter an integer between 100 and 60000."},
            {CCfigSmsHttp::IDC_RECEIVE, "60001", "Enter an integer between 100 and 60000."},
            {CCfigSmsHttp::IDC_RETRIES, "6", "Enter an integer between 1 and 5."},
        };
        for (const Case& c : bad) {
            SCOPED_TRACE(c.text);
            bool stayedOpen = false;
            ui.AnswerDialog(CCfigSmsHttp::IDD, [&](CDialog& d) {
                d.SetDlgItemText(c.id, QLatin1String(c.text));
                d.ClickButton(IDOK);
                stayedOpen = !d.IsEnded();
            });
            http->ClickButton(1289);
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(ui.LastMessageBox()->text, QLatin1String(c.message));
            EXPECT_EQ(std::tuple(g.sndTimeout, g.rcvTimeout, g.retries), std::tuple(10000, 500, 1));
        }

        // A password whose scrambled form holds a line feed, U+0000 and '<', and credentials on two
        // lines, saved, written and read back.
        const QString pswd = QString::fromUtf16(u"pa&ss\u017a\u0150\u015d");
        ui.AnswerDialog(CCfigSmsHttp::IDD, [&](CDialog& d) {
            auto& dlg = static_cast<CCfigSmsHttp&>(d);
            auto* edit = d.Item<QLineEdit>(CCfigSmsHttp::IDC_PSWD);
            d.SetDlgItemText(CCfigSmsHttp::IDC_PSWD, pswd);
            d.SetDlgItemText(CCfigSmsHttp::IDC_CRED, QStringLiteral("user\nline2"));
            d.SetDlgItemText(CCfigSmsHttp::IDC_RETRIES, QStringLiteral("5"));
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
            dlg.OnMouseMove(d.GetDlgItem(CCfigSmsHttp::IDC_EYE)->geometry().center());
            EXPECT_EQ(edit->echoMode(), QLineEdit::Normal) << "on the eye the password shows";
            dlg.OnMouseMove(QPoint(1, 1));
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
            EXPECT_GE(d.GetDlgItem(CCfigSmsHttp::IDC_EYE)->x(), edit->geometry().right() + 8);
            d.ClickButton(IDOK);
        });
        http->ClickButton(1289);
        EXPECT_EQ(g.pswd, pswd);
        EXPECT_EQ(g.cred, QStringLiteral("user\nline2"));
        EXPECT_EQ(g.retries, 5);

        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        {
            CXmlStream xml(&buf, XMLSTREAM_WRITE);
            sms.WriteXml(xml);
        }
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        EXPECT_TRUE(text.contains(QStringLiteral("&#10;&#38;#0;&lt;</PSWD>"))) << text.toStdString();
        text.remove(0, 1);
        SmsSettings back;
        back.SetDefaults(1);
        ReadSmsDoc(QStringLiteral("<QV_Serv>\n") + text.mid(text.indexOf(u'\n') + 1) + QStringLiteral("</QV_Serv>\n"), back,
                   nullptr);
        EXPECT_EQ(back.gtxt.pswd, pswd);
        EXPECT_EQ(back.gtxt.cred, QStringLiteral("user\nline2"));
    });
}

TEST_F(SmsPageTest, OnGuardTabFollowsTheSectionAlsoAfterLoad)
{
    PutOwn(QString());
    const QString withOnGuard = m_root.filePath(QStringLiteral("ong.xml"));
    {
        QFile f(withOnGuard);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Utf16Doc(QString::fromLatin1(kDecl) +
                         QStringLiteral("<QV_Serv>\n <SMS>\n  <OnGUARD id=\"2\" ip=\"10.9.9.9\"/>\n </SMS>\n</QV_Serv>\n")));
    }
    const QString withoutSms = m_root.filePath(QStringLiteral("nosms.xml"));
    {
        QFile f(withoutSms);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Utf16Doc(QString::fromLatin1(kDecl) + QStringLiteral("<QV_Serv>\n</QV_Serv>\n")));
    }
    Run([&](CConfigDlg& dlg, CCfigSmsTab& sms) {
        EXPECT_FALSE(g_OnGuardConfigured) << "the section names no OnGuard server";
        EXPECT_FALSE(HasOnGuardTab(sms));
        ui.AnswerFileDialog(withOnGuard);
        dlg.ClickButton(CConfigDlg::IDC_LOAD);
        EXPECT_TRUE(g_OnGuardConfigured);
        EXPECT_TRUE(HasOnGuardTab(sms));
        EXPECT_EQ(sms.m_s.onGuard[1], 0x0A090909u);
        ui.AnswerFileDialog(withoutSms);
        dlg.ClickButton(CConfigDlg::IDC_LOAD);
        EXPECT_TRUE(g_OnGuardConfigured) << "a document without the section leaves it";
        EXPECT_TRUE(HasOnGuardTab(sms));
        EXPECT_EQ(sms.m_s.onGuard[1], 0u) << "Load resets the page";
        // Selecting the OnGuard tab shows its page.
        for (int i = 0; i < sms.Tabs().GetItemCount(); ++i)
            if (sms.Tabs().GetItemData(i) == CCfigSmsTab::SMSTAB_ONGUARD)
                sms.Tabs().SetCurSel(i);
        sms.SendCommand(CCfigSmsTab::IDC_TABS, TCN_SELCHANGE);
        EXPECT_FALSE(sms.m_onGTab.isHidden());
        EXPECT_TRUE(sms.m_tcpTab.isHidden());
    });
}

}  // namespace

