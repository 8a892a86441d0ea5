#pragma once
// The Lumeda sensor unit's simulator window (dialog 258): its zones as inputs with five states, Comm Fail
// only, and the editor page of the unit's zone file behind the configure icon.
#include "vistrel/simul/devices/CSimulCfigNodeDlg.h"
#include "vistrel/simul/devices/lumeda/CSimulLdSuCfig.h"

class CSimulLdSuDlg : public CSimulCfigNodeDlg {
  Q_OBJECT
 public:
  enum { IDD = 258 };
  CSimulLdSuDlg(int pageIndex, SimulNode* node, ISimulOwner* page, unsigned dialogId = IDD)
      : CSimulCfigNodeDlg(pageIndex, node, page, dialogId) {}

  CSimulLdSuCfig* Cfg() const { return static_cast<CSimulLdSuCfig*>(m_cfg); }

 protected:
  bool OnInitDialog() override;
  CSimulCfigPage* MakeCfig() override;
};
