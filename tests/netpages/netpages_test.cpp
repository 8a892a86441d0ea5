// Every family's network page: a section in, the members and controls, the section out byte for byte;
// the port check after reading.
#include <functional>
#include <memory>
#include <vector>

#include "NetPageHarness.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/config/brannic/CCfigBnNetTab.h"
#include "vistrel/config/dorvin/CCfigDnNetTab.h"
#include "vistrel/config/kavra/CCfigKvNetTab.h"
#include "vistrel/config/lumeda/CCfigLdNetTab.h"
#include "vistrel/config/ostrel/CCfigOsNetTab.h"
#include "vistrel/config/pellix/CCfigPxNetTab.h"
#include "vistrel/config/snv/CCfigSvNetTab.h"
#include "vistrel/config/trl/CCfigTlNetTab.h"
#include "vistrel/config/velmor/CCfigVmNetTab.h"

namespace {

using PageFactory = std::function<std::unique_ptr<CCfigNetTab>()>;
template <class P>
PageFactory Make()
{
    return [] { return std::make_unique<P>(nullptr); };
}

struct SectionCase {
    const char* name;
    PageFactory make;
    QStringList ports;
    const char* in;   // null: nothing read
    const char* out;
    int portMessages;
    std::function<void(CCfigNetTab&)> check;
};

void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

const QString kPortMissing = QStringLiteral("A serial port configured to access the sensor network is unavailable.");

bool Shown(const CDialog& d, int id) { return d.IsDlgItemVisible(id); }

const SectionCase kCases[] = {
    // ---- Velmor
    {"VmNewPage", Make<CCfigVmNetTab>(), {}, nullptr,
     " <NIU comm_type=\"1\" timeout=\"15\" startup=\"5\" ack=\"0\">\n </NIU>\n", 0,
     [](CCfigNetTab& p) {
         EXPECT_EQ(p.CommType(), 1);
         EXPECT_EQ(p.GetDlgItemText(1039), QStringLiteral("USB Device:"));
         EXPECT_TRUE(Shown(p, 1016));
         EXPECT_FALSE(Shown(p, 1005));
     }},
    {"VmComAndAddressOnOneLine", Make<CCfigVmNetTab>(), {"COM3"},
     " <NIU comm_type=\"0\" timeout=\"20\" startup=\"10\" ack=\"1\">\n"
     "  <CHANNEL tcp=\"99\" id=\"1\" com=\"3\" ip=\"10.0.0.5\" tcp=\"4001\"/>\n </NIU>\n",
     " <NIU comm_type=\"0\" timeout=\"20\" startup=\"10\" ack=\"1\">\n"
     "  <CHANNEL id=\"1\" com=\"3\" ip=\"10.0.0.5\" tcp=\"4001\" />\n </NIU>\n", 0,
     [](CCfigNetTab& p) {
         EXPECT_EQ(p.GetDlgItemText(1005), QStringLiteral("COM3"));
         EXPECT_EQ(p.GetDlgItemText(1039), QStringLiteral("Port:"));
         EXPECT_TRUE(Shown(p, 1005));
         EXPECT_FALSE(Shown(p, 1002));
         EXPECT_FALSE(p.IsDlgItemVisible(1288)) << "the Ack box is never shown";
     }},
    {"VmTimesOutOfRangeKeepTheirValues", Make<CCfigVmNetTab>(), {},
     " <NIU comm_type=\"2\" timeout=\"10\" startup=\"200\">\n </NIU>\n",
     " <NIU comm_type=\"2\" timeout=\"15\" startup=\"5\" ack=\"0\">\n </NIU>\n", 0, {}},
    // By id wherever it stands, however the element is written; a bad id counts for nothing.
    {"VmChannelsByIdAndBadIdsCountForNothing", Make<CCfigVmNetTab>(), {"COM4"},
     " <NIU comm_type=\"0\">\n  <CHANNEL com=\"4\" id=\"2\"/>\n  <CHANNEL id=\"9\" com=\"4\"/>\n"
     "  <CHANNEL id=\"0\" ip=\"1.2.3.4\"/>\n  <CHANNEL id=\"3\" com=\"4\">\n  </CHANNEL>\n </NIU>\n",
     " <NIU comm_type=\"0\" timeout=\"15\" startup=\"5\" ack=\"0\">\n  <CHANNEL id=\"2\" com=\"4\"/>\n"
     "  <CHANNEL id=\"3\" com=\"4\"/>\n </NIU>\n", 0, {}},
    {"VmUnknownTypeChecksNoButtonAndWritesMinusOne", Make<CCfigVmNetTab>(), {},
     " <NIU comm_type=\"5\" timeout=\"30\">\n  <CHANNEL id=\"8\" ip=\"10.1.1.1\" tcp=\"5000\"/>\n </NIU>\n",
     " <NIU comm_type=\"-1\" timeout=\"30\" startup=\"5\" ack=\"0\">\n"
     "  <CHANNEL id=\"8\" ip=\"10.1.1.1\" tcp=\"5000\" />\n </NIU>\n", 0,
     [](CCfigNetTab& p) {
         EXPECT_EQ(p.GetCheckedRadioButton(1000, 1019), 0);
         EXPECT_EQ(p.GetDlgItemText(1060), QStringLiteral("----------"));
         for (int id : {1061, 1062, 1063, 1068, 1074})
             EXPECT_FALSE(Shown(p, id)) << id;
     }},
    {"VmStarShowsOnlyTheNoteAndKeepsTheChannels", Make<CCfigVmNetTab>(), {},
     " <NIU comm_type=\"3\">\n  <CHANNEL id=\"4\" com=\"7\" usb=\"A&amp;B\"/>\n  <CHANNEL id=\"5\" usb=\"Not Used\"/>\n </NIU>\n",
     " <NIU comm_type=\"3\" timeout=\"15\" startup=\"5\" ack=\"0\">\n  <CHANNEL id=\"4\" com=\"7\" usb=\"A&amp;B\"/>\n </NIU>\n", 0,
     [](CCfigNetTab& p) {
         EXPECT_TRUE(Shown(p, 1074));
         for (int id : {1070, 1071, 1072, 1073, 1028, 1029, 1030})
             EXPECT_FALSE(Shown(p, id)) << id;
         EXPECT_EQ(p.GetDlgItemText(1042), QStringLiteral(" "));
     }},
    // Port 0 is the text COM0 and no port on writing; a port below 0 is a port like any other.
    {"VmComZeroIsNoPortAndBelowIsKept", Make<CCfigVmNetTab>(), {},
     " <NIU comm_type=\"0\">\n  <CHANNEL id=\"2\" com=\"0\"/>\n  <CHANNEL id=\"3\" com=\"-4\"/>\n </NIU>\n",
     " <NIU comm_type=\"0\" timeout=\"15\" startup=\"5\" ack=\"0\">\n  <CHANNEL id=\"3\" com=\"-4\"/>\n </NIU>\n", 1,
     [](CCfigNetTab& p) {
         EXPECT_EQ(p.GetDlgItemText(1006), QStringLiteral("COM0"));
         EXPECT_EQ(p.GetDlgItemText(1025), QStringLiteral("COM-4"));
     }},
    {"VmTwoMissingPortsWarnOnce", Make<CCfigVmNetTab>(), {"COM10"},
     " <NIU comm_type=\"0\">\n  <CHANNEL id=\"1\" com=\"1\"/>\n  <CHANNEL id=\"2\" com=\"2\"/>\n </NIU>\n",
     " <NIU comm_type=\"0\" timeout=\"15\" startup=\"5\" ack=\"0\">\n  <CHANNEL id=\"1\" com=\"1\"/>\n"
     "  <CHANNEL id=\"2\" com=\"2\"/>\n </NIU>\n", 1,
     [](CCfigNetTab& p) { EXPECT_EQ(p.GetDlgItemText(1005), QStringLiteral("COM1")) << "not COM10"; }},
    {"VmStalePortsOfAnotherTypeRaiseNothing", Make<CCfigVmNetTab>(), {},
     " <NIU comm_type=\"2\">\n  <CHANNEL id=\"1\" com=\"5\"/>\n </NIU>\n",
     " <NIU comm_type=\"2\" timeout=\"15\" startup=\"5\" ack=\"0\">\n  <CHANNEL id=\"1\" com=\"5\"/>\n </NIU>\n", 0, {}},

    // ---- TRL
    {"TlNewPage", Make<CCfigTlNetTab>(), {}, nullptr, " <NIU comm_type=\"0\" baud=\"1200\">\n </NIU>\n", 0,
     [](CCfigNetTab& p) {
         EXPECT_EQ(p.GetDlgItemText(1039), QStringLiteral("Port:"));
         EXPECT_FALSE(p.IsDlgItemEnabled(1007));
         EXPECT_FALSE(p.IsDlgItemEnabled(1058));
         EXPECT_FALSE(Shown(p, 1001));
     }},
    {"TlBaudIsAlways1200AndBadIdsAreIgnored", Make<CCfigTlNetTab>(), {"COM2"},
     " <NIU comm_type=\"2\" baud=\"9600\">\n  <CHANNEL id=\"3\" com=\"1\"/>\n"
     "  <CHANNEL id=\"2\" com=\"2\" usb=\"X\" ip=\"192.168.1.9\"/>\n </NIU>\n",
     " <NIU comm_type=\"2\" baud=\"1200\">\n  <CHANNEL id=\"2\" com=\"2\" ip=\"192.168.1.9\" tcp=\"10001\"/>\n </NIU>\n", 0,
     [](CCfigNetTab& p) {
         EXPECT_TRUE(Shown(p, 1015));
         EXPECT_FALSE(Shown(p, 1006));
         EXPECT_EQ(p.GetDlgItemText(1040), QStringLiteral("IP Address:"));
     }},
    {"TlUsbIsKeptWithNoControls", Make<CCfigTlNetTab>(), {}, " <NIU comm_type=\"1\">\n </NIU>\n",
     " <NIU comm_type=\"1\" baud=\"1200\">\n </NIU>\n", 0,
     [](CCfigNetTab& p) {
         EXPECT_EQ(p.GetDlgItemText(1039), QStringLiteral("IP Address:"));
         for (int id : {1005, 1002, 1020, 1006, 1015, 1023})
             EXPECT_FALSE(Shown(p, id)) << id;
         EXPECT_TRUE(p.UpdateAll(true));
         EXPECT_EQ(p.CommType(), 1) << "the hidden button stays checked";
     }},
    {"TlConverterTypeShowsTheDisabledButtonChecked", Make<CCfigTlNetTab>(), {}, " <NIU comm_type=\"3\">\n </NIU>\n",
     " <NIU comm_type=\"3\" baud=\"1200\">\n </NIU>\n", 0,
     [](CCfigNetTab& p) {
         EXPECT_EQ(p.IsDlgButtonChecked(1058), BST_CHECKED);
         EXPECT_TRUE(Shown(p, 1002));
     }},
    {"TlMissingPortWarnsOnce", Make<CCfigTlNetTab>(), {},
     " <NIU comm_type=\"0\">\n  <CHANNEL id=\"1\" com=\"3\"/>\n  <CHANNEL id=\"2\" com=\"4\"/>\n </NIU>\n",
     " <NIU comm_type=\"0\" baud=\"1200\">\n  <CHANNEL id=\"1\" com=\"3\"/>\n  <CHANNEL id=\"2\" com=\"4\"/>\n </NIU>\n", 1, {}},

    // ---- Pellix
    {"PxNewPage", Make<CCfigPxNetTab>(), {}, nullptr, " <NIU comm_type=\"0\" baud=\"9600\">\n </NIU>\n", 0, {}},
    {"PxOnlyChannelOneCounts", Make<CCfigPxNetTab>(), {"COM1"},
     " <NIU comm_type=\"0\" baud=\"19200\">\n  <CHANNEL id=\"2\" com=\"1\"/>\n  <CHANNEL com=\"1\" id=\"1\"/>\n </NIU>\n",
     " <NIU comm_type=\"0\" baud=\"19200\">\n  <CHANNEL id=\"1\" com=\"1\"/>\n </NIU>\n", 0, {}},
    {"PxTcpKeepsBothSettings", Make<CCfigPxNetTab>(), {},
     " <NIU comm_type=\"2\" baud=\"1200\">\n  <CHANNEL id=\"1\" com=\"6\" ip=\"172.16.0.1\" tcp=\"4660\"/>\n </NIU>\n",
     " <NIU comm_type=\"2\" baud=\"9600\">\n  <CHANNEL id=\"1\" com=\"6\" ip=\"172.16.0.1\" tcp=\"4660\"/>\n </NIU>\n", 0,
     [](CCfigNetTab& p) {
         EXPECT_TRUE(Shown(p, 1002));
         EXPECT_TRUE(Shown(p, 1020));
         EXPECT_FALSE(Shown(p, 1005));
         EXPECT_EQ(p.GetDlgItemText(1039), QStringLiteral("IP Address:"));
     }},
    {"PxUsbShowsNeitherPortNorAddress", Make<CCfigPxNetTab>(), {}, " <NIU comm_type=\"1\">\n </NIU>\n",
     " <NIU comm_type=\"1\" baud=\"9600\">\n </NIU>\n", 0,
     [](CCfigNetTab& p) {
         EXPECT_FALSE(Shown(p, 1005));
         EXPECT_FALSE(Shown(p, 1002));
     }},
    {"PxMissingPortWarnsOnce", Make<CCfigPxNetTab>(), {},
     " <NIU comm_type=\"0\">\n  <CHANNEL id=\"1\" com=\"3\"/>\n </NIU>\n",
     " <NIU comm_type=\"0\" baud=\"9600\">\n  <CHANNEL id=\"1\" com=\"3\"/>\n </NIU>\n", 1, {}},

    // ---- Ostrel
    {"OsNewPage", Make<CCfigOsNetTab>(), {}, nullptr, " <NIU comm_type=\"0\" baud=\"19200\" rply_time=\"75\">\n </NIU>\n", 0, {}},
    {"OsChannelsByIdAndBadIdsCountForNothing", Make<CCfigOsNetTab>(), {"COM2"},
     " <NIU comm_type=\"0\" baud=\"4800\" rply_time=\"120\">\n  <CHANNEL id=\"9\" com=\"2\"/>\n"
     "  <CHANNEL com=\"2\" id=\"3\"/>\n </NIU>\n",
     " <NIU comm_type=\"0\" baud=\"4800\" rply_time=\"120\">\n  <CHANNEL id=\"3\" com=\"2\"/>\n </NIU>\n", 0, {}},
    {"OsStarHidesTheChannelsAndKeepsThem", Make<CCfigOsNetTab>(), {},
     " <NIU comm_type=\"3\" baud=\"300\">\n  <CHANNEL id=\"6\" usb=\"SN&lt;1&gt;\" ip=\"10.2.0.1\"/>\n"
     "  <CHANNEL id=\"7\" usb=\"Not Used\"/>\n </NIU>\n",
     " <NIU comm_type=\"3\" baud=\"19200\" rply_time=\"75\">\n  <CHANNEL id=\"6\" usb=\"SN&lt;1&gt;\" ip=\"10.2.0.1\" tcp=\"10001\"/>\n </NIU>\n", 0,
     [](CCfigNetTab& p) {
         EXPECT_TRUE(Shown(p, 1207));
         for (int id : {1070, 1073, 1047, 1048, 1049, 1054})
             EXPECT_FALSE(Shown(p, id)) << id;
         EXPECT_EQ(p.GetDlgItemText(1046), QStringLiteral(" "));
     }},
    {"OsReplyTimeOutOfRangeIsRefusedOnSave", Make<CCfigOsNetTab>(), {}, " <NIU comm_type=\"2\" rply_time=\"20\">\n </NIU>\n",
     " <NIU comm_type=\"2\" baud=\"19200\" rply_time=\"20\">\n </NIU>\n", 0,
     [](CCfigNetTab& p) { EXPECT_FALSE(p.UpdateAll(true)); }},
    {"OsTwoMissingPortsWarnOnce", Make<CCfigOsNetTab>(), {"COM9"},
     " <NIU comm_type=\"0\">\n  <CHANNEL id=\"1\" com=\"3\"/>\n  <CHANNEL id=\"8\" com=\"4\"/>\n"
     "  <CHANNEL id=\"5\" com=\"9\"/>\n </NIU>\n",
     " <NIU comm_type=\"0\" baud=\"19200\" rply_time=\"75\">\n  <CHANNEL id=\"1\" com=\"3\"/>\n"
     "  <CHANNEL id=\"5\" com=\"9\"/>\n  <CHANNEL id=\"8\" com=\"4\"/>\n </NIU>\n", 1, {}},

    // ---- Brannic
    {"BnNewPageShowsNoInterfacePage", Make<CCfigBnNetTab>(), {}, nullptr, " <NIU comm_type=\"0\" timeout=\"15\">\n </NIU>\n", 0,
     [](CCfigNetTab& p) {
         auto& bn = static_cast<CCfigBnNetTab&>(p);
         EXPECT_EQ(bn.IsDlgButtonChecked(1000), BST_CHECKED);
         EXPECT_FALSE(bn.m_itf.m_serialPage.isVisibleTo(&bn));
     }},
    {"BnEveryInterfaceIsWritten", Make<CCfigBnNetTab>(), {"COM2"},
     " <NIU comm_type=\"3\" timeout=\"40\">\n  <SERIAL com=\"2\" baud=\"38400\"/>\n"
     "  <TCP ip=\"10.0.0.9\" tcp=\"4001\"/>\n  <CLIENT ip=\"9.9.9.9\" id=\"3\" id=\"2\" ip=\"10.0.0.2\" id=\"1\" tcp=\"2101\"/>\n"
     "  <SERVER tcp=\"811\" ip2=\"10.0.0.3\"/>\n </NIU>\n",
     " <NIU comm_type=\"3\" timeout=\"15\">\n  <SERIAL com=\"2\" baud=\"38400\"/>\n  <TCP ip=\"10.0.0.9\" tcp=\"4001\"/>\n"
     "  <CLIENT id=\"1\" ip=\"10.0.0.2\" tcp=\"2101\"/>\n  <SERVER tcp=\"811\" ip2=\"10.0.0.3\"/>\n </NIU>\n", 0,
     [](CCfigNetTab& p) {
         auto& bn = static_cast<CCfigBnNetTab&>(p);
         EXPECT_TRUE(bn.m_itf.m_clientPage.isVisibleTo(&bn));
         EXPECT_FALSE(bn.m_itf.m_serialPage.isVisibleTo(&bn));
         EXPECT_EQ(bn.m_itf.m_clientPage.m_ip[1], 0u) << "an id and an address written twice: the later";
         EXPECT_EQ(bn.m_itf.m_serialPage.GetDlgItemText(1037), QStringLiteral("38400"));
     }},
    {"BnBaudWithoutDigitsWritesZero", Make<CCfigBnNetTab>(), {"COM1"},
     " <NIU comm_type=\"0\">\n  <SERIAL com=\"1\" baud=\"fast\"/>\n </NIU>\n",
     " <NIU comm_type=\"0\" timeout=\"15\">\n  <SERIAL com=\"1\" baud=\"0\"/>\n </NIU>\n", 0,
     [](CCfigNetTab& p) { EXPECT_TRUE(static_cast<CCfigBnNetTab&>(p).m_itf.m_serialPage.isVisibleTo(&p)); }},
    {"BnUsbKeepsItsValueAndShowsNoPage", Make<CCfigBnNetTab>(), {}, " <NIU comm_type=\"1\" timeout=\"0\">\n </NIU>\n",
     " <NIU comm_type=\"1\" timeout=\"0\">\n </NIU>\n", 0,
     [](CCfigNetTab& p) {
         auto& bn = static_cast<CCfigBnNetTab&>(p);
         EXPECT_EQ(bn.IsDlgButtonChecked(1001), BST_CHECKED);
         for (int itf : {BNITF_SERIAL, BNITF_TCP, BNITF_CLIENT, BNITF_SERVER})
             EXPECT_FALSE(bn.m_itf.Page(itf)->isVisibleTo(&bn)) << itf;
     }},
    {"BnMissingPortWarns", Make<CCfigBnNetTab>(), {"COM10"},
     " <NIU comm_type=\"0\">\n  <SERIAL com=\"1\"/>\n </NIU>\n",
     " <NIU comm_type=\"0\" timeout=\"15\">\n  <SERIAL com=\"1\" baud=\"19200\"/>\n </NIU>\n", 1, {}},
    {"BnPortBelowZeroIsKeptAndChecked", Make<CCfigBnNetTab>(), {"COM3"},
     " <NIU comm_type=\"0\">\n  <SERIAL com=\"-3\" baud=\"9600\"/>\n </NIU>\n",
     " <NIU comm_type=\"0\" timeout=\"15\">\n  <SERIAL com=\"-3\" baud=\"9600\"/>\n </NIU>\n", 1, {}},
    {"BnLastSerialComZeroChecksNothing", Make<CCfigBnNetTab>(), {},
     " <NIU comm_type=\"0\">\n  <SERIAL com=\"4\"/>\n  <SERIAL com=\"0\"/>\n </NIU>\n",
     " <NIU comm_type=\"0\" timeout=\"15\">\n </NIU>\n", 0, {}},

    // ---- note-only pages
    {"KvKeepsAnyCommTypeAndDropsChildren", Make<CCfigKvNetTab>(), {},
     " <NIU x=\"1\" comm_type=\"7\">\n  <CHANNEL id=\"1\" com=\"2\"/>\n </NIU>\n", " <NIU comm_type=\"7\">\n </NIU>\n", 0,
     [](CCfigNetTab& p) { EXPECT_TRUE(Shown(p, 1074)); }},
    {"KvWithoutCommTypeKeepsThree", Make<CCfigKvNetTab>(), {}, " <NIU>\n </NIU>\n", " <NIU comm_type=\"3\">\n </NIU>\n", 0, {}},
    {"DnKeepsAnyCommType", Make<CCfigDnNetTab>(), {}, " <NIU comm_type=\"0\">\n  <X>\n  </X>\n </NIU>\n",
     " <NIU comm_type=\"0\">\n </NIU>\n", 0, {}},
    {"SvKeepsAnyCommType", Make<CCfigSvNetTab>(), {}, " <NIU comm_type=\"2\">\n </NIU>\n",
     " <NIU comm_type=\"2\">\n </NIU>\n", 0, {}},
    {"LdIsAlwaysTcp", Make<CCfigLdNetTab>(), {}, " <NIU comm_type=\"0\">\n  <CHANNEL id=\"1\"/>\n </NIU>\n",
     " <NIU comm_type=\"3\">\n </NIU>\n", 0, [](CCfigNetTab& p) { EXPECT_EQ(p.CommType(), 3); }},
};

class NetSectionTest : public NetPageTest, public ::testing::WithParamInterface<SectionCase>
{
};

TEST_P(NetSectionTest, ReadsShowsAndWritesTheSection)
{
    const SectionCase& c = GetParam();
    SeedPorts(c.ports);
    auto page = c.make();
    ASSERT_TRUE(page->Create(&host));
    if (c.in) {
        EXPECT_EQ(ReadSection(*page, QString::fromUtf8(c.in)), 0);
    }
    EXPECT_EQ(Messages(kPortMissing), c.portMessages);
    if (c.check)
        c.check(*page);
    EXPECT_EQ(WriteSection(*page).toStdString(), c.out);
}

INSTANTIATE_TEST_SUITE_P(Families, NetSectionTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without its window a page reads and writes the same section (the port check against the ports of
// now); the cases with nothing read are left out.
std::vector<SectionCase> WindowlessCases()
{
    std::vector<SectionCase> out;
    for (const auto& c : kCases)
        if (c.in)
            out.push_back(c);
    return out;
}

class NetSectionNoWindowTest : public NetSectionTest
{
};

TEST_P(NetSectionNoWindowTest, SectionNeedsNoWindow)
{
    const SectionCase& c = GetParam();
    SeedPorts(c.ports);
    auto page = c.make();
    EXPECT_EQ(ReadSection(*page, QString::fromUtf8(c.in)), 0);
    EXPECT_EQ(Messages(kPortMissing), c.portMessages);
    EXPECT_EQ(WriteSection(*page).toStdString(), c.out);
}

INSTANTIATE_TEST_SUITE_P(Families, NetSectionNoWindowTest, ::testing::ValuesIn(WindowlessCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetPageTest, LoadRunsDefaultsThenTheReaderAndKeepsTheAckBox)
{
    CCfigVmNetTab page(nullptr);
    ASSERT_TRUE(page.Create(&host));
    ReadSection(page, QStringLiteral(" <NIU comm_type=\"0\" ack=\"1\" timeout=\"40\">\n </NIU>\n"));
    page.SetDefaults();
    ReadSection(page, QStringLiteral(" <NIU comm_type=\"2\">\n </NIU>\n"));
    EXPECT_EQ(WriteSection(page).toStdString(), " <NIU comm_type=\"2\" timeout=\"15\" startup=\"5\" ack=\"1\">\n </NIU>\n");
}

TEST_F(NetPageTest, PortReadOutOfRangeIsRefusedWithTheRangeMessage)
{
    CCfigVmNetTab page(nullptr);
    ASSERT_TRUE(page.Create(&host));
    ReadSection(page, QStringLiteral(" <NIU comm_type=\"2\">\n  <CHANNEL id=\"1\" ip=\"1.1.1.1\" tcp=\"70000\"/>\n </NIU>\n"));
    EXPECT_FALSE(page.UpdateAll(true));
    EXPECT_GE(Messages(QStringLiteral("Enter an integer between 1 and 65535.")), 1);
    page.SetDlgItemText(1020, QStringLiteral("4001"));
    EXPECT_TRUE(page.UpdateAll(true));
    EXPECT_EQ(WriteSection(page).toStdString(),
              " <NIU comm_type=\"2\" timeout=\"15\" startup=\"5\" ack=\"0\">\n  <CHANNEL id=\"1\" ip=\"1.1.1.1\" tcp=\"4001\" />\n </NIU>\n");
}

TEST_F(NetPageTest, VelmorPortSpinsWrapAroundTheirRange)
{
    CCfigVmNetTab page(nullptr);
    ASSERT_TRUE(page.Create(&host));
    const std::pair<int, int> ports[] = {{1020, 1021}, {1023, 1024}, {1032, 1033}, {1035, 1036},
                                         {1051, 1052}, {1054, 1055}, {1065, 1066}, {1068, 1069}};
    for (const auto& [edit, spin] : ports) {
        SCOPED_TRACE(spin);
        auto* s = page.Item<CSpinButtonCtrl>(spin);
        ASSERT_NE(s, nullptr);
        page.SetDlgItemText(edit, QStringLiteral("65535"));
        s->Step(+1);
        EXPECT_EQ(page.GetDlgItemText(edit), QStringLiteral("1")) << "the port's row starts at 1";
        s->Step(-1);
        EXPECT_EQ(page.GetDlgItemText(edit), QStringLiteral("65535")) << "no thousands separator";
    }
    // The times do not wrap.
    page.SetDlgItemText(1100, QStringLiteral("60"));
    page.Item<CSpinButtonCtrl>(1101)->Step(+1);
    EXPECT_EQ(page.GetDlgItemText(1100), QStringLiteral("60"));
}

TEST_F(NetPageTest, ClickingAnInterfaceSwitchesLabelsAndControls)
{
    CCfigOsNetTab page(nullptr);
    ASSERT_TRUE(page.Create(&host));
    page.ClickButton(1001);
    EXPECT_EQ(page.CommType(), 1);
    EXPECT_EQ(page.GetDlgItemText(1039), QStringLiteral("USB Device:"));
    EXPECT_TRUE(page.IsDlgItemVisible(1016));
    EXPECT_FALSE(page.IsDlgItemVisible(1005));
    page.ClickButton(1014);
    EXPECT_TRUE(page.IsDlgItemVisible(1002));
    EXPECT_TRUE(page.IsDlgItemVisible(1068));
}

// A box the interface choice puts out of use is not checked, neither by the click that hides it nor by
// Save, and what it showed before the typing is what Save keeps; chosen, the same box is checked.
TEST_F(NetPageTest, BoxesOfAnInterfaceNotChosenAreNotChecked)
{
    struct Case {
        const char* name;
        PageFactory make;
        int inUse, outOfUse;  // the interface radios
        std::function<CDialog&(CCfigNetTab&)> dialog;
        int box;
        const char* typed;
    };
    auto itself = [](CCfigNetTab& p) -> CDialog& { return p; };
    auto client = [](CCfigNetTab& p) -> CDialog& { return static_cast<CCfigBnNetTab&>(p).m_itf.m_clientPage; };
    const Case cases[] = {
        {"VmAddress", Make<CCfigVmNetTab>(), 1014, 1000, itself, 1002, "1.2.3."},
        {"VmPort", Make<CCfigVmNetTab>(), 1014, 1019, itself, 1068, "70000"},
        {"OsPort", Make<CCfigOsNetTab>(), 1014, 1001, itself, 1020, "x"},
        {"TlAddress", Make<CCfigTlNetTab>(), 1014, 1000, itself, 1015, "..3."},
        {"PxPort", Make<CCfigPxNetTab>(), 1014, 1000, itself, 1020, "0"},
        {"BnClientAddress", Make<CCfigBnNetTab>(), 1110, 1016, client, 1002, "10.0.0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = c.make();
        ASSERT_TRUE(page->Create(&host));
        page->ClickButton(c.inUse);
        CDialog& dlg = c.dialog(*page);
        const QString before = dlg.GetDlgItemText(c.box);
        dlg.SetDlgItemText(c.box, QString::fromLatin1(c.typed));
        ui.Clear();
        EXPECT_FALSE(page->UpdateAll(true));
        EXPECT_EQ(ui.MessageBoxes().size(), 1u);

        ui.Clear();
        page->ClickButton(c.outOfUse);
        EXPECT_TRUE(ui.MessageBoxes().empty()) << "the click that hides the box";
        EXPECT_TRUE(page->UpdateAll(true));
        EXPECT_TRUE(ui.MessageBoxes().empty()) << "Save";
        EXPECT_EQ(dlg.GetDlgItemText(c.box), before);

        page->ClickButton(c.inUse);
        dlg.SetDlgItemText(c.box, QString::fromLatin1(c.typed));
        ui.Clear();
        EXPECT_FALSE(page->UpdateAll(true));
    }
}

}  // namespace
