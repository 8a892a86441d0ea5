// The description editor (limit, Esc, shared remembered position) and the hexadecimal edit's key filter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include "vistrel/common/CDescDlg.h"
#include "vistrel/common/CHexEdit.h"
#include "vistrel/common/WindowPos.h"
#include "vistrel/framework/Monitors.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/Profile.h"

namespace {

class DescDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        AppProfile().SetRegistryKey("Orvane\\Quorvel", "QVS Vistrel");
        m_monitors.list = {MonitorInfo{CRect{0, 0, 1920, 1080}, CRect{0, 0, 1920, 1040}}};
        SetMonitors(&m_monitors);
        SetUiService(&ui);
    }
    void TearDown() override
    {
        SetUiService(nullptr);
        SetMonitors(nullptr);
    }

    CScopedRegistryDirs m_reg;
    CFakeUiService ui;
    CFakeMonitors m_monitors;
};

TEST_F(DescDlgTest, TakesFiftyCharactersAndEscKeepsTheCallersText)
{
    CDescDlg dlg(QStringLiteral("Logic Element 3"), QStringLiteral("old"));
    ui.AnswerDialog(150, [](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Logic Element 3"));
        auto* edit = d.Item<QLineEdit>(CDescDlg::IDC_DESC);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("old"));
        edit->clear();
        QTest::keyClicks(edit, QString(51, u'x'));
        EXPECT_EQ(edit->text().size(), 50) << "the 51st character is refused";
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_desc, QString(50, u'x'));

    CDescDlg esc(QStringLiteral("Fan-out 1"), QStringLiteral("keep me"));
    ui.AnswerDialog(150, [](CDialog& d) {
        d.SetDlgItemText(CDescDlg::IDC_DESC, QStringLiteral("typed"));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(esc.DoModal(), IDCANCEL);
    EXPECT_EQ(esc.m_desc, QStringLiteral("keep me"));
}

TEST_F(DescDlgTest, OpensAtTheDefaultPlaceFirstAndWhereItWasLeftAfterwards)
{
    CRect first;
    CDescDlg a(QStringLiteral("A"), QString());
    ui.AnswerDialog(150, [&](CDialog& d) {
        first = GetWindowRect(&d);
        MoveWindow(&d, CRect{300, 200, 300 + first.Width(), 200 + first.Height()});
        QCoreApplication::processEvents();
        d.ClickButton(IDOK);
    });
    a.DoModal();
    EXPECT_EQ(first.left, 20);
    EXPECT_EQ(first.top, 10);
    EXPECT_EQ(AppProfile().GetProfileInt(QStringLiteral("Popup"), QStringLiteral("LEFT"), -1), 300);
    EXPECT_EQ(AppProfile().GetProfileInt(QStringLiteral("Popup"), QStringLiteral("TOP"), -1), 200);

    CRect second;
    CDescDlg b(QStringLiteral("Another caller"), QString());
    ui.AnswerDialog(150, [&](CDialog& d) {
        second = GetWindowRect(&d);
        d.ClickButton(IDCANCEL);
    });
    b.DoModal();
    EXPECT_EQ(second.left, 300);
    EXPECT_EQ(second.top, 200);
    EXPECT_EQ(second.Width(), first.Width()) << "its own size is kept";
}

TEST(HexEditTest, TakesOnlyHexDigitsAndBackspaceFromTheKeyboard)
{
    EnsureTestApp();
    CHexEdit edit;
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("gx -+"));
    EXPECT_EQ(edit.text(), QString());
    QTest::keyClicks(&edit, QStringLiteral("0aA9fF"));
    EXPECT_EQ(edit.text(), QStringLiteral("0aA9fF"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("0aA9f"));

    // The shortcuts' control characters go too: nothing is pasted or cut by keyboard.
    QApplication::clipboard()->setText(QStringLiteral("12"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("0aA9f"));
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("0aA9f"));
    // Undo and Redo, as in every box that takes typing.
    QTest::keySequence(&edit, QKeySequence::Undo);
    EXPECT_EQ(edit.text(), QStringLiteral("0aA9fF"));
    QTest::keySequence(&edit, QKeySequence::Redo);
    EXPECT_EQ(edit.text(), QStringLiteral("0aA9f"));

    // Text the owner sets is not filtered.
    edit.setText(QStringLiteral("zz"));
    EXPECT_EQ(edit.text(), QStringLiteral("zz"));
}

}  // namespace
