#pragma once
// The Snv network page (dialog 167): the nodes are reached at their own IP addresses.
#include "vistrel/config/CCfigNoteNetTab.h"

class CCfigSvNetTab : public CCfigNoteNetTab
{
public:
    explicit CCfigSvNetTab(ICfigOwner* owner) : CCfigNoteNetTab(167, owner) {}
};
