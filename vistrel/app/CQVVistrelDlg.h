#pragma once
// The main window: one page per Quorvel service behind the owner-drawn tabs, the one 500 ms poll
// timer, the event receiver, the menu with its enabling rules, the connect dialog and the language
// switch with its restart.
#include <QPixmap>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "vistrel/app/CServiceTab.h"
#include "vistrel/app/CUdpSocket.h"
#include "vistrel/common/CTabCtrlEx.h"
#include "vistrel/framework/Dialog.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class CBulkConfigDlg;
class CCompanionTools;
class CTraceInfo;
class CQVVistrelApp;

// True when the chosen computer is this one (decided by LocateServices); Configure needs it.
extern bool g_TargetIsLocal;

// SIGTERM, SIGINT, SIGHUP (the terminal closed) and the end of the desktop session, each delivered as
// one call of onQuit from the event loop: the signal handler only writes a byte to a pipe that the loop
// watches. While it exists it holds the three signals; the previous handlers come back when it goes.
class CQuitRequests : public QObject {
 public:
  explicit CQuitRequests(std::function<void()> onQuit);
  ~CQuitRequests() override;
  CQuitRequests(const CQuitRequests&) = delete;
  CQuitRequests& operator=(const CQuitRequests&) = delete;

 private:
  std::function<void()> m_onQuit;
  int m_fds[2] = {-1, -1};
};

class CQVVistrelDlg : public CDialog, public IServiceTabHost
{
    Q_OBJECT
public:
    enum { IDD = 102, IDC_TAB = 1014, IDC_STATUS = 1015 };
    // Menu 128.
    enum : int {
        ID_CONNECT = 32778, ID_CONFIGURE = 32771, ID_EXPORT_EVAD = 32783, ID_PASSWORD_MAINT = 32772,
        ID_LANG_DEFAULT = 32796, ID_LANG_ENGLISH = 32794, ID_LANG_KOREAN = 32795, ID_SERVICES = 32785,
        ID_SIMULATION = 32802, ID_CONFIG_RETRIEVAL = 32788, ID_NODE_LAYOUT = 32799, ID_STATUS_TOOL = 32773,
        ID_EVENT_LOG_TOOL = 32782, ID_EVAD_VIEWER_TOOL = 32803, ID_PLOT_TOOL = 32774, ID_AUDIO_TOOL = 32786,
        ID_TRACE_TOOL = 32781, ID_TRACE_HD_TOOL = 32787, ID_HELP_TOPICS = 57667, ID_APP_ABOUT = 32777,
        ID_TRACE_INFO = 102, ID_ABOUT_SYS = 0x10,
    };
    static constexpr uint32_t TIMER_POLL = 11;
    static constexpr uint32_t kPollMs = 500;
    static constexpr int kPages = 10;
    static constexpr uint32_t kLoopback = 0x7F000001;

    explicit CQVVistrelDlg(QWidget* parent = nullptr);
    ~CQVVistrelDlg() override;

    // IServiceTabHost
    QPixmap LedPicture(int bitmapId) const override;
    void ClearTabHighlight(int pageIndex) override;
    int EventPort() const override { return m_udpSocket.LocalPort(); }
    void SetMainTitle(const QString& title) override;

    void LocateServices();
    void OnConnect();
    void OnConfigure();
    void OnExportEvAD();
    void OnSimulation();
    void OnNodeLayout();
    void OnConfigRetrieval();
    void SetLanguage(uint32_t languageId);
    void UpdateLanguageMenu();
    void OnUdpEvent(CPostedMsg& m);
    void OnRestart();
    // True refuses the change: the mouse cursor is over a highlighted tab.
    bool OnTabSelChanging();
    void OnTabSelChange();
    // The enabling rules that are decided each time a popup opens.
    void UpdatePopupItems();

    // State, for the pages, the start-up and the tests.
    CServiceTab* Page(int index) const { return m_pages[static_cast<size_t>(index)]; }
    int CurPage() const { return m_curPage; }
    CTabCtrlEx& Tab() { return m_tab; }
    CUdpSocket& EventReceiver() { return m_udpSocket; }
    QAction* MenuItem(int id) const;
    QMenuBar* MenuBar() const { return m_menuBar; }
    const QString& TargetName() const { return m_targetName; }
    uint32_t TargetIp() const { return m_targetIp; }
    int ServiceNo() const { return m_serviceNo; }
    CTraceInfo* TraceInfo() const { return m_pTraceInfo; }
    // Sets the target as a finished connect dialog does (tests and the demo use it).
    void SetTarget(const QString& name, uint32_t ip) { m_targetName = name; m_targetIp = ip; }

    // Each page's service port (0: the page's default), applied whenever the services are located.
    void SetServicePorts(const std::array<int, kPages>& ports) { m_servicePorts = ports; }
    // Where the mouse cursor is, in global coordinates (tests point it elsewhere).
    using CursorPosFn = std::function<QPoint()>;
    void SetCursorPos(CursorPosFn fn) { m_cursorPos = std::move(fn); }
    // Starts the program again without options (tests record it instead).
    using RestartFn = std::function<bool(const QString& program)>;
    static void SetRestartProgram(RestartFn fn);

    bool Initialised() const { return m_initialised; }
    // True while a command pumps messages; commands and polls that would replace links wait.
    bool Busy() const { return m_busy > 0; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void OnTimer(uint32_t id) override;
    void OnSize(int cx, int cy) override;
    void OnMove(int x, int y) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    // IDCANCEL (Esc) and the close box.
    void OnClose() override;
public:
    // The desktop tells the program to end (a quit signal, the end of the session): the modal loops
    // above the window end as their Cancel does, the commands they ran return, and the window then
    // closes as its Close command does, without asking (a running retrieval goes unasked). The user's
    // own Close still waits while a command pumps messages.
    void RequestClose();
protected:

private:
    struct BusyScope {
        explicit BusyScope(int& n) : m_n(n) { ++m_n; }
        ~BusyScope() { --m_n; }
        int& m_n;
    };
    void BuildMenu();
    QAction* AddItem(QMenu* menu, int id, const QString& text, std::function<void()> handler);
    void EnableItem(int id, bool enable);
    void LayoutClient();
    void ShowCurrentPage();
    bool DecideTargetIsLocal() const;
    bool LanguageLibraryLoads(uint32_t languageId) const;
    void OnAbout();
    void ShowTraceInfo();
    void LaunchTool(int commandId);
    // The Close command's work; told: the desktop ends the program, and nothing may hold it open.
    void CloseWindow(bool told);
    // Stops every simulation (the services hear D9 00) and gives up its windows.
    void StopSimulations();

    QPixmap m_ledGrey, m_ledYellow, m_ledGreen;
    QIcon m_hIcon;
    bool m_initialised = false;
    int m_minWidth = 0, m_minHeight = 0;
    int m_serviceNo = 1;
    QString m_targetName;
    uint32_t m_targetIp = kLoopback;
    std::unique_ptr<CCompanionTools> m_tools;   // the companion programs and their process table
    CTraceInfo* m_pTraceInfo = nullptr;
    CUdpSocket m_udpSocket;
    QLabel* m_status = nullptr;
    CTabCtrlEx m_tab;
    std::array<CServiceTab*, kPages> m_pages{};
    CBulkConfigDlg* m_pBulkDlg = nullptr;
    int m_curPage = -1;
    uint32_t m_pollTimer = 0;
    int m_pollIndex = 0;

    QMenuBar* m_menuBar = nullptr;
    std::map<int, QAction*> m_items;
    std::array<int, kPages> m_servicePorts{};
    CursorPosFn m_cursorPos;
    int m_busy = 0;
    bool m_closeRetry = false;   // a told close waits for a command to return
    // The computer whose events are taken, for the receiver's thread.
    std::atomic<uint32_t> m_acceptIp{kLoopback};
    std::atomic<bool> m_acceptLocal{true};
};

// Start-up's main-window runner: builds the main window, runs it modally and destroys it. prepare, when
// given, sees the window before its loop runs (test hosts point it at their services).
void RunMainWindow(CQVVistrelApp& app, const std::function<void(CQVVistrelDlg&)>& prepare = {});
