// The main window and its pages against the service stand-in on loopback, offscreen.
#include "vistrel/app/CConnectDlg.h"
#include "vistrel/app/CQVSocket.h"
#include "vistrel/app/CQVVistrelDlg.h"
#include "vistrel/app/NameResolver.h"
#include "vistrel/common/CPasswordDlg.h"
#include "vistrel/common/core/CLangLibrary.h"
#include "vistrel/common/core/Scramble.h"
#include "vistrel/framework/core/RegKey.h"
#include "vistrel/simul/CSimulDlg.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/Profile.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUdpSocket>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "QvStandIn.h"

namespace {

class LoopbackResolver : public INameResolver
{
public:
    bool Resolve(const QString&, uint32_t*) const override { return false; }
    bool Reverse(uint32_t a, QString* name) const override
    {
        if (a != 0x7F000001)
            return false;
        *name = "localhost";
        return true;
    }
    QString LocalHostName() const override { return "thisbox"; }
};

// A loopback port where nothing listens: a connection to it is refused.
int DeadPort()
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        AppProfile().SetRegistryKey("Orvane\\Quorvel", "QVS Vistrel");
        SetUiService(&ui);
        SetNameResolver(&resolver);
        g_ModuleDir = moduleDir.path() + "/";
        g_LanguageId = 1024;
        CQVVistrelDlg::SetRestartProgram([this](const QString& p) {
            restarts << p;
            return true;
        });
    }
    void TearDown() override
    {
        wnd.reset();
        if (standIn)
            standIn->Stop();
        SetUiService(nullptr);
        SetNameResolver(nullptr);
        CQVVistrelDlg::SetRestartProgram(nullptr);
        CServiceTab::SetConfigRunner(nullptr);
    }

    // Services of the given numbers run in the stand-in; the other pages point at a dead port.
    void Start(std::vector<qvs::ServiceScript> services, const QString& name = "localhost", uint32_t ip = 0x7F000001)
    {
        qvs::Options opt;
        opt.basePort = 0;
        opt.services = services;
        standIn = std::make_unique<qvs::StandIn>(opt);
        ASSERT_TRUE(standIn->Start());
        std::array<int, 10> ports{};
        const int dead = DeadPort();
        for (int n = 0; n < 10; ++n)
            ports[static_cast<size_t>(n)] = standIn->Port(n + 1) ? standIn->Port(n + 1) : dead;
        wnd = std::make_unique<CQVVistrelDlg>();
        wnd->SetServicePorts(ports);
        wnd->SetTarget(name, ip);
        ASSERT_TRUE(wnd->BuildAndInit());
    }
    CServiceTab* Page(int n) { return wnd->Page(n); }
    bool LinkedUp(int n)
    {
        return PumpUntil([&] { return Page(n)->RunStatus() >= 0 && Page(n)->NodeList()->topLevelItemCount() > 0; });
    }
    std::vector<qvs::Bytes> Received(int service) { return standIn->Received(service); }
    bool ReceivedCode(int service, uint8_t code)
    {
        for (const auto& b : Received(service))
            if (b.size() == 1 && b[0] == code)
                return true;
        return false;
    }
    int TabOf(int page)
    {
        for (int i = 0; i < wnd->Tab().GetItemCount(); ++i)
            if (wnd->Tab().GetItemData(i) == page)
                return i;
        return -1;
    }

    CScopedRegistryDirs dirs;
    CFakeUiService ui;
    LoopbackResolver resolver;
    QTemporaryDir moduleDir;
    QStringList restarts;
    std::unique_ptr<qvs::StandIn> standIn;
    std::unique_ptr<CQVVistrelDlg> wnd;
};

qvs::ServiceScript Service(int n, uint8_t run = 0x33)
{
    qvs::ServiceScript s = qvs::DefaultService(n);
    s.runStatus = run;
    return s;
}

}  // namespace

TEST_F(MainWindow, PagesReachTheirRunStateLedsAndNodes)
{
    Start({Service(1, 0x33), Service(3, 0x02)});
    ASSERT_TRUE(LinkedUp(0));
    ASSERT_TRUE(LinkedUp(2));
    EXPECT_EQ(wnd->Tab().GetItemCount(), 10);
    EXPECT_EQ(wnd->CurPage(), 0);
    EXPECT_EQ(Page(0)->StatusText()->text(), "QV Service Active.");
    EXPECT_EQ(CServiceTab::LedImageId(Page(0)->Control(CServiceTab::IDC_MATE_LED)), CServiceTab::IDB_LED_GREEN);
    EXPECT_TRUE(Page(0)->Control(CServiceTab::IDC_TRANSFER)->isEnabled());
    EXPECT_EQ(Page(2)->StatusText()->text(), "QV Service on Standby.");
    EXPECT_EQ(Page(0)->NodeList()->topLevelItemCount(), 5);
    EXPECT_TRUE(wnd->windowTitle().startsWith("Vistrel - Quorvel Service"));
    EXPECT_EQ(wnd->EventPort(), wnd->EventReceiver().LocalPort());
    EXPECT_GT(wnd->EventPort(), 0);
    // Highlighted tabs follow the links: services 1 and 3 connected, the others not.
    ASSERT_TRUE(PumpUntil([&] { return Page(1)->Link() && Page(1)->Link()->State() == LINK_FAILED; }));
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(wnd->Tab().IsHighlighted(TabOf(n)), n != 0 && n != 2) << n;
    EXPECT_TRUE(wnd->MenuItem(CQVVistrelDlg::ID_CONFIGURE)->isEnabled());
}

// Connect to an address with no service behind it: the page that showed the last computer's lamps lit
// shows them unknown, as at start, with the Parts' text, and keeps nothing of that computer's nodes: its
// node list goes, and its simulation is stopped and its window given up.
TEST_F(MainWindow, ConnectToAnAddressWithoutServicesLeavesNothingOfTheLastComputer)
{
    Start({Service(1, 0x33)});
    ASSERT_TRUE(LinkedUp(0));
    CServiceTab* page = Page(0);
    ASSERT_TRUE(PumpUntil([&] {
        return CServiceTab::LedImageId(page->Control(CServiceTab::kSmsLedIds[0])) == CServiceTab::IDB_LED_GREEN;
    }));
    ASSERT_EQ(CServiceTab::LedImageId(page->Control(CServiceTab::IDC_MATE_LED)), CServiceTab::IDB_LED_GREEN);
    page->OpenSimulation();
    ASSERT_NE(page->SimulDlg(), nullptr);
    page->SimulDlg()->ClickButton(CSimulDlg::IDC_RUN_HALT);
    ASSERT_TRUE(PumpUntil([&] { return standIn->SimRunning(1) && page->SimulDlg()->IsRunning(); }));
    ui.AnswerDialog(CConnectDlg::IDD, [](CDialog& d) {
        d.ClickButton(CConnectDlg::IDC_BY_ADDRESS);
        d.Item<CIPAddressCtrl>(CConnectDlg::IDC_ADDRESS)->SetAddress(0xE0000001);  // refused at once
        d.ClickButton(IDOK);
    });
    wnd->OnConnect();
    ASSERT_EQ(wnd->TargetIp(), 0xE0000001u);
    PumpPending();
    EXPECT_EQ(page->StatusText()->text(), "No connection to QV Service.");
    std::vector<int> leds(std::begin(CServiceTab::kSmsLedIds), std::end(CServiceTab::kSmsLedIds));
    leds.insert(leds.end(), std::begin(CServiceTab::kDrkLedIds), std::end(CServiceTab::kDrkLedIds));
    leds.push_back(CServiceTab::IDC_MATE_LED);
    for (int id : leds)
        EXPECT_EQ(CServiceTab::LedImageId(page->Control(id)), CServiceTab::IDB_LED_GREY) << id;
    EXPECT_TRUE(page->Control(CServiceTab::IDC_TRANSFER)->isHidden());
    EXPECT_EQ(page->NodeList()->topLevelItemCount(), 0);
    EXPECT_EQ(page->m_nNodes, 0);
    EXPECT_EQ(page->SimulDlg(), nullptr);
    EXPECT_FALSE(standIn->SimRunning(1)) << "the simulation left running on the last computer";
}

TEST_F(MainWindow, HighlightedTabCannotBeChosenByClick)
{
    Start({Service(3)});
    ASSERT_TRUE(LinkedUp(2));
    CTabCtrl* ctrl = wnd->Tab().Ctrl();
    QPoint cursor;
    wnd->SetCursorPos([&] { return ctrl->mapToGlobal(cursor); });
    cursor = wnd->Tab().GetItemRect(TabOf(4)).center();
    EXPECT_TRUE(wnd->OnTabSelChanging());
    cursor = wnd->Tab().GetItemRect(TabOf(2)).center();
    EXPECT_FALSE(wnd->OnTabSelChanging());
    wnd->Tab().SetCurSel(TabOf(2));
    wnd->OnTabSelChange();
    EXPECT_EQ(wnd->CurPage(), 2);
    EXPECT_TRUE(Page(2)->isVisible());
    EXPECT_FALSE(Page(0)->isVisible());
}

TEST_F(MainWindow, ConfigureOnlyForTheLocalComputer)
{
    struct Case {
        QString name;
        uint32_t ip;
        bool local;
    } cases[] = {
        {"elsewhere", 0x7F000001, true},   // 127.0.0.1 whatever the name
        {"thisbox", 0x0A000001, true},     // this computer's host name
        {"THISBOX", 0x0A000001, false},    // names compare exactly
        {"localhost", 0x0A000001, true},   // the reverse name of 127.0.0.1
        {"", 0x0A000002, false},           // an address from the command line
    };
    Start({Service(1)});
    for (const auto& c : cases) {
        wnd->SetTarget(c.name, c.ip);
        wnd->LocateServices();
        EXPECT_EQ(g_TargetIsLocal, c.local) << c.name.toStdString();
        EXPECT_EQ(wnd->MenuItem(CQVVistrelDlg::ID_CONFIGURE)->isEnabled(), c.local) << c.name.toStdString();
    }
}

TEST_F(MainWindow, EventsArriveAsRowsOfTheirServicesPage)
{
    Start({Service(1), Service(2)});
    ASSERT_TRUE(LinkedUp(0));
    ASSERT_TRUE(LinkedUp(1));
    standIn->SendEvent(2, "10:00:05\tN3\t4\tTamper\tGate\r10:00:01\tN2\t1\tAlarm\tFence");
    standIn->SendEvent(1, "09:59:00\tN1\t\tOK");
    CListCtrl* list = Page(1)->EventList();
    ASSERT_TRUE(PumpUntil([&] { return list->GetItemCount() == 2 && Page(0)->EventList()->GetItemCount() == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return standIn->AcksReceived() == 2; }));
    EXPECT_EQ(list->GetItemText(0, CServiceTab::EVC_DEVICE), "N3");
    // The sort follows 250 ms after the last text.
    ASSERT_TRUE(Page(1)->Timers().IsActive(Page(1)->SortTimerId()));
    EXPECT_EQ(Page(1)->Timers().Interval(Page(1)->SortTimerId()), 250u);
    Page(1)->Timers().Fire(Page(1)->SortTimerId());
    EXPECT_FALSE(Page(1)->Timers().IsActive(Page(1)->SortTimerId()));
    EXPECT_EQ(list->GetItemText(0, CServiceTab::EVC_TIME), "10:00:01");
    EXPECT_EQ(list->GetItemText(1, CServiceTab::EVC_STATUS), "Tamper");
    EXPECT_EQ(Page(0)->EventList()->GetItemText(0, CServiceTab::EVC_POINT), "");
    EXPECT_EQ(Page(0)->EventList()->GetItemText(0, CServiceTab::EVC_STATUS), "OK");
    // Columns widen to a longer text, and never narrow again.
    CListCtrl* first = Page(0)->EventList();
    const int before = first->columnWidth(CServiceTab::EVC_DESCRIPTION);
    Page(0)->AddEvents("09:59:01\tN1\t1\tOK\t" + QString(80, QChar(u'W')));
    const int wide = first->columnWidth(CServiceTab::EVC_DESCRIPTION);
    EXPECT_GT(wide, before);
    Page(0)->AddEvents("09:59:02\tN1\t1\tOK\tshort");
    EXPECT_EQ(first->columnWidth(CServiceTab::EVC_DESCRIPTION), wide);
}

TEST_F(MainWindow, EventListLimitAndSortOrder)
{
    Start({Service(1)});
    CServiceTab* page = Page(0);
    CListCtrl* list = page->EventList();
    QString text;
    for (int i = 0; i < 6000; ++i)
        text += QStringLiteral("T%1\tN%2\r").arg(i, 5, 10, QChar(u'0')).arg(i);
    page->AddEvents(text);
    // Rows go by the hundred once the list would pass 5001: 6000 lines leave 4902 + 98 = 5000 rows,
    // the most recent ones, in order.
    ASSERT_EQ(list->GetItemCount(), 5000);
    EXPECT_EQ(list->GetItemText(0, CServiceTab::EVC_TIME), "T01000");
    EXPECT_EQ(list->GetItemText(4999, CServiceTab::EVC_TIME), "T05999");
    // Auto Scroll shows the last row.
    const QRect last = list->visualItemRect(list->topLevelItem(4999));
    EXPECT_TRUE(list->viewport()->rect().intersects(last));

    list->DeleteAllItems();
    // A line of tabs alone has an empty time (tabs at the start are skipped, then every field is empty).
    page->AddEvents("10:00:02\tA\r10:00:01\tB\r\t\t\r10:00:02\tC\r\t\r10:00:01\tE");
    page->Timers().Fire(page->SortTimerId());
    QStringList order;
    std::vector<uintptr_t> emptyTimeArrivals;
    for (int r = 0; r < list->GetItemCount(); ++r) {
        order << list->GetItemText(r, CServiceTab::EVC_DEVICE);
        if (list->GetItemText(r, CServiceTab::EVC_TIME).isEmpty())
            emptyTimeArrivals.push_back(list->GetItemData(r));
    }
    // Equal times keep their arrival order, and so do rows without a time among each other.
    EXPECT_LT(order.indexOf("B"), order.indexOf("E"));
    EXPECT_LT(order.indexOf("A"), order.indexOf("C"));
    EXPECT_LT(order.indexOf("E"), order.indexOf("A"));
    ASSERT_EQ(emptyTimeArrivals.size(), 2u);
    EXPECT_LT(emptyTimeArrivals[0], emptyTimeArrivals[1]);
}

TEST_F(MainWindow, AutoScrollOffKeepsTheView)
{
    Start({Service(1)});
    CServiceTab* page = Page(0);
    page->ClickButton(CServiceTab::IDC_AUTO_SCROLL);
    ASSERT_EQ(page->IsDlgButtonChecked(CServiceTab::IDC_AUTO_SCROLL), BST_UNCHECKED);
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("T%1\tN\r").arg(i);
    page->AddEvents(text);
    EXPECT_EQ(page->EventList()->GetTopIndex(), 0);
}

TEST_F(MainWindow, TransferSendsByTheActiveBit)
{
    Start({Service(1, 0x33)});
    ASSERT_TRUE(LinkedUp(0));
    Page(0)->ClickButton(CServiceTab::IDC_TRANSFER);
    ASSERT_TRUE(PumpUntil([&] { return ReceivedCode(1, QVMSG_TRANSFER_FROM_ACTIVE); }));
    standIn->SetRunStatus(1, 0x32, true);
    ASSERT_TRUE(PumpUntil([&] { return Page(0)->RunStatus() == 0x32; }));
    Page(0)->ClickButton(CServiceTab::IDC_TRANSFER);
    EXPECT_TRUE(PumpUntil([&] { return ReceivedCode(1, QVMSG_TRANSFER_FROM_STANDBY); }));
}

TEST_F(MainWindow, ConfigureCancelledSendsNothingAndSavedRestarts)
{
    Start({Service(1)});
    ASSERT_TRUE(LinkedUp(0));
    CServiceTab::SetConfigRunner([](int, QWidget*) { return false; });
    wnd->OnConfigure();
    PumpPending();
    EXPECT_FALSE(ReceivedCode(1, QVMSG_RESTART));
    int runs = 0;
    CServiceTab::SetConfigRunner([&](int serviceNo, QWidget*) {
        EXPECT_EQ(serviceNo, 1);
        ++runs;
        // A second Configure from a message pumped meanwhile must not start.
        wnd->OnConfigure();
        wnd->OnConnect();
        return true;
    });
    wnd->OnConfigure();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(PumpUntil([&] { return ReceivedCode(1, QVMSG_RESTART); }));
    EXPECT_EQ(Page(0)->Retries(), CServiceTab::kRetries - 1);
    EXPECT_TRUE(ui.shown.empty());   // no connect dialog came up during the configuration
}

TEST_F(MainWindow, LanguageSwitchTellsLinkedServicesToRestart)
{
    QFile lib(g_ModuleDir + CLangLibrary::LibraryFileName("ENU"));
    ASSERT_TRUE(lib.open(QIODevice::WriteOnly));
    lib.write(CLangLibrary::Serialize({{99, "2,6,0,4"}, {142, "Restart now?"}}));
    lib.close();
    Start({Service(1), Service(2)});
    ASSERT_TRUE(LinkedUp(0));
    ASSERT_TRUE(LinkedUp(1));
    EXPECT_TRUE(wnd->MenuItem(CQVVistrelDlg::ID_LANG_ENGLISH)->isEnabled());
    EXPECT_FALSE(wnd->MenuItem(CQVVistrelDlg::ID_LANG_KOREAN)->isEnabled());
    EXPECT_TRUE(wnd->MenuItem(CQVVistrelDlg::ID_LANG_DEFAULT)->isChecked());

    wnd->SetLanguage(1024);   // the language in use: nothing happens
    EXPECT_TRUE(ui.MessageBoxes().empty());

    ui.AnswerMessageBox(IDNO);
    wnd->SetLanguage(1042);
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.LastMessageBox()->text, QString::fromUtf8("Change will take effect next time Vistrel and QVS started.\nDo you want to restart Vistrel and QVS?"));
    EXPECT_FALSE(ReceivedCode(1, QVMSG_RESTART));
    EXPECT_TRUE(restarts.isEmpty());

    ui.AnswerMessageBox(IDYES);
    wnd->SetLanguage(1033);
    EXPECT_EQ(ui.LastMessageBox()->text, "Restart now?");   // from the new language's library
    EXPECT_TRUE(wnd->MenuItem(CQVVistrelDlg::ID_LANG_ENGLISH)->isChecked());
    EXPECT_TRUE(ReceivedCode(1, QVMSG_RESTART));
    EXPECT_TRUE(ReceivedCode(2, QVMSG_RESTART));
    ASSERT_TRUE(PumpUntil([&] { return !restarts.isEmpty(); }));
    EXPECT_TRUE(wnd->IsEnded());
}

TEST_F(MainWindow, EventsOnlyFromTheLinkedComputerAndOfKnownServices)
{
    Start({Service(1)}, "remote", 0x0A000009);   // not this computer
    CUdpSocket& rx = wnd->EventReceiver();
    QUdpSocket peer;
    ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
    QByteArray body("\x03\x01\x01" + QByteArray(14, '\0') + "10:00\tN1");
    QByteArray d("\xE0\x30", 2);
    d.append(char(body.size())).append(char(0)).append(body);
    peer.writeDatagram(d, QHostAddress::LocalHost, static_cast<quint16>(rx.LocalPort()));
    ASSERT_TRUE(PumpUntil([&] { return rx.Refused() == 1; }));
    EXPECT_EQ(Page(0)->EventList()->GetItemCount(), 0);

    wnd->SetTarget("localhost", 0x7F000001);
    wnd->LocateServices();
    for (int sn : {0, 11, 10}) {
        body[2] = static_cast<char>(sn);
        QByteArray e = d.left(4) + body;
        peer.writeDatagram(e, QHostAddress::LocalHost, static_cast<quint16>(rx.LocalPort()));
    }
    ASSERT_TRUE(PumpUntil([&] { return Page(9)->EventList()->GetItemCount() == 1; }));
    int total = 0;
    for (int n = 0; n < 10; ++n)
        total += Page(n)->EventList()->GetItemCount();
    EXPECT_EQ(total, 1);   // service numbers 0 and 11 were acknowledged and dropped
    EXPECT_TRUE(PumpUntil([&] { return rx.AcksSent() == 3u; }));
}

TEST_F(MainWindow, SimulationLockStandsInFrontOfTheSimulationWindow)
{
    Start({Service(1)});
    ASSERT_TRUE(LinkedUp(0));
    CServiceTab* page = Page(0);
    page->OpenSimulation();   // no stored password: no dialog
    ASSERT_NE(page->SimulDlg(), nullptr);
    EXPECT_TRUE(ui.shown.empty());
    page->SimulDlg()->CloseWindow();

    QByteArray scrambled;
    ScramblePassword(scrambled, ScrambleKeySimul(), "sim2024");
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, g_RegKeyPath), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString8("Password_Simul", scrambled), ERROR_SUCCESS);
    page->OpenSimulation();   // the closed window goes; the password is asked, the user cancels
    EXPECT_EQ(page->SimulDlg(), nullptr);
    EXPECT_EQ(ui.shown.size(), 1u);
    ui.AnswerDialog(CPasswordDlg::IDD, [](CDialog& d) {
        d.SetDlgItemText(CPasswordDlg::IDC_PASSWORD, "sim2024");
        d.ClickButton(IDOK);
    });
    page->OpenSimulation();
    ASSERT_NE(page->SimulDlg(), nullptr);
    EXPECT_TRUE(page->SimulDlg()->IsOpen());
    ui.Clear();
    page->OpenSimulation();   // open already: brought forward, no second password
    EXPECT_TRUE(ui.shown.empty());
}

// The main window closing (SIGTERM, SIGINT, the end of the session) while the simulation window asks
// whether to stop: the question ends, the simulation stops, and the window, a child of its service
// page, goes once the box has returned.
TEST_F(MainWindow, ClosingWhileTheSimulationWindowAsks)
{
    Start({Service(1)});
    ASSERT_TRUE(LinkedUp(0));
    CServiceTab* page = Page(0);
    page->OpenSimulation();
    QPointer<CSimulDlg> simul = page->SimulDlg();
    ASSERT_FALSE(simul.isNull());
    EXPECT_EQ(simul->parentWidget(), page);
    EXPECT_TRUE(simul->isWindow());
    page->hide();
    EXPECT_TRUE(simul->isVisible());
    page->show();
    simul->ClickButton(CSimulDlg::IDC_RUN_HALT);
    ASSERT_TRUE(PumpUntil([&] { return simul->IsRunning(); }));
    bool aliveUnder = false;
    ui.AnswerMessageBox(IDYES);   // never reached: the close ends the box first
    ui.WhileMessageBox([&] {
        wnd->RequestClose();
        aliveUnder = !simul.isNull();
    });
    simul->CloseWindow();
    ASSERT_NE(ui.LastMessageBox(), nullptr);
    EXPECT_TRUE(ui.LastMessageBox()->text.startsWith("Closing dialog will terminate simulation"));
    EXPECT_EQ(ui.LastMessageBox()->result, IDNO);
    EXPECT_TRUE(aliveUnder);
    EXPECT_TRUE(wnd->IsEnded());
    EXPECT_EQ(page->SimulDlg(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(simul.isNull());
    EXPECT_TRUE(PumpUntil([&] {
        const auto got = Received(1);
        return !got.empty() && got.back() == qvs::Bytes{0xD9, 0};
    }));
}
