// The Lumeda family's pages register from the family's own folder, so that a family comes or goes with
// its folder and the registration of the others.
#include "vistrel/config/CfigFamilyPages.h"

#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/lumeda/CCfigLdNetTab.h"
#include "vistrel/config/lumeda/CCfigLdNodeTab.h"
#include "vistrel/model/DevTypes.h"

void RegisterCfigLdPages()
{
    RegisterCfigPageClass<CCfigLdNetTab>(CFIG_ROLE_NET, NETTYPE_LD);
    RegisterCfigPageClass<CCfigLdNodeTab>(CFIG_ROLE_NODE, NETTYPE_LD);
}
