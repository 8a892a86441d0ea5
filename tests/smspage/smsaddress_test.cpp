// The SMS clients' address boxes: what a person types or pastes is what the exchange takes and Save
// writes, Save asks before an address goes empty with what stands beside it, and a field that fails on a
// page out of sight is brought forward.
#include "SmsPageFixture.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/framework/core/FwTestSupport.h"

namespace {

QString SmsSectionText(CCfigSmsTab& sms)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    {
        CXmlStream xml(&buf, XMLSTREAM_WRITE);
        sms.WriteXml(xml);
    }
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

void Paste(QWidget* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

void Undo(QWidget* box)
{
    QTest::keySequence(box, QKeySequence::Undo);
}

}  // namespace

// SMS 1's address box as a person fills it, by keys and by the clipboard: what it shows is what the
// exchange takes and what Save writes, or the exchange refuses it; what the box refuses is told.
TEST_F(SmsPageTest, AddressBoxShowsWhatTheExchangeTakesAndSaveWrites)
{
    PutOwn(QString());
    const char* const kRefused = nullptr;  // the exchange refuses the address
    const char* const kNoClient = "";       // no address: the section has no SMS 1
    const struct {
        const char* name;
        const char* start;  // empty: an empty box
        std::function<void(CIPAddressCtrl*)> act;
        const char* shown;
        const char* written;
        int beeps;
        bool rangeMessage;
    } rows[] = {
        {"an address typed", "", [](CIPAddressCtrl* b) { QTest::keyClicks(b, "10.1.0.5"); }, "10.1.0.5", "10.1.0.5", 0, false},
        {"three fields typed", "", [](CIPAddressCtrl* b) { QTest::keyClicks(b, "10.1.0"); }, "10.1.0.", kRefused, 0, false},
        {"a field skipped", "", [](CIPAddressCtrl* b) { QTest::keyClicks(b, "10..5"); }, "10..5.", kRefused, 0, false},
        {"a field past 255", "", [](CIPAddressCtrl* b) { QTest::keyClicks(b, "256.1.1.1"); }, "255.1.1.1", "255.1.1.1", 0, true},
        {"a leading zero", "", [](CIPAddressCtrl* b) { QTest::keyClicks(b, "010.1.1.1"); }, "10.1.1.1", "10.1.1.1", 0, false},
        {"a fifth field", "", [](CIPAddressCtrl* b) { QTest::keyClicks(b, "1.2.3.4.5"); }, "1.2.3.45", "1.2.3.45", 1, false},
        {"full fields move on", "", [](CIPAddressCtrl* b) { QTest::keyClicks(b, "192168001002"); }, "192.168.1.2", "192.168.1.2", 0, false},
        {"a host name typed", "", [](CIPAddressCtrl* b) { QTest::keyClicks(b, "host"); }, "...", kNoClient, 4, false},
        {"backspace goes back over a dot", "",
         [](CIPAddressCtrl* b) {
             QTest::keyClicks(b, "192.168.1.10");
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(b, Qt::Key_Backspace);
         },
         "192.168..", kRefused, 0, false},
        {"the box emptied", "192.0.2.1",
         [](CIPAddressCtrl* b) {
             QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(b, Qt::Key_Delete);
         },
         "...", kNoClient, 0, false},
        {"blanks before a pasted address", "192.0.2.1", [](CIPAddressCtrl* b) { Paste(b, " 10.1.0.5"); }, "10.1.0.5", "10.1.0.5", 0, false},
        {"a copied line", "192.0.2.1", [](CIPAddressCtrl* b) { Paste(b, "10.1.0.5\r\n"); }, "10.1.0.5", "10.1.0.5", 0, false},
        {"a pasted leading zero", "192.0.2.1", [](CIPAddressCtrl* b) { Paste(b, "10.01.0.5"); }, "10.1.0.5", "10.1.0.5", 0, false},
        {"a pasted host name", "192.0.2.1", [](CIPAddressCtrl* b) { Paste(b, "host.example"); }, "192.0.2.1", "192.0.2.1", 1, false},
        {"three fields pasted", "192.0.2.1", [](CIPAddressCtrl* b) { Paste(b, "10.1.0"); }, "192.0.2.1", "192.0.2.1", 1, false},
        {"a pasted field past 255", "192.0.2.1", [](CIPAddressCtrl* b) { Paste(b, "256.1.1.1"); }, "192.0.2.1", "192.0.2.1", 1, false},
        {"a typed run undone at once", "", [](CIPAddressCtrl* b) { QTest::keyClicks(b, "10.1.0.5"); Undo(b); }, "...", kNoClient, 0, false},
        {"a paste undone", "192.0.2.1", [](CIPAddressCtrl* b) { Paste(b, "10.1.0.5"); Undo(b); }, "192.0.2.1", "192.0.2.1", 0, false},
        {"emptying undone, then redone", "192.0.2.1",
         [](CIPAddressCtrl* b) {
             QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(b, Qt::Key_Delete);
             Undo(b);
             EXPECT_EQ(b->text(), QStringLiteral("192.0.2.1"));
             QTest::keySequence(b, QKeySequence::Redo);
         },
         "...", kNoClient, 0, false},
        {"edits undone one by one", "",
         [](CIPAddressCtrl* b) {
             QTest::keyClicks(b, "10.20");
             QTest::keyClick(b, Qt::Key_Backspace);
             Undo(b);
         },
         "10.20..", kRefused, 0, false},
        {"nothing to undo", "192.0.2.1", [](CIPAddressCtrl* b) { Undo(b); }, "192.0.2.1", "192.0.2.1", 0, false},
        {"a number pasted into a field", "",
         [](CIPAddressCtrl* b) {
             QTest::keyClicks(b, "10.");
             Paste(b, " 20 ");
             QTest::keyClicks(b, ".30.40");
         },
         "10.20.30.40", "10.20.30.40", 0, false},
    };
    Run([&](CConfigDlg&, CCfigSmsTab& sms) {
        CCfigSmsTcpTab& tcp = sms.m_tcpTab;
        auto* box = tcp.Item<CIPAddressCtrl>(CCfigSmsTcpTab::IDC_IP1);
        ASSERT_NE(box, nullptr);
        for (const auto& r : rows) {
            SCOPED_TRACE(r.name);
            uint32_t start = 0;
            if (*r.start) {
                ASSERT_TRUE(CIPAddressCtrl::ParseAddress(QString::fromLatin1(r.start), start));
            }
            // Tabbed into, the caret is in the first field.
            box->SetAddress(start);
            if (!start)
                box->ClearAddress();
            box->setFocus(Qt::TabFocusReason);
            box->SelectField(0);
            ui.Clear();
            ui.beeps = 0;
            r.act(box);
            EXPECT_EQ(box->text(), QString::fromLatin1(r.shown));
            EXPECT_EQ(ui.beeps, r.beeps);
            const auto boxes = ui.MessageBoxes();
            EXPECT_EQ(boxes.size(), r.rangeMessage ? 1u : 0u);
            if (r.rangeMessage && !boxes.empty()) {
                EXPECT_EQ(boxes.front().text, QStringLiteral("256 is not a valid entry. Please specify a value between 0 and 255."));
            }
            ui.Clear();
            const bool taken = sms.UpdateAll(true);
            EXPECT_EQ(taken, r.written != kRefused);
            if (!taken) {
                ASSERT_NE(ui.LastMessageBox(), nullptr);
                EXPECT_TRUE(ui.LastMessageBox()->text.contains(QStringLiteral("each of the four fields")));
                EXPECT_EQ(tcp.GetFocusId(), int(CCfigSmsTcpTab::IDC_IP1));
                continue;
            }
            EXPECT_EQ(box->text(), QString::fromLatin1(r.shown)) << "the exchange shows what it took";
            const QString section = SmsSectionText(sms);
            const bool hasClient = section.contains(QStringLiteral("<CLIENT id=\"1\""));
            EXPECT_EQ(hasClient, *r.written != 0) << qPrintable(section);
            if (*r.written) {
                EXPECT_TRUE(section.contains(QStringLiteral("<CLIENT id=\"1\" ip=\"%1\"").arg(QLatin1String(r.written))))
                    << qPrintable(section);
            }
        }
    });
}

// Save and Restart with every page of the program: an SMS client whose address was emptied while it
// still has a QV output is not left out without a word, and nothing is written until the user answers.
TEST_F(SmsPageTest, SaveAsksBeforeAClientWithoutAnAddressGoesWithItsSettings)
{
    ClearCfigPageRegistry();
    RegisterVistrelCfigPages();
    PutOwn(Client(1, 5, 1) + Client(3, 6, 3));
    const QByteArray before = ReadFileBytes(CConfigDoc::ServiceDocPath(1));
    CConfigDlg dlg(1);
    bool ran = false;
    ui.AnswerDialog(CConfigDlg::IDD, [&](CDialog& d) {
        auto& c = static_cast<CConfigDlg&>(d);
        auto* sms = dynamic_cast<CCfigSmsTab*>(c.FixedPage(CFIG_SMS));
        ASSERT_NE(sms, nullptr);
        CCfigSmsTcpTab& tcp = sms->m_tcpTab;
        ASSERT_TRUE(sms->m_s.tcp.client[2].qvOutput);
        // Client 3's address emptied, then the first pair and another tab shown.
        tcp.ClickButton(CCfigSmsTcpTab::IDC_FLIP);
        auto* box = tcp.Item<CIPAddressCtrl>(CCfigSmsTcpTab::IDC_IP1);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        tcp.ClickButton(CCfigSmsTcpTab::IDC_FLIP);
        c.TabCtrl().SetCurSel(CConfigDlg::TAB_DRK);
        c.SendCommand(CConfigDlg::IDC_TABS, TCN_SELCHANGE);
        ASSERT_TRUE(sms->isHidden());

        bool unwrittenWhileAsked = false;
        ui.WhileMessageBox([&] { unwrittenWhileAsked = ReadFileBytes(CConfigDoc::ServiceDocPath(1)) == before; });
        ui.AnswerMessageBox(IDNO);
        d.ClickButton(IDOK);
        EXPECT_TRUE(unwrittenWhileAsked);
        EXPECT_FALSE(d.IsEnded());
        ASSERT_NE(ui.LastMessageBox(), nullptr);
        EXPECT_EQ(ui.LastMessageBox()->text,
                  QStringLiteral("SMS 3 has no address, so Save leaves it out, and with it its QV output. Leave it out?\n\n"
                                 "No goes back to its address box; nothing is written."));
        EXPECT_EQ(ui.LastMessageBox()->type, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        EXPECT_EQ(ReadFileBytes(CConfigDoc::ServiceDocPath(1)), before) << "No writes nothing";
        // Back at the box: the SMS tab, the pair of client 3, its address box focused.
        EXPECT_EQ(c.TabCtrl().GetCurSel(), int(CConfigDlg::TAB_SMS));
        EXPECT_FALSE(sms->isHidden());
        EXPECT_EQ(tcp.FirstShown(), 2);
        EXPECT_EQ(tcp.GetFocusId(), int(CCfigSmsTcpTab::IDC_IP1));

        ui.AnswerMessageBox(IDYES);
        d.ClickButton(IDOK);
        ran = true;
    });
    ui.waitCursorsSet = 0;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(ran);
    EXPECT_GE(ui.waitCursorsSet, 2) << "the read and the write of the document";
    EXPECT_EQ(ui.waitCursorDepth, 0);
    const QByteArray after = ReadFileBytes(CConfigDoc::ServiceDocPath(1));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(after.constData()), after.size() / 2);
    EXPECT_TRUE(text.contains(QStringLiteral("<CLIENT id=\"1\"")));
    EXPECT_FALSE(text.contains(QStringLiteral("<CLIENT id=\"3\"")));
}

// Save and Restart with a field that fails its exchange on a page not in sight: that page (and its
// sub-page) is brought forward before the message is read, and the field has the focus after it.
TEST_F(SmsPageTest, FailedFieldOnAHiddenPageIsBroughtForwardWithTheFocus)
{
    ClearCfigPageRegistry();
    RegisterVistrelCfigPages();
    PutOwn(Client(1, 5, 1));
    const struct {
        const char* name;
        int failingId;
        bool onTcpPage;
        const char* message;
        std::function<void(CCfigSmsTab&)> spoil;
    } rows[] = {
        {"the queue time past its range", CCfigSmsTab::IDC_QUEUE_TIME, false, "Enter an integer between 0 and 300.",
         [](CCfigSmsTab& s) { s.SetDlgItemText(CCfigSmsTab::IDC_QUEUE_TIME, QStringLiteral("400")); }},
        {"a client address with a blank field", CCfigSmsTcpTab::IDC_IP1, true,
         "Enter a number from 0 to 255 in each of the four fields of the address, or empty all four.",
         [](CCfigSmsTab& s) { s.m_tcpTab.Item<CIPAddressCtrl>(CCfigSmsTcpTab::IDC_IP1)->setText(QStringLiteral("10.0..1")); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ui.Clear();
        CConfigDlg dlg(1);
        ui.AnswerDialog(CConfigDlg::IDD, [&](CDialog& d) {
            auto& c = static_cast<CConfigDlg&>(d);
            auto* sms = dynamic_cast<CCfigSmsTab*>(c.FixedPage(CFIG_SMS));
            ASSERT_NE(sms, nullptr);
            r.spoil(*sms);
            // The SMS page's Text sub-page, and then the Redundancy tab, are what is in sight.
            sms->Tabs().SetCurSel(1);
            sms->SendCommand(CCfigSmsTab::IDC_TABS, TCN_SELCHANGE);
            c.TabCtrl().SetCurSel(CConfigDlg::TAB_REDUN);
            c.SendCommand(CConfigDlg::IDC_TABS, TCN_SELCHANGE);
            CDialog& page = r.onTcpPage ? static_cast<CDialog&>(sms->m_tcpTab) : *sms;
            bool inSightWhenTold = false;
            ui.WhileMessageBox([&] { inSightWhenTold = !sms->isHidden() && !page.isHidden(); });
            d.ClickButton(IDOK);
            EXPECT_FALSE(d.IsEnded());
            ASSERT_NE(ui.LastMessageBox(), nullptr);
            EXPECT_EQ(ui.LastMessageBox()->text, QString::fromLatin1(r.message));
            EXPECT_TRUE(inSightWhenTold);
            EXPECT_EQ(c.TabCtrl().GetCurSel(), int(CConfigDlg::TAB_SMS));
            EXPECT_EQ(page.GetFocusId(), r.failingId);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}
