#pragma once
// The KD300 simulator window: 50 zones in a strip of eight with their auxiliary inputs and lighting
// buttons, the two diagnostic points of one zone and the six of one GSM unit at a time, and the head
// editor behind the configure icon.
#include <array>

#include "vistrel/simul/devices/kd300/CSimulVmKD300Cfig.h"
#include "vistrel/simul/devices/zonemap/CSimulZoneNodeDlg.h"

class CSimulVmKD300Dlg : public CSimulZoneNodeDlg {
 public:
  enum : int { IDD = 252, IDC_ZONE_GROUP = 1149, IDC_DIAG_ZONE_SCROLL = 1148, IDC_GSM_GROUP = 1099,
               IDC_GSM_SCROLL = 1098, IDC_ZONE_SCROLL = 1147, IDC_ZONE_LABEL = 1165, IDC_AUX_LABEL = 1181,
               kButtons = 22 };
  CSimulVmKD300Dlg(int pageIndex, SimulNode* node, ISimulOwner* page, unsigned dialogId = IDD)
      : CSimulZoneNodeDlg(pageIndex, node, page, dialogId) {}

  int ColumnInput(int c) const override;
  int DiagPoint(int id) const override;
  void ShowOutputStatus() override;
  // The state (two bits) output button k shows: outputs 1 to 14, then the lighting of the strip's zones.
  int ButtonState(int k) const;
  unsigned ButtonPicture(int k) const { return m_picture[static_cast<size_t>(k)]; }

 protected:
  bool OnInitDialog() override;
  void OnHScroll(int code, int pos, CScrollBar* bar) override;
  void RefreshZoneLabels() override;
  int ColumnCount() const override { return 38; }
  CSimulZoneCfigPage* MakeConfig() override { return new CSimulVmKD300Cfig(m_pageIndex, m_pNode ? m_pNode->address : 0, this); }

  int m_diagZone = 0;
  int m_gsmIndex = 0;
  std::array<unsigned, kButtons> m_picture{};
};

void RegisterSimulKD300();
