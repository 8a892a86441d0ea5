#include "vistrel/config/ostrel/CCfigOsNetTab.h"

#include "vistrel/common/core/SerialPorts.h"
#include "vistrel/config/CfigNetPorts.h"
#include "vistrel/config/velmor/CCfigVmNetTab.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CXmlStream.h"

namespace {
enum {
    IDC_SERIAL = 1000,
    IDC_USB = 1001,
    IDC_TCP_LOOP = 1014,
    IDC_TCP_STAR = 1019,
    IDC_BAUD = 1007,
    IDC_REPLY = 1074,
    IDC_REPLY_SPIN = 1075,
    IDC_NOTE = 1207,
    IDC_LOOP1 = 1070,
};
// The same controls per channel as the Velmor page.
const auto& kIds = CCfigVmNetTab::kIds;
}  // namespace

const NiuChannelForm CCfigOsNetTab::kForm = {kChannels, true, false, true};

CCfigOsNetTab::CCfigOsNetTab(ICfigOwner* owner) : CCfigNetTab(161, owner, 0)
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

void CCfigOsNetTab::SetDefaults()
{
    m_commType = 0;
    m_baud = 19200;
    m_replyTime = 75;
    m_chan.fill(DefaultNiuChannel());
}

bool CCfigOsNetTab::OnInitDialog()
{
    CCfigNetTab::OnInitDialog();
    FillNiuBaudBox(Item<CComboBox>(IDC_BAUD), 19200);
    Item<CSpinButtonCtrl>(IDC_REPLY_SPIN)->SetRange(50, 500);
    const QStringList ports = EnumSerialPorts();
    for (int k = 0; k < kChannels; ++k) {
        FillComBox(Item<CComboBox>(kIds[k].com), k != 0, ports);
        Item<CSpinButtonCtrl>(kIds[k].spin)->SetRange(0, 65535);
    }
    UpdateAll(false);
    OnCommType();
    return true;
}

void CCfigOsNetTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_SERIAL, m_commType);
    DDX_CBStringExact(pDX, IDC_BAUD, m_baudText);
    DDX_Text(pDX, IDC_REPLY, m_replyTime);
    DDV_MinMaxInt(pDX, m_replyTime, 50, 500);
    for (int k = 0; k < kChannels; ++k) {
        NiuChannel& c = m_chan[size_t(k)];
        DDX_Text(pDX, kIds[k].label, m_chanLabel[size_t(k)]);
        DDX_CBStringExact(pDX, kIds[k].com, c.comText);
        DDX_CBStringExact(pDX, kIds[k].usb, c.usbText);
        DDX_IPAddress(pDX, kIds[k].ip, c.ip);
        int port = int(c.tcpPort);
        DDX_Text(pDX, kIds[k].tcp, port);
        DDV_MinMaxInt(pDX, port, 1, 65535);
        c.tcpPort = unsigned(port);
    }
}

void CCfigOsNetTab::OnCommType()
{
    UpdateAll(true);
    const int type = m_commType;
    for (int k = 0; k < kChannels; ++k) {
        m_chanLabel[size_t(k)] = NetInterfaceLabel(type);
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

int CCfigOsNetTab::ReadXml(CXmlStream& xml)
{
    QString name, value;
    while (xml.NextAttribute(name, value)) {
        const int n = NiuDecimal(value);
        if (name == u"comm_type")
            m_commType = n;
        else if (name == u"rply_time")
            m_replyTime = n;
        else if (name == u"baud")
            m_baud = IsNiuBaudRate(n) ? n : 19200;
    }
    ReadNiuChannels(xml, kForm, m_chan.data());
    if (m_commType == 0) {
        ComChannel check[kChannels];
        for (int k = 0; k < kChannels; ++k)
            check[k] = {m_chan[size_t(k)].comPort, kIds[k].com, k != 0};
        CheckConfiguredPorts(this, check, kChannels);
    }
    m_baudText = QString::number(m_baud);
    UpdateAll(false);
    OnCommType();
    return 0;
}

void CCfigOsNetTab::WriteXml(CXmlStream& xml)
{
    xml.WriteLine(QStringLiteral(" <NIU comm_type=\"%1\" baud=\"%2\" rply_time=\"%3\">")
                      .arg(m_commType).arg(NiuDecimal(m_baudText)).arg(m_replyTime));
    WriteNiuChannels(xml, kForm, m_chan.data());
}
