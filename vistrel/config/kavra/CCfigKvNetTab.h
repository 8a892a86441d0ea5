#pragma once
// The Kavra network page (dialog 228): the nodes are reached at their own IP addresses.
#include "vistrel/config/CCfigNoteNetTab.h"

class CCfigKvNetTab : public CCfigNoteNetTab
{
public:
    explicit CCfigKvNetTab(ICfigOwner* owner) : CCfigNoteNetTab(228, owner) {}
};
