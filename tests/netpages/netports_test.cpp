// The serial-port and USB-device lists of the network pages: the registry key, the "COMn" texts, the
// boxes at initialisation and on drop-down, and the Linux providers against fake sysfs trees.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "NetPageHarness.h"
#include "vistrel/common/core/SerialPorts.h"
#include "vistrel/framework/core/Cp1252.h"
#include "vistrel/config/brannic/CCfigBnNetTab.h"
#include "vistrel/config/ostrel/CCfigOsNetTab.h"
#include "vistrel/config/pellix/CCfigPxNetTab.h"
#include "vistrel/config/trl/CCfigTlNetTab.h"
#include "vistrel/config/velmor/CCfigVmNetTab.h"

namespace {

const QString kNotUsed = QStringLiteral("Not Used");

TEST(ComTextTest, PortNumberOfABoxText)
{
    const struct {
        const char* text;
        int port;
    } cases[] = {{"COM3", 3}, {"COM10", 10}, {"COM12x", 12}, {"COM", 0}, {"COMx", 0}, {"COM0", 0},
                 {"COM-2", -2}, {"COM +7", 7}, {"com3", 0}, {" COM3", 0}, {"Not Used", 0}, {"", 0},
                 {"COM\u0663", 0}, {"COM99999999999", 2147483647}, {"COM-2147483648", -2147483647 - 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ComPortOfText(QString::fromUtf8(c.text)), c.port) << c.text;
    // Every number has its text, so a document's port reads back as it was written.
    for (int port : {4, 0, -3})
        EXPECT_EQ(ComPortOfText(ComTextOfPort(port)), port) << port;
    EXPECT_EQ(ComTextOfPort(-3), QStringLiteral("COM-3"));
}

TEST(ComTextTest, PortIsFoundByItsWholeName)
{
    EXPECT_FALSE(PortListed({QStringLiteral("COM10")}, QStringLiteral("COM1")));
    EXPECT_TRUE(PortListed({QStringLiteral("COM10"), QStringLiteral("com1")}, QStringLiteral("COM1")));
}

TEST_F(NetPageTest, PortsAreTheValuesOfTheKey)
{
    RemovePortKey();
    QStringList ports{QStringLiteral("stale")};
    EXPECT_FALSE(EnumSerialPorts(ports));
    EXPECT_TRUE(ports.isEmpty());

    SeedPorts({QStringLiteral("COM10"), QStringLiteral("COM1")});
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, QString::fromUtf16(kSerialCommKey)), 0);
    key.SetDword(QStringLiteral("NotAName"), 3);
    key.SetString8(QStringLiteral("Eight"), QByteArray("COM7\0", 5));
    key.SetString(QString(300, u'n'), QStringLiteral("COM8"));
    EXPECT_TRUE(EnumSerialPorts(ports));
    ports.sort();
    EXPECT_EQ(ports, (QStringList{QStringLiteral("COM1"), QStringLiteral("COM10"), QStringLiteral("COM7")}));
}

TEST_F(NetPageTest, BoxesAreFilledWhereNotUsedIsOffered)
{
    SeedPorts({QStringLiteral("COM10"), QStringLiteral("COM1")});
    CCfigVmNetTab vm(nullptr);
    CCfigTlNetTab tl(nullptr);
    CCfigPxNetTab px(nullptr);
    CCfigOsNetTab os(nullptr);
    CCfigBnNetTab bn(nullptr);
    for (CDialog* d : std::initializer_list<CDialog*>{&vm, &tl, &px, &os, &bn})
        ASSERT_TRUE(d->Create(&host));
    const QStringList ports{QStringLiteral("COM1"), QStringLiteral("COM10")};
    const QStringList withNotUsed = ports + QStringList{kNotUsed};  // sorted: "Not Used" after the ports
    EXPECT_EQ(BoxItems(vm, 1005), ports);
    EXPECT_EQ(BoxItems(vm, 1061), withNotUsed);
    EXPECT_EQ(BoxItems(vm, 1016), QStringList()) << "USB boxes fill on their first drop-down";
    EXPECT_EQ(BoxItems(tl, 1005), ports);
    EXPECT_EQ(BoxItems(tl, 1006), withNotUsed);
    EXPECT_EQ(BoxItems(px, 1005), ports);
    EXPECT_EQ(BoxItems(os, 1005), ports);
    EXPECT_EQ(BoxItems(os, 1028), withNotUsed);
    EXPECT_EQ(BoxItems(bn.m_itf.m_serialPage, 1036), withNotUsed);
    EXPECT_EQ(BoxItems(bn.m_itf.m_serialPage, 1037),
              (QStringList{QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600")}));
    EXPECT_EQ(bn.m_itf.m_serialPage.GetDlgItemText(1037), QStringLiteral("19200"));
}

TEST_F(NetPageTest, WithoutPortsOnlyNotUsedIsListed)
{
    RemovePortKey();
    CCfigVmNetTab vm(nullptr);
    CCfigTlNetTab tl(nullptr);
    ASSERT_TRUE(vm.Create(&host));
    ASSERT_TRUE(tl.Create(&host));
    EXPECT_EQ(BoxItems(vm, 1005), QStringList());
    EXPECT_EQ(BoxItems(vm, 1006), QStringList{kNotUsed});
    EXPECT_EQ(BoxItems(tl, 1005), QStringList());
    EXPECT_EQ(BoxItems(tl, 1006), QStringList{kNotUsed});
}

TEST_F(NetPageTest, DropDownRefreshesTheListAndKeepsTheTypedText)
{
    SeedPorts({QStringLiteral("COM1")});
    CCfigVmNetTab vm(nullptr);
    CCfigBnNetTab bn(nullptr);
    ASSERT_TRUE(vm.Create(&host));
    ASSERT_TRUE(bn.Create(&host));
    vm.Item<CComboBox>(1006)->setEditText(QStringLiteral("my port"));
    SeedPorts({QStringLiteral("COM1"), QStringLiteral("COM5")});
    vm.SendCommand(1006, CBN_DROPDOWN);
    EXPECT_EQ(BoxItems(vm, 1006), (QStringList{QStringLiteral("COM1"), QStringLiteral("COM5"), kNotUsed}));
    EXPECT_EQ(vm.GetDlgItemText(1006), QStringLiteral("my port"));
    EXPECT_EQ(vm.m_chan[1].comText, QStringLiteral("my port"));

    auto& serial = bn.m_itf.m_serialPage;
    serial.SendCommand(1036, CBN_DROPDOWN);
    EXPECT_EQ(BoxItems(serial, 1036), (QStringList{QStringLiteral("COM1"), QStringLiteral("COM5")}))
        << "the serial page's refill offers no Not Used";
    EXPECT_EQ(serial.GetDlgItemText(1036), kNotUsed);

    RemovePortKey();
    vm.SendCommand(1006, CBN_DROPDOWN);
    EXPECT_EQ(BoxItems(vm, 1006).size(), 3) << "a key that cannot be opened changes nothing";
}

TEST_F(NetPageTest, ConfiguredPortIsShownByExactName)
{
    SeedPorts({QStringLiteral("COM10"), QStringLiteral("COM1")});
    CCfigTlNetTab tl(nullptr);
    ASSERT_TRUE(tl.Create(&host));
    ReadSection(tl, QStringLiteral(" <NIU comm_type=\"0\">\n  <CHANNEL id=\"1\" com=\"1\"/>\n  <CHANNEL id=\"2\" com=\"10\"/>\n </NIU>\n"));
    auto* a = tl.Item<CComboBox>(1005);
    EXPECT_EQ(a->GetLBText(a->GetCurSel()), QStringLiteral("COM1"));
    EXPECT_EQ(tl.GetDlgItemText(1006), QStringLiteral("COM10"));
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(NetPageTest, UsbListStopsAtTheFirstFailingDevice)
{
    usb.serials = {QByteArray("AB-1"), QByteArray("CD-2"), QByteArray("EF\xE9")};
    usb.failAt = 1;
    CCfigVmNetTab vm(nullptr);
    CCfigOsNetTab os(nullptr);
    ASSERT_TRUE(vm.Create(&host));
    ASSERT_TRUE(os.Create(&host));
    vm.Item<CComboBox>(1016)->setEditText(QStringLiteral("XY"));
    vm.SendCommand(1016, CBN_DROPDOWN);
    EXPECT_EQ(BoxItems(vm, 1016), QStringList{QStringLiteral("AB-1")});
    EXPECT_EQ(vm.GetDlgItemText(1016), QStringLiteral("XY"));
    EXPECT_EQ(usb.asked, (std::vector<uint32_t>{0, 1}));

    usb.failAt = -1;
    os.SendCommand(1017, CBN_DROPDOWN);
    EXPECT_EQ(BoxItems(os, 1017), (QStringList{QStringLiteral("AB-1"), QStringLiteral("CD-2"),
                                               QStringLiteral("EF\u00E9"), kNotUsed}));
    usb.failCount = true;
    os.SendCommand(1017, CBN_DROPDOWN);
    EXPECT_EQ(BoxItems(os, 1017), QStringList{kNotUsed});
    os.SendCommand(1016, CBN_DROPDOWN);
    EXPECT_EQ(BoxItems(os, 1016), QStringList());
}

TEST_F(NetPageTest, NotUsedUsbTextIsEmptiedAtWrite)
{
    CCfigOsNetTab os(nullptr);
    ASSERT_TRUE(os.Create(&host));
    os.ClickButton(1001);
    os.Item<CComboBox>(1017)->setEditText(QStringLiteral("SER9"));
    ASSERT_TRUE(os.UpdateAll(true));
    EXPECT_EQ(WriteSection(os).toStdString(),
              " <NIU comm_type=\"1\" baud=\"19200\" rply_time=\"75\">\n  <CHANNEL id=\"2\" usb=\"SER9\"/>\n </NIU>\n");
    EXPECT_EQ(os.m_chan[0].usbText, QString());
    EXPECT_EQ(os.m_chan[1].usbText, QStringLiteral("SER9"));
}

// ---- Linux providers

void MakeEntry(const QString& dir, const QString& name, const std::map<QString, QByteArray>& files)
{
    ASSERT_TRUE(QDir().mkpath(dir + u'/' + name));
    for (const auto& [file, bytes] : files) {
        if (file.endsWith(u'/')) {
            ASSERT_TRUE(QDir().mkpath(dir + u'/' + name + u'/' + file));
            continue;
        }
        QFile f(dir + u'/' + name + u'/' + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
}

TEST(TtyNamesTest, ComNumbersMapBothWays)
{
    const struct {
        const char* tty;
        int com;
    } cases[] = {{"ttyS0", 1}, {"ttyS31", 32}, {"ttyUSB0", 101}, {"ttyUSB7", 108}, {"ttyACM3", 204},
                 {"ttyS5", 6}, {"ttyS05", 0}, {"ttyUSB00", 0}, {"ttyS10", 11},
                 {"ttyUSB100", 0}, {"tty0", 0}, {"ttySAC0", 0}, {"ttyS", 0}, {"ptmx", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ComNumberOfTty(QString::fromLatin1(c.tty)), c.com) << c.tty;
        if (c.com) {
            EXPECT_EQ(TtyDeviceOfComNumber(c.com), QStringLiteral("/dev/") + QString::fromLatin1(c.tty));
        }
    }
    EXPECT_EQ(TtyDeviceOfComNumber(0), QString());
    EXPECT_EQ(TtyDeviceOfComNumber(301), QString());
}

TEST_F(NetPageTest, SysfsProviderListsTheDevicesBehindTheTtys)
{
    QTemporaryDir tmp;
    const QString root = tmp.path();
    MakeEntry(root, QStringLiteral("ttyS0"), {{QStringLiteral("device/"), {}}, {QStringLiteral("type"), "4\n"}});
    MakeEntry(root, QStringLiteral("ttyS1"), {{QStringLiteral("device/"), {}}, {QStringLiteral("type"), "0\n"}});
    MakeEntry(root, QStringLiteral("ttyS2"), {{QStringLiteral("type"), "4\n"}});
    MakeEntry(root, QStringLiteral("ttyUSB0"), {{QStringLiteral("device/"), {}}});
    MakeEntry(root, QStringLiteral("ttyACM3"), {{QStringLiteral("device/"), {}}});
    MakeEntry(root, QStringLiteral("tty0"), {{QStringLiteral("device/"), {}}});
    SeedPorts({QStringLiteral("COM9")});

    CSysfsSerialCommProvider provider(root);
    SetSerialCommProvider(&provider);
    QStringList ports = EnumSerialPorts();
    ports.sort();
    EXPECT_EQ(ports, (QStringList{QStringLiteral("COM1"), QStringLiteral("COM101"), QStringLiteral("COM204")}));
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, QString::fromUtf16(kSerialCommKey)), 0);
    QString com;
    EXPECT_EQ(key.QueryString(QStringLiteral("/dev/ttyUSB0"), com), 0);
    EXPECT_EQ(com, QStringLiteral("COM101"));

    QDir(root + QStringLiteral("/ttyUSB0")).removeRecursively();
    ports = EnumSerialPorts();
    ports.sort();
    EXPECT_EQ(ports, (QStringList{QStringLiteral("COM1"), QStringLiteral("COM204")})) << "a device gone leaves the list";
    SetSerialCommProvider(nullptr);
}

TEST_F(NetPageTest, StoreThatCannotBeWrittenListsTheProvidersPorts)
{
    struct ReadOnlyStore : ISerialCommProvider {
        bool Refresh() override { return false; }
        QStringList PortNames() const override { return {QStringLiteral("COM101")}; }
    } provider;
    SeedPorts({QStringLiteral("COM1")});
    SetSerialCommProvider(&provider);
    EXPECT_EQ(EnumSerialPorts(), QStringList{QStringLiteral("COM101")});
    SetSerialCommProvider(nullptr);
}

TEST(SysfsUsbTest, DevicesOfTheVendorBySerialNumber)
{
    QTemporaryDir tmp;
    const QString root = tmp.path();
    MakeEntry(root, QStringLiteral("1-1"), {{QStringLiteral("idVendor"), "10c4\n"}, {QStringLiteral("serial"), "QV0001\n"}});
    MakeEntry(root, QStringLiteral("1-1:1.0"), {{QStringLiteral("idVendor"), "10c4\n"}, {QStringLiteral("serial"), "X\n"}});
    MakeEntry(root, QStringLiteral("1-2"), {{QStringLiteral("idVendor"), "046d\n"}, {QStringLiteral("serial"), "MOUSE\n"}});
    MakeEntry(root, QStringLiteral("2-1"), {{QStringLiteral("idVendor"), "10C4\n"}});
    MakeEntry(root, QStringLiteral("3-1"), {{QStringLiteral("idVendor"), "10c4\n"}, {QStringLiteral("serial"), QByteArray(300, 'S')}});
    MakeEntry(root, QStringLiteral("4-1"), {{QStringLiteral("idVendor"), "10c4\n"}, {QStringLiteral("serial"), "\xC3\x9C" "123\n"}});
    MakeEntry(root, QStringLiteral("5-1"),
              {{QStringLiteral("idVendor"), "10c4\n"}, {QStringLiteral("serial"), QByteArray("AB\0CD\n", 6)}});
    CSysfsUsbXpress lib(root);
    uint32_t count = 0;
    ASSERT_EQ(lib.GetNumDevices(count), 0);
    EXPECT_EQ(count, 4u) << "a unit without a serial number is not counted and hides none after it";
    QByteArray serial;
    EXPECT_EQ(lib.GetSerialNumber(0, serial), 0);
    EXPECT_EQ(serial, QByteArray("QV0001"));
    EXPECT_EQ(lib.GetSerialNumber(1, serial), 0);
    EXPECT_EQ(serial.size(), 255);
    EXPECT_EQ(lib.GetSerialNumber(2, serial), 0);
    EXPECT_EQ(FromCp1252(serial), QStringLiteral("\u00DC123")) << "sysfs gives UTF-8, the call the code page";
    EXPECT_EQ(lib.GetSerialNumber(3, serial), 0);
    EXPECT_EQ(serial, QByteArray("AB")) << "the serial number ends at a NUL";
    EXPECT_NE(lib.GetSerialNumber(4, serial), 0);

    CSysfsUsbXpress missing(root + QStringLiteral("/none"));
    EXPECT_NE(missing.GetNumDevices(count), 0);
}

}  // namespace
