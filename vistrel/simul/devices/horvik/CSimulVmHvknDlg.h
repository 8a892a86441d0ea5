#pragma once
// The Horvik-60, -20 and -4 simulator windows: zones in a strip of 16 that scrolls, the six diagnostic
// points of one GSM unit at a time, and the cable zone-map editor behind the configure icon.
#include "vistrel/simul/devices/zonemap/CSimulVmCableCfig.h"
#include "vistrel/simul/devices/zonemap/CSimulZoneNodeDlg.h"

class CSimulVmHvknDlg : public CSimulZoneNodeDlg {
 public:
  enum : int { IDD = 250, IDD_HVK4 = 249, IDC_GSM_GROUP = 1099, IDC_GSM_SCROLL = 1098, IDC_ZONE_SCROLL = 1147,
               IDC_ZONE_LABEL = 1153 };
  CSimulVmHvknDlg(int pageIndex, SimulNode* node, ISimulOwner* page, unsigned dialogId = IDD, int zones = 60);

  int ColumnInput(int c) const override;
  int DiagPoint(int id) const override;
  int GsmIndex() const { return m_gsmIndex; }

 protected:
  bool OnInitDialog() override;
  void OnHScroll(int code, int pos, CScrollBar* bar) override;
  void RefreshZoneLabels() override;
  int ColumnCount() const override { return 30; }
  uint8_t StateMask() const override { return 0x0B; }
  CSimulZoneCfigPage* MakeConfig() override;

  int m_zoneCount;
  int m_gsmIndex = 0;
};

class CSimulVmHvkn20Dlg : public CSimulVmHvknDlg {
 public:
  CSimulVmHvkn20Dlg(int pageIndex, SimulNode* node, ISimulOwner* page, unsigned dialogId = IDD)
      : CSimulVmHvknDlg(pageIndex, node, page, dialogId, 20) {}
};

class CSimulVmHvkn4Dlg : public CSimulVmHvknDlg {
 public:
  CSimulVmHvkn4Dlg(int pageIndex, SimulNode* node, ISimulOwner* page, unsigned dialogId = IDD_HVK4)
      : CSimulVmHvknDlg(pageIndex, node, page, dialogId, 4) {}
};

void RegisterSimulHorvik();
