#include "vistrel/config/trl/CCfigTlNode.h"

#include "vistrel/model/DevTypes.h"

CCfigTlNode::CCfigTlNode(int address, int type, int neighbourType, QWidget* parent)
    : CCfigNode(IDD, address, type, parent), m_neighbourType(neighbourType)
{
}

std::vector<int> CCfigTlNode::OfferedTypes() const
{
    const bool pairFree = m_id % 2 == 0 && m_neighbourType != DEVTYPE_TL_PAVK &&
                          m_neighbourType != DEVTYPE_TL_MXNA && m_neighbourType != DEVTYPE_TL_TIRZ;
    std::vector<int> types{DEVTYPE_TL_PAVK};
    if (pairFree)
        types.push_back(DEVTYPE_TL_JTKA);
    types.push_back(DEVTYPE_TL_MXNA);
    if (pairFree)
        types.push_back(DEVTYPE_TL_ZLTO);
    types.push_back(DEVTYPE_TL_TIRZ);
    return types;
}
