// The Pellix family's pages register from the family's own folder, so that a family comes or goes with
// its folder and the registration of the others.
#include "vistrel/config/CfigFamilyPages.h"

#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/pellix/CCfigPxNetTab.h"
#include "vistrel/config/pellix/CCfigPxNodeTab.h"
#include "vistrel/model/DevTypes.h"

void RegisterCfigPxPages()
{
    RegisterCfigPageClass<CCfigPxNetTab>(CFIG_ROLE_NET, NETTYPE_PX);
    RegisterCfigPageClass<CCfigPxNodeTab>(CFIG_ROLE_NODE, NETTYPE_PX);
}
