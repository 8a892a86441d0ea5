#pragma once
// The Pellix network page (dialog 200): the network interface unit over a serial port (with its baud
// rate) or over TCP/IP (address and port). One channel, id 1.
#include "vistrel/config/CCfigNetTab.h"
#include "vistrel/config/NiuSection.h"

// The values of the section's NIU attributes. The USB button is hidden but checks; a type no button
// stands for (the star, 3, among them) leaves none checked: -1.
inline constexpr ValueMeaning kPxNiuValues[] = {
    ValueChoice(u"comm_type", -1, 2).Or(-1),
    ValueListed(u"baud", kNiuBaudRates).Or(9600),
};

class CCfigPxNetTab : public CCfigNetTab
{
    Q_OBJECT
public:
    static const NiuChannelForm kForm;

    explicit CCfigPxNetTab(ICfigOwner* owner);

    void SetDefaults() override;
    int ReadXml(CXmlStream& xml) override;
    void WriteXml(CXmlStream& xml) override;

    // m_commType: 0 serial, 1 USB (no button the user can see), 2 TCP/IP.
    int m_baud;
    // The channel: m_comNo, m_portText, m_ip, m_tcpPort.
    NiuChannel m_chan;
    // The written baud rate; the page selects 9600 when it opens.
    QString m_baudText = QStringLiteral("9600");
    QString m_portLabel;

protected:
    using CCfigTab::DoDataExchange;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommType();
};
