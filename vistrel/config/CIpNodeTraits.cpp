#include "vistrel/config/CIpNodeTraits.h"

#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/CXmlStream.h"

void CIpNodeTraits::WriteIpAttr(CXmlStream& xml, uint32_t ip)
{
    xml.Attr(u"ip", IpDwordToText(ip));
}

void CIpNodeTraits::ReadNodeAttr(CfigNodeValues& values, CXmlStream& xml, const QString& name,
                                 const QString& value) const
{
    if (name == u"ip")
        xml.TakeAddress(kIpNodeValues[0], value, values.ip);
}

void CIpNodeTraits::WriteNodeAttrs(const CNode& node, CXmlStream& xml) const
{
    WriteIpAttr(xml, node.m_ip);
}
