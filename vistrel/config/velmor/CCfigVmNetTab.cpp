#include "vistrel/config/velmor/CCfigVmNetTab.h"

#include "vistrel/common/core/SerialPorts.h"
#include "vistrel/config/CfigNetPorts.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CXmlStream.h"

namespace {
enum {
    IDC_SERIAL = 1000,
    IDC_USB = 1001,
    IDC_TCP_LOOP = 1014,
    IDC_TCP_STAR = 1019,
    IDC_TIMEOUT = 1100,
    IDC_TIMEOUT_SPIN = 1101,
    IDC_STARTUP = 1102,
    IDC_STARTUP_SPIN = 1103,
    IDC_NOTE = 1074,
    IDC_ACK = 1288,
    IDC_LOOP1 = 1070,
};
}

const CCfigVmNetTab::ChannelIds CCfigVmNetTab::kIds[kChannels] = {
    {1039, 1005, 1016, 1002, 1018, 1020, 1021}, {1040, 1006, 1017, 1015, 1022, 1023, 1024},
    {1041, 1025, 1026, 1027, 1031, 1032, 1033}, {1042, 1028, 1029, 1030, 1034, 1035, 1036},
    {1044, 1037, 1038, 1045, 1050, 1051, 1052}, {1046, 1047, 1048, 1049, 1053, 1054, 1055},
    {1056, 1057, 1058, 1059, 1064, 1065, 1066}, {1060, 1061, 1062, 1063, 1067, 1068, 1069},
};
const NiuChannelForm CCfigVmNetTab::kForm = {kChannels, true, true, false};

CCfigVmNetTab::CCfigVmNetTab(ICfigOwner* owner) : CCfigNetTab(137, owner, 1)
{
    SetDefaults();
    for (int id : {IDC_SERIAL, IDC_USB, IDC_TCP_LOOP, IDC_TCP_STAR})
        OnCommand(id, [this] { OnCommType(); });
    for (int k = 0; k < kChannels; ++k) {
        OnNotify(kIds[k].com, CBN_DROPDOWN, [this, k] {
            RefreshComBox(Item<CComboBox>(kIds[k].com), k != 0, m_chan[size_t(k)].comText);
        });
        OnNotify(kIds[k].usb, CBN_DROPDOWN, [this, k] {
            RefreshUsbBox(Item<CComboBox>(kIds[k].usb), k != 0, m_chan[size_t(k)].usbText);
        });
    }
}

void CCfigVmNetTab::SetDefaults()
{
    m_commType = 1;
    m_timeout = 15;
    m_startup = 5;
    m_chan.fill(DefaultNiuChannel());
}

bool CCfigVmNetTab::OnInitDialog()
{
    CCfigNetTab::OnInitDialog();
    Item<CSpinButtonCtrl>(IDC_TIMEOUT_SPIN)->SetRange(15, 60);
    Item<CSpinButtonCtrl>(IDC_STARTUP_SPIN)->SetRange(5, 120);
    const QStringList ports = EnumSerialPorts();
    for (int k = 0; k < kChannels; ++k) {
        FillComBox(Item<CComboBox>(kIds[k].com), k != 0, ports);
        Item<CSpinButtonCtrl>(kIds[k].spin)->SetRange(0, 65535);
    }
    UpdateAll(false);
    OnCommType();
    return true;
}

void CCfigVmNetTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_SERIAL, m_commType);
    DDX_Text(pDX, IDC_TIMEOUT, m_timeout);
    DDV_MinMaxInt(pDX, m_timeout, 15, 60);
    DDX_Text(pDX, IDC_STARTUP, m_startup);
    DDV_MinMaxInt(pDX, m_startup, 5, 120);
    for (int k = 0; k < kChannels; ++k) {
        NiuChannel& c = m_chan[size_t(k)];
        DDX_Text(pDX, kIds[k].label, m_label[size_t(k)]);
        DDX_CBStringExact(pDX, kIds[k].com, c.comText);
        DDX_CBStringExact(pDX, kIds[k].usb, c.usbText);
        DDX_IPAddress(pDX, kIds[k].ip, c.ip);
        DDX_Text(pDX, kIds[k].tcp, c.tcpPort);
        DDV_MinMaxUInt(pDX, c.tcpPort, 1, 65535);
    }
    DDX_Check(pDX, IDC_ACK, m_ack);
}

void CCfigVmNetTab::OnCommType()
{
    UpdateAll(true);
    const int type = m_commType;
    for (int k = 0; k < kChannels; ++k) {
        m_label[size_t(k)] = NetInterfaceLabel(type);
        ShowDlgItem(kIds[k].com, type == 0);
        ShowDlgItem(kIds[k].usb, type == 1);
        for (int id : {kIds[k].ip, kIds[k].tcpLabel, kIds[k].tcp, kIds[k].spin})
            ShowDlgItem(id, type == 2);
    }
    ShowDlgItem(IDC_NOTE, type == 3);
    for (int g = 0; g < 4; ++g)
        ShowDlgItem(IDC_LOOP1 + g, type != 3);
    UpdateAll(false);
}

int CCfigVmNetTab::ReadXml(CXmlStream& xml)
{
    QString name, value;
    while (xml.NextAttribute(name, value)) {
        const int n = NiuDecimal(value);
        if (name == u"comm_type")
            m_commType = n;
        else if (name == u"timeout" && n >= 15 && n <= 60)
            m_timeout = n;
        else if (name == u"startup" && n >= 5 && n <= 120)
            m_startup = n;
        else if (name == u"ack")
            m_ack = n != 0 ? BST_CHECKED : BST_UNCHECKED;
    }
    ReadNiuChannels(xml, kForm, m_chan.data());
    if (m_commType == 0) {
        ComChannel check[kChannels];
        for (int k = 0; k < kChannels; ++k)
            check[k] = {m_chan[size_t(k)].comPort, kIds[k].com, k != 0};
        CheckConfiguredPorts(this, check, kChannels);
    }
    UpdateAll(false);
    OnCommType();
    return 0;
}

void CCfigVmNetTab::WriteXml(CXmlStream& xml)
{
    xml.WriteLine(QStringLiteral(" <NIU comm_type=\"%1\" timeout=\"%2\" startup=\"%3\" ack=\"%4\">")
                      .arg(m_commType).arg(m_timeout).arg(m_startup).arg(m_ack == BST_CHECKED ? 1 : 0));
    WriteNiuChannels(xml, kForm, m_chan.data());
}
