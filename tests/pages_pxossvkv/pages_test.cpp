// The Pellix, Ostrel, Snv and Kavra Nodes pages on the engine: each family's section read and written
// back byte for byte, and what differs per family (addresses, types, node attributes, the row suffix, the
// node dialog's values, the drag copy, the Snv audio setup, the Kavra stamp and feed list).
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/relayfeed/FakeServiceManager.h"
#include "PageSupport.h"
#include "tests/support/SectionRoundTrip.h"
#include "QvCfgDoc.h"
#include "vistrel/config/CfigFamilyPages.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/kavra/CCfigKvNode.h"
#include "vistrel/config/kavra/CConfigKvNodeTab.h"
#include "vistrel/config/ostrel/CCfigOsNodeTab.h"
#include "vistrel/config/pellix/CCfigPxNodeTab.h"
#include "vistrel/config/snv/CCfigSvAudio.h"
#include "vistrel/config/snv/CCfigSvNodeTab.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/COsNode.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/model/NodeRecords.h"

namespace {

template <class Page>
struct PageTest : testing::Test {
    explicit PageTest(int netType, int serviceNo = 1) : owner(netType, serviceNo)
    {
        EnsureTestApp();
        SetUiService(&ui);
        page = std::make_unique<Page>(&owner);
        owner.Attach(page.get());
    }
    ~PageTest() override
    {
        page.reset();
        SetUiService(nullptr);
    }
    CNode* Node(int slot) { return page->GetNode(slot); }
    // A double-click on a slot's row with the node dialog answered by the script; the click's result.
    int DblClk(int slot, unsigned dialogId, std::function<void(CCfigNode&)> script)
    {
        AnswerNodeDlg(ui, dialogId, std::move(script));
        return page->OnDblClk(page->NodeRow(slot));
    }
    bool Drag(int fromSlot, int toSlot)
    {
        page->BeginDrag(page->NodeRow(fromSlot), false);
        page->DragOver(page->NodeRow(toSlot));
        return page->Drop();
    }

    CFakeClock clock{1000, QDateTime::fromSecsSinceEpoch(1800000000)};
    CScopedClock scopedClock{clock};
    CScopedRegistryDirs dirs;
    CFakeUiService ui;
    PageOwner owner;
    std::unique_ptr<Page> page;
};

// ---- every family: a document with the fixture's section goes through the document tool and comes
// back byte for byte

struct RoundTrip {
    const char* fixture;
    const char* docType;
    int netType;
};

// The row's name in ctest: its fixture file.
void PrintTo(const RoundTrip& r, std::ostream* os) { *os << r.fixture; }

template <class Param>
class FamilyTest : public testing::TestWithParam<Param>
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        SetUiService(&ui);
    }
    void TearDown() override { SetUiService(nullptr); }
    CScopedRegistryDirs dirs;
    CFakeUiService ui;
};

using FamilyRoundTrip = FamilyTest<RoundTrip>;

CallLog g_log;

// The four families around recording fixed and network pages.
void RegisterRoundTripPages()
{
    RegisterCfigFamilyPages();
    RegisterRecordingPages(&g_log, {NETTYPE_PX, NETTYPE_OS, NETTYPE_SNV, NETTYPE_KV});
}

TEST_P(FamilyRoundTrip, ReadsAndWritesTheSameBytesThroughTheDocumentTool)
{
    const QString section = Fixture(GetParam().fixture);
    // The Kavra reader leaves the page's own stamp (its construction time): the clock gives the fixture's.
    const qint64 dbVer = section.mid(section.indexOf(u'"') + 1, 10).toLongLong();
    ExpectSectionRoundTrip(section, GetParam().docType, RegisterRoundTripPages,
                           GetParam().netType == NETTYPE_KV ? dbVer : 1);
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyRoundTrip,
                         testing::Values(RoundTrip{"pellix.xml", "Px", NETTYPE_PX},
                                         RoundTrip{"ostrel.xml", "Os", NETTYPE_OS},
                                         RoundTrip{"snv_empty.xml", "Snv", NETTYPE_SNV},
                                         RoundTrip{"snv.xml", "Snv", NETTYPE_SNV},
                                         RoundTrip{"kavra.xml", "Kv", NETTYPE_KV}),
                         [](const testing::TestParamInfo<RoundTrip>& info) {
                             std::string n = info.param.fixture;
                             return n.substr(0, n.find('.'));
                         });

// ---- what each family reads: addresses and types outside the family leave the row empty

struct ReadCase {
    int netType;
    const char* node;  // one NODE element
    int slot;          // where it would go
    int type;          // what stands there after reading, -1 none
};

// The row's name in ctest: the family's type text and the element without its markup.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    const char* family = c.netType == NETTYPE_PX ? "Px" : c.netType == NETTYPE_OS ? "Os" : c.netType == NETTYPE_SNV ? "Snv" : "Kv";
    std::string node;
    for (const char* p = c.node; *p; ++p)
        if (*p != '<' && *p != '>' && *p != '"')
            node += *p;
    *os << family << ' ' << node.substr(node.find_first_not_of(' '));
}

using FamilyReader = FamilyTest<ReadCase>;

std::unique_ptr<CCfigNodeTab> MakePage(int netType, ICfigOwner* owner)
{
    switch (netType) {
    case NETTYPE_PX: return std::make_unique<CCfigPxNodeTab>(owner);
    case NETTYPE_OS: return std::make_unique<CCfigOsNodeTab>(owner);
    case NETTYPE_SNV: return std::make_unique<CCfigSvNodeTab>(owner);
    default: return std::make_unique<CConfigKvNodeTab>(owner);
    }
}

TEST_P(FamilyReader, TakesOnlyTheFamilysAddressesAndTypes)
{
    const ReadCase& c = GetParam();
    PageOwner owner(c.netType);
    std::unique_ptr<CCfigNodeTab> page = MakePage(c.netType, &owner);
    owner.Attach(page.get());
    // An element left out is skipped with its points; the next node's are still read.
    const QString text = QStringLiteral(" <NODES db_ver=\"1\">\n") + QString::fromLatin1(c.node) +
                         QStringLiteral("\n   <SMRY id=\"1\" desc=\"x\"> <GTXT_ON>skipped</GTXT_ON> </SMRY>\n  </NODE>\n") +
                         QStringLiteral("  <NODE id=\"20\" type=\"%1\" desc=\"x\">\n"
                                        "   <SMRY id=\"1\" desc=\"x\"> <GTXT_ON>kept</GTXT_ON> </SMRY>\n  </NODE>\n"
                                        " </NODES>\n")
                             .arg(c.netType == NETTYPE_PX   ? DEVTYPE_PX_TU
                                  : c.netType == NETTYPE_OS ? DEVTYPE_OS_510
                                  : c.netType == NETTYPE_SNV ? DEVTYPE_SV_VXLT
                                                             : DEVTYPE_KV_KAVRA);
    EXPECT_EQ(Read(*page, text), 0);
    const CNode* node = page->GetNode(c.slot);
    EXPECT_EQ(node ? node->m_nType : -1, c.type) << c.node;
    ASSERT_TRUE(page->GetNode(20 - page->FirstAddr()));
    EXPECT_TRUE(Written(*page).contains(QStringLiteral("<GTXT_ON>kept</GTXT_ON>")));
    EXPECT_EQ(Written(*page).contains(QStringLiteral("skipped")), c.type != -1) << Written(*page).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Families, FamilyReader,
    testing::Values(ReadCase{NETTYPE_PX, "  <NODE id=\"63\" type=\"256\">", 62, -1},
                    ReadCase{NETTYPE_PX, "  <NODE id=\"7\" type=\"1\">", 7, -1},
                    ReadCase{NETTYPE_PX, "  <NODE id=\"7\" type=\"262\" loop=\"3\">", 7, DEVTYPE_PX_NC},
                    ReadCase{NETTYPE_OS, "  <NODE id=\"128\" type=\"1\">", 127, -1},
                    ReadCase{NETTYPE_OS, "  <NODE id=\"100\" type=\"5\">", 100, DEVTYPE_OS_SBRX},
                    ReadCase{NETTYPE_OS, "  <NODE id=\"3\" type=\"256\">", 3, -1},
                    ReadCase{NETTYPE_SNV, "  <NODE id=\"7\" type=\"1025\">", 6, -1},
                    ReadCase{NETTYPE_SNV, "  <NODE id=\"0\" type=\"1024\">", 0, -1},
                    ReadCase{NETTYPE_SNV, "  <NODE id=\"201\" type=\"1024\">", 199, -1},
                    ReadCase{NETTYPE_KV, "  <NODE id=\"5\" type=\"512\">", 4, -1},
                    ReadCase{NETTYPE_KV, "  <NODE id=\"0\" type=\"2560\">", 0, -1},
                    ReadCase{NETTYPE_KV, "  <NODE id=\"33\" type=\"2560\">", 31, -1},
                    ReadCase{NETTYPE_KV, "  <NODE id=\"5\" ip=\"1.2.3.4\">", 4, -1}));

// ---- Pellix

struct PellixTest : PageTest<CCfigPxNodeTab> {
    PellixTest() : PageTest(NETTYPE_PX) {}
};

TEST_F(PellixTest, NcOnlyAtAddressZeroInTheDialogAndATypeChangeStartsAtIpZero)
{
    ASSERT_EQ(page->Tree().ChildCount(nullptr), 63);
    EXPECT_EQ(RowText(*page, 62), "62 :");
    DblClk(0, 139, [](CCfigNode& d) {
        EXPECT_EQ(OfferedTypes(d), std::vector<int>{DEVTYPE_PX_NC});
        ChooseType(d, DEVTYPE_PX_NC);
        d.ClickButton(IDOK);
    });
    ASSERT_TRUE(Node(0));
    EXPECT_EQ(Node(0)->m_nType, DEVTYPE_PX_NC);
    // Four summary rows (1, 3, 4, 5), one comm row, four diagnostic rows, no inputs or outputs.
    CfigTreeItem row = page->NodeRow(0);
    ASSERT_EQ(page->Tree().ChildCount(row), 3);
    EXPECT_EQ(page->Tree().ChildCount(page->Tree().Child(row, 0)), 4);
    EXPECT_EQ(page->Tree().GetItemText(page->Tree().Child(page->Tree().Child(row, 1), 0)), "Comm Fail");
    EXPECT_EQ(page->Tree().ChildCount(page->Tree().Child(row, 2)), 4);

    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES>\n  <NODE id=\"5\" type=\"256\" ip=\"10.0.0.9\">\n  </NODE>\n </NODES>\n")), 0);
    EXPECT_EQ(RowText(*page, 5), Node(5)->GetTitle()) << "the IP address is never shown";
    owner.commType = 3;
    page->OnShow();
    EXPECT_EQ(RowText(*page, 5), Node(5)->GetTitle());
    const int64_t stamp = page->m_dbVer;
    clock.Advance(5000);
    // The same type: nothing changes, the stamp included.
    DblClk(5, 139, [](CCfigNode& d) {
        EXPECT_EQ(OfferedTypes(d), (std::vector<int>{DEVTYPE_PX_IF, DEVTYPE_PX_LTU, DEVTYPE_PX_SM, DEVTYPE_PX_TU}));
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(page->m_dbVer, stamp);
    EXPECT_EQ(Node(5)->m_ip, 0x0A000009u);
    DblClk(5, 139, [](CCfigNode& d) {
        ChooseType(d, DEVTYPE_PX_SM);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(Node(5)->m_nType, DEVTYPE_PX_SM);
    EXPECT_EQ(Node(5)->m_ip, 0u);
    EXPECT_NE(page->m_dbVer, stamp);
}

TEST_F(PellixTest, DragGivesTheNextIpAddress)
{
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES>\n  <NODE id=\"5\" type=\"256\" ip=\"10.0.0.9\">\n  </NODE>\n"
                                         "  <NODE id=\"6\" type=\"257\">\n  </NODE>\n </NODES>\n")),
              0);
    EXPECT_TRUE(Drag(5, 9));
    ASSERT_TRUE(Node(9));
    EXPECT_EQ(Node(9)->m_nType, DEVTYPE_PX_TU);
    EXPECT_EQ(Node(9)->m_ip, 0x0A00000Au);
    EXPECT_TRUE(Drag(6, 10));
    EXPECT_EQ(Node(10)->m_ip, 0u);
    EXPECT_TRUE(Written(*page).contains(QStringLiteral("<NODE id=\"6\" type=\"257\" desc=\"LTU\" ip=\"0.0.0.0\">")));
}

// ---- Ostrel

struct OstrelTest : PageTest<CCfigOsNodeTab> {
    OstrelTest() : PageTest(NETTYPE_OS) {}
};

TEST_F(OstrelTest, RowSuffixFollowsTheStarMode)
{
    ASSERT_EQ(page->Tree().ChildCount(nullptr), 128);
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES>\n  <NODE id=\"4\" type=\"3\" loop=\"3\" ip=\"10.0.0.5\" tcp=\"10001\">\n"
                                         "  </NODE>\n  <NODE id=\"9\" type=\"4\">\n  </NODE>\n </NODES>\n")),
              0);
    EXPECT_EQ(RowText(*page, 4), Node(4)->GetTitle() + " (loop=3)");
    owner.commType = 3;
    page->OnShow();
    EXPECT_EQ(RowText(*page, 4), Node(4)->GetTitle() + " (ip=10.0.0.5 port=10001)");
    // Without loop and tcp: loop 1, port 0, written back so.
    EXPECT_EQ(dynamic_cast<COsNode*>(Node(9))->m_nLoop, 1);
    EXPECT_TRUE(Written(*page).contains(
        QStringLiteral("<NODE id=\"9\" type=\"4\" desc=\"Drom-6300\" loop=\"1\" ip=\"0.0.0.0\" tcp=\"0\">")));
}

TEST_F(OstrelTest, LoopAndPortReadTheirLeadingNumber)
{
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES>\n  <NODE id=\"4\" type=\"3\" loop=\"3abc\" tcp=\"10002x\">\n"
                                         "  </NODE>\n  <NODE id=\"5\" type=\"3\" loop=\"12\">\n  </NODE>\n </NODES>\n")),
              0);
    EXPECT_EQ(dynamic_cast<COsNode*>(Node(4))->m_nLoop, 3);
    // A loop the interface has not: the node stays on loop 1.
    EXPECT_EQ(dynamic_cast<COsNode*>(Node(5))->m_nLoop, 1);
    EXPECT_EQ(Node(4)->m_port, 10002);
}

TEST_F(OstrelTest, SameTypeTakesTheDialogsValuesAndKeepsTheAssignments)
{
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES>\n  <NODE id=\"4\" type=\"3\" loop=\"2\">\n"
                                         "   <INPT id=\"1\" type=\"1\" desc=\"x\"> <GTXT_ON>kept</GTXT_ON> </INPT>\n"
                                         "  </NODE>\n </NODES>\n")),
              0);
    CNode* before = Node(4);
    const int64_t stamp = page->m_dbVer;
    clock.Advance(5000);
    DblClk(4, 139, [](CCfigNode& d) {
        d.SetDlgItemText(1087, QStringLiteral("4"));
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(Node(4), before);
    EXPECT_EQ(dynamic_cast<COsNode*>(Node(4))->m_nLoop, 4);
    EXPECT_NE(page->m_dbVer, stamp);
    EXPECT_TRUE(Written(*page).contains(QStringLiteral("kept")));
    EXPECT_EQ(RowText(*page, 4), Node(4)->GetTitle() + " (loop=4)");
    // Another type makes a new node without the assignments.
    DblClk(4, 139, [](CCfigNode& d) {
        ChooseType(d, DEVTYPE_OS_510);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(Node(4)->m_nType, DEVTYPE_OS_510);
    EXPECT_FALSE(Written(*page).contains(QStringLiteral("kept")));
}

TEST_F(OstrelTest, SabrelFlexOfferedBelowAddressHundredOnlyAndDragCopiesLoopAndPort)
{
    DblClk(99, 139, [](CCfigNode& d) {
        EXPECT_EQ(OfferedTypes(d).size(), 6u);
        d.ClickButton(IDCANCEL);
    });
    DblClk(100, 139, [](CCfigNode& d) {
        const std::vector<int> t = OfferedTypes(d);
        EXPECT_EQ(t.size(), 5u);
        EXPECT_EQ(std::count(t.begin(), t.end(), DEVTYPE_OS_SBRX), 0);
        d.ClickButton(IDCANCEL);
    });
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES>\n  <NODE id=\"5\" type=\"5\" loop=\"3\" tcp=\"10002\">\n"
                                         "  </NODE>\n </NODES>\n")),
              0);
    EXPECT_TRUE(Drag(5, 110));
    ASSERT_TRUE(Node(110));
    EXPECT_EQ(Node(110)->m_nType, DEVTYPE_OS_SBRX) << "a drag places type 5 above 99";
    EXPECT_EQ(dynamic_cast<COsNode*>(Node(110))->m_nLoop, 3);
    EXPECT_EQ(Node(110)->m_ip, 0u);
    EXPECT_EQ(Node(110)->m_port, 10002);
}

// ---- Snv

struct SnvTest : PageTest<CCfigSvNodeTab> {
    SnvTest() : PageTest(NETTYPE_SNV) {}
};

TEST_F(SnvTest, RowShowsTheIpTextOnlyOnTheStar)
{
    ASSERT_EQ(page->Tree().ChildCount(nullptr), 200);
    EXPECT_EQ(RowText(*page, 0), "1 :");
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES>\n  <NODE id=\"7\" type=\"1024\" ip=\"10.1.2.3\">\n  </NODE>\n </NODES>\n")), 0);
    owner.commType = 3;
    page->OnShow();
    EXPECT_EQ(RowText(*page, 6), "7 : VXLT (ip=10.1.2.3)");
    owner.commType = 0;
    page->OnShow();
    EXPECT_EQ(RowText(*page, 6), "7 : VXLT");
    EXPECT_EQ(RowText(*page, 0), "1:");
}

TEST_F(SnvTest, ReadingAgainStartsFromAFreshAudioSetup)
{
    const QString doc = Fixture("snv.xml");
    ASSERT_EQ(Read(*page, doc), 0);
    ASSERT_EQ(page->m_audio.m_paRelays.size(), 3u);
    ASSERT_EQ(Read(*page, doc), 0);
    EXPECT_EQ(page->m_audio.m_paRelays.size(), 3u);
    ASSERT_EQ(Read(*page, Fixture("snv_empty.xml")), 0);
    EXPECT_EQ(page->m_audio, SvAudioSetup());
    Read(*page, doc);
    page->SetDefaults();
    EXPECT_EQ(page->m_audio, SvAudioSetup());
}

TEST_F(SnvTest, AudioSetupStoresOnSaveAndNeverStamps)
{
    const int64_t stamp = page->m_dbVer;
    clock.Advance(5000);
    ui.AnswerDialog(CCfigSvAudio::IDD, [](CDialog& d) {
        d.SetDlgItemText(1040, QStringLiteral("Gate"));
        d.ClickButton(IDOK);
    });
    page->ClickButton(CCfigSvNodeTab::IDC_AUDIO_SETUP);
    EXPECT_EQ(page->m_audio.m_audioChans[0].label.Str(), "Gate");
    EXPECT_EQ(page->m_dbVer, stamp);
    EXPECT_TRUE(Written(*page).contains(QStringLiteral("label=\"Gate\"")));
}

TEST_F(SnvTest, NodeDialogTakesTheIpAddressForTheSameType)
{
    owner.commType = 3;
    page->OnShow();
    DblClk(2, 139, [](CCfigNode& d) {
        ChooseType(d, DEVTYPE_SV_VXLT);
        d.Item<CIPAddressCtrl>(CCfigNode::IDC_IP)->SetAddress(0x0A000001u);
        d.ClickButton(IDOK);
    });
    ASSERT_TRUE(Node(2));
    EXPECT_EQ(Node(2)->m_ip, 0x0A000001u);
    EXPECT_EQ(RowText(*page, 2), "3 : VXLT (ip=10.0.0.1)");
    CNode* before = Node(2);
    DblClk(2, 139, [](CCfigNode& d) {
        d.Item<CIPAddressCtrl>(CCfigNode::IDC_IP)->SetAddress(0x0A000002u);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(Node(2), before);
    EXPECT_EQ(RowText(*page, 2), "3 : VXLT (ip=10.0.0.2)");
}

// ---- Kavra

struct KavraTest : PageTest<CConfigKvNodeTab> {
    KavraTest() : PageTest(NETTYPE_KV, 4)
    {
        page->SetServiceNo(4);
        SetRelayServiceManager(&manager);
        EXPECT_TRUE(root.isValid());
        g_RootDir = root.path();
    }
    ~KavraTest() override { SetRelayServiceManager(nullptr); }
    QString FeedPath() const { return root.filePath(QStringLiteral("GStreamer/config.txt")); }
    void WriteFeed(const QByteArray& bytes) const
    {
        QDir().mkpath(root.filePath(QStringLiteral("GStreamer")));
        QFile f(FeedPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Feed() const
    {
        QFile f(FeedPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    QTemporaryDir root;
    FakeServiceManager manager{&clock};
};

TEST_F(KavraTest, RowsCarryTheIpTextUntilFirstShownThenByTheNetworkPage)
{
    ASSERT_EQ(page->Tree().ChildCount(nullptr), 32);
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES db_ver=\"123\">\n  <NODE id=\"5\" type=\"2560\" ip=\"192.0.2.10\" logging=\"1\">\n"
                                         "  </NODE>\n </NODES>\n")),
              0);
    EXPECT_EQ(page->m_dbVer, 1800000000) << "db_ver of the document is not taken";
    EXPECT_EQ(RowText(*page, 4), "5 : Kavra (ip=192.0.2.10)");
    owner.commType = 0;
    page->OnShow();
    EXPECT_EQ(RowText(*page, 4), "5 : Kavra");
    owner.commType = 3;
    page->OnShow();
    EXPECT_EQ(RowText(*page, 4), "5 : Kavra (ip=192.0.2.10)");
    EXPECT_EQ(Node(4)->m_bLogging, 1);
    EXPECT_EQ(Node(4)->m_bImages, 0);
    EXPECT_TRUE(Written(*page).contains(
        QStringLiteral(" <NODES db_ver=\"1800000000\">\n  <NODE id=\"5\" type=\"2560\" desc=\"Kavra\" ip=\"192.0.2.10\" "
                       "logging=\"1\" images=\"0\" >\n")));
}

TEST_F(KavraTest, SwitchesReadTheirLeadingNumber)
{
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES>\n  <NODE id=\"5\" type=\"2560\" logging=\"1abc\" images=\"12abc\">\n"
                                         "  </NODE>\n </NODES>\n")),
              0);
    EXPECT_EQ(Node(4)->m_bLogging, 1);
    // Neither off nor on: the switch stays off.
    EXPECT_EQ(Node(4)->m_bImages, 0);
}

TEST_F(KavraTest, SameTypeOkReplacesTheValuesAndStamps)
{
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES>\n  <NODE id=\"5\" type=\"2560\" ip=\"192.0.2.10\">\n  </NODE>\n </NODES>\n")), 0);
    CNode* before = Node(4);
    clock.Advance(7000);
    DblClk(4, 287, [](CCfigNode& d) { d.ClickButton(IDOK); });
    EXPECT_EQ(page->m_dbVer, 1800000007) << "OK without a change still stamps";
    DblClk(4, 287, [](CCfigNode& d) {
        d.CheckDlgButton(CCfigKvNode::IDC_LOGGING, BST_CHECKED);
        d.CheckDlgButton(CCfigKvNode::IDC_IMAGE_SAVE, BST_CHECKED);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(Node(4), before);
    EXPECT_EQ(Node(4)->m_bLogging, 1);
    EXPECT_EQ(Node(4)->m_bImages, 1);
    EXPECT_EQ(Node(4)->m_ip, 0xC000020Au);
    // Cancel changes nothing, the stamp included.
    clock.Advance(7000);
    DblClk(4, 287, [](CCfigNode& d) { d.ClickButton(IDCANCEL); });
    EXPECT_EQ(page->m_dbVer, 1800000007);
    // With the IP text off the dialog hides the address and OK keeps it.
    owner.commType = 0;
    page->OnShow();
    DblClk(4, 287, [](CCfigNode& d) {
        EXPECT_FALSE(d.IsDlgItemVisible(CCfigNode::IDC_IP));
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(Node(4)->m_ip, 0xC000020Au);
}

TEST_F(KavraTest, DropOnAnEmptyRowCountsTheIpOnWithBothSwitchesOff)
{
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES>\n  <NODE id=\"5\" type=\"2560\" ip=\"192.0.2.10\" logging=\"1\" images=\"1\">\n"
                                         "  </NODE>\n  <NODE id=\"9\" type=\"2560\" ip=\"192.0.2.255\">\n  </NODE>\n </NODES>\n")),
              0);
    EXPECT_TRUE(Drag(4, 5));
    ASSERT_TRUE(Node(5));
    EXPECT_EQ(Node(5)->m_ip, 0xC000020Bu);
    EXPECT_EQ(Node(5)->m_bLogging, 0);
    EXPECT_EQ(Node(5)->m_bImages, 0);
    EXPECT_TRUE(Drag(8, 9));
    EXPECT_EQ(Node(9)->m_ip, 0xC0000300u);
    EXPECT_FALSE(Drag(4, 8)) << "node onto node of the same type";
    EXPECT_TRUE(Drag(20, 4));
    EXPECT_FALSE(Node(4));
}

TEST_F(KavraTest, WrittenDocumentRewritesTheFeedListAndRestartsTheRelay)
{
    WriteFeed("2,10.0.0.1,10009,KV2_1\n4,10.9.9.9,10009,KV4_9\n");
    manager.statuses = {Status(SvcState::Running), Status(SvcState::Stopped)};
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES>\n  <NODE id=\"7\" type=\"2560\" ip=\"192.0.2.7\">\n  </NODE>\n"
                                         "  <NODE id=\"2\" type=\"2560\" logging=\"1\">\n  </NODE>\n </NODES>\n")),
              0);
    EXPECT_TRUE(page->AfterDocumentWritten());
    EXPECT_EQ(Feed(), "2,10.0.0.1,10009,KV2_1\r\n4,0.0.0.0,10009,KV4_2\r\n4,192.0.2.7,10009,KV4_7\r\n");
    EXPECT_EQ(manager.calls.back(), "start");
    EXPECT_TRUE(ui.MessageBoxes().empty());

    // A page without nodes removes its lines (and writes no section).
    page->SetDefaults();
    EXPECT_TRUE(page->AfterDocumentWritten());
    EXPECT_EQ(Feed(), "2,10.0.0.1,10009,KV2_1\r\n");
    EXPECT_EQ(Written(*page), "");
}

TEST_F(KavraTest, FailedRestartIsShownAndMissingListIsLeftAlone)
{
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES>\n  <NODE id=\"7\" type=\"2560\">\n  </NODE>\n </NODES>\n")), 0);
    EXPECT_TRUE(page->AfterDocumentWritten()) << "no list: nothing to do";
    EXPECT_FALSE(QFileInfo::exists(FeedPath()));
    EXPECT_TRUE(manager.calls.empty());
    EXPECT_TRUE(ui.MessageBoxes().empty());

    WriteFeed("");
    manager.open = SvcResult::Refused;
    EXPECT_FALSE(page->AfterDocumentWritten());
    EXPECT_EQ(Feed(), "4,0.0.0.0,10009,KV4_7\r\n");
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_TRUE(ui.LastMessageBox()->text.contains("KavraRTSPServer")) << ui.LastMessageBox()->text.toStdString();
}

}  // namespace
