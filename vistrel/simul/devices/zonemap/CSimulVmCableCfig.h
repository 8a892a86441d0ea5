#pragma once
// The cable zone-map editor of the Horvik and Ranvex nodes: side A and side B as metre ranges with
// their zones, the option card and (Horvik) the four GSM enables.
#include "vistrel/simul/devices/zonemap/CSimulZoneCfigPage.h"

class CSimulVmCableCfig : public CSimulZoneFileCfig<CableZoneFile> {
 public:
  CSimulVmCableCfig(unsigned dialogId, int pageIndex, int address, int type, unsigned descId,
                    const RangeRules& rules, bool gsm, QWidget* parent);

 protected:
  void FillModel() override;
  void BuildFile() override;
};

// Horvik-60, -20 and -4: 360 m cables, zones up to the window's zone count.
class CSimulVmHvknCfig : public CSimulVmCableCfig {
 public:
  enum { IDD = 280 };
  CSimulVmHvknCfig(int pageIndex, int address, int type, int zoneMax, QWidget* parent = nullptr);
  static RangeRules Rules(int zoneMax);
};

// Ranvex: 480 m cables, zones 0 to 50.
class CSimulVmRnvxCfig : public CSimulVmCableCfig {
 public:
  enum { IDD = 281 };
  CSimulVmRnvxCfig(int pageIndex, int address, int type, QWidget* parent = nullptr);
  static RangeRules Rules();
};
