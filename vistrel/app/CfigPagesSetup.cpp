#include "vistrel/app/CfigPagesSetup.h"

#include "vistrel/assign/AssignSetup.h"
#include "vistrel/assign/redun/FixedPagesSetup.h"
#include "vistrel/assign/sms/CCfigSmsTab.h"
#include "vistrel/config/CfigFamilyPages.h"
#include "vistrel/simul/devices/SimulDevices.h"
#include "vistrel/simul/devices/zonemap/SimulZoneDevices.h"

// Each layer and family has one registration function; add its call here.
void RegisterVistrelCfigPages()
{
    RegisterAssignPointDlgs();
    RegisterRedunLinkLogPages();
    RegisterSmsPages();
    RegisterCfigFamilyPages();
    RegisterSimulDevices();
    RegisterSimulZoneDevices();
}
