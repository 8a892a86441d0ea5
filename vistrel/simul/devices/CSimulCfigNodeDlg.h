#pragma once
// The node windows with an editor page: the page is built hidden with the window, shown over it by the
// configure icon and hidden again when the window closes.
#include "vistrel/simul/CSimulCfigPage.h"
#include "vistrel/simul/CSimulNodeDlg.h"

// A node window whose configure icon shows the editor page of the node's file.
class CSimulCfigNodeDlg : public CSimulNodeDlg {
  Q_OBJECT
 public:
  CSimulCfigNodeDlg(int pageIndex, SimulNode* node, ISimulOwner* page, unsigned dialogId);

  CSimulCfigPage* Cfig() const { return m_cfg; }
  // Closing the window hides its page too.
  void OnCancel() override;

 protected:
  bool OnInitDialog() override;
  void ShowConfig() override;
  // The device's page, not yet created.
  virtual CSimulCfigPage* MakeCfig() = 0;

  CSimulCfigPage* m_cfg = nullptr;  // child of this window
};
