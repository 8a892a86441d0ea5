#include "vistrel/config/CIpNodeTraits.h"

#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNode.h"

QString CIpNodeTraits::IpAttr(uint32_t ip)
{
    return QStringLiteral(" ip=\"%1\"").arg(IpDwordToText(ip));
}

void CIpNodeTraits::ReadNodeAttr(CfigNodeValues& values, CXmlStream& /*xml*/, const QString& name,
                                 const QString& value) const
{
    if (name == u"ip")
        values.ip = IpTextToDword(value);
}

QString CIpNodeTraits::NodeLineTail(const CNode& node) const
{
    return IpAttr(node.m_ip) + u'>';
}
