#include "vistrel/simul/devices/zonemap/SimulZoneDevices.h"

#include "vistrel/simul/devices/horvik/CSimulVmHvknDlg.h"
#include "vistrel/simul/devices/kd300/CSimulVmKD300Dlg.h"
#include "vistrel/simul/devices/ranvex/CSimulVmRnvxDlg.h"

void RegisterSimulZoneDevices()
{
  RegisterSimulHorvik();
  RegisterSimulRanvex();
  RegisterSimulKD300();
}
