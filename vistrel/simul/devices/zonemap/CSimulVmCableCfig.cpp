#include "vistrel/simul/devices/zonemap/CSimulVmCableCfig.h"

#include "vistrel/model/DevTypes.h"

namespace {
constexpr unsigned IDS_HORVIK60 = 504, IDS_HORVIK4 = 505, IDS_HORVIK20 = 508, IDS_RANVEX = 494;

unsigned HorvikDesc(int type)
{
  if (type == DEVTYPE_VM_HVK20) return IDS_HORVIK20;
  if (type == DEVTYPE_VM_HVK4) return IDS_HORVIK4;
  return IDS_HORVIK60;
}
}  // namespace

CSimulVmCableCfig::CSimulVmCableCfig(unsigned dialogId, int pageIndex, int address, int type, unsigned descId,
                                     const RangeRules& rules, bool gsm, QWidget* parent)
    : CSimulZoneFileCfig(CableZoneFile(rules.units, gsm), dialogId, pageIndex, address, type, descId, rules, parent)
{
}

void CSimulVmCableCfig::FillModel()
{
  for (int c = 0; c < 2; ++c) m_model.Fill(c, m_file.Cable(c));
}

void CSimulVmCableCfig::BuildFile()
{
  for (int c = 0; c < 2; ++c) m_model.Build(c, m_file.Cable(c));
}

RangeRules CSimulVmHvknCfig::Rules(int zoneMax) { return {360, 0, 50, zoneMax, 2, false, "SimulVmHvkn"}; }

CSimulVmHvknCfig::CSimulVmHvknCfig(int pageIndex, int address, int type, int zoneMax, QWidget* parent)
    : CSimulVmCableCfig(IDD, pageIndex, address, type, HorvikDesc(type), Rules(zoneMax), true, parent)
{
}

RangeRules CSimulVmRnvxCfig::Rules() { return {480, 0, 50, 50, 2, false, "SimulVmRnvx"}; }

CSimulVmRnvxCfig::CSimulVmRnvxCfig(int pageIndex, int address, int type, QWidget* parent)
    : CSimulVmCableCfig(IDD, pageIndex, address, type, IDS_RANVEX, Rules(), false, parent)
{
}
