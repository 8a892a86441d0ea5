// The assignment pages: a stored part shown, the controls it gives, what the page collects, and the
// remembered values under their profile names, for every page and kind.
#include <climits>

#include "AsgnTestEnv.h"

#include "vistrel/assign/AsgnLists.h"

#include "vistrel/assign/CAsgnBnPnt.h"
#include "vistrel/assign/CAsgnGTecPnt.h"
#include "vistrel/assign/CAsgnGTxt.h"
#include "vistrel/assign/CAsgnOnGPnt.h"
#include "vistrel/assign/CAsgnQVPnt.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/UiService.h"

namespace {

class AsgnPages : public AsgnTest
{
protected:
    template <class Page>
    void Make(Page& page, int kind)
    {
        page.m_nKind = kind;
        if (!m_host)
            m_host = std::make_unique<QWidget>();
        ASSERT_TRUE(page.CreatePage(m_host.get()));
    }
    std::unique_ptr<QWidget> m_host;
};

bool Checked(const CDialog& d, int id) { return d.IsDlgButtonChecked(id) == BST_CHECKED; }

struct BnRow {
    int kind;
    BnPair stored;
    bool enabled;
    const char* point;
    int radio;            // 0 Detection, 1 Tamper
    bool tamperEnabled;
    BnPair collected;     // from a part cleared to zero
    const char* pointName;
    const char* statusName;  // null: none
    int rememberedPoint, rememberedStatus;
};

}  // namespace

TEST_F(AsgnPages, BrannicShowsTheStoredPointPlusOneAndCollectsByKind)
{
    const BnRow rows[] = {
        {ASGNKIND_ALRM, {0, 1}, true, "1", 0, true, {0, 1}, "BnOutAlrmPoint", "BnOutAlrmStatus", 1, 0},
        {ASGNKIND_SUPRV, {1023, 2}, true, "1024", 1, true, {1023, 2}, "BnOutSuprvPoint", "BnOutSuprvStatus", 1024, 1},
        {ASGNKIND_PREA, {4, 1}, true, "5", 0, true, {4, 1}, "BnOutPreAPoint", "BnOutPreAStatus", 5, 0},
        // What drives an output offers Detection only, yet shows a stored Tamper as it is.
        {ASGNKIND_INPUT, {9, 2}, true, "10", 1, false, {9, 2}, "BnInPoint", nullptr, 10, 0},
        // Unassigned: the remembered defaults greyed, nothing collected.
        {ASGNKIND_REDUN, {0, 0}, false, "1", 0, false, {0, 0}, "BnOutRedunPoint", "BnOutRedunStatus", 1, 0},
    };
    for (const BnRow& r : rows) {
        SCOPED_TRACE(r.kind);
        CAsgnBnPnt page;
        Make(page, r.kind);
        page.SetAssignment(r.stored);
        EXPECT_EQ(Checked(page, 1124), r.enabled);
        EXPECT_EQ(page.GetDlgItemText(1123), QString::fromLatin1(r.point));
        EXPECT_EQ(page.IsDlgItemEnabled(1123), r.enabled);
        EXPECT_EQ(Checked(page, r.radio ? 1127 : 1126), true);
        EXPECT_EQ(page.IsDlgItemEnabled(1127), r.tamperEnabled);
        EXPECT_FALSE(page.m_bModified);
        ASSERT_TRUE(page.Validate());
        BnPair part{0, 0};
        page.GetAssignment(part);
        EXPECT_EQ(part, r.collected);
        EXPECT_EQ(Profile(r.pointName), r.rememberedPoint);
        if (r.statusName)
            EXPECT_EQ(Profile(r.statusName), r.rememberedStatus);
        else
            EXPECT_EQ(Profile("BnInStatus"), -12345);
    }
}

TEST_F(AsgnPages, BrannicInputStoresDetectionForANewAssignmentAndRefusesPointsOutOfRange)
{
    SetProfile("BnInPoint", 33);
    CAsgnBnPnt page;
    Make(page, ASGNKIND_INPUT);
    page.SetAssignment({0, 0});
    EXPECT_EQ(page.GetDlgItemText(1123), QStringLiteral("33"));
    page.ClickButton(1124);
    EXPECT_TRUE(page.m_bModified);
    EXPECT_FALSE(page.IsDlgItemEnabled(1127));
    BnPair part{0, 0};
    ASSERT_TRUE(page.Validate());
    page.GetAssignment(part);
    EXPECT_EQ(part, (BnPair{32, 1}));

    for (const char* bad : {"0", "1025"}) {
        page.SetDlgItemText(1123, QString::fromLatin1(bad));
        m_ui.Clear();
        EXPECT_FALSE(page.Validate());
        ASSERT_NE(m_ui.LastMessageBox(), nullptr);
        EXPECT_EQ(m_ui.LastMessageBox()->text, QStringLiteral("Enter an integer between 1 and 1024."));
    }
    // An unassigned page leaves its greyed fields unchecked, and its part untouched.
    page.SetAssignment({0, 0});
    page.SetDlgItemText(1123, QStringLiteral("x"));
    m_ui.Clear();
    EXPECT_TRUE(page.Validate());
    EXPECT_EQ(m_ui.LastMessageBox(), nullptr);
    part = {7, 7};
    page.GetAssignment(part);
    EXPECT_EQ(part, (BnPair{7, 7}));
}

namespace {
struct OnGRow {
    int kind;
    unsigned tmpl;
    OnGTriple stored;
    bool enabled;
    const char* panel;
    const char* point;
    bool radiosEnabled;
    OnGTriple collected;
    const char* prefix;   // profile names prefix + "Panel" / "Point" / "Status"
    bool hasStatus;
};
}  // namespace

// A hand-edited document may hold any int; the pages show it without overflow and leave the refusal to
// the range check of the next save.
TEST_F(AsgnPages, ValuesAtTheIntBoundsShowWithoutOverflow)
{
    CAsgnBnPnt bn;
    Make(bn, ASGNKIND_ALRM);
    bn.SetAssignment({INT_MAX, INT_MIN});
    EXPECT_EQ(bn.GetDlgItemText(1123), QStringLiteral("2147483647"));
    EXPECT_TRUE(Checked(bn, 1126));
    CAsgnOnGPnt ong(IDD_ASGN_ONG_ALARM);
    Make(ong, ASGNKIND_ALRM);
    ong.SetAssignment({1, 5, INT_MIN});
    EXPECT_EQ(ong.GetDlgItemText(1123), QStringLiteral("5"));
    EXPECT_TRUE(Checked(ong, 1126));
}

TEST_F(AsgnPages, OnGuardShowsPanelPointAndStatusAndCollectsByKind)
{
    const OnGRow rows[] = {
        {ASGNKIND_ALRM, IDD_ASGN_ONG_ALARM, {2, 300, 2}, true, "2", "300", true, {2, 300, 2}, "OnGZnAlrm", true},
        {ASGNKIND_SUPRV, IDD_ASGN_ONG_ALARM, {8, 2048, 1}, true, "8", "2048", true, {8, 2048, 1}, "OnGZnSuprv", true},
        {ASGNKIND_PREA, IDD_ASGN_ONG_ALARM, {1, 1, 1}, true, "1", "1", true, {1, 1, 1}, "OnGZnPreA", true},
        // A relay keeps a loaded type; its template has no status to choose.
        {ASGNKIND_INPUT, IDD_ASGN_ONG_RELAY, {3, 17, 2}, true, "3", "17", false, {3, 17, 2}, "OnGRly", false},
        {ASGNKIND_REDUN, IDD_ASGN_ONG_ZONE, {0, 0, 0}, false, "1", "1", false, {0, 0, 0}, "OnGZnRedun", true},
    };
    for (const OnGRow& r : rows) {
        SCOPED_TRACE(r.kind);
        CAsgnOnGPnt page(r.tmpl);
        Make(page, r.kind);
        page.SetAssignment(r.stored);
        EXPECT_EQ(Checked(page, 1124), r.enabled);
        EXPECT_EQ(page.GetDlgItemText(1128), QString::fromLatin1(r.panel));
        EXPECT_EQ(page.GetDlgItemText(1123), QString::fromLatin1(r.point));
        EXPECT_EQ(page.IsDlgItemEnabled(1126), r.radiosEnabled);
        EXPECT_EQ(page.IsDlgItemVisible(1126), r.tmpl != IDD_ASGN_ONG_RELAY);
        ASSERT_TRUE(page.Validate());
        OnGTriple part{0, 0, 0};
        page.GetAssignment(part);
        EXPECT_EQ(part, r.collected);
        const QString prefix = QString::fromLatin1(r.prefix);
        const auto stored = [&](const char* what) {
            return AppProfile().GetProfileInt(QStringLiteral("Config"), prefix + QLatin1String(what), -1);
        };
        EXPECT_EQ(stored("Panel"), r.enabled ? r.stored[0] : 1);
        EXPECT_EQ(stored("Point"), r.enabled ? r.stored[1] : 1);
        EXPECT_EQ(stored("Status"), r.hasStatus ? (r.enabled ? r.stored[2] - 1 : 0) : -1);
    }
}

TEST_F(AsgnPages, OnGuardFixedStatusAndRelayDefaults)
{
    // A summary point's page: radios disabled, enabled or not; the fixed status wins over a stored one.
    CAsgnOnGPnt smry(IDD_ASGN_ONG_ZONE);
    Make(smry, ASGNKIND_ALRM);
    smry.SetStatusFixed(1);
    smry.SetAssignment({4, 9, 1});
    EXPECT_FALSE(smry.IsDlgItemEnabled(1126));
    EXPECT_FALSE(smry.IsDlgItemEnabled(1127));
    EXPECT_TRUE(Checked(smry, 1127));
    smry.SetAssignment({0, 0, 0});
    EXPECT_FALSE(smry.IsDlgItemEnabled(1126));
    smry.ClickButton(1124);
    EXPECT_FALSE(smry.IsDlgItemEnabled(1126));
    OnGTriple part{0, 0, 0};
    ASSERT_TRUE(smry.Validate());
    smry.GetAssignment(part);
    EXPECT_EQ(part[2], 2);

    // A new relay assignment takes type 1.
    CAsgnOnGPnt relay(IDD_ASGN_ONG_RELAY);
    Make(relay, ASGNKIND_INPUT);
    relay.SetAssignment({0, 0, 0});
    relay.ClickButton(1124);
    ASSERT_TRUE(relay.Validate());
    part = {0, 0, 0};
    relay.GetAssignment(part);
    EXPECT_EQ(part, (OnGTriple{1, 1, 1}));

    for (auto [id, text, message] : {std::tuple{1128, "9", "Enter an integer between 1 and 8."},
                                     std::tuple{1123, "0", "Enter an integer between 1 and 2048."}}) {
        CAsgnOnGPnt page(IDD_ASGN_ONG_ALARM);
        Make(page, ASGNKIND_ALRM);
        page.ClickButton(1124);
        page.SetDlgItemText(id, QString::fromLatin1(text));
        m_ui.Clear();
        EXPECT_FALSE(page.Validate());
        ASSERT_NE(m_ui.LastMessageBox(), nullptr);
        EXPECT_EQ(m_ui.LastMessageBox()->text, QString::fromLatin1(message));
    }
}

TEST_F(AsgnPages, GenetecByKind)
{
    const struct {
        int kind;
        int stored;
        const char* name;
        int collected;
    } rows[] = {
        {ASGNKIND_ALRM, 9999999, "GTecZnAlrmPoint", 9999999},
        {ASGNKIND_SUPRV, 12, "GTecZnSuprvPoint", 12},
        {ASGNKIND_PREA, 13, "GTecZnPreAPoint", 13},
        {ASGNKIND_INPUT, 14, "GTecZnAlrmPoint", 14},
        // Not enabled: the caller's cleared variable stays 0.
        {ASGNKIND_REDUN, 0, "GTecZnRedunPoint", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        CAsgnGTecPnt page;
        Make(page, r.kind);
        page.SetAssignment(r.stored);
        EXPECT_EQ(Checked(page, 1124), r.stored != 0);
        EXPECT_EQ(page.IsDlgItemEnabled(1123), r.stored != 0);
        ASSERT_TRUE(page.Validate());
        int g = 0;
        page.GetAssignment(g);
        EXPECT_EQ(g, r.collected);
        EXPECT_EQ(Profile(r.name), r.stored ? r.stored : 1);
    }
    CAsgnGTecPnt page;
    Make(page, ASGNKIND_ALRM);
    page.ClickButton(1124);
    page.SetDlgItemText(1123, QStringLiteral("10000000"));
    EXPECT_FALSE(page.Validate());
    EXPECT_EQ(m_ui.LastMessageBox()->text, QStringLiteral("Enter an integer between 1 and 9999999."));
}

TEST_F(AsgnPages, TextShowsDefaultsGreyedAndCutsAt64)
{
    CAsgnGTxt page(IDD_ASGN_GTXT);
    Make(page, ASGNKIND_ALRM);
    page.SetDefaultTexts({QStringLiteral("3:12:7 Alrm"), QStringLiteral("3:12:7 -Alrm")});
    page.SetAssignment({QString(), QString()});
    EXPECT_FALSE(Checked(page, 1124));
    EXPECT_FALSE(page.IsDlgItemEnabled(1130));
    EXPECT_EQ(page.GetDlgItemText(1130), QStringLiteral("3:12:7 Alrm"));
    TextPair out{QStringLiteral("x"), QStringLiteral("y")};
    ASSERT_TRUE(page.Validate());
    page.GetAssignment(out);
    EXPECT_EQ(out, (TextPair{QString(), QString()}));

    // Ticking Enable makes the defaults the texts.
    page.ClickButton(1124);
    ASSERT_TRUE(page.Validate());
    page.GetAssignment(out);
    EXPECT_EQ(out, (TextPair{QStringLiteral("3:12:7 Alrm"), QStringLiteral("3:12:7 -Alrm")}));

    // A longer text is shown whole, and the save refuses it with the standard message.
    const QString longText(70, u'k');
    page.SetAssignment({longText, QString()});
    EXPECT_TRUE(Checked(page, 1124));
    EXPECT_FALSE(page.m_bModified);
    EXPECT_EQ(page.GetDlgItemText(1130), longText);
    {
        CFakeUiService ui;
        SetUiService(&ui);
        EXPECT_FALSE(page.Validate());
        ASSERT_NE(ui.LastMessageBox(), nullptr);
        EXPECT_EQ(ui.LastMessageBox()->text, QStringLiteral("Enter no more than 64 characters."));
        SetUiService(nullptr);
    }
    page.SetDlgItemText(1130, QString(64, u'k'));
    page.SetDlgItemText(1131, QStringLiteral("off"));
    EXPECT_TRUE(page.m_bModified);
    ASSERT_TRUE(page.Validate());
    page.GetAssignment(out);
    EXPECT_EQ(out[0], QString(64, u'k'));
    EXPECT_EQ(out[1], QStringLiteral("off"));
}

namespace {
struct QVRow {
    const char* what;
    int kind;
    QVPnt stored;
    bool enabled;
    const char* net;    // selected texts, empty for none
    const char* node;
    const char* point;
    QVPnt collected;
};
}  // namespace

TEST_F(AsgnPages, QVOutputShowsStoredOutputsAndWhatIsGone)
{
    // Remembered: service 6's network (index 5), node slot 4, point position 2.
    SetProfile("OPntAlrmNet", 5);
    SetProfile("OPntAlrmNode", 4);
    SetProfile("OPntAlrmOutput", 2);
    SetProfile("OPntSuprvNet", 5);
    SetProfile("OPntSuprvNode", 4);
    SetProfile("OPntSuprvOutput", 2);
    const QVRow rows[] = {
        {"stored output", ASGNKIND_ALRM, {3, 9, 4}, true, "3 : ", "9 : ", "4 : ", {3, 9, 4}},
        {"network gone", ASGNKIND_ALRM, {2, 1, 1}, true, "", "", "", {0, 0, 0}},
        {"node gone", ASGNKIND_ALRM, {3, 40, 1}, true, "3 : ", "", "", {0, 0, 0}},
        {"output beyond the node's", ASGNKIND_ALRM, {3, 9, 17}, true, "3 : ", "", "", {0, 0, 0}},
        {"unassigned shows the remembered ones", ASGNKIND_SUPRV, {0, 0, 0}, false, "6 : ", "4 : ", "3 : ", {0, 0, 0}},
        // Kind 3 reads no remembered values: the preset network and the first slot (empty here).
        {"kind 3 remembers nothing", ASGNKIND_INPUT, {0, 0, 0}, false, "3 : ", "", "", {0, 0, 0}},
    };
    for (const QVRow& r : rows) {
        SCOPED_TRACE(r.what);
        CAsgnQVPnt page;
        page.SetNetTable(m_owner.NetDescs(), 2);
        Make(page, r.kind);
        page.SetAssignment(r.stored);
        EXPECT_EQ(Checked(page, 1124), r.enabled);
        const auto sel = [&](int id) {
            auto* c = page.Item<CComboBox>(id);
            return c->GetCurSel() < 0 ? QString() : c->GetLBText(c->GetCurSel());
        };
        if (*r.net)
            EXPECT_TRUE(sel(1125).startsWith(QString::fromLatin1(r.net))) << sel(1125).toStdString();
        else
            EXPECT_TRUE(sel(1125).isEmpty()) << sel(1125).toStdString();
        if (*r.node)
            EXPECT_TRUE(sel(1122).startsWith(QString::fromLatin1(r.node))) << sel(1122).toStdString();
        else
            EXPECT_TRUE(sel(1122).isEmpty()) << sel(1122).toStdString();
        if (*r.point)
            EXPECT_TRUE(sel(1123).startsWith(QString::fromLatin1(r.point))) << sel(1123).toStdString();
        else
            EXPECT_TRUE(sel(1123).isEmpty()) << sel(1123).toStdString();
        EXPECT_EQ(page.IsDlgItemEnabled(1125), r.enabled);
        EXPECT_EQ(page.IsDlgItemEnabled(1123), r.enabled);
        QVPnt out{7, 7, 7};
        page.GetAssignment(out);
        EXPECT_EQ(out, r.collected);
        EXPECT_EQ(page.m_qvPnt, r.collected);
    }
    // The configured networks only, the own one among them, with their service numbers.
    CAsgnQVPnt page;
    page.SetNetTable(m_owner.NetDescs(), 2);
    Make(page, ASGNKIND_ALRM);
    auto* nets = page.Item<CComboBox>(1125);
    ASSERT_EQ(nets->GetCount(), 3);
    EXPECT_EQ(nets->GetItemData(0), uintptr_t(3 | (2 << 16)));
    EXPECT_EQ(nets->GetItemData(2), uintptr_t(6 | (5 << 16)));
}

TEST_F(AsgnPages, QVOutputChoosingTheRememberedEntryRefillsTheListBelow)
{
    // After a stored output that has gone the list below is empty, though the page remembers the entry
    // the user now chooses; the choice refills it all the same.
    const struct {
        const char* what;
        QVPnt stored;
        int list, below;
        int choose;  // the entry's low word: service number or node address
    } rows[] = {
        {"network gone, the own network chosen", {2, 1, 1}, 1125, 1122, 3},
        {"output beyond the node's, that node chosen", {3, 9, 17}, 1122, 1123, 9},
        {"node gone, the remembered slot chosen", {3, 40, 1}, 1122, 1123, 5},
    };
    SetProfile("OPntRedunNode", m_owner.Slot(3, 5));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        CAsgnQVPnt page;
        page.SetNetTable(m_owner.NetDescs(), 2);
        Make(page, ASGNKIND_REDUN);
        page.SetAssignment(r.stored);
        auto* list = page.Item<CComboBox>(r.list);
        auto* below = page.Item<CComboBox>(r.below);
        ASSERT_EQ(below->GetCount(), 0);
        const int at = FindItemData(*list, r.choose, ItemWord::Low);
        ASSERT_GE(at, 0);
        list->SetCurSel(at);
        page.SendCommand(r.list, CBN_SELCHANGE);
        EXPECT_GT(below->GetCount(), 0);
        EXPECT_EQ(below->GetCurSel(), -1);
    }
}

TEST_F(AsgnPages, QVOutputTickingEnableStoresTheRememberedChoiceAndWritesItsNames)
{
    const struct {
        int kind;
        const char* prefix;
    } kinds[] = {{ASGNKIND_ALRM, "OPntAlrm"}, {ASGNKIND_SUPRV, "OPntSuprv"}, {ASGNKIND_PREA, "OPntPreA"},
                 {ASGNKIND_REDUN, "OPntRedun"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.prefix);
        const QString prefix = QString::fromLatin1(k.prefix);
        AppProfile().WriteProfileInt(QStringLiteral("Config"), prefix + QStringLiteral("Net"), 3);
        AppProfile().WriteProfileInt(QStringLiteral("Config"), prefix + QStringLiteral("Node"), 2 - 1);
        AppProfile().WriteProfileInt(QStringLiteral("Config"), prefix + QStringLiteral("Output"), 0);
        CAsgnQVPnt page;
        page.SetNetTable(m_owner.NetDescs(), 2);
        Make(page, k.kind);
        page.SetAssignment({});
        page.ClickButton(1124);
        EXPECT_TRUE(page.m_bModified);
        QVPnt out;
        page.GetAssignment(out);
        EXPECT_EQ(out, (QVPnt{4, 2, 1}));
        // Move to service 6's TU, output 3, as the user would.
        auto* nets = page.Item<CComboBox>(1125);
        nets->SetCurSel(2);
        page.SendCommand(1125, CBN_SELCHANGE);
        EXPECT_EQ(page.Item<CComboBox>(1122)->GetCurSel(), -1);
        page.Item<CComboBox>(1122)->SetCurSel(0);
        page.SendCommand(1122, CBN_SELCHANGE);
        page.Item<CComboBox>(1123)->SetCurSel(2);
        page.SendCommand(1123, CBN_SELCHANGE);
        page.GetAssignment(out);
        EXPECT_EQ(out, (QVPnt{6, 4, 3}));
        const auto stored = [&](const char* what) {
            return AppProfile().GetProfileInt(QStringLiteral("Config"), prefix + QLatin1String(what), -1);
        };
        EXPECT_EQ(stored("Net"), 5);
        EXPECT_EQ(stored("Node"), 4);
        EXPECT_EQ(stored("Output"), 2);
    }
}

TEST_F(AsgnPages, QVOutputWithAFixedNetworkKeepsItsListDisabledAndThePreset)
{
    SetProfile("OPntRedunNet", 5);
    CAsgnQVPnt page;
    page.SetNetTable(m_owner.NetDescs(), 2);
    page.m_bNetChoosable = false;
    Make(page, ASGNKIND_REDUN);
    page.SetAssignment({});
    EXPECT_TRUE(page.Item<CComboBox>(1125)->GetLBText(page.Item<CComboBox>(1125)->GetCurSel()).startsWith("3 : "));
    page.ClickButton(1124);
    EXPECT_FALSE(page.IsDlgItemEnabled(1125));
    EXPECT_TRUE(page.IsDlgItemEnabled(1122));
    page.SetAssignment({3, 9, 1});
    EXPECT_FALSE(page.IsDlgItemEnabled(1125));
}

TEST_F(AsgnPages, QVOutputDialogCollectsOnOKOnly)
{
    for (bool ok : {true, false}) {
        CAsgnQVPntDlg dlg;
        dlg.SetNetTable(m_owner.NetDescs(), 2);
        dlg.m_qvPnt = {3, 9, 4};
        m_ui.AnswerDialog(IDD_ASGN_QVPNT_DLG, [ok](CDialog& d) {
            d.Item<CComboBox>(1123)->SetCurSel(0);
            d.SendCommand(1123, CBN_SELCHANGE);
            d.ClickButton(ok ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), ok ? IDOK : IDCANCEL);
        QVPnt out;
        dlg.GetAssignment(out);
        EXPECT_EQ(out, ok ? (QVPnt{3, 9, 1}) : (QVPnt{3, 9, 4}));
        EXPECT_TRUE(dlg.m_bModified);
    }
}

TEST(HasGTxtAsgn, EitherTextCounts)
{
    PntAsgn a;
    EXPECT_FALSE(HasGTxtAsgn(a));
    a.offText = QStringLiteral("off");
    EXPECT_TRUE(HasGTxtAsgn(a));
    OutptAsgn o;
    EXPECT_FALSE(HasGTxtAsgn(o));
    o.onText = QStringLiteral("on");
    EXPECT_TRUE(HasGTxtAsgn(o));
    EXPECT_TRUE(HasGTxtAsgn(TextPair{QString(), QStringLiteral("x")}));
    EXPECT_FALSE(HasGTxtAsgn(TextPair{}));
}
