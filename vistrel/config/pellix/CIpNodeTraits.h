#pragma once
// The node attribute the Pellix, Ostrel, Snv and Kavra node sections share: the node's IPv4 address as
// `ip` in dotted form on the NODE line. Each of those families declares its traits on this one.
#include "vistrel/model/CCfigNodeTab.h"

class CIpNodeTraits : public CCfigNodeTraits
{
public:
    // These families' inputs have the alarm and supervision sets only.
    explicit CIpNodeTraits(int netType) : CCfigNodeTraits(netType) { m_inputSets = 2; }

    // ` ip="%d.%d.%d.%d"`, first octet from the high byte.
    static QString IpAttr(uint32_t ip);

    // `ip` through IpTextToDword; every other attribute is ignored.
    void ReadNodeAttr(CfigNodeValues& values, const QString& name, const QString& value) const override;
    // ` ip="..."` and ">".
    QString NodeLineTail(const CNode& node) const override;
};
