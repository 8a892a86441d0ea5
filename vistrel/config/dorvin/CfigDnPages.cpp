// The Dorvin family's pages register from the family's own folder, so that a family comes or goes with
// its folder and the registration of the others.
#include "vistrel/config/CfigFamilyPages.h"

#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/dorvin/CCfigDnNetTab.h"
#include "vistrel/config/dorvin/CCfigDnNodeTab.h"
#include "vistrel/model/DevTypes.h"

void RegisterCfigDnPages()
{
    RegisterCfigPageClass<CCfigDnNetTab>(CFIG_ROLE_NET, NETTYPE_DN);
    RegisterCfigPageClass<CCfigDnNodeTab>(CFIG_ROLE_NODE, NETTYPE_DN);
}
