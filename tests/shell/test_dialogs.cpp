// The password dialog with its lock loop, and the connect dialog with its recent names.
#include "vistrel/app/CConnectDlg.h"
#include "vistrel/app/NameResolver.h"
#include "vistrel/common/CPasswordDlg.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Scramble.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/Profile.h"
#include "vistrel/framework/core/RegKey.h"

#include <gtest/gtest.h>
#include <map>

namespace {

class FakeResolver : public INameResolver
{
public:
    std::map<QString, uint32_t> names;
    std::map<uint32_t, QString> hosts;
    mutable QStringList asked;
    bool Resolve(const QString& name, uint32_t* a) const override
    {
        asked << name;
        auto it = names.find(name);
        if (it == names.end())
            return false;
        *a = it->second;
        return true;
    }
    bool Reverse(uint32_t a, QString* name) const override
    {
        auto it = hosts.find(a);
        if (it == hosts.end())
            return false;
        *name = it->second;
        return true;
    }
    QString LocalHostName() const override { return "thisbox"; }
};

class ShellDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        AppProfile().SetRegistryKey("Orvane\\Quorvel", "QVS Vistrel");
        SetNameResolver(&resolver);
        SetUiService(&ui);
    }
    void TearDown() override
    {
        SetNameResolver(nullptr);
        SetUiService(nullptr);
    }

    void StorePassword(const QByteArray& valueName, const QString& key, const QString& password)
    {
        QByteArray scrambled;
        ScramblePassword(scrambled, key, password);
        CRegKey k;
        ASSERT_EQ(k.Create(HKEY_LOCAL_MACHINE, g_RegKeyPath), ERROR_SUCCESS);
        ASSERT_EQ(k.SetString8(valueName, scrambled), ERROR_SUCCESS);
    }
    static std::function<void(CDialog&)> Type(const QString& text)
    {
        return [text](CDialog& d) {
            d.SetDlgItemText(CPasswordDlg::IDC_PASSWORD, text);
            d.ClickButton(IDOK);
        };
    }
    QStringList Recent()
    {
        QStringList out;
        for (int n = 1; n <= 9; ++n)
            out << AppProfile().GetProfileString("ConnectDlg", QStringLiteral("Recent%1").arg(n), "-");
        return out;
    }
    void SetRecent(const QStringList& names)
    {
        for (int n = 1; n <= names.size(); ++n)
            AppProfile().WriteProfileString("ConnectDlg", QStringLiteral("Recent%1").arg(n), names[n - 1]);
    }

    CScopedRegistryDirs dirs;
    CFakeUiService ui;
    FakeResolver resolver;
};

}  // namespace

TEST_F(ShellDialogs, NoStoredPasswordMeansNoLock)
{
    EXPECT_TRUE(PasswordLockPasses("Password_Simul", ScrambleKeySimul(), nullptr));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(ShellDialogs, ShortPasswordIsRefusedInsideTheDialog)
{
    StorePassword("Password_Simul", ScrambleKeySimul(), "open99");
    ui.AnswerDialog(CPasswordDlg::IDD, [](CDialog& d) {
        d.SetDlgItemText(CPasswordDlg::IDC_PASSWORD, "abc");
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(d.GetDlgItemText(CPasswordDlg::IDC_PASSWORD), "");
        EXPECT_EQ(d.GetFocusId(), CPasswordDlg::IDC_PASSWORD);
        d.SetDlgItemText(CPasswordDlg::IDC_PASSWORD, "open99");
        d.ClickButton(IDOK);
    });
    EXPECT_TRUE(PasswordLockPasses("Password_Simul", ScrambleKeySimul(), nullptr));
    const auto boxes = ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Password too short. Enter password 4-10 characters long.");
    EXPECT_EQ(boxes[0].caption, "Password Error");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
}

TEST_F(ShellDialogs, WrongPasswordAsksAgainUntilRightOrCancel)
{
    StorePassword("Password_Cfig", ScrambleKeyCfig(), "Secret1");
    ui.AnswerDialog(CPasswordDlg::IDD, Type("wrong1"));
    ui.AnswerDialog(CPasswordDlg::IDD, Type("secret1"));   // case counts
    ui.AnswerDialog(CPasswordDlg::IDD, Type("Secret1"));
    EXPECT_TRUE(PasswordLockPasses("Password_Cfig", ScrambleKeyCfig(), nullptr));
    EXPECT_TRUE(ui.MessageBoxes().empty());   // a wrong entry brings no message
    ui.Clear();
    ui.AnswerDialog(CPasswordDlg::IDD, Type("wrong1"));
    // The next dialog gets no script: the user cancels.
    EXPECT_FALSE(PasswordLockPasses("Password_Cfig", ScrambleKeyCfig(), nullptr));
    EXPECT_EQ(ui.shown.size(), 2u);
}

TEST_F(ShellDialogs, PasswordEditTakesAtMostTenCharacters)
{
    ui.AnswerDialog(CPasswordDlg::IDD, [](CDialog& d) {
        auto* e = d.Item<QLineEdit>(CPasswordDlg::IDC_PASSWORD);
        e->clear();
        e->insert("0123456789AB");  // typed: the edit takes ten
        d.ClickButton(IDOK);
    });
    CPasswordDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_password, "0123456789");
}

TEST_F(ShellDialogs, ConnectOpensOnTheChoiceOfTheTarget)
{
    SetRecent({"alpha", "localhost", "", "beta"});
    struct Case {
        QString name;
        int choice;
    } cases[] = {{"localhost", 0}, {"", 0}, {"alpha", 1}, {"LOCALHOST", 1}};
    for (const auto& c : cases) {
        ui.AnswerDialog(CConnectDlg::IDD, [&](CDialog& d) {
            EXPECT_EQ(d.GetCheckedRadioButton(1005, 1009) == CConnectDlg::IDC_BY_NAME, c.choice == 1) << c.name.toStdString();
            EXPECT_EQ(d.IsDlgItemEnabled(CConnectDlg::IDC_NAME), c.choice == 1);
            EXPECT_FALSE(d.IsDlgItemEnabled(CConnectDlg::IDC_ADDRESS));
            auto* combo = d.Item<CComboBox>(CConnectDlg::IDC_NAME);
            ASSERT_NE(combo, nullptr);
            ASSERT_EQ(combo->GetCount(), 2);   // empty names and "localhost" are left out
            EXPECT_EQ(combo->GetLBText(0), "alpha");
            EXPECT_EQ(combo->GetLBText(1), "beta");
        });
        CConnectDlg dlg(c.name, 0x7F000001, nullptr);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.m_choice, c.choice);
    }
    EXPECT_EQ(Recent().mid(0, 4), (QStringList{"alpha", "localhost", "", "beta"}));   // cancel writes nothing
}

TEST_F(ShellDialogs, ConnectByNameMovesItToTheTopAndKeepsNine)
{
    SetRecent({"n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9"});
    resolver.names["n5"] = 0x0A000005;
    ui.AnswerDialog(CConnectDlg::IDD, [](CDialog& d) {
        d.Item<CComboBox>(CConnectDlg::IDC_NAME)->SetWindowText("n5");
        d.ClickButton(IDOK);
    });
    CConnectDlg dlg("n1", 0x0A000001, nullptr);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_name, "n5");
    EXPECT_EQ(dlg.m_ip, 0x0A000005u);
    EXPECT_EQ(Recent(), (QStringList{"n5", "n1", "n2", "n3", "n4", "n6", "n7", "n8", "n9"}));

    resolver.names["fresh"] = 0x0A000009;
    ui.AnswerDialog(CConnectDlg::IDD, [](CDialog& d) {
        d.Item<CComboBox>(CConnectDlg::IDC_NAME)->SetWindowText("fresh");
        d.ClickButton(IDOK);
    });
    CConnectDlg again("n5", 0x0A000005, nullptr);
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(Recent(), (QStringList{"fresh", "n5", "n1", "n2", "n3", "n4", "n6", "n7", "n8"}));
}

TEST_F(ShellDialogs, ConnectToAnUnknownNameStaysOpen)
{
    ui.AnswerDialog(CConnectDlg::IDD, [](CDialog& d) {
        d.Item<CComboBox>(CConnectDlg::IDC_NAME)->SetWindowText("nowhere");
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(d.Item<CComboBox>(CConnectDlg::IDC_NAME)->GetWindowText(), "nowhere");
    });
    CConnectDlg dlg("old", 0x0A000001, nullptr);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_NE(ui.LastMessageBox(), nullptr);
    EXPECT_EQ(ui.LastMessageBox()->text, "Invalid computer identification");
    EXPECT_EQ(Recent()[0], "-");
}

TEST_F(ShellDialogs, ConnectLocalAndByAddress)
{
    SetRecent({"a", "b"});
    resolver.hosts[0x0A000002] = "named-host";
    struct Case {
        int radio;
        uint32_t address;
        QString name;
        uint32_t ip;
    } cases[] = {
        {CConnectDlg::IDC_LOCAL, 0, "localhost", 0x7F000001},
        {CConnectDlg::IDC_BY_ADDRESS, 0x7F000001, "localhost", 0x7F000001},
        {CConnectDlg::IDC_BY_ADDRESS, 0x0A000002, "named-host", 0x0A000002},
        {CConnectDlg::IDC_BY_ADDRESS, 0xC0A80107, "192.168.1.7", 0xC0A80107},
    };
    for (const auto& c : cases) {
        ui.AnswerDialog(CConnectDlg::IDD, [&](CDialog& d) {
            d.ClickButton(c.radio);
            EXPECT_EQ(d.IsDlgItemEnabled(CConnectDlg::IDC_ADDRESS), c.radio == CConnectDlg::IDC_BY_ADDRESS);
            EXPECT_FALSE(d.IsDlgItemEnabled(CConnectDlg::IDC_NAME));
            if (c.radio == CConnectDlg::IDC_BY_ADDRESS)
                d.Item<CIPAddressCtrl>(CConnectDlg::IDC_ADDRESS)->SetAddress(c.address);
            d.ClickButton(IDOK);
        });
        CConnectDlg dlg("a", 0x0A000001, nullptr);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_name, c.name);
        EXPECT_EQ(dlg.m_ip, c.ip);
        EXPECT_EQ(Recent()[0], c.name);
    }
    // "localhost" is kept as the most recent name but not offered in the list.
    EXPECT_EQ(Recent(), (QStringList{"192.168.1.7", "named-host", "a", "b", "-", "-", "-", "-", "-"}));
}

// Local Computer does not look at the greyed address box, whatever was typed there before; the box keeps
// it for when the address is chosen again, and is checked then.
TEST_F(ShellDialogs, ConnectLocalWhateverTheGreyedAddressBoxHolds)
{
    for (const char* typed : {"1.2.3.", "...", "1..3.4", ".2.", "10.0.0.5", ""}) {
        SCOPED_TRACE(typed);
        ui.Clear();
        ui.AnswerDialog(CConnectDlg::IDD, [&](CDialog& d) {
            auto* box = d.Item<CIPAddressCtrl>(CConnectDlg::IDC_ADDRESS);
            d.ClickButton(CConnectDlg::IDC_BY_ADDRESS);
            box->setText(QString::fromLatin1(typed));
            d.ClickButton(CConnectDlg::IDC_LOCAL);
            EXPECT_FALSE(d.IsDlgItemEnabled(CConnectDlg::IDC_ADDRESS));
            EXPECT_EQ(ui.LastMessageBox(), nullptr) << "choosing Local says nothing";
            d.ClickButton(CConnectDlg::IDC_BY_ADDRESS);
            EXPECT_EQ(box->text(), QString::fromLatin1(typed)) << "nothing typed is lost";
            d.ClickButton(CConnectDlg::IDC_BY_NAME);
            d.ClickButton(CConnectDlg::IDC_LOCAL);
            d.ClickButton(IDOK);
        });
        CConnectDlg dlg("a", 0x0A000001, nullptr);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(ui.LastMessageBox(), nullptr);
        EXPECT_EQ(dlg.m_name, "localhost");
        EXPECT_EQ(dlg.m_ip, 0x7F000001u);
    }
    // Chosen, the same box is checked: a part address keeps the dialog open.
    ui.AnswerDialog(CConnectDlg::IDD, [&](CDialog& d) {
        d.ClickButton(CConnectDlg::IDC_BY_ADDRESS);
        d.Item<CIPAddressCtrl>(CConnectDlg::IDC_ADDRESS)->setText(QStringLiteral("1.2.3."));
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(d.GetFocusId(), CConnectDlg::IDC_ADDRESS);
        d.ClickButton(IDCANCEL);
    });
    CConnectDlg dlg("a", 0x0A000001, nullptr);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

// Connect names a computer or refuses: nothing typed, 0.0.0.0 (which would reach this computer's own
// services), a name the resolver gives as 0.0.0.0, and numbers no address box reads are refused with the
// field focused, and the dialog stays open. A dotted address typed as the name is read as the address
// boxes read it ("010" is 10), never by the resolver; only a name is looked up.
TEST_F(ShellDialogs, ConnectNamesAComputerOrRefuses)
{
    resolver.names["zero"] = 0;
    resolver.names["gate"] = 0x0A000007;
    resolver.hosts[0x0A000001] = "ten-one";
    struct Case {
        int radio;
        const char* typed;
        bool refused;
        uint32_t ip;
        const char* asked;  // what the resolver was asked, "" nothing
    } cases[] = {
        {CConnectDlg::IDC_BY_NAME, "", true, 0, ""},
        {CConnectDlg::IDC_BY_NAME, "   ", true, 0, ""},
        {CConnectDlg::IDC_BY_NAME, "0.0.0.0", true, 0, ""},
        {CConnectDlg::IDC_BY_NAME, "zero", true, 0, "zero"},
        {CConnectDlg::IDC_BY_NAME, "10.1", true, 0, ""},
        {CConnectDlg::IDC_BY_NAME, "0x0A.0.0.1", true, 0, ""},
        {CConnectDlg::IDC_BY_NAME, "10.0.0.256", true, 0, ""},
        {CConnectDlg::IDC_BY_NAME, "010.0.0.1", false, 0x0A000001, ""},
        {CConnectDlg::IDC_BY_NAME, " 192.168.1.7 ", false, 0xC0A80107, ""},
        {CConnectDlg::IDC_BY_NAME, "gate", false, 0x0A000007, "gate"},
        {CConnectDlg::IDC_BY_ADDRESS, "", true, 0, ""},
        {CConnectDlg::IDC_BY_ADDRESS, "0.0.0.0", true, 0, ""},
        {CConnectDlg::IDC_BY_ADDRESS, "010.0.0.1", false, 0x0A000001, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.radio == CConnectDlg::IDC_BY_NAME ? "name " : "address ") << '"'
                                        << c.typed << '"');
        ui.Clear();
        resolver.asked.clear();
        const int field = c.radio == CConnectDlg::IDC_BY_NAME ? CConnectDlg::IDC_NAME : CConnectDlg::IDC_ADDRESS;
        ui.AnswerDialog(CConnectDlg::IDD, [&](CDialog& d) {
            d.ClickButton(c.radio);
            if (c.radio == CConnectDlg::IDC_BY_NAME)
                d.Item<CComboBox>(CConnectDlg::IDC_NAME)->SetWindowText(QString::fromLatin1(c.typed));
            else
                d.Item<CIPAddressCtrl>(CConnectDlg::IDC_ADDRESS)->setText(QString::fromLatin1(c.typed));
            d.GotoDlgCtrl(IDOK);
            d.ClickButton(IDOK);
            EXPECT_EQ(d.IsEnded(), !c.refused);
            if (c.refused) {
                EXPECT_EQ(d.GetFocusId(), field);
                d.ClickButton(IDCANCEL);
            }
        });
        CConnectDlg dlg("a", 0x0A000009, nullptr);
        const int result = dlg.DoModal();
        EXPECT_EQ(resolver.asked.join(','), c.asked);
        if (c.refused) {
            EXPECT_EQ(result, IDCANCEL);
            ASSERT_EQ(ui.MessageBoxes().size(), 1u);
            EXPECT_EQ(ui.LastMessageBox()->text, "Invalid computer identification");
        } else {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(ui.MessageBoxes().size(), 0u);
            EXPECT_EQ(dlg.m_ip, c.ip);
        }
    }
}
