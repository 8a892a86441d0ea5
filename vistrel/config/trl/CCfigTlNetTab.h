#pragma once
// The TRL network page (dialog 160): channels A and B, each a serial port (1200 baud) or a TCP/IP
// connection. The USB type has no button the user can see and the converter type's button is
// disabled: a document can still carry either, and keeps it.
#include <array>

#include "vistrel/config/CCfigNetTab.h"
#include "vistrel/config/NiuSection.h"

// The values of the section's NIU attributes: every type has its button, the hidden and the disabled
// ones too (none checked: -1); the line runs at one rate only.
inline constexpr int kTlBaudRates[] = {1200};
inline constexpr ValueMeaning kTlNiuValues[] = {
    ValueChoice(u"comm_type", -1, 3).Or(-1),
    ValueListed(u"baud", kTlBaudRates).Or(kTlBaudRates[0]),
};

class CCfigTlNetTab : public CCfigNetTab
{
    Q_OBJECT
public:
    static constexpr int kChannels = 2;
    static const NiuChannelForm kForm;

    explicit CCfigTlNetTab(ICfigOwner* owner);

    void SetDefaults() override;
    int ReadXml(CXmlStream& xml) override;
    void WriteXml(CXmlStream& xml) override;

    // m_commType: 0 serial, 1 USB, 2 TCP/IP (generic), 3 TCP/IP (converter).
    int m_baud;  // always 1200
    // Channels A and B: m_comPort, m_comText, m_ip, m_tcpPort.
    std::array<NiuChannel, kChannels> m_chan;
    QString m_baudText = QStringLiteral("1200");
    std::array<QString, kChannels> m_label;

protected:
    using CCfigTab::DoDataExchange;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommType();
    void UpdateLabels();
    void ShowChannelFields();
};
