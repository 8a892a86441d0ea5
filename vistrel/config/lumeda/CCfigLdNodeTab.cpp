#include "vistrel/config/lumeda/CCfigLdNodeTab.h"

#include <algorithm>

#include "vistrel/config/lumeda/CCfigLdNode.h"
#include "vistrel/model/CLdRSuNode.h"
#include "vistrel/model/CLdSuNode.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/DevTypes.h"

namespace {

const QString kZones = QStringLiteral("zones");
const QString kTopology = QStringLiteral("topology");
const QString kPrim = QStringLiteral("prim");
const QString kAlt = QStringLiteral("alt");

constexpr const ValueMeaning& kLdIp = ValueNamed(kLdNodeValues, u"ip");
constexpr const ValueMeaning& kLdZoneCount = ValueNamed(kLdNodeValues, u"zones");
constexpr const ValueMeaning& kLdTopol = ValueNamed(kLdNodeValues, u"TOPOL");
constexpr const ValueMeaning& kLdPrimSu = ValueNamed(kLdNodeValues, u"prim");
constexpr const ValueMeaning& kLdAltSu = ValueNamed(kLdNodeValues, u"alt");

int Extra(const CfigNodeValues& v, const QString& key, int fallback)
{
    const QVariant x = v.extra.value(key);
    return x.isValid() ? x.toInt() : fallback;
}

}  // namespace

CLdNodeTraits::CLdNodeTraits() : CCfigNodeTraits(NETTYPE_LD)
{
    m_showRule = SHOW_NOTHING;
    m_inputSets = 3;
    m_missingNodeId = -1;
}

CfigNodeValues CLdNodeTraits::ReadNodeDefaults() const
{
    CfigNodeValues v;
    v.port = kDefaultPort;  // a NODE without tcp
    return v;
}

std::unique_ptr<CNode> CLdNodeTraits::CreateNode(int type, int address) const
{
    if (type == DEVTYPE_LD_SU)
        return std::make_unique<CLdSuNode>(address, kDefaultZones);
    if (type == DEVTYPE_LD_RSU)
        return std::make_unique<CLdRSuNode>(address, kDefaultZones);
    return nullptr;
}

void CLdNodeTraits::ApplyNodeValues(CNode& node, const CfigNodeValues& values) const
{
    auto* ld = dynamic_cast<CLdNode*>(&node);
    if (!ld)
        return;
    ld->m_ip = values.ip;
    // The port as the document, the dialog or the dropped unit gives it, 0 included.
    ld->m_port = uint16_t(values.port);
    // A count beyond the unit's inputs would give rows for inputs that do not exist.
    ld->m_nZones = std::clamp(Extra(values, kZones, kDefaultZones), 0, int(LD_MAX_ZONES));
    // The topology is the unit's values' alone (the unit does not start with one of its own).
    ld->m_nTopology = Extra(values, kTopology, LD_TOPOLOGY_NONE);
    ld->m_nPrimSu = Extra(values, kPrim, 0);
    ld->m_nAltSu = Extra(values, kAlt, 0);
}

CfigNodeValues CLdNodeTraits::NodeValues(const CNode& node) const
{
    CfigNodeValues v;
    v.type = node.m_nType;
    v.ip = node.m_ip;
    v.port = node.m_port;
    if (const auto* ld = dynamic_cast<const CLdNode*>(&node)) {
        v.extra[kZones] = ld->m_nZones;
        v.extra[kTopology] = ld->m_nTopology;
        v.extra[kPrim] = ld->m_nPrimSu;
        v.extra[kAlt] = ld->m_nAltSu;
    }
    return v;
}

QString CLdNodeTraits::RowSuffix(const CNode& node, bool /*showIp*/) const
{
    const auto* ld = dynamic_cast<const CLdNode*>(&node);
    if (!ld)
        return QString();
    return ld->m_nType == DEVTYPE_LD_SU ? ld->GetTopologyText() + ld->GetIpText() : ld->GetSrcText();
}

bool CLdNodeTraits::DroppedNodeValues(const CNode* source, CfigNodeValues& copy) const
{
    CfigNodeValues v;
    v.type = copy.type;
    v.port = kDefaultPort;
    if (source) {
        v = NodeValues(*source);
        v.ip = source->m_ip + (source->m_ip != 0 ? 1 : 0);
    }
    v.extra[kZones] = kDefaultZones;
    v.desc.clear();
    copy = v;
    return true;
}

int CLdNodeTraits::ShownPoints(const CNode& node, int group) const
{
    if (group == TREEITEM_INPT)
        return std::clamp(node.m_nZones, 0, node.m_nInpt);
    return CCfigNodeTraits::ShownPoints(node, group);
}

int CLdNodeTraits::PointDlgKind(const CNode& node, int kind, int point) const
{
    return kind == TREEITEM_INPT ? int(CFIG_NODEPT_INPT2) : CCfigNodeTraits::PointDlgKind(node, kind, point);
}

void CLdNodeTraits::ReadNodeAttr(CfigNodeValues& values, CXmlStream& xml, const QString& name, const QString& value) const
{
    if (name == u"ip") {
        xml.TakeAddress(kLdIp, value, values.ip);
    } else if (name == u"tcp") {
        values.port = int(uint16_t(xml.Number(value, XMLNUM_PORT)));
    } else if (name == u"zones") {
        // A count outside the row: its fallback, the default's.
        int zones = values.extra.value(kZones).toInt();
        xml.Take(kLdZoneCount, value, zones);
        values.extra[kZones] = zones;
    }
}

void CLdNodeTraits::WriteNodeAttrs(const CNode& node, CXmlStream& xml) const
{
    const auto* ld = dynamic_cast<const CLdNode*>(&node);
    if (!ld)
        return;
    if (ld->m_nType == DEVTYPE_LD_SU) {
        xml.Attr(u"ip", IpDwordToText(ld->m_ip));
        xml.Attr(u"tcp", ld->m_port);
    }
    xml.Attr(u"zones", ld->m_nZones);
}

void CLdNodeTraits::WriteNodeElements(const CNode& node, CXmlStream& xml) const
{
    const auto* ld = dynamic_cast<const CLdNode*>(&node);
    if (!ld)
        return;
    if (ld->m_nType == DEVTYPE_LD_SU) {
        if (ld->m_nTopology != LD_TOPOLOGY_NONE)
            xml.TextElement(u"TOPOL", kLdTopologyWords[ld->m_nTopology == LD_TOPOLOGY_LOOP ? LD_TOPOLOGY_LOOP
                                                                                       : LD_TOPOLOGY_LINEAR]);
        return;
    }
    xml.StartTag(u"SRC");
    xml.Attr(u"prim", ld->m_nPrimSu);
    xml.Attr(u"alt", ld->m_nAltSu);
    xml.EndEmptyTag();
}

bool CLdNodeTraits::ReadNodeChild(CCfigNodeTab& page, CNode& node, CXmlStream& xml, const QString& name) const
{
    auto* ld = dynamic_cast<CLdNode*>(&node);
    if (!ld)
        return false;
    // A sensor unit has its topology, a redundant one its sources; Save writes neither on the other.
    const bool su = ld->m_nType == DEVTYPE_LD_SU;
    if (name == u"TOPOL" && !su) {
        QString text;
        xml.ReadText(text);
        xml.MarkDropped();
    } else if (name == u"SRC" && su) {
        xml.MarkDropped();
        xml.SkipElement();
    } else if (name == u"TOPOL") {
        QString text;
        xml.ReadText(text);
        // Another word leaves the topology as it was: none is not written.
        if (!xml.TakeWord(kLdTopol, text, ld->m_nTopology) && ld->m_nTopology == LD_TOPOLOGY_NONE)
            xml.MarkDropped();
    } else if (name == u"SRC") {
        QString value;
        xml.CheckNames({u"prim", u"alt"});
        if (xml.Attribute(u"prim", value))
            xml.Take(kLdPrimSu, value, ld->m_nPrimSu);
        if (xml.Attribute(u"alt", value))
            xml.Take(kLdAltSu, value, ld->m_nAltSu);
        xml.SkipElement();
    } else {
        return false;
    }
    page.RefreshNodeItem(page.NodeRow(page.SlotOf(node.m_nAddr)));
    return true;
}

CCfigLdNodeTab::CCfigLdNodeTab(ICfigOwner* owner, QWidget* parent)
    : CCfigNodePage(IDD, std::make_unique<CLdNodeTraits>(), owner, parent)
{
}

int CCfigLdNodeTab::RunNodeDlg(int /*slot*/, int address, CfigNodeValues& values)
{
    CCfigLdNode dlg(GetNodeArray(), m_nodeCapacity, address, values.type, this);
    const int result = dlg.DoModal();
    if (result == IDOK) {
        values.type = dlg.m_type;
        values.ip = dlg.m_ip;
        values.port = dlg.m_port;
        values.extra[QStringLiteral("topology")] = dlg.m_topology;
        values.extra[QStringLiteral("prim")] = dlg.m_primarySu;
        values.extra[QStringLiteral("alt")] = dlg.m_alternateSu;
        values.extra[QStringLiteral("zones")] = dlg.m_zones;
    }
    return result;
}
