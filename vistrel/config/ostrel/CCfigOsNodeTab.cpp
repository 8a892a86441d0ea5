#include "vistrel/config/ostrel/CCfigOsNodeTab.h"

#include "vistrel/config/ostrel/CCfigOsNode.h"
#include "vistrel/model/COsNode.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/DevTypes.h"

COsNodeTraits::COsNodeTraits() : CIpNodeTraits(NETTYPE_OS) {}

void COsNodeTraits::ApplyNodeValues(CNode& node, const CfigNodeValues& values) const
{
    CIpNodeTraits::ApplyNodeValues(node, values);
    node.m_bHasIp = 1;
    if (values.port != 0)
        node.m_port = uint16_t(values.port);
    if (auto* os = dynamic_cast<COsNode*>(&node))
        os->m_nLoop = values.loop;
}

CfigNodeValues COsNodeTraits::NodeValues(const CNode& node) const
{
    CfigNodeValues v = CIpNodeTraits::NodeValues(node);
    if (const auto* os = dynamic_cast<const COsNode*>(&node))
        v.loop = os->m_nLoop;
    return v;
}

QString COsNodeTraits::RowSuffix(const CNode& node, bool showIp) const
{
    if (showIp)
        return node.GetIpText();
    const auto* os = dynamic_cast<const COsNode*>(&node);
    return os ? os->GetLoopText() : QString();
}

void COsNodeTraits::ReadNodeAttr(CfigNodeValues& values, CXmlStream& xml, const QString& name, const QString& value) const
{
    if (name == u"loop")
        xml.Take(kOsNodeValues[0], value, values.loop);
    else if (name == u"tcp")
        values.port = int(uint16_t(xml.Number(value, XMLNUM_PORT)));
    else
        CIpNodeTraits::ReadNodeAttr(values, xml, name, value);
}

void COsNodeTraits::WriteNodeAttrs(const CNode& node, CXmlStream& xml) const
{
    const auto* os = dynamic_cast<const COsNode*>(&node);
    xml.Attr(u"loop", os ? os->m_nLoop : 1);
    WriteIpAttr(xml, node.m_ip);
    xml.Attr(u"tcp", node.m_port);
}

CCfigOsNodeTab::CCfigOsNodeTab(ICfigOwner* owner, QWidget* parent)
    : CCfigNodePage(IDD, std::make_unique<COsNodeTraits>(), owner, parent)
{
}

int CCfigOsNodeTab::RunNodeDlg(int /*slot*/, int address, CfigNodeValues& values)
{
    CCfigOsNode dlg(GetNodeArray(), address, m_showIp, this);
    const int result = dlg.DoModal();
    if (result == IDOK) {
        values.type = dlg.m_type;
        values.loop = dlg.m_loop;
        values.ip = dlg.m_ip;
        values.port = dlg.m_port;
    }
    return result;
}
