#include "vistrel/config/pellix/CCfigPxNetTab.h"


#include "vistrel/common/core/SerialPorts.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/config/CfigAddressPairs.h"
#include "vistrel/config/CfigNetPorts.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CXmlStream.h"

namespace {
enum {
    IDC_SERIAL = 1000,
    IDC_USB = 1001,
    IDC_TCP = 1014,
    IDC_STAR = 1019,
    IDC_LABEL = 1039,
    IDC_PORT = 1005,
    IDC_IP = 1002,
    IDC_TCP_LABEL = 1018,
    IDC_TCP_PORT = 1020,
    IDC_TCP_SPIN = 1021,
    IDC_BAUD = 1007,
};
constexpr const ValueMeaning& kPxCommType = ValueNamed(kPxNiuValues, u"comm_type");
constexpr const ValueMeaning& kPxBaud = ValueNamed(kPxNiuValues, u"baud");
constexpr int kPxDefaultBaud = int(kPxBaud.fallback);
}  // namespace

const NiuChannelForm CCfigPxNetTab::kForm = {ValueRange(u"id", 1, 1), false, false, false};

CCfigPxNetTab::CCfigPxNetTab(ICfigOwner* owner) : CCfigNetTab(200, owner, 0)
{
    SetDefaults();
    for (int id : {IDC_SERIAL, IDC_USB, IDC_TCP, IDC_STAR})
        OnCommand(id, [this] { OnCommType(); });
    OnNotify(IDC_PORT, CBN_DROPDOWN, [this] { RefreshComBox(Item<CComboBox>(IDC_PORT), false, m_chan.comText); });
    AddAddressPair(NiuChannelPair(EntryOnPage(QStringLiteral("The converter"), LoadString(203)), m_chan,
                                  [this] { return m_commType == 2; }, [this] { FocusAddressBox(*this, IDC_IP); }));
}

void CCfigPxNetTab::SetDefaults()
{
    m_commType = 0;
    m_baud = kPxDefaultBaud;
    m_chan = DefaultNiuChannel();
}

bool CCfigPxNetTab::OnInitDialog()
{
    CCfigNetTab::OnInitDialog();
    FillNiuBaudBox(Item<CComboBox>(IDC_BAUD), kPxBaud, kPxDefaultBaud);
    FillComBox(Item<CComboBox>(IDC_PORT), false, EnumSerialPorts());
    Item<CSpinButtonCtrl>(IDC_TCP_SPIN)->SetRange(int(kNiuChannelTcp.lo), int(kNiuChannelTcp.hi));
    UpdateAll(false);
    OnCommType();
    return true;
}

void CCfigPxNetTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_SERIAL, m_commType);
    DDX_CBStringExact(pDX, IDC_BAUD, m_baudText);
    DDX_Text(pDX, IDC_LABEL, m_portLabel);
    DDX_CBStringExact(pDX, IDC_PORT, m_chan.comText);
    DDX_IPAddress(pDX, IDC_IP, m_chan.ip);
    int port = int(m_chan.tcpPort);
    DDX_Text(pDX, IDC_TCP_PORT, port);
    DDV_Meaning(pDX, kNiuChannelTcp, port);
    m_chan.tcpPort = unsigned(port);
}

void CCfigPxNetTab::OnCommType()
{
    // The interface first: the fields of the others are then out of use.
    CDataExchange choice(this, true);
    DDX_Radio(&choice, IDC_SERIAL, m_commType);
    ShowDlgItem(IDC_PORT, m_commType == 0);
    for (int id : {IDC_IP, IDC_TCP_LABEL, IDC_TCP_PORT, IDC_TCP_SPIN})
        ShowDlgItem(id, m_commType == 2);
    UpdateAll(true);
    m_portLabel = NetInterfaceLabel(m_commType);
    UpdateAll(false);
}

int CCfigPxNetTab::ReadXml(CXmlStream& xml)
{
    xml.TakeAttribute(kPxCommType, m_commType);
    xml.TakeAttribute(kPxBaud, m_baud);
    ReadNiuChannels(xml, kForm, &m_chan);
    if (m_commType == 0) {
        const ComChannel check = {m_chan.comPort, IDC_PORT, false};
        CheckConfiguredPorts(this, &check, 1);
    }
    // The baud list is fixed and holds every rate the reader keeps.
    m_baudText = QString::number(m_baud);
    UpdateAll(false);
    OnCommType();
    return 0;
}

void CCfigPxNetTab::WriteXml(CXmlStream& xml)
{
    xml.StartSection(u"NIU");
    xml.Attr(kPxCommType.name, m_commType);
    xml.Attr(kPxBaud.name, XmlDecimal(m_baudText));
    xml.EndStartTag();
    WriteNiuChannels(xml, kForm, &m_chan);
}
