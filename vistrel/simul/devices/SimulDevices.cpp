#include "vistrel/simul/devices/SimulDevices.h"

#include "vistrel/model/DevTypes.h"
#include "vistrel/simul/SimulFactory.h"
#include "vistrel/simul/devices/lumeda/CSimulLdSuDlg.h"
#include "vistrel/simul/devices/pellix/CSimulPxNcDlg.h"
#include "vistrel/simul/devices/vmdevices/SimulVmDlgs.h"

namespace {
template <class Dlg>
SimulWindowKind Kind(unsigned dialogId, int inputsPerRow = 8, int outputsPerRow = 8)
{
  return {dialogId, inputsPerRow, outputsPerRow,
          [](int page, SimulNode* n, ISimulOwner* o, unsigned dlg) -> std::unique_ptr<CSimulNodeDlg> {
            return std::make_unique<Dlg>(page, n, o, dlg);
          }};
}
}  // namespace

void RegisterSimulDevices()
{
  RegisterSimulWindow(DEVTYPE_VM_GX200, Kind<CSimulVmGX200Dlg>(246));
  RegisterSimulWindow(DEVTYPE_VM_W9000, Kind<CSimulVmW9000Dlg>(247));
  RegisterSimulWindow(DEVTYPE_VM_RV800, Kind<CSimulVmRV800Dlg>(251));
  RegisterSimulWindow(DEVTYPE_VM_ZNDR, Kind<CSimulVmZNdrDlg>(256));
  RegisterSimulWindow(DEVTYPE_VM_ZNDR_LT, Kind<CSimulVmZNdrDlg>(256));
  RegisterSimulWindow(DEVTYPE_VM_BTIO, Kind<CSimulVmBTIODlg>(254));
  // The Pellix LTU and the KTR-510/520 differ from the plain window only in points per row.
  RegisterSimulWindow(DEVTYPE_PX_LTU, {272, 16, 16, nullptr});
  RegisterSimulWindow(DEVTYPE_OS_510, {267, 16, 16, nullptr});
  RegisterSimulWindow(DEVTYPE_OS_520, {267, 16, 16, nullptr});
  RegisterSimulWindow(DEVTYPE_PX_NC, Kind<CSimulPxNcDlg>(275));
  RegisterSimulWindow(DEVTYPE_LD_SU, Kind<CSimulLdSuDlg>(258));
}
