#pragma once
// One service page (dialog 141): keeps the link to its Quorvel service, sends the connect sequence and
// the keep-alive, and shows what the service reports (run state, partner, LEDs, node list). The page's
// event list, layout and commands live in CServiceTabEvents.cpp.
//
// The main window builds a page, calls Create(itself) and then sets index, target and retries before
// Connect. Messages that arrive before Create only fill the page's data.
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "vistrel/app/QVMsg.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/ModalLoops.h"
#include "vistrel/framework/core/WndMessage.h"
#include "vistrel/simul/ISimulOwner.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class CQVSocket;
class CSimulDlg;

// What a page uses of the main window.
class IServiceTabHost {
 public:
  virtual ~IServiceTabHost() = default;
  // The LED pictures: CServiceTab::IDB_LED_GREEN, IDB_LED_GREY, IDB_LED_YELLOW.
  virtual QPixmap LedPicture(int bitmapId) const = 0;
  // Removes the highlight of the tab of a page (its link has connected).
  virtual void ClearTabHighlight(int pageIndex) = 0;
  // The event receiver's UDP port, which the page announces to its service.
  virtual int EventPort() const = 0;
  virtual void SetMainTitle(const QString& title) = 0;
};

// What a page asks of its node-layout window.
class INodeLayoutWnd {
 public:
  virtual ~INodeLayoutWnd() = default;
  virtual bool IsOpen() const = 0;
  virtual void Rebuild() = 0;
};

class CServiceTab : public CDialog, public ISimulOwner {
  Q_OBJECT

 public:
  enum { IDD = 141 };
  // Controls of dialog 141.
  enum : int {
    IDC_EVENT_LIST = 1001,
    IDC_NODE_LIST = 1002,
    IDC_AUTO_SCROLL = 1006,
    IDC_STATUS = 1016,
    IDC_TRANSFER = 1017,
    IDC_MATE_LED = 1025,
    IDC_MATE_LABEL = 1026,
  };
  static constexpr int kSmsLedIds[4] = {1018, 1019, 1030, 1031};
  static constexpr int kDrkLedIds[8] = {1020, 1021, 1022, 1023, 1024, 1027, 1028, 1029};
  // Pictures: the node images (five of 21 x 11) and the main window's LEDs.
  enum : int { IDB_NODE_IMAGES = 142, IDB_LED_GREEN = 151, IDB_LED_GREY = 152, IDB_LED_YELLOW = 153 };
  enum NodeImage : int { IMG_BLANK = 0, IMG_MAGENTA = 1, IMG_RED = 2, IMG_GREY = 3, IMG_GREEN = 4, IMG_COUNT = 5 };
  // Node-list columns.
  enum : int { COL_IMAGE = 0, COL_DEVICE = 1, COL_SIDE_A = 2, COL_SIDE_B = 3 };

  static constexpr int kMaxNodes = 201;
  static constexpr int kLoopLists = 8;
  static constexpr int kLoopListMax = 60;
  static constexpr int kRetries = 10;
  static constexpr uint32_t kReconnectMs = 15000;
  // Run-status marker values besides a status byte.
  static constexpr int kRunNone = -1;
  static constexpr int kRunBusy = -2;

  explicit CServiceTab(IServiceTabHost* host = nullptr, QWidget* parent = nullptr);
  ~CServiceTab() override;

  // Set by the main window before it calls Connect.
  void SetIndex(int index) { m_nIndex = index; }
  void SetTarget(uint32_t hostAddr) { m_dwTarget = hostAddr; }
  void SetRetries(int retries) { m_nRetries = retries; }
  // The service's TCP port; 0 (the default) means 820 + page index. Tests and trials point it elsewhere.
  void SetServicePort(int port) { m_nServicePort = port; }
  int ServicePort() const;
  // Port of service 1 minus 1 for all pages without a port of their own (default 819, or the
  // environment setting VISTREL_SERVICE_PORT_BASE).
  static int PortBase();

  bool Connect();
  // Ends the link and forgets the node list with it.
  void Disconnect();
  void Poll();

  void OnLinkState(int state);
  // A frame body from the link; it stays the link's, to be filled again with a later frame.
  void OnLinkMsg(const std::vector<uint8_t>& body);

  // One node's entry of a communication-status reply (the code, then per node addr16, state, side A,
  // side B) with the images its row shows. The page decodes every entry with this, and so does the
  // link benchmark's baseline.
  struct CommEntry {
    int addr;
    int comm, sideA, sideB;
    int img, imgA, imgB;
  };
  static int CommEntryCount(int len) { return len > 1 ? (len - 1) / 5 : 0; }
  static CommEntry DecodeCommEntry(const uint8_t* body, int k)
  {
    const uint8_t* e = body + 1 + 5 * k;
    const int comm = e[2], a = e[3], b = e[4];
    return {e[0] | (e[1] << 8), comm, a, b, comm < IMG_COUNT ? comm : IMG_BLANK,
            a == IMG_RED || a == IMG_GREEN ? a : IMG_BLANK, b == IMG_RED || b == IMG_GREEN ? b : IMG_BLANK};
  }
  void SetLedImage(QLabel* ctrl, int bitmapId);

  // ISimulOwner: the simulation window sends through the page's link.
  bool SendToService(std::vector<uint8_t> body) override;
  int RunStatus() const override { return m_nRunStatus; }
  bool TargetIsLocal() const override;

  // Read by the main window, the node-layout window, the bulk retrieval and the simulation.
  int Index() const { return m_nIndex; }
  int ServiceNumber() const { return m_nIndex + 1; }
  int NetFamily() const { return m_netFamily; }
  int NetSubType() const { return m_nNetSubType; }
  int Retries() const { return m_nRetries; }
  CQVSocket* Link() const { return m_pLink.get(); }
  const QString& EvadFolder() const { return m_evadFolder; }
  int LoopListCount() const { return m_nLoopLists; }
  int LoopListLength(int list) const { return list >= 0 && list < m_nLoopLists ? m_loopLen[list] : 0; }
  const uint8_t* LoopList(int list) const { return list >= 0 && list < m_nLoopLists ? m_loopAddr[list].data() : nullptr; }
  int SmsLedState(int i) const { return m_smsState[i]; }
  int DrkLedState(int i) const { return m_drkState[i]; }

  // The node table of the last node list.
  int m_nNodes = 0;
  int m_nodeType[kMaxNodes];
  int m_nodeAddr[kMaxNodes];
  QString m_nodeName[kMaxNodes];
  int m_commState[kMaxNodes];

  // The simulation and node-layout windows, owned by the page.
  CSimulDlg* SimulDlg() const { return m_pSimulDlg.get(); }
  void SetSimulDlg(std::unique_ptr<CSimulDlg> dlg);
  INodeLayoutWnd* NodeLayoutWnd() const { return m_pNodeLayoutDlg.get(); }
  void SetNodeLayoutWnd(std::unique_ptr<INodeLayoutWnd> wnd);

  // Controls, found by id (null before Create or when the page has none of that id).
  QWidget* Control(int id) const { return GetDlgItem(id); }
  QTreeWidget* NodeList() const { return m_pNodeList; }
  QLabel* StatusText() const { return m_pStatus; }
  // The row of the node list whose item data is the address, or null.
  QTreeWidgetItem* FindNodeRow(int address) const;
  // The image number a node-list cell shows, -1 for a cell without one.
  static int RowImage(const QTreeWidgetItem* row, int column);
  // The picture id a picture control shows (0 while it shows none).
  static int LedImageId(const QWidget* ctrl);

 protected:
  bool OnInitDialog() override;

  // ---- Window, event list and commands (CServiceTabEvents.cpp)
 public:
  // The event list holds at most 5001 rows; the row past that takes the 100 oldest with it.
  static constexpr int kEventRowsMax = 5001;
  static constexpr int kEventTrim = 100;
  static constexpr uint32_t kSortDelayMs = 250;
  enum : int { EVC_TIME = 0, EVC_DEVICE = 1, EVC_POINT = 2, EVC_STATUS = 3, EVC_DESCRIPTION = 4 };

  // Appends the rows of one event text (lines at CR, five fields at tabs); the sort follows 250 ms
  // after the last text.
  void AddEvents(const QString& text);
  // Sort order of two rows by their item data (arrival numbers): by Time text, equal or empty times
  // in arrival order.
  int CompareEvents(uintptr_t a, uintptr_t b) const;
  // Runs the configuration dialog; true when it saved (the service has then been told to restart).
  bool Configure();
  void OnTransfer();
  void ExportEvAD();
  void OpenNodeLayout();
  void OpenSimulation();
  void OnAutoScroll();
  CListCtrl* EventList() const { return m_pEventList; }
  // Rows appended since the page was built (the arrival counter).
  int EventsArrived() const { return m_nArrival; }
  uint32_t SortTimerId() const { return static_cast<uint32_t>(m_nIndex + 1); }
  // The configuration dialog as Configure runs it (tests put their own in its place).
  using ConfigRunner = std::function<bool(int serviceNo, QWidget* parent)>;
  static void SetConfigRunner(ConfigRunner runner);

 protected:
  // Called at the end of OnInitDialog, once the node list is set up.
  void InitEventsPart();
  void OnSize(int cx, int cy) override;
  void OnTimer(uint32_t id) override;

 private:
  void SortEvents();
  CListCtrl* m_pEventList = nullptr;
  bool m_bRowsAdded = false;
  int m_nArrival = 0;
  int m_bAutoScroll = 1;
  QHash<uintptr_t, QTreeWidgetItem*> m_eventRows;   // by arrival number
  int m_nInitWidth = 0, m_nInitNodeListWidth = 0;
  // ---- end of the window part

 private:
  void SetStatus(unsigned stringId);
  void ShowControl(int id, bool show);
  // Shows what the page shows before any status has come: every LED grey, no Transfer, every node grey,
  // and in the simulation windows no simulation running and every communication lamp unknown. Also
  // while no link is up, since nothing the service reported is known any more.
  void ShowStateUnknown();
  void ShowLedUnknown(int id);
  void ClearNodeTable();
  void ClearNodeList();
  // A node-list row with the image numbers its cells show (-1: none yet).
  struct NodeRow {
    QTreeWidgetItem* item = nullptr;
    std::array<int8_t, 4> img{-1, -1, -1, -1};
  };
  NodeRow* FindRow(int address);
  void SetRowImage(NodeRow& row, int column, int image);
  void SetSideHeadings();
  void Send(std::vector<uint8_t> body);
  void CloseLink();
  void EndLink();  // tells the service and closes the link, pictures untouched
  void FreeLoopLists();
  void TraceIgnored(int code, int len);
  QString ModelName(int type, int entry) const;

  void OnRunStatus(uint8_t st);
  void OnLedStatus(const uint8_t* bytes, int count, int* states, const int* ids);
  void OnNetType(const uint8_t* body, int len);
  void OnNodeList(const uint8_t* body, int len);
  void OnCommStatus(const uint8_t* body, int len);
  // One entry the quick path of OnCommStatus did not settle: the row looked up, traced, its images set.
  void OnCommEntry(int k, const CommEntry& c);
  void OnUserDesc(const uint8_t* body, int len);
  void OnNodeLayout(const uint8_t* body, int len);

  IServiceTabHost* m_pHost;
  int m_nIndex = 0;
  int m_netFamily = 0xFF;
  int m_nNetSubType = -1;
  int m_nLoopLists = 0;
  std::array<int, kLoopLists> m_loopLen{};
  std::array<std::array<uint8_t, kLoopListMax>, kLoopLists> m_loopAddr{};
  std::unique_ptr<INodeLayoutWnd> m_pNodeLayoutDlg;
  // Goes through DestroyWindow: a box of the window may be up when the main window closes.
  WindowPtr<CSimulDlg> m_pSimulDlg;
  QLabel* m_pStatus = nullptr;
  int m_nRunStatus = kRunNone;
  std::array<int, 4> m_smsState;
  std::array<int, 8> m_drkState;
  uint32_t m_dwTarget = 0x7F000001;
  int m_nServicePort = 0;
  std::unique_ptr<CQVSocket> m_pLink;
  uint32_t m_dwLastAttempt = 0;
  int m_nRetries = 0;
  int m_nKeepAlivePhase = 0;
  QTreeWidget* m_pNodeList = nullptr;
  QHash<int, NodeRow> m_rowByAddr;
  // The rows of the last communication-status entries by position: a stream of replies finds its rows
  // without a lookup. Valid while m_rowsGen is unchanged (rows added or the list emptied change it).
  struct CommRowCache { uint32_t gen = 0; int addr = -1; NodeRow* row = nullptr; };
  std::vector<CommRowCache> m_commRows;
  uint32_t m_rowsGen = 1;
  QString m_evadFolder;
  std::vector<QIcon> m_nodeImages;
};
