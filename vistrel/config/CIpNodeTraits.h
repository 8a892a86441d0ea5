#pragma once
// The node attribute that the node sections of the IP families share (Pellix, Ostrel, Snv and Kavra, and
// Velmor and Dorvin as well): the node's IPv4 address as `ip` in dotted form on the NODE line. Each of
// those families declares its traits on this one, from its own folder.
#include "vistrel/model/CCfigNodeTab.h"

// The node's address: four numbers 0 to 255 and nothing else.
inline constexpr ValueMeaning kIpNodeValues[] = {
    ValueAddress(u"ip"),
};

class CIpNodeTraits : public CCfigNodeTraits
{
public:
    // These families' inputs have the alarm and supervision sets only.
    explicit CIpNodeTraits(int netType) : CCfigNodeTraits(netType) { m_inputSets = 2; }

    // `ip` in dotted form, first octet from the high byte.
    static void WriteIpAttr(CXmlStream& xml, uint32_t ip);

    // `ip` read whole: another text is told, and the node has no address.
    void ReadNodeAttr(CfigNodeValues& values, CXmlStream& xml, const QString& name, const QString& value) const override;
    // `ip`.
    void WriteNodeAttrs(const CNode& node, CXmlStream& xml) const override;
};
