#pragma once
// The Ostrel network page (dialog 161): the interface type (serial, USB, TCP/IP loop, TCP/IP star),
// the serial baud rate, the reply timeout and the eight loop channels. In star mode the nodes are
// reached at their own addresses (the node page shows them).
#include "vistrel/config/CCfigLoopNetTab.h"

// The values of the section's NIU attributes (none checked: -1). A reply time out of range is kept
// as read, and refused on Save.
inline constexpr ValueMeaning kOsNiuValues[] = {
    ValueChoice(u"comm_type", -1, 3).Or(-1),
    ValueListed(u"baud", kNiuBaudRates).Or(19200),
    ValueRange(u"rply_time", 50, 500).AsRead(),
};

class CCfigOsNetTab : public CCfigLoopNetTab
{
    Q_OBJECT
public:
    static const NiuChannelForm kForm;

    explicit CCfigOsNetTab(ICfigOwner* owner);

    void SetDefaults() override;
    int ReadXml(CXmlStream& xml) override;
    void WriteXml(CXmlStream& xml) override;

    // m_commType: 0 serial, 1 USB, 2 TCP/IP loop, 3 TCP/IP star.
    int m_baud;
    int m_replyTime;  // ms
    // The written baud rate; the page selects 19200 when it opens.
    QString m_baudText = QStringLiteral("19200");

protected:
    using CCfigTab::DoDataExchange;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
