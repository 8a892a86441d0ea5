// The Velmor family's pages register from the family's own folder, so that a family comes or goes with
// its folder and the registration of the others.
#include "vistrel/config/CfigFamilyPages.h"

#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/velmor/CCfigVmNetTab.h"
#include "vistrel/config/velmor/CCfigVmNodeTab.h"
#include "vistrel/model/DevTypes.h"

void RegisterCfigVmPages()
{
    RegisterCfigPageClass<CCfigVmNetTab>(CFIG_ROLE_NET, NETTYPE_VM);
    RegisterCfigPageClass<CCfigVmNodeTab>(CFIG_ROLE_NODE, NETTYPE_VM);
}
