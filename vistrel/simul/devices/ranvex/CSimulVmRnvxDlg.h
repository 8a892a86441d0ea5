#pragma once
// The Ranvex simulator window: 50 zones in a strip of 16 that scrolls beside ten fixed inputs, and the
// cable zone-map editor behind the configure icon.
#include "vistrel/simul/devices/zonemap/CSimulVmCableCfig.h"
#include "vistrel/simul/devices/zonemap/CSimulZoneNodeDlg.h"

class CSimulVmRnvxDlg : public CSimulZoneNodeDlg {
 public:
  enum : int { IDD = 242, IDC_ZONE_SCROLL = 1147, IDC_ZONE_LABEL = 1161 };
  CSimulVmRnvxDlg(int pageIndex, SimulNode* node, ISimulOwner* page, unsigned dialogId = IDD)
      : CSimulZoneNodeDlg(pageIndex, node, page, dialogId) {}

  int ColumnInput(int c) const override;

 protected:
  bool OnInitDialog() override;
  void OnHScroll(int code, int pos, CScrollBar* bar) override;
  void RefreshZoneLabels() override { NumberZoneLabels(IDC_ZONE_LABEL, 16); }
  int ColumnCount() const override { return 26; }
  CSimulZoneCfigPage* MakeConfig() override;
};

void RegisterSimulRanvex();
