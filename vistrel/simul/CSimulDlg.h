#pragma once
// The simulation window of a service page (dialog 236): lists the service's nodes, starts and halts the
// service's simulation mode and keeps it alive, holds every node's simulated state as the service
// reports it and opens at most ten node simulator windows.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "vistrel/framework/ModalLoops.h"
#include "vistrel/simul/CDialog2.h"
#include "vistrel/simul/ISimulOwner.h"
#include "vistrel/simul/SimulNode.h"

class CSimulNodeDlg;

class CSimulDlg : public CDialog2 {
  Q_OBJECT
 public:
  enum { IDD = 236 };
  enum : int { IDC_RUN_HALT = 1240, IDC_SCROLL = 1244, IDC_ROW_BUTTON = 1245, IDC_ROW_TEXT = 1255 };
  static constexpr int kRows = 10;
  static constexpr int kMaxWindows = 10;
  static constexpr uint32_t TIMER_SIMUL_KEEPALIVE = 13;
  static constexpr uint32_t kKeepAliveMs = 20000;

  // One simulated node for each of the first count entries whose type is not 0.
  CSimulDlg(int pageIndex, int count, const int* types, const int* addresses, const QString* names,
            ISimulOwner* page);
  ~CSimulDlg() override;

  // Builds the window (modeless, top-level) and shows it.
  bool Open(QWidget* parent = nullptr);

  // A simulation reply (0xD9, 0xDB, 0xDD, 0xE0, 0xE3); read during the call only.
  virtual void OnServiceMsg(const uint8_t* body, int length);
  // Sends every simulated state again, when the page's run status & 5 == 1.
  virtual void ResendAll();
  // Ends a running simulation and deletes the node windows.
  virtual void Stop();
  // The page's link is gone: the simulation shows as not running and every communication lamp as
  // unknown; the node windows stay open.
  virtual void OnLinkLost();
  // A new link after a loss: the run state and the open node windows' states are asked for again.
  virtual void OnLinkUp();
  // The close box (asks first while the simulation runs).
  void CloseWindow() { SendCommand(IDCANCEL); }
  // The handler of row button 1245 + row.
  void OpenNodeWindow(int row);

  // The rows a node table gives: the simulated nodes, in table order.
  bool IsRunning() const { return m_running; }
  int NodeCount() const { return m_nodeCount; }
  SimulNode& Node(int i) { return m_simNodes[static_cast<size_t>(i)]; }
  int Position() const { return m_position; }
  CSimulNodeDlg* NodeWindow(int slot) const { return m_nodeWindows[static_cast<size_t>(slot)].get(); }
  int OpenWindows() const;
  int PageIndex() const { return m_pageIndex; }
  // Scrolls as the scroll bar or the wheel would (delta > 0: line up).
  void Scroll(int code, int thumb = 0);
  void Wheel(int delta);

 protected:
  bool OnInitDialog() override;
  void OnCancel() override;
  void OnTimer(uint32_t id) override;
  void OnVScroll(int code, int pos, CScrollBar* bar) override;
  void OnMove(int x, int y) override;
  void wheelEvent(QWheelEvent* e) override;

  void OnRunHalt();

 private:
  void Send(std::vector<uint8_t> body);
  // [D9, run]; a start is remembered until its own reply.
  void SendRun(bool run);
  void CloseNodeWindows();
  void FillRows();
  void EnableRows(bool enable);

  ISimulOwner* m_pPage;
  int m_pageIndex;
  int m_nodeCount = 0;
  std::vector<SimulNode> m_simNodes;
  int m_position = 0;
  bool m_running = false;
  // Replies still due to the [D9...] sent (each gets one, in order), and of them the number up to and
  // including the reply to the last start (0: no start waits for its reply).
  int m_runRepliesDue = 0;
  int m_startReplyIn = 0;
  // Set by a loss of the link until the first run reply over the next one.
  bool m_linkLost = false;
  std::array<WindowPtr<CSimulNodeDlg>, kMaxWindows> m_nodeWindows;
};
