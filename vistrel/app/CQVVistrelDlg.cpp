#include "vistrel/app/CQVVistrelDlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkInterface>
#include <QProcess>
#include <QUrl>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "vistrel/app/CBulkConfigDlg.h"
#include "vistrel/app/CConnectDlg.h"
#include "vistrel/app/CCompanionTools.h"
#include "vistrel/app/CKeyFilter.h"
#include "vistrel/app/CQVSocket.h"
#include "vistrel/app/CQVVistrelApp.h"
#include "vistrel/app/EventFrame.h"
#include "vistrel/app/LanguageNames.h"
#include "vistrel/app/NameResolver.h"
#include "vistrel/app/QVMsg.h"
#include "vistrel/common/CTraceInfo.h"
#include "vistrel/common/WindowPos.h"
#include "vistrel/common/core/CLangLibrary.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/common/core/Trace.h"
#include "vistrel/framework/ModalLoops.h"
#include "vistrel/framework/ResPixmaps.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/Profile.h"
#include "vistrel/simul/CSimulDlg.h"

bool g_TargetIsLocal = true;

namespace {

enum : unsigned {
    IDS_ABOUT_MENU = 101,
    IDS_TRACE_INFO = 102,
    IDS_ABOUT_TEXT = 103,
    IDS_TAB_CAPTION = 105,
    IDS_LOCATING = 107,
    IDS_NO_SERVICES = 108,
    IDS_LANGUAGE_RESTART = 142,
};
constexpr unsigned IDI_VISTREL = 128;
constexpr uint32_t kLangDefault = 1024, kLangEnglish = 1033, kLangKorean = 1042;
const QString kSettings = QStringLiteral("Settings");

CQVVistrelDlg::RestartFn& RestartSlot()
{
    static CQVVistrelDlg::RestartFn fn = [](const QString& program) {
        return QProcess::startDetached(program, {});
    };
    return fn;
}

// The About box (dialog 100) is small enough to live here.
class CAboutDlg : public CDialog
{
public:
    CAboutDlg() : CDialog(100, nullptr) {}

protected:
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetDlgItemText(1000, LoadFormatMessage(IDS_ABOUT_TEXT, g_VersionText));
        return true;
    }
};

}  // namespace

void CQVVistrelDlg::SetRestartProgram(RestartFn fn)
{
    RestartSlot() = fn ? std::move(fn) : [](const QString& program) { return QProcess::startDetached(program, {}); };
}

CQVVistrelDlg::CQVVistrelDlg(QWidget* parent) : CDialog(IDD, parent)
{
    m_ledGrey = LoadResBitmap(CServiceTab::IDB_LED_GREY);
    m_ledYellow = LoadResBitmap(CServiceTab::IDB_LED_YELLOW);
    m_ledGreen = LoadResBitmap(CServiceTab::IDB_LED_GREEN);
    m_hIcon = LoadResIcon(IDI_VISTREL);
    m_serviceNo = g_ServiceNumberArg != 0 ? g_ServiceNumberArg : AppProfile().GetProfileInt(kSettings, "Net_Id", 1);
    if (!g_CmdLineIp.isEmpty()) {
        m_targetIp = ParseDottedAddress(g_CmdLineIp);
        m_targetName.clear();
    } else {
        m_targetName = AppProfile().GetProfileString(kSettings, "ComputerName", QStringLiteral("localhost"));
        m_targetIp = static_cast<uint32_t>(AppProfile().GetProfileInt(kSettings, "IP_Addr", static_cast<int>(kLoopback)));
    }
    m_tools = std::make_unique<CCompanionTools>(this);
    m_tools->Launcher().m_trace = [](const QString& line) { TraceText(line); };
    m_pTraceInfo = new CTraceInfo(nullptr);
    m_pTraceInfo->Create();
    SetTraceSink(m_pTraceInfo);
    InstallKeyHook([this] { LaunchTool(ID_TRACE_TOOL); });

    OnMessage(WM_QV_UDP_EVENT, [this](CPostedMsg& m) { OnUdpEvent(m); });
    OnMessage(WM_QV_RESTART, [this](CPostedMsg&) { OnRestart(); });
    m_cursorPos = [] { return QCursor::pos(); };
}

CQVVistrelDlg::~CQVVistrelDlg()
{
    RemoveKeyHook();
    for (CServiceTab*& page : m_pages) {
        delete page;
        page = nullptr;
    }
    delete m_pBulkDlg;
    SetTraceSink(nullptr);
    delete m_pTraceInfo;
}

QPixmap CQVVistrelDlg::LedPicture(int bitmapId) const
{
    switch (bitmapId) {
    case CServiceTab::IDB_LED_GREEN:
        return m_ledGreen;
    case CServiceTab::IDB_LED_YELLOW:
        return m_ledYellow;
    default:
        return m_ledGrey;
    }
}

void CQVVistrelDlg::ClearTabHighlight(int pageIndex)
{
    for (int i = 0; i < m_tab.GetItemCount(); ++i) {
        if (m_tab.GetItemData(i) == pageIndex)
            m_tab.SetHighlighted(i, false);
    }
}

void CQVVistrelDlg::SetMainTitle(const QString& title) { setWindowTitle(title); }

bool CQVVistrelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    BuildMenu();
    // The pages, page 0 first, as children of the main window.
    for (int n = 0; n < kPages; ++n) {
        auto* page = new CServiceTab(this, this);
        page->Create(this);
        page->hide();
        m_pages[static_cast<size_t>(n)] = page;
    }
    const auto [w, h] = RestoreWindowPos(QString(), this, true);
    m_minWidth = w;
    m_minHeight = h;
    UpdateLanguageMenu();
    setWindowIcon(m_hIcon);
    m_status = Item<QLabel>(IDC_STATUS);
    m_tab.Attach(Item<CTabCtrl>(IDC_TAB));
    m_tab.SetSelChanging([this] { return OnTabSelChanging(); });
    connect(&m_tab, &CTabCtrlEx::selChanged, this, [this](int) { OnTabSelChange(); });
    LayoutClient();
    show();
    // The receiver's port must be known before any page connects.
    m_udpSocket.SetTarget(this, WM_QV_UDP_EVENT);
    m_udpSocket.SetSenderFilter([this](const QHostAddress& from) {
        // Runs on the receiver's thread: it reads only the target as LocateServices last published it.
        if (from.toIPv4Address() == m_acceptIp.load())
            return true;
        // A service on this computer may send from any of its own addresses.
        return m_acceptLocal.load() && (from.isLoopback() || QNetworkInterface::allAddresses().contains(from));
    });
    m_udpSocket.Open();
    LocateServices();
    SetTimer(TIMER_POLL, kPollMs);
    m_pollTimer = TIMER_POLL;
    m_initialised = true;
    return true;
}

QAction* CQVVistrelDlg::AddItem(QMenu* menu, int id, const QString& text, std::function<void()> handler)
{
    QAction* a = menu->addAction(text);
    a->setData(id);
    if (handler)
        connect(a, &QAction::triggered, this, [h = std::move(handler)] { h(); });
    m_items[id] = a;
    return a;
}

QAction* CQVVistrelDlg::MenuItem(int id) const
{
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

void CQVVistrelDlg::EnableItem(int id, bool enable)
{
    if (QAction* a = MenuItem(id))
        a->setEnabled(enable);
}

void CQVVistrelDlg::BuildMenu()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setNativeMenuBar(false);
    // "Connect" and "Configure" are items of the bar itself.
    auto addBarItem = [this](int id, const QString& text, std::function<void()> h) {
        QAction* a = m_menuBar->addAction(text);
        a->setData(id);
        connect(a, &QAction::triggered, this, [h = std::move(h)] { h(); });
        m_items[id] = a;
    };
    addBarItem(ID_CONNECT, QStringLiteral("Connect"), [this] { OnConnect(); });
    addBarItem(ID_CONFIGURE, QStringLiteral("Configure"), [this] { OnConfigure(); });

    QMenu* tools = m_menuBar->addMenu(QStringLiteral("Tools"));
    AddItem(tools, ID_EXPORT_EVAD, QStringLiteral("Export Event Analysis Data..."), [this] { OnExportEvAD(); });
    AddItem(tools, ID_PASSWORD_MAINT, QStringLiteral("Password Maintenance..."), [this] { m_tools->OnPasswordMaintenance(); });
    QMenu* lang = tools->addMenu(QStringLiteral("Language"));
    AddItem(lang, ID_LANG_DEFAULT, QStringLiteral("Windows Default"), [this] { SetLanguage(kLangDefault); })->setCheckable(true);
    AddItem(lang, ID_LANG_ENGLISH, QStringLiteral("English"), [this] { SetLanguage(kLangEnglish); })->setCheckable(true);
    AddItem(lang, ID_LANG_KOREAN, QString::fromUtf8("\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"), [this] { SetLanguage(kLangKorean); })->setCheckable(true);
    AddItem(tools, ID_SERVICES, QStringLiteral("Services..."), [this] { m_tools->OnServices(); });
    AddItem(tools, ID_SIMULATION, QStringLiteral("Simulation..."), [this] { OnSimulation(); });
    tools->addSeparator();
    AddItem(tools, ID_CONFIG_RETRIEVAL, QStringLiteral("Config Retrieval..."), [this] { OnConfigRetrieval(); });
    AddItem(tools, ID_NODE_LAYOUT, QStringLiteral("Node Layout..."), [this] { OnNodeLayout(); });
    const std::pair<int, const char*> companions[] = {
        {ID_STATUS_TOOL, "Device Status..."}, {ID_EVENT_LOG_TOOL, "Event Log..."}, {ID_EVAD_VIEWER_TOOL, "EvAD Viewer..."},
        {ID_PLOT_TOOL, "Network Plot..."},    {ID_AUDIO_TOOL, "QVS Audio..."},     {ID_TRACE_TOOL, "QVS Trace...\tF2"},
        {ID_TRACE_HD_TOOL, "QVS Trace HD..."},
    };
    for (const auto& [id, text] : companions)
        AddItem(tools, id, QString::fromUtf8(text), [this, id = id] { LaunchTool(id); });
    connect(tools, &QMenu::aboutToShow, this, [this] { UpdatePopupItems(); });

    QMenu* help = m_menuBar->addMenu(QStringLiteral("Help"));
    AddItem(help, ID_HELP_TOPICS, QStringLiteral("&Help Topics\tF1"), [] {
        if (!theApp.HelpFilePath().isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(theApp.HelpFilePath()));
    });
    AddItem(help, ID_APP_ABOUT, QStringLiteral("&About Vistrel..."), [this] { OnAbout(); });
}

void CQVVistrelDlg::LayoutClient()
{
    const QSize client = ClientSize();
    int top = 0;
    if (m_menuBar) {
        top = m_menuBar->sizeHint().height();
        m_menuBar->setGeometry(0, 0, client.width(), top);
    }
    // The tab control and the status text fill the client area below the menu.
    const QRect area(4, top + 4, std::max(0, client.width() - 8), std::max(0, client.height() - top - 8));
    if (CTabCtrl* ctrl = m_tab.Ctrl())
        ctrl->setGeometry(area);
    if (m_status)
        m_status->setGeometry(area.left(), area.top(), area.width(), m_status->sizeHint().height());
    const QRect display = m_tab.DisplayRect();
    for (CServiceTab* page : m_pages) {
        if (page && display.isValid())
            page->setGeometry(display);
    }
}

bool CQVVistrelDlg::DecideTargetIsLocal() const
{
    if (m_targetIp == kLoopback)
        return true;
    const INameResolver& r = NameResolver();
    if (r.LocalHostName() == m_targetName)
        return true;
    QString loopName;
    return r.Reverse(kLoopback, &loopName) && loopName == m_targetName;
}

void CQVVistrelDlg::LocateServices()
{
    if (CTabCtrl* ctrl = m_tab.Ctrl())
        ctrl->hide();
    m_tab.DeleteAllItems();
    QString status = LoadString(IDS_LOCATING);
    if (m_status) {
        m_status->setText(status);
        m_status->show();
    }
    g_TargetIsLocal = DecideTargetIsLocal();
    m_acceptIp = m_targetIp;
    m_acceptLocal = g_TargetIsLocal;
    for (int n = 0; n < kPages; ++n) {
        status += u'.';
        if (m_status)
            m_status->setText(status);
        CServiceTab* page = Page(n);
        page->SetTarget(m_targetIp);
        page->SetIndex(n);
        page->SetRetries(CServiceTab::kRetries);
        page->SetServicePort(m_servicePorts[static_cast<size_t>(n)]);
        if (page->Connect()) {
            const int at = m_tab.InsertItem(n, LoadFormatMessage(IDS_TAB_CAPTION, n + 1), n);
            m_tab.SetHighlighted(at, true);
        }
    }
    const bool none = m_tab.GetCurSel() < 0;
    const int perPage[] = {ID_EXPORT_EVAD, ID_CONFIG_RETRIEVAL, ID_STATUS_TOOL, ID_EVENT_LOG_TOOL, ID_EVAD_VIEWER_TOOL,
                           ID_PLOT_TOOL, ID_AUDIO_TOOL, ID_TRACE_TOOL, ID_TRACE_HD_TOOL};
    if (none) {
        m_curPage = -1;
        if (m_status)
            m_status->setText(LoadString(IDS_NO_SERVICES));
        EnableItem(ID_CONFIGURE, false);
    } else {
        m_curPage = static_cast<int>(m_tab.GetItemData(m_tab.GetCurSel()));
        if (CTabCtrl* ctrl = m_tab.Ctrl())
            ctrl->show();
        if (m_status)
            m_status->hide();
        EnableItem(ID_CONFIGURE, g_TargetIsLocal);
    }
    for (int id : perPage)
        EnableItem(id, !none);
    LayoutClient();
    ShowCurrentPage();
}

void CQVVistrelDlg::ShowCurrentPage()
{
    for (int n = 0; n < kPages; ++n) {
        if (CServiceTab* page = Page(n)) {
            page->setVisible(n == m_curPage);
            if (n == m_curPage)
                page->raise();
        }
    }
}

bool CQVVistrelDlg::OnTabSelChanging()
{
    CTabCtrl* ctrl = m_tab.Ctrl();
    if (!ctrl)
        return false;
    const int hit = m_tab.HitTest(ctrl->mapFromGlobal(m_cursorPos()));
    return hit >= 0 && m_tab.IsHighlighted(hit);
}

void CQVVistrelDlg::OnTabSelChange()
{
    const int sel = m_tab.GetCurSel();
    if (sel < 0)
        return;
    m_curPage = static_cast<int>(m_tab.GetItemData(sel));
    ShowCurrentPage();
}

void CQVVistrelDlg::OnTimer(uint32_t id)
{
    if (id != TIMER_POLL)
        return;
    // A poll could replace a link that a pumping command still holds; it waits for the next tick.
    if (m_busy > 0)
        return;
    if (CServiceTab* page = Page(m_pollIndex))
        page->Poll();
    m_pollIndex = (m_pollIndex + 1) % kPages;
}

void CQVVistrelDlg::OnConnect()
{
    if (m_busy > 0)
        return;
    BusyScope busy(m_busy);
    CConnectDlg dlg(m_targetName, m_targetIp, this);
    if (dlg.DoModal() != IDOK)
        return;
    // The simulations played the nodes of the computer the pages leave.
    StopSimulations();
    for (CServiceTab* page : m_pages) {
        page->Disconnect();
        page->hide();
    }
    m_targetName = dlg.m_name;
    m_targetIp = dlg.m_ip;
    AppProfile().WriteProfileString(kSettings, "ComputerName", m_targetName);
    AppProfile().WriteProfileInt(kSettings, "IP_Addr", static_cast<int>(m_targetIp));
    LocateServices();
}

void CQVVistrelDlg::OnConfigure()
{
    if (m_busy > 0 || m_curPage < 0)
        return;
    BusyScope busy(m_busy);
    CServiceTab* page = Page(m_curPage);
    if (!page->Configure())
        return;
    page->SetTarget(m_targetIp);
    page->SetIndex(m_curPage);
    page->SetRetries(CServiceTab::kRetries);
    page->Connect();
}

void CQVVistrelDlg::OnExportEvAD()
{
    if (m_curPage >= 0)
        Page(m_curPage)->ExportEvAD();
}

void CQVVistrelDlg::OnSimulation()
{
    if (m_curPage >= 0)
        Page(m_curPage)->OpenSimulation();
}

void CQVVistrelDlg::OnNodeLayout()
{
    if (m_curPage >= 0)
        Page(m_curPage)->OpenNodeLayout();
}

void CQVVistrelDlg::OnConfigRetrieval()
{
    if (m_curPage < 0)
        return;
    if (m_pBulkDlg && m_pBulkDlg->IsOpen()) {
        m_pBulkDlg->raise();
        m_pBulkDlg->activateWindow();
        return;
    }
    delete m_pBulkDlg;
    CServiceTab* page = Page(m_curPage);
    m_pBulkDlg = new CBulkConfigDlg(this);
    m_pBulkDlg->m_serviceNo = page->ServiceNumber();
    m_pBulkDlg->m_family = page->NetFamily();
    m_pBulkDlg->m_targetIp = m_targetIp;
    m_pBulkDlg->m_targetIsLocal = g_TargetIsLocal;
    m_pBulkDlg->SetNodes(page->m_nodeType, page->m_commState);
    m_pBulkDlg->Open();
}

void CQVVistrelDlg::LaunchTool(int commandId)
{
    if (m_curPage < 0)
        return;
    m_tools->LaunchCommand(commandId, m_curPage, m_targetIp, Page(m_curPage)->NetFamily());
}

void CQVVistrelDlg::UpdatePopupItems()
{
    const CServiceTab* page = m_curPage >= 0 ? Page(m_curPage) : nullptr;
    const int run = page ? page->RunStatus() : -1;
    const int family = page ? page->NetFamily() : 0xFF;
    const int sub = page ? page->NetSubType() : -1;
    EnableItem(ID_SIMULATION, page && run > 0 && (run & 0x04) == 0 && family != 8);
    EnableItem(ID_CONFIG_RETRIEVAL, page && (family == 2 || family == 8));
    EnableItem(ID_NODE_LAYOUT, page && family == 2 && sub >= 0 && sub <= 2);
}

bool CQVVistrelDlg::LanguageLibraryLoads(uint32_t languageId) const
{
    const QString abbr = AbbreviatedLanguageName(languageId);
    if (abbr.isEmpty())
        return false;
    return CLangLibrary::Load(g_ModuleDir + CLangLibrary::LibraryFileName(abbr)) != nullptr;
}

void CQVVistrelDlg::UpdateLanguageMenu()
{
    const uint32_t primary = g_LanguageId & 0x3FF;
    if (QAction* a = MenuItem(ID_LANG_DEFAULT))
        a->setChecked(primary != 9 && primary != 18);
    if (QAction* a = MenuItem(ID_LANG_ENGLISH)) {
        a->setEnabled(LanguageLibraryLoads(kLangEnglish));
        a->setChecked(primary == 9);
    }
    if (QAction* a = MenuItem(ID_LANG_KOREAN)) {
        a->setEnabled(LanguageLibraryLoads(kLangKorean));
        a->setChecked(g_LanguageId == kLangKorean);
    }
}

void CQVVistrelDlg::SetLanguage(uint32_t languageId)
{
    if (languageId == g_LanguageId || m_busy > 0)
        return;
    BusyScope busy(m_busy);
    g_LanguageId = languageId;
    m_tools->StartRegistryWriter(languageId);
    QString prompt;
    const QString abbr = AbbreviatedLanguageName(languageId);
    if (!abbr.isEmpty()) {
        if (auto table = CLangLibrary::Load(g_ModuleDir + CLangLibrary::LibraryFileName(abbr)))
            prompt = table->Text(IDS_LANGUAGE_RESTART);
    }
    if (prompt.isEmpty())
        prompt = LoadBuiltInString(IDS_LANGUAGE_RESTART);
    UpdateLanguageMenu();
    if (MessageBox(prompt, std::nullopt, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    for (CServiceTab* page : m_pages) {
        if (page && page->Link())
            page->SendToService({QVMSG_RESTART});
    }
    PumpMessages500();
    PostMsg(this, WM_QV_RESTART);
}

void CQVVistrelDlg::OnRestart()
{
    KillTimer(TIMER_POLL);
    m_pollTimer = 0;
    EndDialog(IDCANCEL);
    const QString program = QCoreApplication::applicationFilePath();
    if (!RestartSlot()(program))
        TracePrint("Restart of %s failed", program);
}

void CQVVistrelDlg::OnUdpEvent(CPostedMsg& m)
{
    const std::unique_ptr<UdpEventMsg> msg = m.Take<UdpEventMsg>();
    if (!msg)
        return;
    const QByteArray body(reinterpret_cast<const char*>(msg->body.data()), static_cast<qsizetype>(msg->body.size()));
    int serviceNo = 0;
    QString text;
    // Bodies of other types, and event texts shorter than their fixed header, carry nothing to show.
    if (!ParseEventBody(body, &serviceNo, &text))
        return;
    if (serviceNo >= 1 && serviceNo <= kPages)
        Page(serviceNo - 1)->AddEvents(text);
}

void CQVVistrelDlg::OnCancel() { OnClose(); }

void CQVVistrelDlg::OnClose()
{
    // Closing while a command pumps would pull the pages out from under it.
    if (m_busy > 0)
        return;
    CloseWindow(false);
}

void CQVVistrelDlg::CloseWindow(bool told)
{
    if (m_pBulkDlg && m_pBulkDlg->IsOpen()) {
        // Told to end, the retrieval is not asked about: its running module reports to nobody.
        if (!told) {
            m_pBulkDlg->OnClose();
            if (m_pBulkDlg->IsOpen())
                return;
        }
        DestroyWindow(m_pBulkDlg);
        m_pBulkDlg = nullptr;
    }
    StopSimulations();
    KillTimer(TIMER_POLL);
    m_pollTimer = 0;
    m_initialised = false;
    m_pTraceInfo->hide();
    EndDialog(IDCANCEL);
}

void CQVVistrelDlg::StopSimulations()
{
    for (CServiceTab* page : m_pages) {
        if (page && page->SimulDlg()) {
            if (page->SimulDlg()->IsOpen())
                page->SimulDlg()->Stop();
            page->SetSimulDlg(nullptr);
        }
    }
}

void CQVVistrelDlg::OnSize(int cx, int cy)
{
    (void)cx;
    (void)cy;
    if (!m_tab.Ctrl())
        return;
    if (m_initialised) {
        EnsureMinWindowSize(this, m_minWidth, m_minHeight);
        SaveWindowPos(QString(), this);
    }
    LayoutClient();
    update();
}

void CQVVistrelDlg::OnMove(int x, int y)
{
    (void)x;
    (void)y;
    if (m_initialised)
        SaveWindowPos(QString(), this);
}

void CQVVistrelDlg::ShowTraceInfo()
{
    m_pTraceInfo->show();
    m_pTraceInfo->raise();
}

void CQVVistrelDlg::OnAbout()
{
    CAboutDlg about;
    about.DoModal();
}

// The window menu's two extra items ("Trace Info...", "About"), here on the window's context menu.
void CQVVistrelDlg::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    connect(menu.addAction(LoadString(IDS_TRACE_INFO)), &QAction::triggered, this, [this] { ShowTraceInfo(); });
    const QString about = LoadString(IDS_ABOUT_MENU);
    if (!about.isEmpty()) {
        menu.addSeparator();
        connect(menu.addAction(about), &QAction::triggered, this, [this] { OnAbout(); });
    }
    CModalLoop loop(&menu, [&menu] { menu.close(); });
    if (!loop.Ended())
        menu.exec(e->globalPos());
}

namespace {
// The write end of the pipe of the CQuitRequests that holds the signals, -1 when none does.
volatile sig_atomic_t g_quitFd = -1;
struct sigaction g_oldTerm, g_oldInt, g_oldHup;

void OnQuitSignal(int)
{
    const int saved = errno;
    const char c = 1;
    if (g_quitFd >= 0)
        (void)!::write(g_quitFd, &c, 1);
    errno = saved;
}
}  // namespace

CQuitRequests::CQuitRequests(std::function<void()> onQuit) : m_onQuit(std::move(onQuit))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0)
        return;
    auto* notifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char buf[64];
        while (::read(m_fds[1], buf, sizeof buf) > 0) {
        }
        if (m_onQuit) m_onQuit();
    });
    g_quitFd = m_fds[0];
    struct sigaction sa{};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, &g_oldTerm);
    sigaction(SIGINT, &sa, &g_oldInt);
    sigaction(SIGHUP, &sa, &g_oldHup);
#ifndef QT_NO_SESSIONMANAGER
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            if (m_onQuit) m_onQuit();
        });
#endif
}

CQuitRequests::~CQuitRequests()
{
    if (m_fds[0] < 0)
        return;
    sigaction(SIGTERM, &g_oldTerm, nullptr);
    sigaction(SIGINT, &g_oldInt, nullptr);
    sigaction(SIGHUP, &g_oldHup, nullptr);
    g_quitFd = -1;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void CQVVistrelDlg::RequestClose()
{
    if (IsEnded())
        return;
    // Ends the dialogs and boxes of a command (and holds every later one ended), so that the command
    // returns; the pages it holds are then free to go.
    EndModalLoopsAbove(this);
    if (!Busy()) {
        CloseWindow(true);
        return;
    }
    // The command still unwinds (or pumps for its last messages, at most 500 ms): shortly again, once
    // however many signals came.
    if (m_closeRetry)
        return;
    m_closeRetry = true;
    QTimer::singleShot(10, this, [this] {
        m_closeRetry = false;
        RequestClose();
    });
}

void RunMainWindow(CQVVistrelApp& app, const std::function<void(CQVVistrelDlg&)>& prepare)
{
    // The signals stay held until the window, and the programs it ends with it, are gone; one that
    // comes while it is built is taken when its loop runs.
    CQVVistrelDlg* window = nullptr;
    CQuitRequests quit([&window] {
        if (window)
            window->RequestClose();
    });
    CQVVistrelDlg dlg;
    if (prepare)
        prepare(dlg);
    window = &dlg;
    app.m_pMainWnd = &dlg;
    dlg.DoModal();
    window = nullptr;
    app.m_pMainWnd = nullptr;
}
