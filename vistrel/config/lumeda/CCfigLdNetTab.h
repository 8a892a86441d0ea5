#pragma once
// The Lumeda network page (dialog 165): the interface is always TCP (type 3), whatever the document
// says; it writes as the other note-only pages do.
#include "vistrel/config/CCfigNoteNetTab.h"

class CCfigLdNetTab : public CCfigNoteNetTab
{
public:
    explicit CCfigLdNetTab(ICfigOwner* owner) : CCfigNoteNetTab(165, owner) {}
    int ReadXml(CXmlStream& xml) override;
};
