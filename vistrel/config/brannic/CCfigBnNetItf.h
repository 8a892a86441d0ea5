#pragma once
// The interface pages of a link to a Brannic device, built once for every page that holds such a link
// (the Brannic network page, the SMS Brannic page, the generic-text interfaces): serial port, serial
// server, TCP/IP client and TCP/IP server, each a child dialog without a frame, created hidden.
//
// Hosting: a page keeps one CBnNetItfPages member and
//   - in its OnInitDialog calls Create(this), then PlaceIn(this, <frame id>) to lay the four pages
//     over the rectangle of a (hidden) frame control;
//   - validates with its own UpdateData, then the pages' UpdateAll, stopping at the first failure;
//   - on an interface click: takes the radio group alone, ShowItfPage(<interface>), then its own
//     UpdateAll(true) and UpdateAll(false), so that the pages of the other interfaces are out of use;
//   - reads and writes the pages' members itself, or through ReadItfElement / WriteItfElements when
//     its section uses the network page's SERIAL, TCP, CLIENT and SERVER elements.
// The pages may be used (members, SetDefaults, the element reader) before or without their windows.
#include <QString>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>

#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/core/ValueMeaning.h"

class CXmlStream;
class CXmlIdOnce;
class CCfigTabWnd;

// The ports a Brannic link has by default: a serial server's and a client's, and the server's own.
enum : unsigned { kBnPeerPortDefault = 10001, kBnListenPortDefault = 810 };

// Interface values of the radio group: 0 serial, 1 USB (no page), 2 serial server, 3 client, 4 server.
enum BnItf : int { BNITF_SERIAL = 0, BNITF_USB = 1, BNITF_TCP = 2, BNITF_CLIENT = 3, BNITF_SERVER = 4 };

// The values of the interface elements, one table per element. The serial port is any number (its
// box text "COM<n>" holds it); the baud rate is the box's text, read and written as the number it
// holds. A port out of its range is kept as read and refused on Save; an address that is not one
// leaves the old one.
inline constexpr ValueMeaning kBnSerialValues[] = {
    ValueRange(u"com", INT_MIN, INT_MAX),
    ValueRange(u"baud", INT_MIN, INT_MAX),
};
inline constexpr ValueMeaning kBnTcpValues[] = {
    ValueAddress(u"ip"),
    ValueRange(u"tcp", 1, 65535).AsRead(),
};
inline constexpr ValueMeaning kBnClientValues[] = {
    ValueRange(u"id", 1, 2),
    ValueAddress(u"ip"),
    ValueRange(u"tcp", 0, 65535).AsRead(),
};
inline constexpr ValueMeaning kBnServerValues[] = {
    ValueRange(u"tcp", 0, 65535).AsRead(),
    ValueAddress(u"ip1"),
    ValueAddress(u"ip2"),
};

// The common base: the configuration pages' background.
class CCfigBnNetItf : public CDialog
{
    Q_OBJECT
public:
    explicit CCfigBnNetItf(unsigned templateId) : CDialog(templateId) {}

protected:
    bool OnInitDialog() override;
};

// Dialog 195: port box 1036 ("Not Used" and the ports at first; the ports alone after a drop-down) and
// baud box 1037 (1200, 2400, 4800, 9600; other rates are typed).
class CCfigBnNetSerial : public CCfigBnNetItf
{
    Q_OBJECT
public:
    enum { IDC_PORT = 1036, IDC_BAUD = 1037 };
    CCfigBnNetSerial();
    QString m_portText;
    QString m_baudText;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// Dialog 196: the serial server's address 1002 and port 1020 (1 to 65535).
class CCfigBnNetTcp : public CCfigBnNetItf
{
    Q_OBJECT
public:
    CCfigBnNetTcp() : CCfigBnNetItf(196) {}
    uint32_t m_ip = 0;
    unsigned m_tcpPort = kBnPeerPortDefault;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// Dialog 197: primary (1002, 1020) and alternate (1015, 1023) address and port, ports 0 to 65535.
class CCfigBnNetClient : public CCfigBnNetItf
{
    Q_OBJECT
public:
    CCfigBnNetClient() : CCfigBnNetItf(197) {}
    std::array<uint32_t, 2> m_ip{};
    std::array<unsigned, 2> m_tcpPort{kBnPeerPortDefault, kBnPeerPortDefault};

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// Dialog 198: the listen port 1020 (0 to 65535) and two allowed addresses 1002, 1015 (ip1, ip2).
class CCfigBnNetServer : public CCfigBnNetItf
{
    Q_OBJECT
public:
    CCfigBnNetServer() : CCfigBnNetItf(198) {}
    unsigned m_tcpPort = kBnListenPortDefault;
    std::array<uint32_t, 2> m_ip{};

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// A link's interface (BnItf) and its addresses with their ports, as Save writes them.
struct BnLinkAddresses {
    int itf = BNITF_SERIAL;
    uint32_t tcpIp = 0;
    int tcpPort = kBnPeerPortDefault;
    std::array<uint32_t, 2> clientIp{};
    std::array<int, 2> clientPort{kBnPeerPortDefault, kBnPeerPortDefault};
    std::array<uint32_t, 2> serverIp{};
    int serverPort = kBnListenPortDefault;
};

class CBnNetItfPages
{
public:
    // The pages' defaults: baud "19200", port "Not Used", serial server 0 and 10001, client 0 and
    // 10001 twice, server 810 and no addresses.
    void SetDefaults();
    // Creates the four pages as hidden children of host, in the order serial, serial server, client,
    // server; false when one fails.
    bool Create(QWidget* host);
    // Moves and sizes every page to the rectangle of control frameId of host.
    void PlaceIn(const CDialog& host, int frameId);
    // The data exchange of the serial, serial-server, client and server pages in this order; false at
    // the first that fails, the later ones not run. Saving passes over the pages not shown.
    bool UpdateAll(bool saveAndValidate);
    // Shows the page of an interface and hides the others; USB and other values change nothing.
    void ShowItfPage(int itf);
    CDialog* Page(int itf);

    // Section elements, entered at an empty-element tag: SERIAL, TCP, CLIENT and SERVER are read (true),
    // any other name is left alone (false). A SERIAL com is noted in lastSerialCom; each client is read
    // once in the section (clientsRead). A port that Save leaves out, as no address stands beside it, is
    // told.
    bool ReadItfElement(const QString& name, CXmlStream& xml, int& lastSerialCom, CXmlIdOnce& clientsRead);
    // The SERIAL, TCP, CLIENT and SERVER lines of what is set.
    void WriteItfElements(CXmlStream& xml);
    // True when the serial page's port is in its box's list (or what a fill would give without window).
    bool SerialPortListed() const;

    // The pages' members as the addresses of a link on that interface.
    BnLinkAddresses Addresses(int itf) const;
    // Registers with host, the page these pages are placed on, the link's addresses for Save's question:
    // the serial server, the primary and the alternate client and the server (its two addresses), each
    // while its interface is the link's. now gives them as Save writes them.
    void AddAddressPairs(CCfigTabWnd& host, const QString& pageName, std::function<BnLinkAddresses()> now);

    CCfigBnNetSerial m_serialPage;
    CCfigBnNetTcp m_tcpPage;
    CCfigBnNetClient m_clientPage;
    CCfigBnNetServer m_serverPage;
};
