#include "vistrel/model/CLdNode.h"

#include "vistrel/common/core/Strings.h"
#include "vistrel/model/DevModels.h"

namespace {

const DevModelInfo& LdModel(int type)
{
    // Both Lumeda type codes have a row; the classes are only built with them.
    return *FindDevModel(type);
}

}  // namespace

CLdNode::CLdNode(int addr, int type, int zones) : CNode(addr, LdModel(type))
{
    m_nType = type;
    m_nZones = zones;
}

bool CLdNode::HasPreAlarm(int) const
{
    return true;
}

QString CLdNode::GetTopologyText() const
{
    // String 760 does not exist, so no topology gives an empty pair of parentheses.
    return QStringLiteral(" (") + LoadString(unsigned(761 + m_nTopology)) + u')';
}

QString CLdNode::GetSrcText() const
{
    return LoadFormatMessage(781, m_nPrimSu, m_nAltSu);
}
