// The TRL family's pages register from the family's own folder, so that a family comes or goes with
// its folder and the registration of the others.
#include "vistrel/config/CfigFamilyPages.h"

#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/trl/CCfigTlNetTab.h"
#include "vistrel/config/trl/CCfigTlNodeTab.h"
#include "vistrel/model/DevTypes.h"

void RegisterCfigTlPages()
{
    RegisterCfigPageClass<CCfigTlNetTab>(CFIG_ROLE_NET, NETTYPE_TL);
    RegisterCfigPageClass<CCfigTlNodeTab>(CFIG_ROLE_NODE, NETTYPE_TL);
}
