#pragma once
// What the Velmor and Ostrel network pages share: eight channels, side A and B of loops 1 to 4, each
// with a COM box, a USB box and a converter address and port, one of them shown by the interface type
// (0 serial, 1 USB, 2 TCP/IP loop); in star mode (3) the loops give way to a note.
#include <array>

#include "vistrel/config/CCfigNetTab.h"
#include "vistrel/config/NiuSection.h"

class CCfigLoopNetTab : public CCfigNetTab
{
    Q_OBJECT
public:
    static constexpr int kChannels = 8;
    // Controls of channel k: label, COM box, USB box, address, "TCP Port:", port edit, spin.
    struct ChannelIds {
        int label, com, usb, ip, tcpLabel, tcp, spin;
    };
    static const ChannelIds kIds[kChannels];

    // Each channel's port number and COM text, USB text, address and port.
    std::array<NiuChannel, kChannels> m_chan;
    std::array<QString, kChannels> m_label;

protected:
    CCfigLoopNetTab(unsigned templateId, ICfigOwner* owner, int commType, int noteId, const NiuChannelForm& form);

    void SetChannelDefaults() { m_chan.fill(DefaultNiuChannel()); }
    // The COM boxes (channel 1 without "Not Used") and the port spins.
    void InitChannelControls();
    // The exchange of channel k; signedPort: the port edit is an int field ("Enter an integer.").
    void ExchangeChannel(CDataExchange* pDX, int k, bool signedPort);
    // Labels and visibility by the interface type, between an exchange in and one out.
    void OnCommType();
    // The section's channels, then the check of the configured ports when the type is serial.
    void ReadChannels(CXmlStream& xml);
    void WriteChannels(CXmlStream& xml) { WriteNiuChannels(xml, m_form, m_chan.data()); }

private:
    int m_noteId;
    const NiuChannelForm& m_form;
};
