// The Brannic family's pages register from the family's own folder, so that a family comes or goes with
// its folder and the registration of the others.
#include "vistrel/config/CfigFamilyPages.h"

#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/brannic/CCfigBnNetTab.h"
#include "vistrel/config/brannic/CCfigBnNodeTab.h"
#include "vistrel/model/DevTypes.h"

void RegisterCfigBnPages()
{
    RegisterCfigPageClass<CCfigBnNetTab>(CFIG_ROLE_NET, NETTYPE_BN);
    RegisterCfigPageClass<CCfigBnNodeTab>(CFIG_ROLE_NODE, NETTYPE_BN);
}
