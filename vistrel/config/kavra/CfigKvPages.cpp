// The Kavra family's pages register from the family's own folder, so that a family comes or goes with
// its folder and the registration of the others.
#include "vistrel/config/CfigFamilyPages.h"

#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/kavra/CCfigKvNetTab.h"
#include "vistrel/config/kavra/CConfigKvNodeTab.h"
#include "vistrel/model/DevTypes.h"

void RegisterCfigKvPages()
{
    RegisterCfigPageClass<CCfigKvNetTab>(CFIG_ROLE_NET, NETTYPE_KV);
    RegisterCfigPageClass<CConfigKvNodeTab>(CFIG_ROLE_NODE, NETTYPE_KV);
}
