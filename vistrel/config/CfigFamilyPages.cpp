#include "vistrel/config/CfigFamilyPages.h"

void RegisterCfigFamilyPages()
{
    RegisterCfigVmPages();
    RegisterCfigTlPages();
    RegisterCfigLdPages();
    RegisterCfigBnPages();
    RegisterCfigDnPages();
    RegisterCfigPxPages();
    RegisterCfigOsPages();
    RegisterCfigSvPages();
    RegisterCfigKvPages();
}
