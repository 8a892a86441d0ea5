// The logic element dialog (parameter entry, operations, sources) and the fan-out dialog (drive
// changes, their veto and the ticks) on the Alarm Logic Engine of a Velmor network.
#include "AsgnTestEnv.h"

#include "vistrel/assign/AsgnLists.h"

#include <QTabBar>
#include <QTest>

#include "vistrel/assign/CCfigFanout.h"
#include "vistrel/assign/CCfigLogic.h"
#include "vistrel/framework/Controls.h"

namespace {

class LogicFanout : public AsgnTest
{
protected:
    template <class Dlg>
    int Run(Dlg& dlg, std::function<void(Dlg&)> script)
    {
        m_ui.AnswerDialog(dlg.TemplateId(), [script](CDialog& d) { script(dynamic_cast<Dlg&>(d)); });
        return dlg.DoModal();
    }
    CNode* Ale() { return m_owner.Node(3, 5); }
    int AleSlot() const { return m_owner.Slot(3, 5); }
};

void ChooseOper(CDialog& d, int oper)
{
    d.Item<CComboBox>(CCfigLogic::IDC_OPER)->SetCurSel(oper);
    d.SendCommand(CCfigLogic::IDC_OPER, CBN_SELCHANGE);
}

// A click on a tab, as the user makes it (a refused change leaves the selection).
void ClickTab(CTabCtrlEx& tabs, int index)
{
    QTabBar* bar = tabs.Ctrl()->TabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

}  // namespace

TEST(LogicParam, ParseAndRange)
{
    const struct {
        const char* text;
        int old, lo, hi, expected;
    } rows[] = {
        {"2:05", 7, 0, 3600, 125},
        {"0:01", 7, 1, 3600, 1},
        {"60:00", 7, 0, 3600, 3600},
        {"61:00", 7, 0, 3600, 7},   // beyond the range: the old value stays
        {"3601", 7, 0, 3600, 7},
        {"90", 7, 0, 3600, 90},
        {"", 7, 0, 3600, 0},        // empty is 0
        {"", 7, 1, 3600, 7},        // ... unless 0 is outside the range
        {"abc", 7, 1, 10000, 7},    // no digits read as 0, outside 1..10000
        {"abc", 7, 0, 3600, 0},     // ... and inside 0..3600
        {"12abc", 7, 1, 10000, 12}, // the number at the start
        {"1:x", 7, 0, 3600, 60},
        {"1:-30", 7, 0, 3600, 30},  // 60 - 30 seconds
        {"-1:30", 7, 0, 3600, 7},   // -30
        {":45", 7, 0, 3600, 45},
        {"2:5x", 7, 0, 3600, 125},
        {" 10000 ", 7, 1, 10000, 10000},
        {"-5", 7, 1, 10000, 7},
        {"99999999999999", 7, 1, 10000, 7},             // held at the int bound, outside the range
        {"99999999999999", 7, INT_MIN, INT_MAX, INT_MAX},
        {"1:9223372036854775807", 7, INT_MIN, INT_MAX, 7},  // 60 + INT_MAX is beyond the int range
        {"-99999999999:0", 7, INT_MIN, INT_MAX, 7},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ParseLogicParam(QString::fromLatin1(r.text), r.old, r.lo, r.hi), r.expected) << r.text;
    EXPECT_EQ(FormatMinSec(125), QStringLiteral("2:05"));
    EXPECT_EQ(FormatMinSec(1), QStringLiteral("0:01"));
    EXPECT_EQ(FormatInt(42), QStringLiteral("42"));
}

TEST(LogicParam, AlarmHoldAfterAnOperationChange)
{
    const struct {
        int from, to;
        bool hold, expected;
    } rows[] = {
        {LOGIC_PULSE, LOGIC_AND, false, true}, {LOGIC_NONE, LOGIC_OR, false, true},
        {LOGIC_AND, LOGIC_OR, false, false},   {LOGIC_OR, LOGIC_AND, true, true},
        {LOGIC_AND, LOGIC_LATCH, true, false}, {LOGIC_NONE, LOGIC_LOOP, true, false},
        {LOGIC_FLASH, LOGIC_CNTR, true, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(LogicHoldAfterChange(r.from, r.to, r.hold), r.expected) << r.from << "->" << r.to;
}

TEST(LogicParam, OperationTableAndVariables)
{
    EXPECT_EQ(GetLogicOperSpec(LOGIC_NONE).tabCount, 1);
    EXPECT_FALSE(GetLogicOperSpec(LOGIC_LOOP).sourcesUsed);
    EXPECT_EQ(GetLogicOperSpec(LOGIC_AND).tabCount, 8);
    EXPECT_TRUE(GetLogicOperSpec(LOGIC_PULSE).minSec);
    EXPECT_EQ(GetLogicOperSpec(LOGIC_FLASH).param1Min, 1);
    EXPECT_EQ(GetLogicOperSpec(LOGIC_CNTR).param1Max, 10000);
    EXPECT_EQ(GetLogicOperSpec(99).tabCount, 1);
    const struct {
        int oper, p1, p2, v1, v2;
    } rows[] = {{LOGIC_PULSE, 5, 6, 5, 6}, {LOGIC_FLASH, 7, 8, 7, 8}, {LOGIC_CNTR, 9, 10, 9, 0},
                {LOGIC_AND, 1, 2, 0, 0},   {LOGIC_LATCH, 1, 2, 0, 0}, {LOGIC_LOOP, 1, 2, 0, 0}};
    for (const auto& r : rows) {
        int v1 = -1, v2 = -1;
        LogicVars(r.oper, r.p1, r.p2, v1, v2);
        EXPECT_EQ(v1, r.v1) << r.oper;
        EXPECT_EQ(v2, r.v2) << r.oper;
    }
}

TEST_F(LogicFanout, NewElementOpensWithoutOperation)
{
    CCfigLogic dlg(m_owner.Array(3), AleSlot(), 1, &m_owner);
    Run<CCfigLogic>(dlg, [](CCfigLogic& d) {
        EXPECT_EQ(d.Item<CComboBox>(CCfigLogic::IDC_OPER)->GetCurSel(), -1);
        EXPECT_EQ(d.InputTabs().GetItemCount(), 1);
        EXPECT_EQ(d.InputTabs().GetItemText(0), QString());
        EXPECT_FALSE(d.IsDlgItemEnabled(CCfigLogic::IDC_SRC_ENABLE));
        EXPECT_TRUE(d.IsDlgButtonChecked(CCfigLogic::IDC_HOLD));
        EXPECT_TRUE(d.IsDlgButtonChecked(CCfigLogic::IDC_ELOG));
        EXPECT_FALSE(d.IsDlgItemVisible(CCfigLogic::IDC_PARAM1));
        d.ClickButton(IDCANCEL);
    });
}

TEST_F(LogicFanout, PulseClampsShowsMinutesAndParsesOnFocusLossAndOK)
{
    LogicElem e;
    e.oper = LOGIC_PULSE;
    e.var1 = 30;
    e.var2 = 0;
    Ale()->SetLogicElem(2, e);
    CCfigLogic dlg(m_owner.Array(3), AleSlot(), 2, &m_owner);
    EXPECT_EQ(Run<CCfigLogic>(dlg, [](CCfigLogic& d) {
                  EXPECT_EQ(d.GetDlgItemText(CCfigLogic::IDC_PARAM1_LABEL), QStringLiteral("Delay (m:ss):"));
                  EXPECT_EQ(d.GetDlgItemText(CCfigLogic::IDC_PARAM2_LABEL), QStringLiteral("Active (m:ss):"));
                  EXPECT_EQ(d.GetDlgItemText(CCfigLogic::IDC_PARAM1), QStringLiteral("0:30"));
                  EXPECT_EQ(d.GetDlgItemText(CCfigLogic::IDC_PARAM2), QStringLiteral("0:01"));
                  EXPECT_EQ(d.InputTabs().GetItemCount(), 2);
                  EXPECT_EQ(d.InputTabs().GetItemText(0), QStringLiteral("Trigger"));
                  EXPECT_EQ(d.InputTabs().GetItemText(1), QStringLiteral("Reset"));
                  d.SetDlgItemText(CCfigLogic::IDC_PARAM1, QStringLiteral("2:05"));
                  d.SendCommand(CCfigLogic::IDC_PARAM1, EN_KILLFOCUS);
                  EXPECT_EQ(d.Param(0), 125);
                  EXPECT_EQ(d.GetDlgItemText(CCfigLogic::IDC_PARAM1), QStringLiteral("2:05"));
                  d.SetDlgItemText(CCfigLogic::IDC_PARAM1, QStringLiteral("61:00"));
                  d.SendCommand(CCfigLogic::IDC_PARAM1, EN_KILLFOCUS);
                  EXPECT_EQ(d.GetDlgItemText(CCfigLogic::IDC_PARAM1), QStringLiteral("2:05"));
                  // The arrows step the value, the text follows in minutes and seconds.
                  d.Item<CSpinButtonCtrl>(CCfigLogic::IDC_PARAM1_SPIN)->Step(+1);
                  EXPECT_EQ(d.GetDlgItemText(CCfigLogic::IDC_PARAM1), QStringLiteral("2:06"));
                  // Typed and confirmed without leaving the field.
                  d.SetDlgItemText(CCfigLogic::IDC_PARAM2, QStringLiteral("1:10"));
                  d.ClickButton(IDOK);
              }),
              IDOK);
    Ale()->GetLogicElem(2, e);
    EXPECT_EQ(e.oper, LOGIC_PULSE);
    EXPECT_EQ(e.var1, 126);
    EXPECT_EQ(e.var2, 70);
}

TEST_F(LogicFanout, SourcesBeyondTheShownTabsStayAndTicksFollowTheSources)
{
    LogicElem e;
    e.oper = LOGIC_AND;
    for (int i = 0; i < LOGIC_SRC_COUNT; ++i)
        e.src[i] = {3, 9, i + 1, uint8_t(i % 2), i % 3};
    e.src[5] = LogicSrc();
    Ale()->SetLogicElem(3, e);
    SetProfile("AsgnQVIp", 6);
    CCfigLogic dlg(m_owner.Array(3), AleSlot(), 3, &m_owner);
    EXPECT_EQ(Run<CCfigLogic>(dlg, [](CCfigLogic& d) {
                  CTabCtrlEx& tabs = d.InputTabs();
                  ASSERT_EQ(tabs.GetItemCount(), 8);
                  EXPECT_EQ(tabs.GetItemText(7), QStringLiteral("I/P 8"));
                  EXPECT_EQ(d.CurrentInput(), 6);
                  EXPECT_EQ(tabs.GetItemImage(0), 1);
                  EXPECT_EQ(tabs.GetItemImage(5), 0);
                  EXPECT_TRUE(d.IsDlgButtonChecked(CCfigLogic::IDC_SRC_ENABLE));
                  // Clear the shown source and go to the first tab: its tick goes.
                  d.ClickButton(CCfigLogic::IDC_SRC_ENABLE);
                  tabs.Ctrl()->TabBar()->setCurrentIndex(0);
                  EXPECT_EQ(tabs.GetItemImage(6), 0);
                  EXPECT_EQ(d.CurrentInput(), 0);
                  ChooseOper(d, LOGIC_PULSE);
                  EXPECT_FALSE(d.IsDlgButtonChecked(CCfigLogic::IDC_HOLD));
                  EXPECT_EQ(tabs.GetItemCount(), 2);
                  d.ClickButton(IDOK);
              }),
              IDOK);
    EXPECT_EQ(Profile("AsgnQVIp"), 0);
    LogicElem after;
    Ale()->GetLogicElem(3, after);
    EXPECT_EQ(after.oper, LOGIC_PULSE);
    EXPECT_EQ(after.var2, 1);
    for (int i = 0; i < LOGIC_SRC_COUNT; ++i) {
        SCOPED_TRACE(i);
        if (i == 5 || i == 6)
            EXPECT_EQ(after.src[i], LogicSrc());
        else
            EXPECT_EQ(after.src[i], e.src[i]);
    }
}

TEST_F(LogicFanout, LoopbackAndCounterByTheTable)
{
    CCfigLogic dlg(m_owner.Array(3), AleSlot(), 5, &m_owner);
    EXPECT_EQ(Run<CCfigLogic>(dlg, [](CCfigLogic& d) {
                  ChooseOper(d, LOGIC_AND);
                  EXPECT_TRUE(d.IsDlgButtonChecked(CCfigLogic::IDC_HOLD));
                  EXPECT_TRUE(d.IsDlgItemEnabled(CCfigLogic::IDC_SRC_ENABLE));
                  EXPECT_EQ(d.InputTabs().GetItemImage(3), 0);
                  d.ClickButton(CCfigLogic::IDC_HOLD);
                  ChooseOper(d, LOGIC_OR);  // from AND: the box stays as the user left it
                  EXPECT_FALSE(d.IsDlgButtonChecked(CCfigLogic::IDC_HOLD));
                  ChooseOper(d, LOGIC_LOOP);
                  EXPECT_EQ(d.InputTabs().GetItemCount(), 1);
                  EXPECT_EQ(d.InputTabs().GetItemText(0), QString());
                  EXPECT_EQ(d.InputTabs().GetItemImage(0), -1);
                  EXPECT_FALSE(d.IsDlgItemEnabled(CCfigLogic::IDC_SRC_ENABLE));
                  ChooseOper(d, LOGIC_CNTR);
                  EXPECT_EQ(d.GetDlgItemText(CCfigLogic::IDC_PARAM1), QStringLiteral("1"));  // 0 clamped to 1
                  EXPECT_EQ(d.InputTabs().GetItemText(0), QStringLiteral("Increment"));
                  d.SetDlgItemText(CCfigLogic::IDC_PARAM1, QStringLiteral("10000"));
                  d.ClickButton(IDOK);
              }),
              IDOK);
    LogicElem e;
    Ale()->GetLogicElem(5, e);
    EXPECT_EQ(e.oper, LOGIC_CNTR);
    EXPECT_EQ(e.var1, 10000);
    EXPECT_EQ(e.var2, 0);
    EXPECT_EQ(e.hold, 0);
}

TEST_F(LogicFanout, ASourceOnANetworkThatWentIsStoredEmpty)
{
    LogicElem e;
    e.oper = LOGIC_OR;
    e.src[0] = {2, 1, 1, 0, 0};  // service 2 has no network
    Ale()->SetLogicElem(4, e);
    CCfigLogic dlg(m_owner.Array(3), AleSlot(), 4, &m_owner);
    Run<CCfigLogic>(dlg, [](CCfigLogic& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(CCfigLogic::IDC_SRC_ENABLE));
        EXPECT_EQ(d.Item<CComboBox>(CCfigLogic::IDC_SRC_NET)->GetCurSel(), -1);
        d.ClickButton(IDOK);
    });
    Ale()->GetLogicElem(4, e);
    EXPECT_EQ(e.src[0], LogicSrc());
}

TEST_F(LogicFanout, ChoosingTheRememberedNetworkOrNodeAfterAGoneSourceRefillsTheListBelow)
{
    // Remembered: the own network (index 2) and the engine's slot.
    SetProfile("LogicSrcNet", 2);
    SetProfile("LogicSrcNode", AleSlot());
    const struct {
        const char* what;
        LogicSrc src;
        int list, below;
        int choose;  // high word: network index or node slot
    } rows[] = {
        {"network gone, the own network chosen", {2, 1, 1, 0, 0}, CCfigLogic::IDC_SRC_NET, CCfigLogic::IDC_SRC_NODE, 2},
        {"node gone, the remembered slot chosen", {3, 40, 1, 0, 0}, CCfigLogic::IDC_SRC_NODE, CCfigLogic::IDC_SRC_POINT,
         4},
    };
    ASSERT_EQ(AleSlot(), 4);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        LogicElem e;
        e.oper = LOGIC_OR;
        e.src[0] = r.src;
        Ale()->SetLogicElem(4, e);
        SetProfile("AsgnQVIp", 0);
        CCfigLogic dlg(m_owner.Array(3), AleSlot(), 4, &m_owner);
        Run<CCfigLogic>(dlg, [&r](CCfigLogic& d) {
            auto* list = d.Item<CComboBox>(r.list);
            auto* below = d.Item<CComboBox>(r.below);
            ASSERT_EQ(below->GetCount(), 0);
            const int at = FindItemData(*list, r.choose, ItemWord::High);
            ASSERT_GE(at, 0);
            list->SetCurSel(at);
            d.SendCommand(r.list, CBN_SELCHANGE);
            EXPECT_GT(below->GetCount(), 0);
            EXPECT_EQ(below->GetCurSel(), -1);
            d.ClickButton(IDCANCEL);
        });
    }
}

TEST_F(LogicFanout, ClearThenOKEmptiesTheElementAndKeepsTheConditions)
{
    LogicElem e;
    e.desc = QStringLiteral("Doors");
    e.oper = LOGIC_CNTR;
    e.var1 = 5;
    e.src[0] = {3, 9, 1, 1, 2};
    Ale()->SetLogicElem(7, e);
    Ale()->SetInptAsgn(7, INPT_ALARM, {3, 9, 2}, {0, 0}, {}, {}, 0);
    Ale()->SetInptAsgn(7, INPT_SUPRV, {}, {6, 2}, {}, {}, 0);
    CCfigLogic dlg(m_owner.Array(3), AleSlot(), 7, &m_owner);
    EXPECT_EQ(Run<CCfigLogic>(dlg, [](CCfigLogic& d) {
                  EXPECT_EQ(d.GetDlgItemText(CCfigLogic::IDC_PARAM1_LABEL), QStringLiteral("Trigger Level:"));
                  EXPECT_FALSE(d.IsDlgItemVisible(CCfigLogic::IDC_PARAM2));
                  d.ClickButton(CCfigLogic::IDC_CLEAR);
                  EXPECT_EQ(d.GetDlgItemText(CCfigLogic::IDC_DESC), QString());
                  EXPECT_FALSE(d.IsDlgButtonChecked(CCfigLogic::IDC_ELOG));
                  EXPECT_TRUE(d.IsDlgButtonChecked(CCfigLogic::IDC_HOLD));
                  EXPECT_EQ(d.InputTabs().GetItemCount(), 1);
                  EXPECT_TRUE(d.Condition(INPT_ALARM).m_qv.IsAsgnEnabled());
                  d.ClickButton(IDOK);
              }),
              IDOK);
    LogicElem after;
    Ale()->GetLogicElem(7, after);
    EXPECT_TRUE(after.desc.IsEmpty());
    EXPECT_EQ(after.oper, LOGIC_NONE);
    EXPECT_EQ(after.elog, 0);
    EXPECT_EQ(after.hold, 1);
    EXPECT_EQ(after.var1, 0);
    EXPECT_EQ(after.src[0], LogicSrc());
    EXPECT_EQ(Ale()->InptAsgn(7, INPT_ALARM)->qv, (QVPnt{3, 9, 2}));
    EXPECT_EQ(Ale()->InptAsgn(7, INPT_SUPRV)->bnType, 2);
}

TEST_F(LogicFanout, FanoutDriveChangeCollectsTicksAndIsVetoedByAFailingPage)
{
    Fanout f;
    f.desc = QStringLiteral("Sirens");
    f.drive[2].bnPnt = 4;
    f.drive[2].bnType = 1;
    Ale()->SetFanout(1, f);
    SetProfile("AsgnDrive", 9);  // out of range: drive 1 (index 0)
    SetProfile("OPntAlrmNode", m_owner.Slot(3, 5));
    CCfigFanout dlg(m_owner.Array(3), AleSlot(), 1, &m_owner);
    EXPECT_EQ(Run<CCfigFanout>(dlg, [this](CCfigFanout& d) {
                  CTabCtrlEx& drives = d.DriveTabs();
                  ASSERT_EQ(drives.GetItemCount(), 8);
                  // The eight tabs fit their row: it does not scroll.
                  QTabBar* bar = drives.Ctrl()->TabBar();
                  EXPECT_LE(bar->tabRect(7).right(), bar->width() - 1);
                  EXPECT_EQ(drives.GetItemText(0), QStringLiteral("O/P 1"));
                  EXPECT_EQ(d.CurrentDrive(), 0);
                  EXPECT_EQ(drives.GetItemImage(0), 0);
                  EXPECT_EQ(drives.GetItemImage(2), 1);
                  EXPECT_EQ(drives.Ctrl()->geometry(), d.GetDlgItem(CCfigFanout::IDC_DRIVE_FRAME)->geometry());
                  // Drive 1 gets an output; the change to drive 3 ticks it.
                  d.DrivePages().m_qv.ClickButton(1124);
                  ClickTab(drives, 2);
                  EXPECT_EQ(d.CurrentDrive(), 2);
                  EXPECT_EQ(drives.GetItemImage(0), 1);
                  EXPECT_EQ(d.WorkingRecord().drive[0].qv, (QVPnt{3, 5, 1}));
                  EXPECT_EQ(Profile("AsgnDrive"), 2);
                  EXPECT_TRUE(d.DrivePages().m_bn.IsAsgnEnabled());
                  // A zone of 0 on drive 3, OnGuard ticked, keeps the tab where it is.
                  d.DrivePages().m_onG.ClickButton(1124);
                  d.DrivePages().m_onG.SetDlgItemText(1123, QStringLiteral("0"));
                  m_ui.Clear();
                  ClickTab(drives, 4);
                  EXPECT_EQ(d.CurrentDrive(), 2);
                  EXPECT_EQ(drives.GetCurSel(), 2);
                  EXPECT_EQ(m_ui.MessageBoxes().size(), 1u);
                  EXPECT_EQ(d.DrivePageTabs().GetItemData(d.DrivePageTabs().GetCurSel()), ASGNPAGE_ONG);
                  // ... and OK too.
                  d.ClickButton(IDOK);
                  EXPECT_FALSE(d.IsEnded());
                  // Unticked, its zone is out of use and no longer checked.
                  d.DrivePages().m_onG.ClickButton(1124);
                  // Unticking Brannic on drive 3 removes that part.
                  d.DrivePages().m_bn.ClickButton(1124);
                  d.ClickButton(IDOK);
              }),
              IDOK);
    Ale()->GetFanout(1, f);
    EXPECT_EQ(f.desc.Str(), QStringLiteral("Sirens"));
    EXPECT_EQ(f.drive[0].qv, (QVPnt{3, 5, 1}));
    EXPECT_EQ(f.drive[2].bnType, 0);
    EXPECT_FALSE(CCfigFanout::IsDriveDefined(f.drive[2]));
}

TEST_F(LogicFanout, FanoutCancelChangesNothingButKeepsTheChoices)
{
    g_OnGuardConfigured = false;
    SetProfile("AsgnDrv", ASGNPAGE_ONG);
    CCfigFanout dlg(m_owner.Array(3), AleSlot(), 2, &m_owner);
    Run<CCfigFanout>(dlg, [](CCfigFanout& d) {
        EXPECT_EQ(d.ActTabs().GetItemCount(), 2);
        EXPECT_EQ(d.DrivePageTabs().GetCurSel(), 0);
        EXPECT_TRUE(d.DrivePages().m_qv.isVisible());
        d.ActPages().m_bn.ClickButton(1124);
        d.DrivePages().m_text.ClickButton(1124);
        d.DrivePages().m_text.SetDlgItemText(1130, QStringLiteral("go"));
        ClickTab(d.DriveTabs(), 5);
        EXPECT_EQ(d.DriveTabs().GetItemImage(0), 1);
        d.ClickButton(IDCANCEL);
    });
    Fanout f;
    Ale()->GetFanout(2, f);
    EXPECT_FALSE(f.IsDefined());
    EXPECT_EQ(Ale()->OutptAsgnRec(2)->bnType, 0);
    EXPECT_EQ(Profile("AsgnDrive"), 5);
}
