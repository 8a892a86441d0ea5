#pragma once
// The Pellix NC simulator window: its Comm Fail and Mismatch boxes spread over every other node of the
// network. The window plays the node it was opened for; the simulation window's node table serves only
// the spreading.
#include "vistrel/simul/CSimulNodeDlg.h"

class CSimulPxNcDlg : public CSimulNodeDlg {
  Q_OBJECT
 public:
  enum { IDD = 275 };
  CSimulPxNcDlg(int pageIndex, SimulNode* node, ISimulOwner* page, unsigned dialogId = IDD);

  // The nodes the boxes spread to; without one the simulation window that is the parent gives its own.
  void SetNodeTable(SimulNode* nodes, int count);
  int NodeCount() const;

 protected:
  void OnCommClicked() override;

 private:
  SimulNode* TableNode(int i) const;
  SimulNode* m_nodes = nullptr;
  int m_nodeCount = -1;   // -1: the parent's table
  bool m_spread = false;  // the click came from Comm Fail or Mismatch
};
