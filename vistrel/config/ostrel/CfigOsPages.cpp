// The Ostrel family's pages register from the family's own folder, so that a family comes or goes with
// its folder and the registration of the others.
#include "vistrel/config/CfigFamilyPages.h"

#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/ostrel/CCfigOsNetTab.h"
#include "vistrel/config/ostrel/CCfigOsNodeTab.h"
#include "vistrel/model/DevTypes.h"

void RegisterCfigOsPages()
{
    RegisterCfigPageClass<CCfigOsNetTab>(CFIG_ROLE_NET, NETTYPE_OS);
    RegisterCfigPageClass<CCfigOsNodeTab>(CFIG_ROLE_NODE, NETTYPE_OS);
}
