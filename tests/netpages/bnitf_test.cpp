// The Brannic interface pages as a component: each port's range at both ends, the exchange stopping at
// the first failing page, the page switching, and a host other than the network page.
#include "NetPageHarness.h"
#include "vistrel/config/brannic/CCfigBnNetTab.h"

namespace {

struct RangeCase {
    int itf;
    int editId;
    const char* text;
    bool accepted;
    const char* message;  // shown when refused
};

const RangeCase kRanges[] = {
    {BNITF_TCP, 1020, "0", false, "Enter an integer between 1 and 65535."},
    {BNITF_TCP, 1020, "1", true, ""},
    {BNITF_TCP, 1020, "65535", true, ""},
    {BNITF_TCP, 1020, "65536", false, "Enter an integer between 1 and 65535."},
    {BNITF_TCP, 1020, "x", false, "Enter an integer between 1 and 65535."},
    {BNITF_CLIENT, 1020, "0", true, ""},
    {BNITF_CLIENT, 1020, "65536", false, "Enter an integer between 0 and 65535."},
    {BNITF_CLIENT, 1023, "0", true, ""},
    {BNITF_CLIENT, 1023, "65535", true, ""},
    {BNITF_CLIENT, 1023, "65536", false, "Enter an integer between 0 and 65535."},
    {BNITF_SERVER, 1020, "0", true, ""},
    {BNITF_SERVER, 1020, "65535", true, ""},
    {BNITF_SERVER, 1020, "65536", false, "Enter an integer between 0 and 65535."},
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << "page " << c.itf << " edit " << c.editId << " \"" << c.text << '"'; }

class BnItfRangeTest : public NetPageTest, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(BnItfRangeTest, PortRangeOfEachPage)
{
    const RangeCase& c = GetParam();
    CCfigBnNetTab tab(nullptr);
    ASSERT_TRUE(tab.Create(&host));
    tab.m_itf.ShowItfPage(c.itf);
    CDialog* page = tab.m_itf.Page(c.itf);
    page->SetDlgItemText(c.editId, QString::fromLatin1(c.text));
    EXPECT_EQ(tab.UpdateAll(true), c.accepted);
    if (c.accepted) {
        EXPECT_TRUE(ui.MessageBoxes().empty());
    } else {
        ASSERT_EQ(ui.MessageBoxes().size(), 1u);
        EXPECT_EQ(ui.MessageBoxes()[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(page->GetFocusId(), c.editId);
    }
}

INSTANTIATE_TEST_SUITE_P(Ports, BnItfRangeTest, ::testing::ValuesIn(kRanges));

TEST_F(NetPageTest, FirstFailingPageStopsTheExchange)
{
    CCfigBnNetTab tab(nullptr);
    ASSERT_TRUE(tab.Create(&host));
    // Two pages shown, as no choice leaves them: the first that fails stops the pass.
    tab.m_itf.m_tcpPage.show();
    tab.m_itf.m_clientPage.show();
    tab.m_itf.m_clientPage.SetDlgItemText(1002, QStringLiteral("10.0.0.7"));
    tab.m_itf.m_tcpPage.SetDlgItemText(1020, QStringLiteral("0"));
    tab.m_itf.m_serverPage.SetDlgItemText(1020, QStringLiteral("x"));
    EXPECT_FALSE(tab.m_itf.UpdateAll(true));
    ASSERT_EQ(ui.MessageBoxes().size(), 1u) << "the client and server pages are not asked";
    EXPECT_EQ(tab.m_itf.m_clientPage.m_ip[0], 0u);

    // The serial server chosen: the pages of the other interfaces are out of use, neither read nor checked.
    tab.ClickButton(1014);
    tab.m_itf.m_clientPage.SetDlgItemText(1002, QStringLiteral("10.0.0.7"));
    tab.m_itf.m_tcpPage.SetDlgItemText(1020, QStringLiteral("0"));
    tab.m_itf.m_serverPage.SetDlgItemText(1020, QStringLiteral("x"));
    ui.Clear();
    EXPECT_FALSE(tab.m_itf.UpdateAll(true));
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, QStringLiteral("Enter an integer between 1 and 65535."));
    tab.m_itf.m_tcpPage.SetDlgItemText(1020, QStringLiteral("1"));
    ui.Clear();
    EXPECT_TRUE(tab.m_itf.UpdateAll(true));
    EXPECT_TRUE(ui.MessageBoxes().empty()) << "the server page's \"x\" is not checked";
    EXPECT_EQ(tab.m_itf.m_clientPage.m_ip[0], 0u);
    EXPECT_EQ(tab.m_itf.m_tcpPage.m_tcpPort, 1u);

    ui.Clear();
    tab.SetDlgItemText(1100, QStringLiteral("31"));
    EXPECT_FALSE(tab.UpdateAll(true));
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, QStringLiteral("Enter an integer between 0 and 30."));
}

TEST_F(NetPageTest, InterfaceClickShowsItsPageInTheFrame)
{
    CCfigBnNetTab tab(nullptr);
    ASSERT_TRUE(tab.Create(&host));
    tab.ClickButton(1016);
    EXPECT_EQ(tab.CommType(), BNITF_SERVER);
    EXPECT_TRUE(tab.m_itf.m_serverPage.isVisibleTo(&tab));
    EXPECT_EQ(tab.m_itf.m_serverPage.geometry(), tab.GetDlgItem(1140)->geometry());
    tab.ClickButton(1014);
    EXPECT_TRUE(tab.m_itf.m_tcpPage.isVisibleTo(&tab));
    EXPECT_FALSE(tab.m_itf.m_serverPage.isVisibleTo(&tab));
    tab.m_itf.ShowItfPage(BNITF_USB);
    tab.m_itf.ShowItfPage(7);
    EXPECT_TRUE(tab.m_itf.m_tcpPage.isVisibleTo(&tab)) << "USB and unknown values change nothing";
}

// A page of its own holding the component, as the SMS Brannic page does.
class CHostPage : public CDialog
{
public:
    CHostPage() : CDialog(173) {}
    CBnNetItfPages m_itf;

protected:
    bool OnInitDialog() override
    {
        m_itf.Create(this);
        CDialog::OnInitDialog();
        m_itf.PlaceIn(*this, 1140);
        return true;
    }
};

TEST_F(NetPageTest, ComponentServesAnotherHost)
{
    CHostPage page;
    page.m_itf.SetDefaults();
    ASSERT_TRUE(page.Create(&host));
    ASSERT_TRUE(page.m_itf.UpdateAll(false));
    EXPECT_EQ(page.m_itf.m_serverPage.GetDlgItemText(1020), QStringLiteral("810"));
    EXPECT_EQ(page.m_itf.m_serialPage.GetDlgItemText(1036), QStringLiteral("Not Used"));
    page.m_itf.m_clientPage.SetDlgItemText(1023, QStringLiteral("2102"));
    ASSERT_TRUE(page.m_itf.UpdateAll(true));
    EXPECT_EQ(page.m_itf.m_clientPage.m_tcpPort[1], 10001u) << "a page not shown is not read";
    page.m_itf.ShowItfPage(BNITF_CLIENT);
    EXPECT_TRUE(page.m_itf.m_clientPage.isVisibleTo(&page));
    ASSERT_TRUE(page.m_itf.UpdateAll(true));
    EXPECT_EQ(page.m_itf.m_clientPage.m_tcpPort[1], 2102u);
}

}  // namespace
