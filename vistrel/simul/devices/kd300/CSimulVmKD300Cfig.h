#pragma once
// The KD300 head editor: heads 1 to 100 as ranges with their zone and the zone's auxiliary flag, the
// GSM enables, the option card and the direction of the ten auxiliary points.
#include <array>

#include "vistrel/simul/devices/zonemap/CSimulZoneCfigPage.h"

class CSimulVmKD300Cfig : public CSimulZoneFileCfig<HeadZoneFile> {
 public:
  enum { IDD = 282, IDC_DIR_INPUT = 3190, IDC_DIR_OUTPUT = 3200 };
  CSimulVmKD300Cfig(int pageIndex, int address, QWidget* parent = nullptr);
  static RangeRules Rules();

 protected:
  void FillModel() override;
  void BuildFile() override;
  void ExchangeMore(CDataExchange* pDX) override;
  QStringList MoreColumns() const override;
  QStringList MoreTexts(const RangeRow& r) const override;

  std::array<int, 10> m_auxDirChoice{};  // 0 input, 1 output
};
