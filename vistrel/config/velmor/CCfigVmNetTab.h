#pragma once
// The Velmor network page (dialog 137): the interface type (serial, USB, TCP/IP loop, TCP/IP star),
// the timeout and startup times, and the eight channels, side A and B of loops 1 to 4, each with a
// serial port, a USB interface or a converter address. In star mode the nodes are reached at their own
// addresses (the node page shows them) and only the note is shown.
#include <array>

#include "vistrel/config/CCfigNetTab.h"
#include "vistrel/config/NiuSection.h"

class CCfigVmNetTab : public CCfigNetTab
{
    Q_OBJECT
public:
    static constexpr int kChannels = 8;
    // Controls of channel k: label, COM box, USB box, address, "TCP Port:", port edit, spin.
    struct ChannelIds {
        int label, com, usb, ip, tcpLabel, tcp, spin;
    };
    static const ChannelIds kIds[kChannels];
    static const NiuChannelForm kForm;

    explicit CCfigVmNetTab(ICfigOwner* owner);

    void SetDefaults() override;
    int ReadXml(CXmlStream& xml) override;
    void WriteXml(CXmlStream& xml) override;

    // m_commType (the base's): 0 serial, 1 USB, 2 TCP/IP loop, 3 TCP/IP star.
    int m_timeout;
    int m_startup;
    // Each channel's port number and COM text, USB text, address and port (m_comPort, m_comText,
    // m_usbText, m_ip, m_tcpPort by channel).
    std::array<NiuChannel, kChannels> m_chan;
    std::array<QString, kChannels> m_label;
    // The hidden Ack box's state; read and written, never shown.
    int m_ack = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommType();
};
