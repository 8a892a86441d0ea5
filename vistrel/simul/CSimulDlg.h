#pragma once
// The simulation window of a service page: as much of it as the page and the main window rely on
// (open flag, the service's replies, resending the simulated states, stopping). The window itself and
// the simulators come with the node simulation.
#include <QString>
#include <cstdint>
#include <vector>

#include "vistrel/simul/ISimulOwner.h"

class CSimulDlg {
 public:
  struct SimNode {
    int type = 0;
    int address = 0;
    QString name;
    uint8_t comm = 0;                 // communication bits
    std::vector<uint8_t> diagBits;    // one per diagnostic point, 0 or 1
    std::vector<uint8_t> inputs;      // one state per input
  };

  // One simulated node for each of the first nodeCount entries whose type is not 0.
  CSimulDlg(int pageIndex, int nodeCount, const int* types, const int* addrs, const QString* names,
            ISimulOwner* owner);
  virtual ~CSimulDlg();

  // The open flag: set when the window initialises, cleared when it closes.
  bool IsOpen() const { return m_bOpen; }
  virtual bool Create();
  virtual void CloseWindow();

  // A simulation reply of the service; the body is read during the call only.
  virtual void OnServiceMsg(const uint8_t* body, int len);
  // Sends every simulated state again (after the service's run status changed).
  virtual void ResendAll();
  // Ends a running simulation.
  virtual void Stop();

  bool IsRunning() const { return m_bRunning; }
  int PageIndex() const { return m_nPage; }
  std::vector<SimNode>& Nodes() { return m_nodes; }
  // Replies taken so far (for the window's display).
  int RepliesTaken() const { return m_nReplies; }

 protected:
  int m_nPage;
  ISimulOwner* m_pOwner;
  std::vector<SimNode> m_nodes;
  bool m_bOpen = false;
  bool m_bRunning = false;
  int m_nReplies = 0;
};
