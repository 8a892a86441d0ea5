#include "vistrel/simul/devices/SimulDevices.h"

#include "vistrel/model/DevTypes.h"
#include "vistrel/simul/SimulFactory.h"
#include "vistrel/simul/devices/lumeda/CSimulLdSuDlg.h"
#include "vistrel/simul/devices/ostrel/CSimulOs5x0Dlg.h"
#include "vistrel/simul/devices/pellix/CSimulPxLtuDlg.h"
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

// The devices whose window is the plain one on a dialog of their own, eight points to a row.
struct PlainWindow {
  int type;
  unsigned dialogId;
};
constexpr PlainWindow kPlainWindows[] = {
    {DEVTYPE_OS_530, 266},    {DEVTYPE_OS_6300, 265},   {DEVTYPE_OS_SBRX, 269},   {DEVTYPE_OS_SBRD, 268},
    {DEVTYPE_PX_TU, 271},     {DEVTYPE_PX_SM, 273},     {DEVTYPE_PX_IF, 274},     {DEVTYPE_VM_IO16, 243},
    {DEVTYPE_VM_6300, 244},   {DEVTYPE_VM_MRN, 248},    {DEVTYPE_VM_MRN_SC, 248}, {DEVTYPE_VM_CLV, 255},
    {DEVTYPE_VM_AMUX, 257},   {DEVTYPE_VM_TPD730, 253}, {DEVTYPE_VM_ALE, 245},    {DEVTYPE_TL_PAVK, 260},
    {DEVTYPE_TL_JTKA, 261},   {DEVTYPE_TL_MXNA, 262},   {DEVTYPE_TL_ZLTO, 263},   {DEVTYPE_TL_TIRZ, 264},
    {DEVTYPE_LD_RSU, 259},    {DEVTYPE_BN_DEV, 270},    {DEVTYPE_KV_KAVRA, 288},
};
}  // namespace

void RegisterSimulDevices()
{
  for (const PlainWindow& p : kPlainWindows) RegisterSimulWindow(p.type, {p.dialogId, 8, 8, nullptr});
  RegisterSimulWindow(DEVTYPE_VM_GX200, Kind<CSimulVmGX200Dlg>(246));
  RegisterSimulWindow(DEVTYPE_VM_W9000, Kind<CSimulVmW9000Dlg>(247));
  RegisterSimulWindow(DEVTYPE_VM_RV800, Kind<CSimulVmRV800Dlg>(251));
  RegisterSimulWindow(DEVTYPE_VM_ZNDR, Kind<CSimulVmZNdrDlg>(256));
  RegisterSimulWindow(DEVTYPE_VM_ZNDR_LT, Kind<CSimulVmZNdrDlg>(256));
  RegisterSimulWindow(DEVTYPE_VM_BTIO, Kind<CSimulVmBTIODlg>(254));
  RegisterSimulWindow(DEVTYPE_PX_LTU, Kind<CSimulPxLtuDlg>(272, 16, 16));
  RegisterSimulWindow(DEVTYPE_OS_510, Kind<CSimulOs5x0Dlg>(267, 16, 16));
  RegisterSimulWindow(DEVTYPE_OS_520, Kind<CSimulOs5x0Dlg>(267, 16, 16));
  RegisterSimulWindow(DEVTYPE_PX_NC, Kind<CSimulPxNcDlg>(275));
  RegisterSimulWindow(DEVTYPE_LD_SU, Kind<CSimulLdSuDlg>(258));
}
