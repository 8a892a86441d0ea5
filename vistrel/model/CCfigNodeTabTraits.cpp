// The common rules, as the defaults of the traits: a family page overrides only what its family does
// differently, so these bodies are what most families run.
#include "vistrel/model/CCfigNodeTabTraits.h"

#include "vistrel/model/CCfigNodeTab.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/NodeFactory.h"

// ---------------------------------------------------------------------------------------------------
// CCfigNodeTraits: the common rules

CCfigNodeTraits::CCfigNodeTraits(int netType) : m_netType(netType), m_capacity(0), m_firstAddr(0)
{
    CNetDesc::NetGeometry(netType, &m_capacity, &m_firstAddr, nullptr);
}

CCfigNodeTraits::CCfigNodeTraits(int netType, int capacity, int firstAddr)
    : m_netType(netType), m_capacity(capacity), m_firstAddr(firstAddr)
{
}

CfigNodeValues CCfigNodeTraits::ReadNodeDefaults() const
{
    return CfigNodeValues();
}

std::unique_ptr<CNode> CCfigNodeTraits::CreateNode(int type, int address) const
{
    return ::CreateNode(type, address, m_netType);
}

void CCfigNodeTraits::ApplyNodeValues(CNode& node, const CfigNodeValues& values) const
{
    node.m_ip = values.ip;
    node.SetUserDesc(values.desc);
}

CfigNodeValues CCfigNodeTraits::NodeValues(const CNode& node) const
{
    CfigNodeValues v;
    v.type = node.m_nType;
    v.desc = node.GetUserDesc();
    v.ip = node.m_ip;
    v.port = node.m_port;
    return v;
}

QString CCfigNodeTraits::RowSuffix(const CNode& node, bool showIp) const
{
    return showIp ? node.GetIpText() : QString();
}

bool CCfigNodeTraits::DroppedNodeValues(const CNode* source, CfigNodeValues& copy) const
{
    copy.desc.clear();
    copy.ip = source && source->m_ip != 0 ? source->m_ip + 1 : 0;
    return true;
}

bool CCfigNodeTraits::AcceptsNodeDrop(const CCfigNodeTab& /*page*/, int /*draggedType*/, int /*targetAddress*/) const
{
    return true;
}

unsigned CCfigNodeTraits::NodeRowRefusal(const CCfigNodeTab& /*page*/, int /*address*/) const
{
    return 0;
}

int CCfigNodeTraits::ShownPoints(const CNode& node, int group) const
{
    switch (group) {
    case TREEITEM_SMRY: return 5;
    case TREEITEM_COMM: return node.m_nComm;
    case TREEITEM_DIAG: return node.m_nDiag;
    case TREEITEM_INPT: return node.m_nInpt;
    case TREEITEM_OUTPT: return node.m_nOutpt;
    default: return 0;
    }
}

void CCfigNodeTraits::WriteNodesAttrs(const CCfigNodeTab& page, CXmlStream& xml) const
{
    xml.Attr(u"db_ver", int32_t(uint32_t(page.m_dbVer)));
}

void CCfigNodeTraits::ReadNodesAttr(CCfigNodeTab& page, CXmlStream& xml, const QString& name, const QString& value) const
{
    if (name == u"db_ver")
        page.m_dbVer = int64_t(int32_t(xml.Number(value)));
}

void CCfigNodeTraits::WriteEmptySection(CCfigNodeTab& /*page*/, CXmlStream& /*xml*/) const {}
bool CCfigNodeTraits::EmptySectionWrites(QStringView /*attr*/) const { return false; }
void CCfigNodeTraits::WriteSectionTail(CCfigNodeTab& /*page*/, CXmlStream& /*xml*/) const {}

bool CCfigNodeTraits::ReadSectionChild(CCfigNodeTab& /*page*/, CXmlStream& /*xml*/, const QString& /*name*/) const
{
    return false;
}

void CCfigNodeTraits::ReadNodeAttr(CfigNodeValues& /*values*/, CXmlStream& /*xml*/, const QString& /*name*/,
                                   const QString& /*value*/) const
{
}

void CCfigNodeTraits::WriteNodeAttrs(const CNode& /*node*/, CXmlStream& /*xml*/) const {}

void CCfigNodeTraits::WriteNodeElements(const CNode& /*node*/, CXmlStream& /*xml*/) const {}

bool CCfigNodeTraits::ReadNodeChild(CCfigNodeTab& /*page*/, CNode& /*node*/, CXmlStream& /*xml*/,
                                    const QString& /*name*/) const
{
    return false;
}

void CCfigNodeTraits::WritePointChildren(const CNode& /*node*/, int /*group*/, int /*point*/, int /*set*/,
                                         CXmlStream& /*xml*/) const
{
}

void CCfigNodeTraits::BeginPointElem(int /*group*/, int /*point*/, int /*set*/) {}

bool CCfigNodeTraits::ReadPointChild(CCfigNodeTab& /*page*/, CXmlStream& /*xml*/, const QString& /*name*/)
{
    return false;
}

bool CCfigNodeTraits::EndPointElem(CNode& /*node*/, int /*group*/, int /*point*/, int /*set*/)
{
    return true;
}

int CCfigNodeTraits::FamilyRecordKey(const CNode& /*node*/, int /*group*/, int /*point*/) const
{
    return -1;
}

void CCfigNodeTraits::AppendFamilyRows(CCfigNodeTab& /*page*/, CNode& /*node*/, CfigTreeItem /*nodeRow*/) const {}

bool CCfigNodeTraits::FamilyPointText(const CCfigNodeTab& /*page*/, const CNode& /*node*/, int /*kind*/,
                                      int /*point*/, QString& /*text*/) const
{
    return false;
}

int CCfigNodeTraits::PointDlgKind(const CNode& node, int kind, int point) const
{
    switch (kind) {
    case TREEITEM_SMRY:
    case TREEITEM_COMM:
    case TREEITEM_DIAG: return CFIG_NODEPT_DIAG;
    case TREEITEM_INPT: return node.HasPreAlarm(point) ? CFIG_NODEPT_INPT2 : CFIG_NODEPT_INPT;
    case TREEITEM_OUTPT: return CFIG_NODEPT_OUTPT;
    case TREEITEM_AUDIO: return CFIG_NODEPT_CHAN;
    case TREEITEM_LOGIC: return CFIG_NODEPT_LOGIC;
    case TREEITEM_FANOUT: return CFIG_NODEPT_FANOUT;
    default: return CFIG_NODEPT_NONE;
    }
}

bool CCfigNodeTraits::DropFamilyPoint(CCfigNodeTab& /*page*/, CNode& /*node*/, int /*kind*/, int /*fromPoint*/,
                                      int /*toPoint*/, bool /*countOn*/) const
{
    return false;
}
