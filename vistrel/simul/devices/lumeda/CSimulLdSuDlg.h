#pragma once
// The Lumeda sensor unit's simulator window (dialog 258): its zones as inputs with five states, Comm Fail
// only, and the editor page of the unit's zone file behind the configure icon.
#include "vistrel/simul/CSimulNodeDlg.h"
#include "vistrel/simul/devices/lumeda/CSimulLdSuCfig.h"

class CSimulLdSuDlg : public CSimulNodeDlg {
  Q_OBJECT
 public:
  enum { IDD = 258 };
  CSimulLdSuDlg(int pageIndex, SimulNode* node, ISimulOwner* page, unsigned dialogId = IDD);

  CSimulLdSuCfig* Cfg() const { return m_cfg; }
  void OnCancel() override;

 protected:
  bool OnInitDialog() override;
  void ShowConfig() override;

 private:
  CSimulLdSuCfig* m_cfg = nullptr;  // child of this window
};
