#include "vistrel/config/CfigNetPages.h"

#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/brannic/CCfigBnNetTab.h"
#include "vistrel/config/dorvin/CCfigDnNetTab.h"
#include "vistrel/config/kavra/CCfigKvNetTab.h"
#include "vistrel/config/lumeda/CCfigLdNetTab.h"
#include "vistrel/config/ostrel/CCfigOsNetTab.h"
#include "vistrel/config/pellix/CCfigPxNetTab.h"
#include "vistrel/config/snv/CCfigSvNetTab.h"
#include "vistrel/config/trl/CCfigTlNetTab.h"
#include "vistrel/config/velmor/CCfigVmNetTab.h"
#include "vistrel/model/DevTypes.h"

namespace {
template <class Page>
void Register(int netType)
{
    RegisterCfigPage(CFIG_ROLE_NET, netType, [](ICfigOwner* owner) { return std::make_unique<Page>(owner); });
}
}  // namespace

void RegisterCfigNetPages()
{
    Register<CCfigVmNetTab>(NETTYPE_VM);
    Register<CCfigTlNetTab>(NETTYPE_TL);
    Register<CCfigLdNetTab>(NETTYPE_LD);
    Register<CCfigDnNetTab>(NETTYPE_DN);
    Register<CCfigKvNetTab>(NETTYPE_KV);
    Register<CCfigBnNetTab>(NETTYPE_BN);
    Register<CCfigPxNetTab>(NETTYPE_PX);
    Register<CCfigSvNetTab>(NETTYPE_SNV);
    Register<CCfigOsNetTab>(NETTYPE_OS);
}
