#pragma once
// The base of every family's network page: a configuration page with the interface type that the
// family's node page reads (3: the nodes are reached at their own IP addresses).
#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/model/CfigPages.h"

class CCfigNetTab : public CCfigTabWnd, public ICfigNetPage
{
    Q_OBJECT
public:
    CCfigNetTab(unsigned templateId, ICfigOwner* owner, int commType)
        : CCfigTabWnd(templateId, owner), m_commType(commType)
    {
    }
    int CommType() const override { return m_commType; }

    int m_commType;
};
