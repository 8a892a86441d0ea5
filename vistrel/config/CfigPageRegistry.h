#pragma once
// Where the configuration dialog gets its pages: a factory per fixed page and per family's network and
// node page. The pages of the families and of the point assignments register here when the program
// starts (and tests register pages of their own); the dialog never names their classes. A role without
// a factory gets a blank stand-in page, and the dialog refuses to save while a stand-in would lose a
// section.
#include <functional>
#include <memory>

class CDialog;
class ICfigOwner;

enum CfigPageRole : int {
    CFIG_ROLE_FIXED = 0,  // key: CfigFixedPage (CFIG_SMS ...)
    CFIG_ROLE_NET = 1,    // key: the family's configuration network type
    CFIG_ROLE_NODE = 2,   // key: the same; the page must be a CCfigNodeTab
};

// A new page, not yet created as a window; it must be a CCfigTab as well as a CDialog whose template has
// the style "child". The owner is the dialog that will hold it.
using CfigPageFactory = std::function<std::unique_ptr<CDialog>(ICfigOwner* owner)>;

// Replaces any factory of the same role and key.
void RegisterCfigPage(int role, int key, CfigPageFactory factory);
void UnregisterCfigPage(int role, int key);
void ClearCfigPageRegistry();
// The factory of a role and key, or an empty function.
CfigPageFactory FindCfigPageFactory(int role, int key);

// A page class built on its owner alone, registered for a role and key.
template <class Page>
void RegisterCfigPageClass(int role, int key)
{
    RegisterCfigPage(role, key, [](ICfigOwner* owner) { return std::make_unique<Page>(owner); });
}
