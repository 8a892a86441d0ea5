#pragma once
// The TRL Nodes page (dialog 159): addresses 0 to 127 of the five TRL types. A JTKA or a ZLTO occupies
// its even address and the odd one after it, which then holds no node.
#include "vistrel/config/CCfigNodePage.h"

class CTlNodeTraits : public CCfigNodeTraits
{
public:
    CTlNodeTraits();

    // TRL nodes keep no IP address and no user description.
    void ApplyNodeValues(CNode& node, const CfigNodeValues& values) const override;
    // The odd address after a two-address device: message 138.
    unsigned NodeRowRefusal(const CCfigNodeTab& page, int address) const override;
    // Not onto the odd address after a two-address device, nor a two-address device onto an odd address
    // or onto one whose next address holds a node.
    bool AcceptsNodeDrop(const CCfigNodeTab& page, int draggedType, int targetAddress) const override;

    static bool IsTwoAddress(int type);
    // The type at an address of the page, -1 for none or outside.
    static int TypeAt(const CCfigNodeTab& page, int address);
};

class CCfigTlNodeTab : public CCfigNodePage
{
    Q_OBJECT
public:
    enum { IDD = 159 };
    explicit CCfigTlNodeTab(ICfigOwner* owner, QWidget* parent = nullptr);

    // CCfigTlNode with the neighbour's type: the next address's for an even address, the previous one's
    // for an odd address.
    int RunNodeDlg(int slot, int address, CfigNodeValues& values) override;
};
