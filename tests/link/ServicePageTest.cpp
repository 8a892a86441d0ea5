// The service page's link handling: the connect sequence against the stand-in, its replies shown on the
// page, reconnection, retries and keep-alive under a fake clock, the busy reply, and malformed bodies.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <QElapsedTimer>

#include <array>
#include <cstdlib>
#include <ostream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "LinkTestSupport.h"
#include "QvStandIn.h"
#include "tests/support/PrivateNetwork.h"
#include "vistrel/app/CQVSocket.h"
#include "vistrel/app/CServiceTab.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/simul/CSimulDlg.h"

namespace {

using qvs::Bytes;

class CFakeHost : public IServiceTabHost {
 public:
  QPixmap LedPicture(int id) const override
  {
    QPixmap p(8, 8);
    p.fill(id == CServiceTab::IDB_LED_GREEN ? Qt::green : id == CServiceTab::IDB_LED_YELLOW ? Qt::yellow : Qt::gray);
    return p;
  }
  void ClearTabHighlight(int index) override { cleared.push_back(index); }
  int EventPort() const override { return 0x10E1; }
  void SetMainTitle(const QString& t) override { title = t; }
  std::vector<int> cleared;
  QString title;
};

// A simulation window that notes what the page asks of it.
class CRecordingSimul : public CSimulDlg {
 public:
  explicit CRecordingSimul(ISimulOwner* owner) : CSimulDlg(0, 0, nullptr, nullptr, nullptr, owner) { Create(); }
  void OnServiceMsg(const uint8_t* body, int len) override { msgs.emplace_back(body, body + len); }
  void ResendAll() override { ++resends; }
  std::vector<Bytes> msgs;
  int resends = 0;
};

class CRecordingLayout : public INodeLayoutWnd {
 public:
  bool IsOpen() const override { return true; }
  void Rebuild() override { ++rebuilds; }
  int rebuilds = 0;
};

int FreePort()
{
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

QString StatusOf(CServiceTab& page)
{
  return page.StatusText()->text();
}

// What the page's pictures show of its service: each LED's bitmap (SMS 1-4, DRK 1-8, then the partner;
// 0 while hidden), the Transfer button (shown and enabled), and each node row's three images.
struct Pictures {
  std::vector<int> leds;
  bool transfer = false;
  std::vector<std::array<int, 3>> nodes;
  bool operator==(const Pictures&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Pictures& p)
{
  os << "leds";
  for (int l : p.leds) os << ' ' << l;
  os << ", transfer " << p.transfer << ", nodes";
  for (const auto& n : p.nodes) os << " (" << n[0] << ' ' << n[1] << ' ' << n[2] << ')';
  return os;
}

Pictures PicturesOf(const CServiceTab& page)
{
  Pictures p;
  auto led = [&](int id) {
    const QWidget* w = page.Control(id);
    p.leds.push_back(w && !w->isHidden() ? CServiceTab::LedImageId(w) : 0);
  };
  for (int id : CServiceTab::kSmsLedIds) led(id);
  for (int id : CServiceTab::kDrkLedIds) led(id);
  led(CServiceTab::IDC_MATE_LED);
  const QWidget* transfer = page.Control(CServiceTab::IDC_TRANSFER);
  p.transfer = transfer && !transfer->isHidden() && transfer->isEnabled();
  QTreeWidget* list = page.NodeList();
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    const QTreeWidgetItem* row = list->topLevelItem(r);
    p.nodes.push_back({CServiceTab::RowImage(row, CServiceTab::COL_IMAGE), CServiceTab::RowImage(row, CServiceTab::COL_SIDE_A),
                       CServiceTab::RowImage(row, CServiceTab::COL_SIDE_B)});
  }
  return p;
}

// As the page shows its service before any status came: every LED grey where the page first shows it
// (DRK 6 to 8 hidden), no Transfer, every node grey without sides.
Pictures Unknown(size_t rows)
{
  constexpr int G = CServiceTab::IDB_LED_GREY;
  return {{G, G, G, G, G, G, G, G, G, 0, 0, 0, G}, false, std::vector<std::array<int, 3>>(rows, {CServiceTab::IMG_GREY, 0, 0})};
}

// A page on its own, fed messages directly.
class PageTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    EnsureLinkTestApp();
    page = std::make_unique<CServiceTab>(&host);
    ASSERT_TRUE(page->Create());
  }
  void Feed(Bytes body) { page->OnLinkMsg(std::move(body)); }
  QTreeWidget* List() { return page->NodeList(); }
  QTreeWidgetItem* Row(int r) { return List()->topLevelItem(r); }

  CTraceCapture trace;
  CFakeHost host;
  std::unique_ptr<CServiceTab> page;
};

struct RunCase {
  uint8_t status;
  const char* text;
  bool mate;
  int mateLed;
  bool transferEnabled;
  bool listEmptied;
};

TEST_F(PageTest, RunStatusTable)
{
  const RunCase cases[] = {
      {0x01, "QV Service Active.", false, 0, true, false},
      {0x02, "QV Service on Standby.", true, CServiceTab::IDB_LED_GREY, true, false},
      {0x22, "QV Service on Standby.", true, CServiceTab::IDB_LED_YELLOW, true, false},
      {0x33, "QV Service Active.", true, CServiceTab::IDB_LED_GREEN, true, false},
      {0x13, "QV Service Active.", true, CServiceTab::IDB_LED_GREY, false, false},
      {0x04, "QV Service Disabled.", false, 0, true, false},
      {0x00, "QV Service Offline (Unconfigured).", false, 0, true, true},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.status);
    page = std::make_unique<CServiceTab>(&host);
    ASSERT_TRUE(page->Create());
    page->show();
    Feed({0xD1, 5, 0, 1, 2});
    ASSERT_EQ(List()->topLevelItemCount(), 1);
    Feed({0xCB, c.status});
    EXPECT_EQ(StatusOf(*page), c.text);
    EXPECT_EQ(page->RunStatus(), c.status);
    EXPECT_EQ(page->Control(CServiceTab::IDC_MATE_LED)->isVisible(), c.mate);
    EXPECT_EQ(page->Control(CServiceTab::IDC_MATE_LABEL)->isVisible(), c.mate);
    EXPECT_EQ(page->Control(CServiceTab::IDC_TRANSFER)->isVisible(), c.mate);
    if (c.mate) {
      EXPECT_EQ(CServiceTab::LedImageId(page->Control(CServiceTab::IDC_MATE_LED)), c.mateLed);
    }
    EXPECT_EQ(page->Control(CServiceTab::IDC_TRANSFER)->isEnabled(), c.transferEnabled);
    EXPECT_EQ(List()->topLevelItemCount(), c.listEmptied ? 0 : 1);
  }
  EXPECT_TRUE(trace.Has("QVS 1: Run Stat 3 Mate Stat 3"));
}

TEST_F(PageTest, SameRunStatusChangesNothingButIsTraced)
{
  auto simul = std::make_unique<CRecordingSimul>(page.get());
  CRecordingSimul* sim = simul.get();
  page->SetSimulDlg(std::move(simul));
  Feed({0xCB, 0x01});
  EXPECT_EQ(sim->resends, 1);
  page->StatusText()->setText("marked");
  Feed({0xCB, 0x01});
  EXPECT_EQ(StatusOf(*page), "marked");
  EXPECT_EQ(sim->resends, 1);
  EXPECT_EQ(trace.Count("QVS 1: Run Stat 1 Mate Stat 0"), 2);
}

TEST_F(PageTest, LedBytes)
{
  page->show();
  auto led = [&](int i) { return page->Control(CServiceTab::kSmsLedIds[i]); };
  Feed({0xCE, 0x81, 0x80, 0x05, 0x00});
  EXPECT_TRUE(trace.Has("QVS 1: SMS Stat 81h 80h 05h 00h"));
  EXPECT_EQ(CServiceTab::LedImageId(led(0)), CServiceTab::IDB_LED_GREEN);
  EXPECT_TRUE(led(0)->isVisible());
  EXPECT_EQ(CServiceTab::LedImageId(led(1)), CServiceTab::IDB_LED_GREY);
  EXPECT_TRUE(led(1)->isVisible());
  EXPECT_FALSE(led(2)->isVisible());
  // 0x05 hid LED 2 and kept its picture; 0x85 shows it again with that picture; 0x05 on LED 0 keeps green.
  Feed({0xCE, 0x05, 0x80, 0x85, 0x00});
  EXPECT_FALSE(led(0)->isVisible());
  EXPECT_EQ(CServiceTab::LedImageId(led(0)), CServiceTab::IDB_LED_GREEN);
  EXPECT_TRUE(led(2)->isVisible());
  EXPECT_EQ(CServiceTab::LedImageId(led(2)), CServiceTab::IDB_LED_GREY);
  EXPECT_EQ(page->SmsLedState(2), 0x85);

  Feed({0xCF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x80});
  EXPECT_TRUE(trace.Has("QVS 1: DRK Stat 81h 81h 81h 81h 81h 81h 81h 80h"));
  EXPECT_TRUE(page->Control(1029)->isVisible());
  EXPECT_EQ(CServiceTab::LedImageId(page->Control(1029)), CServiceTab::IDB_LED_GREY);
  EXPECT_EQ(CServiceTab::LedImageId(page->Control(1027)), CServiceTab::IDB_LED_GREEN);
}

TEST_F(PageTest, NodeListCommStatusAndDescriptions)
{
  Feed({0xD1, 5, 0, 1, 2, 0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0x00, 0x09, 8, 0, 0x00, 0x04, 9, 0, 0x77, 0x77});
  EXPECT_EQ(page->m_nNodes, 5);
  ASSERT_EQ(List()->topLevelItemCount(), 4);
  EXPECT_EQ(Row(0)->text(CServiceTab::COL_DEVICE), "5: Ranvex");
  EXPECT_EQ(Row(1)->text(CServiceTab::COL_DEVICE), "7: Device");           // Brannic, not entry 0
  EXPECT_EQ(Row(2)->text(CServiceTab::COL_DEVICE), "8: Unknown");          // 0x400
  EXPECT_EQ(Row(3)->text(CServiceTab::COL_DEVICE), "9: Unknown");
  EXPECT_EQ(CServiceTab::RowImage(Row(0), CServiceTab::COL_IMAGE), CServiceTab::IMG_GREY);
  EXPECT_EQ(page->m_nodeAddr[1], -1);  // the skipped entry keeps its slot
  EXPECT_EQ(page->m_nodeType[2], 0x900);
  EXPECT_TRUE(trace.Has("QVS 1: Add N5: 201"));

  Feed({0xD1, 0, 0, 0x00, 0x09, 5, 0, 0x00, 0x02});
  EXPECT_EQ(page->m_nNodes, 2);
  EXPECT_EQ(List()->topLevelItemCount(), 5);
  EXPECT_EQ(page->FindNodeRow(0)->text(CServiceTab::COL_DEVICE), "0: Device Controller");
  EXPECT_EQ(page->FindNodeRow(5)->text(CServiceTab::COL_DEVICE), "5: NIU");
  EXPECT_TRUE(trace.Has("QVS 1: Update N5: 200"));

  Feed({0xD2, 5, 0, 4, 2, 3, 0x63, 0, 2, 2, 2, 0, 0, 2, 4, 4, 7, 0, 9, 0, 0});
  QTreeWidgetItem* n5 = page->FindNodeRow(5);
  EXPECT_EQ(CServiceTab::RowImage(n5, CServiceTab::COL_IMAGE), 4);
  EXPECT_EQ(CServiceTab::RowImage(n5, CServiceTab::COL_SIDE_A), 2);
  EXPECT_EQ(CServiceTab::RowImage(n5, CServiceTab::COL_SIDE_B), 0);
  EXPECT_EQ(page->m_commState[0], 4);
  EXPECT_EQ(page->m_commState[1], 0);  // address 99 has no row
  EXPECT_EQ(page->m_commState[2], 2);
  EXPECT_EQ(CServiceTab::RowImage(page->FindNodeRow(0), CServiceTab::COL_SIDE_B), 4);
  // A communication state past the images shows blank.
  EXPECT_EQ(CServiceTab::RowImage(page->FindNodeRow(7), CServiceTab::COL_IMAGE), 0);
  EXPECT_TRUE(trace.Has("QVS 1: Comm Status N5: 4 (2, 3)"));

  Feed({0xD6, 1, 'G', 0, 'a', 0, 't', 0, 'e', 0, 0, 0, 'x', 0});
  EXPECT_EQ(n5->text(CServiceTab::COL_DEVICE), "5: NIU (Gate)");
  EXPECT_EQ(page->m_nodeName[1], "NIU (Gate)");
  EXPECT_TRUE(trace.Has("QVS 1 N1 User Desc: \"Gate\""));
  Feed({0xD6, 0});
  EXPECT_EQ(page->FindNodeRow(0)->text(CServiceTab::COL_DEVICE), "0: Device Controller");

  // Losing the link greys every node once a run status had come.
  Feed({0xCB, 0x01});
  page->OnLinkState(LINK_CLOSED);
  EXPECT_EQ(StatusOf(*page), "Connection to QV Service lost.");
  EXPECT_EQ(CServiceTab::RowImage(n5, CServiceTab::COL_IMAGE), CServiceTab::IMG_GREY);
  EXPECT_EQ(CServiceTab::RowImage(n5, CServiceTab::COL_SIDE_A), 0);
  EXPECT_TRUE(trace.Has("QVS 1: Connection lost"));
}

TEST_F(PageTest, NetTypeHeadingsAndLoopLists)
{
  auto layout = std::make_unique<CRecordingLayout>();
  CRecordingLayout* lw = layout.get();
  page->SetNodeLayoutWnd(std::move(layout));
  QTreeWidgetItem* h = List()->headerItem();
  Feed({0xD0, 1});
  EXPECT_EQ(h->text(CServiceTab::COL_SIDE_A), "X");
  EXPECT_EQ(h->text(CServiceTab::COL_SIDE_B), "Y");
  EXPECT_EQ(page->NetSubType(), -1);
  Feed({0xD8, 3, 3, 0x0A, 0x0B, 0x0C});
  EXPECT_EQ(lw->rebuilds, 0);  // no lists outside a Velmor loop network
  Feed({0xD0, 8});
  EXPECT_EQ(h->text(CServiceTab::COL_SIDE_A), "A");
  Feed({0xD0, 2, 1});
  EXPECT_EQ(page->NetFamily(), 2);
  EXPECT_EQ(page->LoopListCount(), 8);
  Feed({0xD8, 3, 3, 0x0A, 0x0B, 0x0C});
  EXPECT_EQ(page->LoopListLength(3), 3);
  EXPECT_EQ(Bytes(page->LoopList(3), page->LoopList(3) + 3), (Bytes{0x0C, 0x0B, 0x0A}));
  EXPECT_EQ(lw->rebuilds, 1);
  Feed({0xD8, 4, 7});
  EXPECT_EQ(page->LoopListLength(4), 7);
  Feed({0xD0, 1, 1});
  EXPECT_EQ(page->LoopListCount(), 0);
}

TEST_F(PageTest, MalformedBodiesStayInsideTheTables)
{
  // Short bodies: traced and ignored.
  for (const Bytes& b : {Bytes{0xCB}, Bytes{0xCE, 0x81, 0x81}, Bytes{0xCF, 1, 2, 3}, Bytes{0xD0}, Bytes{0xD6},
                         Bytes{0xD8, 0}, Bytes{0xC9}, Bytes{0xCA}, Bytes{0xD4}}) {
    Feed(b);
    EXPECT_TRUE(trace.Has(QStringLiteral("QVS 1: Msg %1 ignored, Len=%2").arg(b[0]).arg(b.size()))) << int(b[0]);
  }
  EXPECT_EQ(page->RunStatus(), CServiceTab::kRunNone);
  EXPECT_EQ(page->NetFamily(), 0xFF);

  // A node list longer than the table keeps its first 201 entries.
  Bytes list{0xD1};
  for (int i = 0; i < 250; ++i) {
    list.push_back(static_cast<uint8_t>(i));
    list.push_back(static_cast<uint8_t>(i >> 8));
    list.push_back(0x01);
    list.push_back(0x02);
  }
  Feed(list);
  EXPECT_EQ(page->m_nNodes, CServiceTab::kMaxNodes);
  EXPECT_EQ(List()->topLevelItemCount(), CServiceTab::kMaxNodes);
  EXPECT_EQ(page->FindNodeRow(201), nullptr);
  EXPECT_TRUE(trace.Has("QVS 1: Node list of 250 entries, 201 kept"));

  // Communication states and descriptions past the tables.
  Bytes comm{0xD2};
  for (int i = 0; i < 300; ++i) {
    const int addr = i % 201;
    comm.insert(comm.end(), {static_cast<uint8_t>(addr), 0, 4, 0, 0});
  }
  Feed(comm);
  EXPECT_EQ(page->m_commState[200], 4);
  Feed({0xD6, 250, 'x', 0});
  Feed({0xD6, 0xFF, 'x', 0});

  // Loop lists: an index past the lists, counts and address runs past 60.
  Feed({0xD0, 2, 0});
  Feed({0xD8, 9, 1, 5});
  Bytes lay{0xD8, 2, 200};
  for (int i = 0; i < 100; ++i) lay.push_back(static_cast<uint8_t>(i));
  Feed(lay);
  EXPECT_EQ(page->LoopListLength(2), CServiceTab::kLoopListMax);
  EXPECT_EQ(page->LoopList(2)[0], 99);
  EXPECT_EQ(page->LoopList(2)[59], 40);
  Feed({0xD8, 5, 250});
  EXPECT_EQ(page->LoopListLength(5), CServiceTab::kLoopListMax);
  // Odd UTF-16 and texts without a terminator.
  Feed({0xC9, 2, 'A', 0, 'B'});
  EXPECT_EQ(host.title, "Vistrel - A");
  Feed({0xC9, 1, 'Q', 0xE9});
  EXPECT_EQ(host.title, QString::fromUtf8("Vistrel - Q\xC3\xA9"));
  Feed({0xFF});
  Feed({});
}

TEST_F(PageTest, SimulationRepliesGoToAnOpenSimulationWindow)
{
  auto simul = std::make_unique<CRecordingSimul>(page.get());
  CRecordingSimul* sim = simul.get();
  page->SetSimulDlg(std::move(simul));
  for (uint8_t code : {0xD9, 0xDB, 0xDD, 0xE0, 0xE3}) Feed({code, 1, 2});
  Feed({0xDA, 1});
  ASSERT_EQ(sim->msgs.size(), 5u);
  EXPECT_EQ(sim->msgs[3], (Bytes{0xE0, 1, 2}));
  sim->CloseWindow();
  Feed({0xD9, 0});
  EXPECT_EQ(sim->msgs.size(), 5u);
}

TEST_F(PageTest, BusyReply)
{
  Feed({0xFA});
  EXPECT_EQ(StatusOf(*page), "QV Service connection already in use.");
  EXPECT_EQ(page->RunStatus(), CServiceTab::kRunBusy);
  Feed({0xFA});
  EXPECT_EQ(trace.Count("QVS 1: Connection busy"), 1);
  page->OnLinkState(LINK_CLOSED);
  EXPECT_EQ(StatusOf(*page), "QV Service connection already in use.");
}

// Whatever the service had reported, a link that goes down leaves every picture unknown at once, also
// before any run status came, and each status brings its own pictures back.
TEST_F(PageTest, PicturesAreUnknownWithoutALinkAndComeBackWithTheStatuses)
{
  EXPECT_EQ(PicturesOf(*page), Unknown(0)) << "at start";
  const Bytes statuses[] = {{0xCB, 0x33},
                            {0xCE, 0x81, 0x81, 0x80, 0x00},
                            {0xCF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x80},
                            {0xD1, 5, 0, 1, 2, 7, 0, 1, 2},
                            {0xD2, 5, 0, 4, 2, 4, 7, 0, 2, 0, 0}};
  for (int state : {LINK_CLOSED, LINK_FAILED}) {
    for (bool runStatus : {true, false}) {
      SCOPED_TRACE(testing::Message() << "link state " << state << (runStatus ? "" : ", no run status"));
      page = std::make_unique<CServiceTab>(&host);
      ASSERT_TRUE(page->Create());
      for (const Bytes& b : statuses)
        if (runStatus || b[0] != 0xCB) Feed(b);
      const Pictures linked = PicturesOf(*page);
      ASSERT_NE(linked, Unknown(2));
      page->OnLinkState(state);
      EXPECT_EQ(PicturesOf(*page), Unknown(2));
      EXPECT_EQ(StatusOf(*page), runStatus ? "Connection to QV Service lost." : "Connection status");
      for (const Bytes& b : statuses)
        if (runStatus || b[0] != 0xCB) Feed(b);
      EXPECT_EQ(PicturesOf(*page), linked);
    }
  }
  // A partner's LED goes grey and Transfer away; the next run status shows them as the first did.
  page->OnLinkState(LINK_CLOSED);
  Feed({0xCB, 0x13});
  EXPECT_FALSE(PicturesOf(*page).transfer);
  page->OnLinkState(LINK_CLOSED);
  Feed({0xCB, 0x02});
  EXPECT_TRUE(PicturesOf(*page).transfer) << "standby offers Transfer, as after start";
}

// A page linked to the stand-in, with the tick count in the test's hand.
class LinkedPageTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    EnsureLinkTestApp();
    clock = std::make_unique<CFakeClock>(100000);
    scopedClock = std::make_unique<CScopedClock>(*clock);
  }
  void TearDown() override
  {
    page.reset();
    scopedClock.reset();
  }
  void StartStandIn(qvs::ServiceScript s = qvs::DefaultService(1))
  {
    qvs::Options o;
    o.basePort = 0;
    o.restartDelayMs = 100;
    o.services = {std::move(s)};
    standIn = std::make_unique<qvs::StandIn>(o);
    std::string err;
    ASSERT_TRUE(standIn->Start(&err)) << err;
    port = standIn->Port(1);
  }
  void MakePage(int retries = CServiceTab::kRetries)
  {
    page = std::make_unique<CServiceTab>(&host);
    ASSERT_TRUE(page->Create());
    page->SetIndex(0);
    page->SetTarget(0x7F000001);
    page->SetServicePort(port);
    page->SetRetries(retries);
  }
  bool WaitLink(int state)
  {
    return Pump([&] { return page->Link() && page->Link()->State() == state; });
  }
  size_t Received() { return standIn->Received(1).size(); }
  // A page linked to an active service with a partner and five nodes; what its pictures show then.
  Pictures LinkActivePage()
  {
    qvs::ServiceScript script = qvs::DefaultService(1);
    script.runStatus = 0x33;
    StartStandIn(script);
    MakePage();
    page->Connect();
    Pictures linked;
    EXPECT_TRUE(Pump([&] {
      linked = PicturesOf(*page);
      return page->NodeList()->topLevelItemCount() == 5 && linked.transfer && linked.nodes[3][0] == 2;
    }));
    PumpFor(30);
    return PicturesOf(*page);
  }
  // Retries as the page's timer would (an attempt may end before the stand-in listens again) until the
  // pictures show what they showed when linked.
  bool RelinkUntilPictures(const Pictures& linked)
  {
    return Pump([&] {
      const int state = page->Link() ? page->Link()->State() : LINK_NONE;
      if (state == LINK_FAILED || state == LINK_CLOSED) {
        clock->Advance(CServiceTab::kReconnectMs);
        page->Poll();
      }
      return PicturesOf(*page) == linked;
    });
  }

  CTraceCapture trace;
  CFakeHost host;
  std::unique_ptr<CFakeClock> clock;
  std::unique_ptr<CScopedClock> scopedClock;
  std::unique_ptr<qvs::StandIn> standIn;
  std::unique_ptr<CServiceTab> page;
  int port = 0;
};

TEST_F(LinkedPageTest, ConnectSequenceAndFollowUpRequests)
{
  StartStandIn();
  MakePage();
  ASSERT_TRUE(page->Connect());
  EXPECT_TRUE(trace.Has("QVS 1: Connecting (10)"));
  EXPECT_EQ(page->Retries(), 9);
  EXPECT_EQ(StatusOf(*page), "No connection to QV Service.");
  ASSERT_TRUE(WaitLink(LINK_CONNECTED));
  // Ten of the sequence, eight loop lists, five descriptions.
  ASSERT_TRUE(Pump([&] {
    QTreeWidgetItem* last = page->FindNodeRow(5);
    return Received() >= 23 && last && last->text(CServiceTab::COL_DEVICE).endsWith("(Fence South)");
  }));
  PumpFor(30);
  const std::vector<Bytes> expected = {
      {0xC9}, {0xCA}, {0xCB}, {0xD5, 0xE1, 0x10}, {0xCE}, {0xCF}, {0xD0}, {0xD1}, {0xD2}, {0xD4},
      {0xD8, 0}, {0xD8, 1}, {0xD8, 2}, {0xD8, 3}, {0xD8, 4}, {0xD8, 5}, {0xD8, 6}, {0xD8, 7},
      {0xD6, 0}, {0xD6, 1}, {0xD6, 2}, {0xD6, 3}, {0xD6, 4}};
  EXPECT_EQ(standIn->Received(1), expected);
  Bytes raw;
  for (const Bytes& b : expected) {
    const Bytes f = qvs::MakeFrame(b);
    raw.insert(raw.end(), f.begin(), f.end());
  }
  EXPECT_EQ(standIn->RawReceived(1), raw);

  EXPECT_EQ(page->Retries(), -1);
  EXPECT_EQ(host.cleared, std::vector<int>{0});
  EXPECT_TRUE(trace.Has("QVS 1: Connection established, status requested"));
  EXPECT_EQ(host.title, "Vistrel - Quorvel Service 1");
  EXPECT_TRUE(trace.Has("QVS 1: QV Ver. 5.1.0"));
  EXPECT_EQ(StatusOf(*page), "QV Service Active.");
  EXPECT_EQ(page->SmsLedState(0), 0x81);
  EXPECT_EQ(page->DrkLedState(1), 0x80);
  ASSERT_EQ(page->NodeList()->topLevelItemCount(), 5);
  EXPECT_EQ(page->FindNodeRow(2)->text(CServiceTab::COL_DEVICE), "2: Ranvex (Fence North)");
  EXPECT_EQ(page->FindNodeRow(1)->text(CServiceTab::COL_DEVICE), "1: NIU");
  EXPECT_EQ(CServiceTab::RowImage(page->FindNodeRow(4), CServiceTab::COL_IMAGE), 2);
  EXPECT_EQ(page->EvadFolder(), "/var/lib/quorvel/Network 1/EvAD");
  EXPECT_EQ(page->LoopListLength(1), 3);
  EXPECT_EQ(page->LoopList(1)[0], 2);

  // A change to standby asks for the communication states once.
  standIn->SetRunStatus(1, 0x02, true);
  ASSERT_TRUE(Pump([&] { return Received() >= 24; }));
  standIn->SetRunStatus(1, 0x02, true);
  PumpFor(50);
  EXPECT_EQ(standIn->Received(1).back(), (Bytes{0xD2}));
  EXPECT_EQ(Received(), 24u);
  EXPECT_EQ(StatusOf(*page), "QV Service on Standby.");

  // Disconnect ends the events and gives up the link.
  page->Disconnect();
  EXPECT_EQ(page->Link(), nullptr);
  EXPECT_EQ(page->Retries(), 0);
  EXPECT_EQ(page->RunStatus(), CServiceTab::kRunNone);
  EXPECT_EQ(page->SmsLedState(0), -1);
  ASSERT_TRUE(standIn->WaitFor([&] { return Received() >= 25; }, std::chrono::seconds(2)));
  EXPECT_EQ(standIn->Received(1).back(), (Bytes{0xD5, 0, 0}));
}

TEST_F(LinkedPageTest, KeepAliveOnEverySecondPoll)
{
  StartStandIn();
  MakePage();
  page->Connect();
  ASSERT_TRUE(WaitLink(LINK_CONNECTED));
  ASSERT_TRUE(Pump([&] { return Received() >= 23; }));
  auto keepAlives = [&] {
    int n = 0;
    for (const Bytes& b : standIn->Received(1)) n += b == Bytes{0x00};
    return n;
  };
  for (int poll = 1; poll <= 4; ++poll) {
    clock->Advance(5000);
    page->Poll();
    ASSERT_TRUE(Pump([&] { return keepAlives() == poll / 2; }));
  }
  PumpFor(30);
  EXPECT_EQ(keepAlives(), 2);
  EXPECT_EQ(standIn->Connections(1), 1);  // a connected page never reconnects
}

TEST_F(LinkedPageTest, RetriesRunOutAfterTenAttempts)
{
  port = FreePort();  // nobody listens
  MakePage();
  int attempts = 0;
  for (int round = 0; round < 14; ++round) {
    if (round == 0) {
      ASSERT_TRUE(page->Connect());
    } else {
      // Not yet: the 15 s are not over.
      clock->Advance(14999);
      page->Poll();
      EXPECT_EQ(trace.CountStarting("QVS 1: Connecting"), attempts);
      clock->Advance(1);
      page->Poll();
    }
    attempts = std::min(round + 1, 10);
    EXPECT_EQ(trace.CountStarting("QVS 1: Connecting"), attempts) << round;
    if (round < 10) {
      ASSERT_TRUE(WaitLink(LINK_FAILED)) << round;
    }
  }
  EXPECT_EQ(page->Retries(), 0);
  EXPECT_TRUE(trace.Has("QVS 1: Connecting (1)"));
  EXPECT_FALSE(trace.Has("QVS 1: Connecting (0)"));
  EXPECT_EQ(StatusOf(*page), "No connection to QV Service.");
}

TEST_F(LinkedPageTest, AttemptThatFailsAtOnceIsRetried)
{
  MakePage();
  page->SetTarget(0xE0000001);  // refused by the local stack, no connect notification
  page->Connect();
  ASSERT_TRUE(WaitLink(LINK_FAILED));
  clock->Advance(15000);
  page->Poll();
  EXPECT_EQ(trace.CountStarting("QVS 1: Connecting"), 2);
}

TEST_F(LinkedPageTest, LostConnectionReconnectsWithoutLimit)
{
  StartStandIn();
  MakePage(1);
  page->Connect();
  ASSERT_TRUE(WaitLink(LINK_CONNECTED));
  ASSERT_TRUE(Pump([&] { return StatusOf(*page) == "QV Service Active."; }));
  standIn->CloseLink(1);
  ASSERT_TRUE(Pump([&] { return StatusOf(*page) == "Connection to QV Service lost."; }));
  EXPECT_EQ(page->RunStatus(), CServiceTab::kRunNone);
  for (int i = 0; i < 3; ++i) {
    clock->Advance(15000);
    page->Poll();
    ASSERT_TRUE(WaitLink(LINK_CONNECTED)) << i;
    ASSERT_TRUE(Pump([&] { return StatusOf(*page) == "QV Service Active."; }));
    standIn->CloseLink(1);
    ASSERT_TRUE(WaitLink(LINK_CLOSED));
  }
  EXPECT_EQ(standIn->Connections(1), 4);
  EXPECT_TRUE(trace.Has("QVS 1: Connection closed"));
}

TEST_F(LinkedPageTest, RestartedServiceIsAskedForEverythingAgain)
{
  StartStandIn();
  MakePage();
  page->Connect();
  ASSERT_TRUE(Pump([&] { return Received() >= 23; }));
  page->SendToService({0xCC});
  ASSERT_TRUE(WaitLink(LINK_CLOSED));
  ASSERT_TRUE(standIn->WaitFor([&] { return standIn->Listening(1); }, std::chrono::seconds(2)));
  clock->Advance(15000);
  page->Poll();
  ASSERT_TRUE(WaitLink(LINK_CONNECTED));
  ASSERT_TRUE(Pump([&] { return Received() >= 47; }));
  EXPECT_EQ(standIn->Received(1)[24], (Bytes{0xC9}));
}

TEST_F(LinkedPageTest, BusyServiceKeepsTheBusyTextWhileReconnecting)
{
  qvs::ServiceScript s = qvs::DefaultService(1);
  s.busy = true;
  StartStandIn(s);
  MakePage();
  page->Connect();
  ASSERT_TRUE(Pump([&] { return page->RunStatus() == CServiceTab::kRunBusy; }));
  EXPECT_EQ(StatusOf(*page), "QV Service connection already in use.");
  ASSERT_TRUE(WaitLink(LINK_CLOSED));
  clock->Advance(15000);
  page->Poll();
  EXPECT_EQ(StatusOf(*page), "QV Service connection already in use.");
  ASSERT_TRUE(Pump([&] { return standIn->Connections(1) == 2; }));
  EXPECT_EQ(trace.Count("QVS 1: Connection busy"), 1);
}

// Over a real link: the service stopped, Connect to an address with no service behind it, and a new
// connection over a live one (after a configuration save). Each leaves the pictures unknown at once (and
// Connect elsewhere no node of the last computer); the statuses of the next connection bring them back
// as they were.
TEST_F(LinkedPageTest, PicturesAreUnknownWhileTheLinkIsDownAndBackWithTheNextStatus)
{
  const Pictures linked = LinkActivePage();
  ASSERT_NE(linked, Unknown(5));

  struct Way {
    const char* name;
    std::function<void()> down;
    const char* text;
    size_t rows;  // node rows left, all grey
  };
  const int dead = FreePort();
  const Way ways[] = {
      {"the service stops", [&] { standIn->CloseLink(1); }, "Connection to QV Service lost.", 5},
      {"connect to an address without a service",
       [&] {
         page->Disconnect();
         EXPECT_EQ(PicturesOf(*page), Unknown(0)) << "at once";
         page->SetServicePort(dead);
         page->SetRetries(CServiceTab::kRetries);
         page->Connect();
         ASSERT_TRUE(WaitLink(LINK_FAILED));
         page->SetServicePort(port);
       },
       "No connection to QV Service.", 0},
      {"a new connection over a live one", [&] { page->Connect(); }, "No connection to QV Service.", 5},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    w.down();
    // The text and the pictures change in the same step.
    ASSERT_TRUE(Pump([&] { return StatusOf(*page) == w.text; }));
    EXPECT_EQ(PicturesOf(*page), Unknown(w.rows));
    ASSERT_TRUE(RelinkUntilPictures(linked)) << PicturesOf(*page);
  }
}

// The cable pulled: every packet of the link dropped (loopback down in a network of the test's own), once
// while nothing is on its way and once with a frame waiting for its acknowledgement. Within the silence
// bound the page shows every picture unknown, as on any other loss; the stand-in lets its side go by the
// same bound, so that once the packets flow again the page's next attempt is not refused as busy, and
// the statuses of that link bring the pictures back.
TEST_F(LinkedPageTest, SilentLinkIsLostWithinTheBoundAndNotHeldByTheService)
{
  if (geteuid() != 0 || !testnet::EnterPrivateNetwork()) GTEST_SKIP() << "needs root for a network of its own";
  constexpr int kBoundMs = 1500;
  ::setenv("VISTREL_LINK_SILENCE_MS", "1500", 1);
  struct RestoreBound {
    ~RestoreBound() { ::unsetenv("VISTREL_LINK_SILENCE_MS"); }
  } restoreBound;
  const Pictures linked = LinkActivePage();
  ASSERT_EQ(linked.nodes.size(), 5u);

  const struct {
    const char* name;
    bool frameOnItsWay;
  } cases[] = {{"nothing on its way: the keep-alive probes find the silence", false},
               {"a poll waits for its acknowledgement", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(StatusOf(*page), "QV Service Active.");
    ASSERT_TRUE(testnet::SetLoopbackUp(false));
    QElapsedTimer silent;
    silent.start();
    if (c.frameOnItsWay) page->SendToService({QVMSG_KEEPALIVE});
    ASSERT_TRUE(Pump([&] { return StatusOf(*page) == "Connection to QV Service lost."; }, 10 * kBoundMs));
    EXPECT_LT(silent.elapsed(), kBoundMs + 2000);
    EXPECT_EQ(PicturesOf(*page), Unknown(5));
    EXPECT_TRUE(standIn->WaitFor([&] { return !standIn->Connected(1); }, std::chrono::milliseconds(3 * kBoundMs)))
        << "the stand-in still holds the dead link";
    // Attempts while the cable is out fail; the one after it is back links again.
    clock->Advance(CServiceTab::kReconnectMs);
    page->Poll();
    ASSERT_TRUE(testnet::SetLoopbackUp(true));
    ASSERT_TRUE(RelinkUntilPictures(linked)) << PicturesOf(*page);
    EXPECT_EQ(StatusOf(*page), "QV Service Active.");
  }
  EXPECT_EQ(trace.Count("QVS 1: Connection busy"), 0);
  EXPECT_EQ(standIn->Connections(1), 3);
  standIn->Stop();
}

}  // namespace
