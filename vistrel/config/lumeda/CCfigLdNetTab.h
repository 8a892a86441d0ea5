#pragma once
// The Lumeda network page (dialog 165): the interface is always TCP (type 3), whatever the document
// says; it writes as the other note-only pages do.
#include "vistrel/config/CCfigNoteNetTab.h"

// The section's one value: the interface type, which is TCP only.
inline constexpr ValueMeaning kLdNiuValues[] = {
    ValueChoice(u"comm_type", 3, 3).Or(3),
};

class CCfigLdNetTab : public CCfigNoteNetTab
{
public:
    explicit CCfigLdNetTab(ICfigOwner* owner) : CCfigNoteNetTab(165, owner) {}
    // Another type than TCP is told; the page stays on TCP.
    int ReadXml(CXmlStream& xml) override;
};
