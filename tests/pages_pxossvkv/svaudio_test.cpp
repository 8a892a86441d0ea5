// The Snv audio setup: its lines after the nodes and their reader (as text), and the "Configure Audio"
// dialog driven offscreen: copied in when built, stored only on Save, relays sorted by address and unit,
// Delete with and without a selection, the PTT and unit ranges, the record folder.
#include <gtest/gtest.h>

#include <limits>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "vistrel/common/CFolderSlctDlg.h"
#include "vistrel/config/snv/CCfigSvAudio.h"
#include "vistrel/config/snv/SvAudioSetup.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/ResPixmaps.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/XmlIdOnce.h"

namespace {

QString Written(const SvAudioSetup& setup)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        CXmlStream xml(&buf, XMLSTREAM_WRITE);
        setup.WriteXml(xml);
    }
    const QByteArray b = buf.data();
    QString s = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
    s.remove(0, s.indexOf(u'\n') + 1);  // byte-order mark and declaration
    return s.remove(u'\r');
}

// Reads the tags of the text (after the section's start) as the Snv reader hands them on.
void Read(SvAudioSetup& setup, const QString& body)
{
    const QString text = QStringLiteral("\xFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n") + body;
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    CXmlStream xml(&buf, XMLSTREAM_READ);
    QString name;
    int kind;
    CXmlIdOnce channels;
    while ((kind = xml.NextTag(name)) != XMLTAG_EOF) {
        if (name == QLatin1String("AUDIO"))
            setup.ReadAudio(xml, channels);
        else if (name == QLatin1String("PA"))
            setup.ReadPa(xml);
    }
}

TEST(SvAudioSection, FreshSetupWritesFiveChannelsAndAnEmptyPa)
{
    EXPECT_EQ(Written(SvAudioSetup()).toStdString(),
              "  <AUDIO channel=\"1\" ptt=\"1\" tone=\"1\"  />\n"
              "  <AUDIO channel=\"2\" ptt=\"1\" tone=\"1\"  />\n"
              "  <AUDIO channel=\"3\" ptt=\"1\" tone=\"1\"  />\n"
              "  <AUDIO channel=\"4\" ptt=\"1\" tone=\"1\"  />\n"
              "  <AUDIO channel=\"5\" ptt=\"1\" tone=\"1\"  />\n"
              "  <PA channel=\"0\">\n"
              "  </PA>\n");
}

TEST(SvAudioSection, WritesEscapedTextsAndRelaysAndReadsThemBack)
{
    SvAudioSetup s;
    s.m_audioChans[1] = SvAudioChan{QStringLiteral("Gate \"A\" & B"), 0, 0, QStringLiteral("/rec/<gate>")};
    s.m_paChannel = 2;
    s.m_paRelays = {{0x0A000001u, 0x0A000002u, 9}, {0xC0000201u, 0, 0}, {1, 2, 3}};
    const QString text = Written(s);
    EXPECT_NE(text.indexOf(QStringLiteral("  <AUDIO channel=\"2\" ptt=\"0\" tone=\"0\" label=\"Gate &quot;A&quot; "
                                          "&amp; B\" folder=\"/rec/&lt;gate&gt;\"  />\n")),
              -1)
        << text.toStdString();
    EXPECT_NE(text.indexOf(QStringLiteral("  <PA channel=\"2\">\n"
                                          "   <RELAY prim_ip=\"10.0.0.1\" secd_ip=\"10.0.0.2\" id=\"9\"/>\n"
                                          "   <RELAY prim_ip=\"192.0.2.1\" secd_ip=\"0.0.0.0\" id=\"0\"/>\n"
                                          "   <RELAY prim_ip=\"0.0.0.1\" secd_ip=\"0.0.0.2\" id=\"3\"/>\n"
                                          "  </PA>\n")),
              -1)
        << text.toStdString();
    SvAudioSetup back;
    Read(back, text);
    EXPECT_EQ(back, s);
    EXPECT_EQ(Written(back), text);
}

TEST(SvAudioSection, ReaderDefaultsBadChannelsAndLongTexts)
{
    SvAudioSetup s;
    s.m_audioChans[0].ptt = 3;
    s.m_audioChans[0].tone = 0;
    Read(s, QStringLiteral("<AUDIO channel=\"1\" label=\"x\"/>\r\n"
                           "<AUDIO channel=\"6\" ptt=\"4\"/>\r\n<AUDIO channel=\"0\" ptt=\"4\"/>\r\n"
                           "<AUDIO channel=\"-1\" ptt=\"4\"/>\r\n<AUDIO ptt=\"4\"/>\r\n"
                           "<AUDIO channel=\"2\" tone=\"7\" ptt=\"9\" label=\"%1\" folder=\"%2\"/>\r\n"
                           "<AUDIO channel=\"3\">\r\n</AUDIO>\r\n"
                           "<PA channel=\"9\">\r\n<RELAY id=\"4\"/>\r\n<OTHER/>\r\n<X>\r\n<RELAY id=\"5\"/>\r\n</X>\r\n"
                           "</PA>\r\n<PA channel=\"3\"/>\r\n")
                .arg(QString(50, u'L'), QString(300, u'F')));
    // A channel element without ptt and tone reads as input 1 with the tone on, replacing the old values.
    EXPECT_EQ(s.m_audioChans[0].ptt, 1);
    EXPECT_EQ(s.m_audioChans[0].tone, 1);
    EXPECT_EQ(s.m_audioChans[0].label.Str(), "x");
    EXPECT_EQ(s.m_audioChans[1].ptt, 9);  // kept as read; the dialog refuses it on Save
    EXPECT_EQ(s.m_audioChans[1].tone, 1);
    EXPECT_EQ(s.m_audioChans[1].label.Str(), QString(40, u'L'));
    EXPECT_EQ(s.m_audioChans[1].folder.Str(), QString(259, u'F'));
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(s.m_audioChans[size_t(i)], SvAudioChan()) << i;
    EXPECT_EQ(s.m_paChannel, 3);  // the empty PA is a PA like any other
    ASSERT_EQ(s.m_paRelays.size(), 1u);
    EXPECT_EQ(s.m_paRelays[0], (SvPaRelay{0, 0, 4}));
}

TEST(SvAudioSection, NumbersReadTheirLeadingDigits)
{
    SvAudioSetup s;
    Read(s, QStringLiteral("<AUDIO channel=\"2abc\" ptt=\"12abc\" tone=\"0x\"/>\r\n"
                           "<PA channel=\"3 \">\r\n<RELAY id=\"7z\"/>\r\n</PA>\r\n"));
    EXPECT_EQ(s.m_audioChans[1].ptt, 12);
    EXPECT_EQ(s.m_audioChans[1].tone, 0);
    EXPECT_EQ(s.m_paChannel, 3);
    ASSERT_EQ(s.m_paRelays.size(), 1u);
    EXPECT_EQ(s.m_paRelays[0].id, 7);
}

TEST(SvAudioSection, SortKeysKeepUnitsInNumericOrder)
{
    EXPECT_EQ(SvRelaySortKey(0x0A000001u, 9), "0a000001-9");
    EXPECT_EQ(SvRelaySortKey(0x0A000001u, 10), "0a000001-a");
    EXPECT_EQ(SvRelaySortKey(0, 1), "00000000-1");
}

// ---- the dialog

class SvAudioDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        SetUiService(&ui);
        setup.m_audioChans[0] = SvAudioChan{QStringLiteral("North"), 2, 0, QStringLiteral("/rec/north")};
        setup.m_paChannel = 3;
    }
    void TearDown() override { SetUiService(nullptr); }

    // Runs the dialog with the script; the dialog's result.
    int Run(std::function<void(CCfigSvAudio&)> script)
    {
        ui.AnswerDialog(CCfigSvAudio::IDD, [script](CDialog& d) { script(dynamic_cast<CCfigSvAudio&>(d)); });
        CCfigSvAudio dlg(setup);
        return dlg.DoModal();
    }
    static QStringList Rows(CCfigSvAudio& d)
    {
        QStringList rows;
        CListCtrl* l = d.RelayList();
        for (int r = 0; r < l->GetItemCount(); ++r)
            rows << l->GetItemText(r, 1) + QLatin1Char(' ') + l->GetItemText(r, 2) + QLatin1Char(' ') +
                        l->GetItemText(r, 3);
        return rows;
    }

    CScopedRegistryDirs dirs;
    CFakeUiService ui;
    SvAudioSetup setup;
};

TEST_F(SvAudioDlgTest, CopiesInAndStoresOnlyOnSave)
{
    const SvAudioSetup before = setup;
    Run([](CCfigSvAudio& d) {
        EXPECT_EQ(d.GetDlgItemText(1040), "North");
        EXPECT_EQ(d.GetDlgItemText(1020), "2");
        EXPECT_EQ(d.IsDlgButtonChecked(1022), BST_UNCHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(1052), BST_CHECKED);
        EXPECT_EQ(d.Item<QWidget>(1023)->toolTip(), "/rec/north");
        d.SetDlgItemText(1040, QStringLiteral("South"));
        d.CheckDlgButton(1055, BST_CHECKED);
        d.ClickButton(1056);  // clears channel 1's folder
        d.ClickButton(IDCANCEL);  // the title bar's close
    });
    EXPECT_EQ(setup, before);

    EXPECT_EQ(Run([](CCfigSvAudio& d) {
                  d.SetDlgItemText(1040, QStringLiteral("South"));
                  d.SetDlgItemText(1036, QStringLiteral("0"));  // channel 5's PTT input 0 is accepted
                  d.CheckDlgButton(1038, BST_UNCHECKED);
                  d.CheckDlgButton(1055, BST_CHECKED);
                  d.ClickButton(1056);
                  d.ClickButton(IDOK);
              }),
              IDOK);
    EXPECT_EQ(setup.m_audioChans[0].label.Str(), "South");
    EXPECT_TRUE(setup.m_audioChans[0].folder.IsEmpty());
    EXPECT_EQ(setup.m_audioChans[4].ptt, 0);
    EXPECT_EQ(setup.m_audioChans[4].tone, 0);
    EXPECT_EQ(setup.m_paChannel, 0);
}

// A label pasted or typed at the label's limit: the box keeps whole characters and Save writes the label
// the box shows, which reads back the same.
TEST_F(SvAudioDlgTest, LabelBoxKeepsWholeCharactersAndSaveWritesWhatItShows)
{
    const QString start(39, u'L');
    const struct {
        const char* name;
        bool pasted;
        QString input;
        QString label;
    } rows[] = {
        {"an emoji pasted", true, QStringLiteral(u"\U0001F600"), start},
        {"an emoji typed", false, QStringLiteral(u"\U0001F600"), start},
        {"a letter and its accent pasted", true, QStringLiteral(u"e\u0301"), start},
        {"a right-to-left letter and its mark pasted", true, QStringLiteral(u"\u0645\u064E"), start},
        {"a right-to-left letter pasted", true, QStringLiteral(u"\u05E9"), start + QStringLiteral(u"\u05E9")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(Run([&](CCfigSvAudio& d) {
                      auto* box = d.Item<QLineEdit>(CCfigSvAudio::kLabelIds[0]);
                      ASSERT_NE(box, nullptr);
                      d.SetDlgItemText(CCfigSvAudio::kLabelIds[0], start);
                      box->setFocus();
                      box->end(false);
                      QGuiApplication::clipboard()->setText(r.input);
                      QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
                      QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, r.input);
                      QCoreApplication::sendEvent(box, r.pasted ? &paste : &typed);
                      EXPECT_EQ(box->text(), r.label);
                      d.ClickButton(IDOK);
                  }),
                  IDOK);
        EXPECT_EQ(setup.m_audioChans[0].label.Str(), r.label);
        const QString written = Written(setup);
        EXPECT_NE(written.indexOf(QStringLiteral("label=\"%1\"").arg(r.label)), -1) << written.toStdString();
        SvAudioSetup back;
        Read(back, written);
        EXPECT_EQ(back.m_audioChans[0].label.Str(), r.label);
    }
}

TEST_F(SvAudioDlgTest, SmallButtonsShowTheirIcons)
{
    Run([](CCfigSvAudio& d) {
        // The clear and delete buttons the cross (131), the add button the plus (141), both drawn.
        const QImage cross = LoadResIcon(131).pixmap(12, 12).toImage();
        const QImage plus = LoadResIcon(141).pixmap(12, 12).toImage();
        ASSERT_FALSE(cross.isNull());
        ASSERT_FALSE(plus.isNull());
        EXPECT_NE(cross, plus);
        for (int id : {1056, 1057, 1058, 1059, 1060, 1066, 1067}) {
            SCOPED_TRACE(id);
            auto* b = d.Item<QPushButton>(id);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->icon().pixmap(12, 12).toImage(), id == 1067 ? plus : cross);
            EXPECT_TRUE(b->text().isEmpty());
        }
        d.ClickButton(IDCANCEL);
    });
}

TEST_F(SvAudioDlgTest, RangesStopSaveWithTheStandardMessage)
{
    const SvAudioSetup before = setup;
    Run([this](CCfigSvAudio& d) {
        // The spin runs over what the field takes: input 0 too.
        int lo = -1, hi = 0;
        d.Item<CSpinButtonCtrl>(1021)->GetRange(lo, hi);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 4);
        d.SetDlgItemText(1024, QStringLiteral("5"));
        d.ClickButton(IDOK);
        ASSERT_TRUE(ui.LastMessageBox());
        EXPECT_EQ(ui.LastMessageBox()->text, "Enter an integer between 0 and 4.");
        d.SetDlgItemText(1024, QStringLiteral("1"));
        d.SetDlgItemText(CCfigSvAudio::IDC_UNIT, QStringLiteral("11"));
        ui.Clear();
        d.ClickButton(CCfigSvAudio::IDC_ADD);
        ASSERT_TRUE(ui.LastMessageBox());
        EXPECT_EQ(ui.LastMessageBox()->text, "Enter an integer between 1 and 10.");
        EXPECT_EQ(d.RelayList()->GetItemCount(), 0);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(setup, before);
}

TEST_F(SvAudioDlgTest, RelaysStandByAddressAndUnitAndSaveInThatOrder)
{
    setup.m_paRelays = {{0x0A000001u, 7, 2}, {0x0A000001u, 8, 0}, {0x0A000001u, 9, 1}, {0x0A000001u, 0, 9},
                    {0x01000000u, 0, 9}};
    Run([](CCfigSvAudio& d) {
        EXPECT_EQ(Rows(d), (QStringList{"1.0.0.0 0.0.0.0 10", "10.0.0.1 0.0.0.8 1", "10.0.0.1 0.0.0.9 2",
                                        "10.0.0.1 0.0.0.7 3", "10.0.0.1 0.0.0.0 10"}));
        // The same relay added twice gives two rows.
        d.Item<CIPAddressCtrl>(CCfigSvAudio::IDC_PRIM_IP)->SetAddress(0x0A000001u);
        d.Item<CIPAddressCtrl>(CCfigSvAudio::IDC_SECD_IP)->SetAddress(0x0A000002u);
        d.SetDlgItemText(CCfigSvAudio::IDC_UNIT, QStringLiteral("9"));
        d.ClickButton(CCfigSvAudio::IDC_ADD);
        d.ClickButton(CCfigSvAudio::IDC_ADD);
        EXPECT_EQ(Rows(d).mid(3, 3),
                  (QStringList{"10.0.0.1 0.0.0.7 3", "10.0.0.1 10.0.0.2 9", "10.0.0.1 10.0.0.2 9"}));
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(setup.m_paRelays.size(), 7u);
    EXPECT_EQ(setup.m_paRelays[0], (SvPaRelay{0x01000000u, 0, 9}));
    EXPECT_EQ(setup.m_paRelays[1], (SvPaRelay{0x0A000001u, 8, 0}));
    EXPECT_EQ(setup.m_paRelays[4], (SvPaRelay{0x0A000001u, 0x0A000002u, 8}));
    EXPECT_EQ(setup.m_paRelays[5], (SvPaRelay{0x0A000001u, 0x0A000002u, 8}));
    EXPECT_EQ(setup.m_paRelays[6], (SvPaRelay{0x0A000001u, 0, 9}));
}

TEST_F(SvAudioDlgTest, RelayIdsAtTheIntBoundsSurviveSave)
{
    setup.m_paRelays = {{1, 0, std::numeric_limits<int>::max()}, {2, 0, std::numeric_limits<int>::min()}};
    const SvAudioSetup before = setup;
    Run([](CCfigSvAudio& d) {
        EXPECT_EQ(Rows(d), (QStringList{"0.0.0.1 0.0.0.0 2147483648", "0.0.0.2 0.0.0.0 -2147483647"}));
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(setup, before);
}

TEST_F(SvAudioDlgTest, DeleteTakesTheSelectionOrAsksForAll)
{
    setup.m_paRelays = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    Run([this](CCfigSvAudio& d) {
        CListCtrl* l = d.RelayList();
        ui.AnswerMessageBox(IDNO);
        d.ClickButton(CCfigSvAudio::IDC_DELETE);
        ASSERT_EQ(ui.MessageBoxes().size(), 1u);
        EXPECT_EQ(ui.LastMessageBox()->text, "Delete all Quorvel PA Relays?");
        EXPECT_EQ(ui.LastMessageBox()->caption, "Configure Audio");
        EXPECT_EQ(ui.LastMessageBox()->type, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        EXPECT_EQ(l->GetItemCount(), 4);

        l->SetItemSelected(1, true);
        l->SetItemSelected(3, true);
        d.ClickButton(CCfigSvAudio::IDC_DELETE);
        EXPECT_EQ(ui.MessageBoxes().size(), 1u) << "no question with a selection";
        EXPECT_EQ(Rows(d), (QStringList{"0.0.0.1 0.0.0.0 1", "0.0.0.3 0.0.0.0 1"}));

        l->SetItemSelected(0, false);
        l->SetItemSelected(1, false);
        ui.AnswerMessageBox(IDYES);
        d.ClickButton(CCfigSvAudio::IDC_DELETE);
        EXPECT_EQ(l->GetItemCount(), 0);
        d.ClickButton(IDOK);
    });
    EXPECT_TRUE(setup.m_paRelays.empty());
}

TEST_F(SvAudioDlgTest, BrowseStoresTheFolderWithoutItsTrailingSeparator)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString chosen = dir.path() + QStringLiteral("/");
    QString startedAt;
    ui.AnswerDialog(CFolderSlctDlg::IDD, [&](CDialog& f) {
        startedAt = f.GetDlgItemText(CFolderSlctDlg::IDC_PATH);
        f.SetDlgItemText(CFolderSlctDlg::IDC_PATH, chosen);
        f.ClickButton(IDOK);
    });
    ui.AnswerDialog(CFolderSlctDlg::IDD, [&](CDialog& f) {
        f.SetDlgItemText(CFolderSlctDlg::IDC_PATH, QStringLiteral("/"));
        f.ClickButton(IDOK);
    });
    Run([](CCfigSvAudio& d) {
        d.ClickButton(1045);  // channel 1
        d.ClickButton(1046);  // channel 2: the root
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(startedAt, "/rec/north/");
    EXPECT_EQ(setup.m_audioChans[0].folder.Str(), dir.path());
    EXPECT_EQ(setup.m_audioChans[1].folder.Str(), "/");
}

}  // namespace
