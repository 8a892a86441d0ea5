#pragma once
// The Velmor network page (dialog 137): the interface type (serial, USB, TCP/IP loop, TCP/IP star),
// the timeout and startup times, and the eight loop channels. In star mode the nodes are reached at
// their own addresses (the node page shows them).
#include "vistrel/config/CCfigLoopNetTab.h"

// The values of the section's NIU attributes. A type no button stands for leaves none checked: the
// page holds -1, no type chosen.
inline constexpr ValueMeaning kVmNiuValues[] = {
    ValueChoice(u"comm_type", -1, 3).Or(-1),
    ValueRange(u"timeout", 15, 60),
    ValueRange(u"startup", 5, 120),
    ValueYesNo(u"ack"),
};

class CCfigVmNetTab : public CCfigLoopNetTab
{
    Q_OBJECT
public:
    static const NiuChannelForm kForm;

    explicit CCfigVmNetTab(ICfigOwner* owner);

    void SetDefaults() override;
    // The Ack box unchecked, as built.
    void ForgetKeptValues() override;
    int ReadXml(CXmlStream& xml) override;
    void WriteXml(CXmlStream& xml) override;

    // m_commType (the base's): 0 serial, 1 USB, 2 TCP/IP loop, 3 TCP/IP star.
    int m_timeout;
    int m_startup;
    // The hidden Ack box's state; read and written, never shown.
    int m_ack = 0;

protected:
    using CCfigTab::DoDataExchange;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
