#pragma once
// The network page of the families whose nodes are reached at their own IP addresses (Kavra, Dorvin,
// Snv, and Lumeda with its own reader): nothing to set, only the note "Assign node IP addresses on
// Nodes Tab". The interface type goes through the section as it came.
#include <climits>

#include "vistrel/config/CCfigNetTab.h"
#include "vistrel/framework/core/ValueMeaning.h"

// The section's one value: any interface type, carried as written.
inline constexpr ValueMeaning kNoteNiuValues[] = {
    ValueRange(u"comm_type", INT_MIN, INT_MAX),
};

class CCfigNoteNetTab : public CCfigNetTab
{
    Q_OBJECT
public:
    CCfigNoteNetTab(unsigned templateId, ICfigOwner* owner) : CCfigNetTab(templateId, owner, 3) {}

    void SetDefaults() override { m_commType = 3; }
    // comm_type is taken as it stands; nothing inside the section is kept.
    int ReadXml(CXmlStream& xml) override;
    // ` <NIU comm_type="%d">` and ` </NIU>`.
    void WriteXml(CXmlStream& xml) override;
};
