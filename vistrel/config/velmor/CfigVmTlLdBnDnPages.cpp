#include "vistrel/config/velmor/CfigVmTlLdBnDnPages.h"

#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/brannic/CCfigBnNodeTab.h"
#include "vistrel/config/dorvin/CCfigDnNodeTab.h"
#include "vistrel/config/lumeda/CCfigLdNodeTab.h"
#include "vistrel/config/trl/CCfigTlNodeTab.h"
#include "vistrel/config/velmor/CCfigVmNodeTab.h"
#include "vistrel/model/DevTypes.h"

namespace {
template <class Page>
void Register(int netType)
{
    RegisterCfigPage(CFIG_ROLE_NODE, netType, [](ICfigOwner* owner) { return std::make_unique<Page>(owner); });
}
}  // namespace

void RegisterCfigVmTlLdBnDnNodePages()
{
    Register<CCfigVmNodeTab>(NETTYPE_VM);
    Register<CCfigTlNodeTab>(NETTYPE_TL);
    Register<CCfigBnNodeTab>(NETTYPE_BN);
    Register<CCfigDnNodeTab>(NETTYPE_DN);
    Register<CCfigLdNodeTab>(NETTYPE_LD);
}
