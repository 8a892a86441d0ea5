// The Dorvin global settings dialog: its defaults as shown, OK storing what the controls hold (texts as
// typed, numbers as the C conversion reads them), Cancel storing nothing.
#include <gtest/gtest.h>

#include "tests/support/DialogTestEnv.h"
#include "vistrel/config/dorvin/GlobalConfigDlg.h"
#include "vistrel/framework/UiService.h"

namespace {

class DnGlobalTest : public ::testing::Test, private TestAppFirst
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        SetUiService(&ui);
        dlg.SetDefaults();
    }
    void TearDown() override { SetUiService(nullptr); }
    CFakeUiService ui;
    GlobalConfigDlg dlg;
};

const int kEventBoxes[] = {1214, 1191, 1192, 1193, 1194, 1195, 1196, 1197};

TEST_F(DnGlobalTest, FreshDialogShowsTheDefaults)
{
    ui.AnswerDialog(209, [](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Config Global Settings"));
        const std::pair<int, const char*> texts[] = {{1201, "450.00"}, {1211, "455.00"}, {1204, "5"}, {1203, "50"},
                                                     {1199, "4000"},   {1200, "4095"},   {1213, "1"}, {1198, "4000"}};
        for (const auto& [id, text] : texts)
            EXPECT_EQ(d.GetDlgItemText(id), QString::fromLatin1(text)) << id;
        for (int id : kEventBoxes)
            EXPECT_EQ(d.IsDlgButtonChecked(id), BST_CHECKED) << id;
        for (int id : {1163, 1212, 1220})
            EXPECT_EQ(d.IsDlgButtonChecked(id), BST_UNCHECKED) << id;
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

void ChangeEverything(CDialog& d)
{
    d.SetDlgItemText(1201, QStringLiteral("451.5"));
    d.SetDlgItemText(1211, QStringLiteral("x"));
    d.SetDlgItemText(1204, QStringLiteral("12abc"));
    d.SetDlgItemText(1203, QStringLiteral("abc"));
    d.SetDlgItemText(1199, QStringLiteral("-3"));
    d.SetDlgItemText(1200, QStringLiteral(" +7"));
    d.SetDlgItemText(1213, QStringLiteral("2"));
    d.SetDlgItemText(1198, QStringLiteral("3999"));
    for (int id : {1214, 1192, 1197, 1163, 1212, 1220})
        d.ClickButton(id);
}

TEST_F(DnGlobalTest, CancelStoresNothing)
{
    ui.AnswerDialog(209, [](CDialog& d) {
        ChangeEverything(d);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    DnGlobalSettings defaults;
    defaults.SetDefaults();
    const DnGlobalSettings& now = dlg;
    EXPECT_EQ(now.m_frequency, defaults.m_frequency);
    EXPECT_EQ(now.m_altFrequency, defaults.m_altFrequency);
    EXPECT_EQ(now.m_holdTime, 5);
    EXPECT_EQ(now.m_badId, 50);
    EXPECT_EQ(now.m_enable, 1);
    EXPECT_EQ(now.m_altFreqEn, 0);
}

TEST_F(DnGlobalTest, OkStoresTextsAsTypedAndLeadingNumbers)
{
    ui.AnswerDialog(209, [](CDialog& d) {
        ChangeEverything(d);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_frequency, QStringLiteral("451.5"));
    EXPECT_EQ(dlg.m_altFrequency, QStringLiteral("x"));
    EXPECT_EQ(dlg.m_holdTime, 12);
    EXPECT_EQ(dlg.m_badId, 0);
    EXPECT_EQ(dlg.m_satuLow, -3);
    EXPECT_EQ(dlg.m_satuHigh, 7);
    EXPECT_EQ(dlg.m_ppdLow, 2);
    EXPECT_EQ(dlg.m_ppdHigh, 3999);
    EXPECT_EQ(dlg.m_enable, 0);
    EXPECT_EQ(dlg.m_test, 0);
    EXPECT_EQ(dlg.m_invalidId, 0);
    EXPECT_EQ(dlg.m_pushButton, 1);
    EXPECT_EQ(dlg.m_altFreqEn, 1);
    EXPECT_EQ(dlg.m_multiBcEn, 1);
    EXPECT_EQ(dlg.m_repeatTransmitEn, 1);

    // The next opening starts from what OK stored.
    ui.AnswerDialog(209, [](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(1204), QStringLiteral("12"));
        EXPECT_EQ(d.GetDlgItemText(1211), QStringLiteral("x"));
        EXPECT_EQ(d.IsDlgButtonChecked(1163), BST_CHECKED);
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
}

}  // namespace
