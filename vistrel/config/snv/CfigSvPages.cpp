// The Snv family's pages register from the family's own folder, so that a family comes or goes with
// its folder and the registration of the others.
#include "vistrel/config/CfigFamilyPages.h"

#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/snv/CCfigSvNetTab.h"
#include "vistrel/config/snv/CCfigSvNodeTab.h"
#include "vistrel/model/DevTypes.h"

void RegisterCfigSvPages()
{
    RegisterCfigPageClass<CCfigSvNetTab>(CFIG_ROLE_NET, NETTYPE_SNV);
    RegisterCfigPageClass<CCfigSvNodeTab>(CFIG_ROLE_NODE, NETTYPE_SNV);
}
