#pragma once
// The Pellix Nodes page (dialog 201): addresses 0 to 62, the network controller at address 0. Each node
// keeps an IP address that the page stores and writes but never shows.
#include "vistrel/config/CCfigNodePage.h"
#include "vistrel/config/CIpNodeTraits.h"

class CPxNodeTraits : public CIpNodeTraits
{
public:
    CPxNodeTraits();
};

class CCfigPxNodeTab : public CCfigNodePage
{
    Q_OBJECT
public:
    enum { IDD = 201 };
    explicit CCfigPxNodeTab(ICfigOwner* owner, QWidget* parent = nullptr);

    // CCfigPxNode; a type chosen there starts with IP address 0 (the dialog has no address field).
    int RunNodeDlg(int slot, int address, CfigNodeValues& values) override;
};
