#pragma once
// The Ostrel network page (dialog 161): the interface type (serial, USB, TCP/IP loop, TCP/IP star),
// the serial baud rate, the reply timeout and the eight channels, side A and B of loops 1 to 4. In
// star mode the nodes are reached at their own addresses (the node page shows them).
#include <array>

#include "vistrel/config/CCfigNetTab.h"
#include "vistrel/config/NiuSection.h"

class CCfigOsNetTab : public CCfigNetTab
{
    Q_OBJECT
public:
    static constexpr int kChannels = 8;
    static const NiuChannelForm kForm;

    explicit CCfigOsNetTab(ICfigOwner* owner);

    void SetDefaults() override;
    int ReadXml(CXmlStream& xml) override;
    void WriteXml(CXmlStream& xml) override;

    // m_commType: 0 serial, 1 USB, 2 TCP/IP loop, 3 TCP/IP star.
    int m_baud;
    int m_replyTime;  // ms, 50 to 500 (checked on save)
    // Each channel's m_chanComNo, m_chanComText, m_chanUsb, m_chanIp, m_chanTcpPort.
    std::array<NiuChannel, kChannels> m_chan;
    // The written baud rate; the page selects 19200 when it opens.
    QString m_baudText = QStringLiteral("19200");
    std::array<QString, kChannels> m_chanLabel;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommType();
};
