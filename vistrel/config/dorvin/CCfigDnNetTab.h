#pragma once
// The Dorvin network page (dialog 171): the nodes are reached at their own IP addresses.
#include "vistrel/config/CCfigNoteNetTab.h"

class CCfigDnNetTab : public CCfigNoteNetTab
{
public:
    explicit CCfigDnNetTab(ICfigOwner* owner) : CCfigNoteNetTab(171, owner) {}
};
