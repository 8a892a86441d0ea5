#include "vistrel/assign/redun/FixedPagesSetup.h"

#include "vistrel/assign/elog/CCfigELogTab.h"
#include "vistrel/assign/redun/CCfigRedunTab.h"
#include "vistrel/assign/xbar/CCfigXBarTab.h"

void RegisterRedunLinkLogPages()
{
    RegisterRedunPage();
    RegisterXBarPage();
    RegisterELogPages();
}
