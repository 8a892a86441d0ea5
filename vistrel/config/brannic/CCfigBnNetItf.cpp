#include "vistrel/config/brannic/CCfigBnNetItf.h"

#include "vistrel/common/core/SerialPorts.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/config/CfigAddressPairs.h"
#include "vistrel/config/CfigNetPorts.h"
#include "vistrel/config/NiuSection.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/SectionElems.h"
#include "vistrel/model/XmlIdOnce.h"

namespace {
enum { IDC_IP1 = 1002, IDC_IP2 = 1015, IDC_PORT1 = 1020, IDC_SPIN1 = 1021, IDC_PORT2 = 1023, IDC_SPIN2 = 1024 };

constexpr const ValueMeaning& kBnSerialCom = ValueNamed(kBnSerialValues, u"com");
constexpr const ValueMeaning& kBnSerialBaud = ValueNamed(kBnSerialValues, u"baud");
constexpr const ValueMeaning& kBnTcpIp = ValueNamed(kBnTcpValues, u"ip");
constexpr const ValueMeaning& kBnTcpPort = ValueNamed(kBnTcpValues, u"tcp");
constexpr const ValueMeaning& kBnClientId = ValueNamed(kBnClientValues, u"id");
constexpr const ValueMeaning& kBnClientIp = ValueNamed(kBnClientValues, u"ip");
constexpr const ValueMeaning& kBnClientPort = ValueNamed(kBnClientValues, u"tcp");
constexpr const ValueMeaning& kBnServerPort = ValueNamed(kBnServerValues, u"tcp");
constexpr const ValueMeaning* const kBnServerIp[2] = {&ValueNamed(kBnServerValues, u"ip1"),
                                                      &ValueNamed(kBnServerValues, u"ip2")};

void PortField(CDataExchange* pDX, int id, unsigned& port, const ValueMeaning& m)
{
    DDX_Text(pDX, id, port);
    DDV_Meaning(pDX, m, port);
}

// A port's spin over its row's range.
void SetSpinRange(CDialog& page, int id, const ValueMeaning& m)
{
    if (auto* spin = page.Item<CSpinButtonCtrl>(id))
        spin->SetRange(int(m.lo), int(m.hi));
}
}  // namespace

bool CCfigBnNetItf::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetCfigBackground(this);
    return true;
}

CCfigBnNetSerial::CCfigBnNetSerial() : CCfigBnNetItf(195)
{
    OnNotify(IDC_PORT, CBN_DROPDOWN, [this] { RefreshComBox(Item<CComboBox>(IDC_PORT), false, m_portText); });
}

bool CCfigBnNetSerial::OnInitDialog()
{
    auto* baud = Item<CComboBox>(IDC_BAUD);
    for (const char* b : {"1200", "2400", "4800", "9600"})
        baud->AddString(QString::fromLatin1(b));
    CCfigBnNetItf::OnInitDialog();
    FillComBox(Item<CComboBox>(IDC_PORT), true, EnumSerialPorts());
    return true;
}

void CCfigBnNetSerial::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBStringExact(pDX, IDC_PORT, m_portText);
    DDX_CBStringExact(pDX, IDC_BAUD, m_baudText);
}

bool CCfigBnNetTcp::OnInitDialog()
{
    CCfigBnNetItf::OnInitDialog();
    SetSpinRange(*this, IDC_SPIN1, kBnTcpPort);
    return true;
}

void CCfigBnNetTcp::DoDataExchange(CDataExchange* pDX)
{
    DDX_IPAddress(pDX, IDC_IP1, m_ip);
    PortField(pDX, IDC_PORT1, m_tcpPort, kBnTcpPort);
}

bool CCfigBnNetClient::OnInitDialog()
{
    CCfigBnNetItf::OnInitDialog();
    SetSpinRange(*this, IDC_SPIN1, kBnClientPort);
    SetSpinRange(*this, IDC_SPIN2, kBnClientPort);
    return true;
}

void CCfigBnNetClient::DoDataExchange(CDataExchange* pDX)
{
    DDX_IPAddress(pDX, IDC_IP1, m_ip[0]);
    PortField(pDX, IDC_PORT1, m_tcpPort[0], kBnClientPort);
    DDX_IPAddress(pDX, IDC_IP2, m_ip[1]);
    PortField(pDX, IDC_PORT2, m_tcpPort[1], kBnClientPort);
}

bool CCfigBnNetServer::OnInitDialog()
{
    CCfigBnNetItf::OnInitDialog();
    SetSpinRange(*this, IDC_SPIN1, kBnServerPort);
    return true;
}

void CCfigBnNetServer::DoDataExchange(CDataExchange* pDX)
{
    PortField(pDX, IDC_PORT1, m_tcpPort, kBnServerPort);
    DDX_IPAddress(pDX, IDC_IP1, m_ip[0]);
    DDX_IPAddress(pDX, IDC_IP2, m_ip[1]);
}

void CBnNetItfPages::SetDefaults()
{
    m_serialPage.m_baudText = QStringLiteral("19200");
    m_serialPage.m_portText = LoadString(125);
    m_tcpPage.m_ip = 0;
    m_tcpPage.m_tcpPort = kBnPeerPortDefault;
    m_clientPage.m_ip = {0, 0};
    m_clientPage.m_tcpPort = {kBnPeerPortDefault, kBnPeerPortDefault};
    m_serverPage.m_tcpPort = kBnListenPortDefault;
    m_serverPage.m_ip = {0, 0};
}

bool CBnNetItfPages::Create(QWidget* host)
{
    for (CDialog* page : {static_cast<CDialog*>(&m_serialPage), static_cast<CDialog*>(&m_tcpPage),
                          static_cast<CDialog*>(&m_clientPage), static_cast<CDialog*>(&m_serverPage)}) {
        if (!page->Create(host))
            return false;
        page->hide();
    }
    return true;
}

void CBnNetItfPages::PlaceIn(const CDialog& host, int frameId)
{
    const QWidget* frame = host.GetDlgItem(frameId);
    if (!frame)
        return;
    const QRect r = frame->geometry();
    for (int itf : {BNITF_SERIAL, BNITF_TCP, BNITF_CLIENT, BNITF_SERVER})
        PlacePage(Page(itf), r);
}

bool CBnNetItfPages::UpdateAll(bool saveAndValidate)
{
    for (int itf : {BNITF_SERIAL, BNITF_TCP, BNITF_CLIENT, BNITF_SERVER})
        if (!UpdatePageInUse(Page(itf), saveAndValidate))
            return false;
    return true;
}

CDialog* CBnNetItfPages::Page(int itf)
{
    switch (itf) {
    case BNITF_SERIAL:
        return &m_serialPage;
    case BNITF_TCP:
        return &m_tcpPage;
    case BNITF_CLIENT:
        return &m_clientPage;
    case BNITF_SERVER:
        return &m_serverPage;
    default:
        return nullptr;
    }
}

void CBnNetItfPages::ShowItfPage(int itf)
{
    if (!Page(itf))
        return;
    for (int other : {BNITF_SERIAL, BNITF_TCP, BNITF_CLIENT, BNITF_SERVER})
        if (other != itf)
            Page(other)->hide();
    if (Page(itf)->IsCreated())
        Page(itf)->show();
}

bool CBnNetItfPages::ReadItfElement(const QString& name, CXmlStream& xml, int& lastSerialCom, CXmlIdOnce& clientsRead)
{
    QString attr, value;
    if (name == u"SERIAL") {
        while (xml.NextAttribute(attr, value)) {
            if (attr == QStringView(kBnSerialCom.name)) {
                if (xml.Take(kBnSerialCom, value, lastSerialCom))
                    m_serialPage.m_portText = BnComTextOfPort(lastSerialCom);
            } else if (attr == QStringView(kBnSerialBaud.name)) {
                // The box's text as it stands; told where it is not plainly the number it is written as.
                m_serialPage.m_baudText = value;
                int rate = 0;
                xml.Take(kBnSerialBaud, value, rate);
            }
        }
    } else if (name == u"TCP") {
        while (xml.NextAttribute(attr, value)) {
            if (attr == QStringView(kBnTcpIp.name))
                xml.TakeAddress(kBnTcpIp, value, m_tcpPage.m_ip);
            else if (attr == QStringView(kBnTcpPort.name))
                TakeNiuPort(xml, kBnTcpPort, value, m_tcpPage.m_tcpPort);
        }
        TellPortWithoutAddress(xml, m_tcpPage.m_ip != 0, int(m_tcpPage.m_tcpPort), int(kBnPeerPortDefault),
                               kBnTcpPort.name);
    } else if (name == u"CLIENT") {
        int id = 0;
        if (xml.KeyAttribute(kBnClientId.name, int(kBnClientId.lo), int(kBnClientId.hi), id)) {
            clientsRead.Once(xml, id);
            const size_t entry = size_t(id - kBnClientId.lo);
            if (xml.Attribute(kBnClientIp.name, value))
                xml.TakeAddress(kBnClientIp, value, m_clientPage.m_ip[entry]);
            if (xml.Attribute(kBnClientPort.name, value))
                TakeNiuPort(xml, kBnClientPort, value, m_clientPage.m_tcpPort[entry]);
            TellPortWithoutAddress(xml, m_clientPage.m_ip[entry] != 0, int(m_clientPage.m_tcpPort[entry]),
                                   int(kBnPeerPortDefault), kBnClientPort.name);
        }
    } else if (name == u"SERVER") {
        while (xml.NextAttribute(attr, value)) {
            if (attr == QStringView(kBnServerPort.name))
                TakeNiuPort(xml, kBnServerPort, value, m_serverPage.m_tcpPort);
            for (size_t k = 0; k < 2; ++k)
                if (attr == QStringView(kBnServerIp[k]->name))
                    xml.TakeAddress(*kBnServerIp[k], value, m_serverPage.m_ip[k]);
        }
        TellPortWithoutAddress(xml, m_serverPage.m_ip[0] != 0 || m_serverPage.m_ip[1] != 0,
                               int(m_serverPage.m_tcpPort), int(kBnListenPortDefault), kBnServerPort.name);
    } else {
        return false;
    }
    return true;
}

void CBnNetItfPages::WriteItfElements(CXmlStream& xml)
{
    WriteBnPortElems(xml, ComPortOfText(m_serialPage.m_portText), XmlDecimal(m_serialPage.m_baudText), m_tcpPage.m_ip,
                     int(m_tcpPage.m_tcpPort));
    const std::array<int, 2> clientPorts{int(m_clientPage.m_tcpPort[0]), int(m_clientPage.m_tcpPort[1])};
    WritePeerElems(xml, u"CLIENT", m_clientPage.m_ip, clientPorts, u"tcp");
    WriteServerElem(xml, int(m_serverPage.m_tcpPort), m_serverPage.m_ip);
}

bool CBnNetItfPages::SerialPortListed() const
{
    return PortListed(ComBoxItems(&m_serialPage, CCfigBnNetSerial::IDC_PORT, true), m_serialPage.m_portText);
}

BnLinkAddresses CBnNetItfPages::Addresses(int itf) const
{
    BnLinkAddresses a;
    a.itf = itf;
    a.tcpIp = m_tcpPage.m_ip;
    a.tcpPort = int(m_tcpPage.m_tcpPort);
    a.clientIp = m_clientPage.m_ip;
    a.clientPort = {int(m_clientPage.m_tcpPort[0]), int(m_clientPage.m_tcpPort[1])};
    a.serverIp = m_serverPage.m_ip;
    a.serverPort = int(m_serverPage.m_tcpPort);
    return a;
}

void CBnNetItfPages::AddAddressPairs(CCfigTabWnd& host, const QString& pageName, std::function<BnLinkAddresses()> now)
{
    const QString tcp = QStringLiteral("TCP port");
    const auto fixed = [](int port) { return [port] { return port; }; };
    host.AddAddressPair(AddressWithPorts(
        EntryOnPage(QStringLiteral("The serial server"), pageName),
        [now] {
            const BnLinkAddresses a = now();
            return a.itf == BNITF_TCP && a.tcpIp == 0;
        },
        {{tcp, [now] { return now().tcpPort; }, fixed(kBnPeerPortDefault)}}, [this] { FocusAddressBox(m_tcpPage, IDC_IP1); }));
    for (size_t k = 0; k < 2; ++k)
        host.AddAddressPair(AddressWithPorts(
            EntryOnPage(k == 0 ? QStringLiteral("The primary TCP/IP client") : QStringLiteral("The alternate TCP/IP client"),
                        pageName),
            [now, k] {
                const BnLinkAddresses a = now();
                return a.itf == BNITF_CLIENT && a.clientIp[k] == 0;
            },
            {{tcp, [now, k] { return now().clientPort[k]; }, fixed(kBnPeerPortDefault)}},
            [this, k] { FocusAddressBox(m_clientPage, k == 0 ? IDC_IP1 : IDC_IP2); }));
    // The server is written with either address; its port goes when both are empty.
    host.AddAddressPair(AddressWithPorts(
        EntryOnPage(QStringLiteral("The TCP/IP server"), pageName),
        [now] {
            const BnLinkAddresses a = now();
            return a.itf == BNITF_SERVER && a.serverIp[0] == 0 && a.serverIp[1] == 0;
        },
        {{tcp, [now] { return now().serverPort; }, fixed(kBnListenPortDefault)}}, [this] { FocusAddressBox(m_serverPage, IDC_IP1); }));
}
