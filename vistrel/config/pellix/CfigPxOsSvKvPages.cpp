#include "vistrel/config/pellix/CfigPxOsSvKvPages.h"

#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/kavra/CConfigKvNodeTab.h"
#include "vistrel/config/ostrel/CCfigOsNodeTab.h"
#include "vistrel/config/pellix/CCfigPxNodeTab.h"
#include "vistrel/config/snv/CCfigSvNodeTab.h"
#include "vistrel/model/DevTypes.h"

namespace {
template <class Page>
void Register(int netType)
{
    RegisterCfigPage(CFIG_ROLE_NODE, netType, [](ICfigOwner* owner) { return std::make_unique<Page>(owner); });
}
}  // namespace

void RegisterCfigPxOsSvKvNodePages()
{
    Register<CCfigPxNodeTab>(NETTYPE_PX);
    Register<CCfigOsNodeTab>(NETTYPE_OS);
    Register<CCfigSvNodeTab>(NETTYPE_SNV);
    Register<CConfigKvNodeTab>(NETTYPE_KV);
}
