// The Velmor and TRL Nodes pages on the engine: the sections read and written back byte for byte, the
// Velmor network length, its audio channels, logic elements and fan-outs (rows, elements, drops and the
// removal of the nodes they name), and the TRL two-address devices.
#include <QLineEdit>

#include "NodePageFixture.h"
#include "DocRoundTrip.h"
#include "vistrel/common/CDescDlg.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/config/trl/CCfigTlNode.h"
#include "vistrel/config/trl/CCfigTlNodeTab.h"
#include "vistrel/config/velmor/CCfigVmNodeTab.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/model/NodeRecords.h"

namespace {

struct VelmorTest : PageFixture<CCfigVmNodeTab> {
    VelmorTest() : PageFixture(NETTYPE_VM) {}
    void ReadFixture() { ASSERT_EQ(Read(*page, Fixture("velmor.xml")), 0); }
};

QString Nodes(int length, const QString& nodes)
{
    return QStringLiteral(" <NODES net_length=\"%1\" time_sync=\"1\" db_ver=\"5\">\n").arg(length) + nodes +
           QStringLiteral(" </NODES>\n");
}

QString NodeLine(int id, int type)
{
    return QStringLiteral("  <NODE id=\"%1\" type=\"%2\" desc=\"x\" ip=\"10.0.0.1\">\n  </NODE>\n").arg(id).arg(type);
}

// ---- the section

TEST_F(VelmorTest, FixtureReadsAndWritesTheSameBytes)
{
    const QString text = Fixture("velmor.xml");
    ASSERT_EQ(Read(*page, text), 0);
    EXPECT_EQ(page->RowCount(), 60);
    EXPECT_EQ(page->m_netLengthRadio, 1);
    EXPECT_EQ(page->m_timeSync, 0);
    EXPECT_EQ(Node(1)->GetUserDesc().size(), 70);
    EXPECT_TRUE(Node(1)->GetUserDesc().startsWith(u"Fence & gate <north> \"A\" "));
    EXPECT_EQ(Written(*page).toStdString(), text.toStdString());
    ASSERT_EQ(Read(*page, text), 0);
    EXPECT_EQ(Written(*page).toStdString(), text.toStdString());
}

// Without a node the section holds its length alone; a section read with more keeps it all.
TEST_F(VelmorTest, EmptyNetworkWritesItsLengthAloneOrWhatItsSectionHeld)
{
    EXPECT_EQ(Written(*page).toStdString(), " <NODES net_length=\"32\">\n </NODES>\n");
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES net_length=\"60\">\n </NODES>\n")), 0);
    EXPECT_EQ(Written(*page).toStdString(), " <NODES net_length=\"60\">\n </NODES>\n");
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES net_length=\"60\" time_sync=\"0\" db_ver=\"5\">\n </NODES>\n")), 0);
    EXPECT_EQ(Written(*page).toStdString(), " <NODES net_length=\"60\" time_sync=\"0\" db_ver=\"5\">\n </NODES>\n");
}

TEST_F(VelmorTest, ReadingAShorterNetworkKeepsNoNodeBeyondIt)
{
    ASSERT_EQ(Read(*page, Nodes(60, NodeLine(40, DEVTYPE_VM_ZNDR) + NodeLine(2, DEVTYPE_VM_ZNDR))), 0);
    ASSERT_NE(Node(40), nullptr);
    ASSERT_EQ(Read(*page, Nodes(32, NodeLine(3, DEVTYPE_VM_ZNDR) + NodeLine(40, DEVTYPE_VM_ZNDR))), 0);
    EXPECT_EQ(page->RowCount(), 32);
    EXPECT_EQ(page->Tree().ChildCount(nullptr), 32);
    // Neither the page nor the service's descriptor holds the node of address 40 any more.
    EXPECT_EQ(page->GetNodeArray()[39], nullptr);
    EXPECT_EQ(LookupNetNode(owner.m_desc, 1, 40), nullptr);
    EXPECT_EQ(Node(2), nullptr);
    ASSERT_NE(Node(3), nullptr);
    ASSERT_EQ(Read(*page, Nodes(60, NodeLine(5, DEVTYPE_VM_ZNDR))), 0);
    EXPECT_EQ(page->Tree().ChildCount(nullptr), 60);
    EXPECT_EQ(page->GetNodeArray()[39], nullptr);
    EXPECT_EQ(Node(3), nullptr);
    EXPECT_NE(Node(5), nullptr);
}

// A length other than 32 and 60 gives that many rows (at most 60); the radio then shows 60 above 32,
// and the length written is the radio's, so the nodes read stay.
TEST_F(VelmorTest, NetLengthIsTakenAsItStandsAndWrittenAsTheRadioShows)
{
    const struct {
        const char* value;
        int rows;
        int written;
    } cases[] = {{"100", 60, 60}, {"61", 60, 60}, {"47", 47, 60}, {"45", 45, 60}, {"33", 33, 60},
                 {"32", 32, 32}, {"20", 20, 32}, {"19", 19, 32}, {"0", 0, 32}, {"-5", 0, 32}};
    for (const auto& c : cases) {
        ASSERT_EQ(Read(*page, QStringLiteral(" <NODES net_length=\"%1\" db_ver=\"5\">\n").arg(QLatin1String(c.value)) +
                                  NodeLine(20, DEVTYPE_VM_ZNDR) + NodeLine(45, DEVTYPE_VM_ZNDR) +
                                  NodeLine(60, DEVTYPE_VM_ZNDR) + QStringLiteral(" </NODES>\n")),
                  0);
        EXPECT_EQ(page->Tree().ChildCount(nullptr), c.rows) << c.value;
        EXPECT_EQ(page->m_netLengthRadio, c.written == 60 ? 1 : 0) << c.value;
        for (int address : {20, 45, 60})
            EXPECT_EQ(Node(address) != nullptr, address <= c.rows) << c.value << " " << address;
        const QString written = Written(*page);
        EXPECT_TRUE(written.startsWith(QStringLiteral(" <NODES net_length=\"%1\"").arg(c.written))) << c.value;
        for (int address : {20, 45, 60})
            EXPECT_EQ(written.contains(QStringLiteral("<NODE id=\"%1\"").arg(address)), address <= c.rows)
                << c.value << " " << address;
    }
}

TEST_F(VelmorTest, NodesWithoutIpWriteNoneAndTheirDragCopiesNone)
{
    ASSERT_EQ(Read(*page, Nodes(32, QStringLiteral("  <NODE id=\"2\" type=\"528\" desc=\"x\" ip=\"10.0.0.9\">\n  </NODE>\n") +
                                        NodeLine(3, DEVTYPE_VM_ZNDR) + NodeLine(4, 517))),
              0);
    EXPECT_EQ(Node(2)->m_ip, 0u);
    EXPECT_EQ(Node(4), nullptr);  // 517 makes no node
    page->BeginDrag(Row(2), false);
    page->DragOver(Row(9));
    ASSERT_TRUE(page->Drop());
    EXPECT_EQ(Node(9)->m_ip, 0u);
    page->BeginDrag(Row(3), false);
    page->DragOver(Row(10));
    ASSERT_TRUE(page->Drop());
    EXPECT_EQ(Node(10)->m_ip, 0x0A000002u);
    EXPECT_TRUE(Written(*page).contains(u"<NODE id=\"9\" type=\"528\" desc=\"tPOD730\" ip=\"0.0.0.0\">"));
}

TEST_F(VelmorTest, ElementOfAFamilyRecordTheNodeCannotHoldIsDroppedWhole)
{
    ASSERT_EQ(Read(*page, Nodes(32, QStringLiteral("  <NODE id=\"1\" type=\"515\" desc=\"x\">\n"
                                                   "   <OUTPT id=\"1\" desc=\"x\"> <AUDIO node=\"1\" pnt=\"1\">a</AUDIO> "
                                                   "<BRANNIC pnt=\"3\" type=\"1\"/> </OUTPT>\n"
                                                   "   <OUTPT id=\"2\" desc=\"x\"> <BRANNIC pnt=\"4\" type=\"1\"/> </OUTPT>\n"
                                                   "   <INPT id=\"1\" type=\"1\" desc=\"x\"> <LOGIC oper=\"OR\" desc=\"l\"></LOGIC> "
                                                   "<GTXT_ON>a</GTXT_ON> </INPT>\n"
                                                   "  </NODE>\n"
                                                   "  <NODE id=\"3\" type=\"529\" desc=\"x\">\n"
                                                   "   <OUTPT id=\"401\" desc=\"x\"> <FANOUT desc=\"f\"></FANOUT> </OUTPT>\n"
                                                   "   <INPT id=\"7\" type=\"2\" desc=\"x\"> <LOGIC oper=\"OR\" desc=\"s\"> "
                                                   "<QV_PNT id=\"9\" net=\"1\" node=\"1\" pnt=\"2\"/> <X/></LOGIC> </INPT>\n"
                                                   "  </NODE>\n"))),
              0);
    EXPECT_EQ(Node(1)->OutptAsgnRec(1)->bnType, 0);
    EXPECT_EQ(Node(1)->OutptAsgnRec(2)->bnType, 1);
    EXPECT_TRUE(Node(1)->InptAsgn(1, 0)->onText.IsEmpty());
    // A LOGIC is taken from an INPT of any condition; a source id outside 1..8 is dropped.
    LogicElem e;
    ASSERT_TRUE(Node(3)->GetLogicElem(7, e));
    EXPECT_EQ(e.desc.Str(), u"s");
    EXPECT_EQ(e.oper, LOGIC_OR);
    for (const LogicSrc& s : e.src)
        EXPECT_EQ(s.pnt, 0);
}

TEST_F(VelmorTest, ReferencesToAnotherServiceAreCheckedInLogicSourcesAndDrives)
{
    ASSERT_EQ(Read(*page, Nodes(32, QStringLiteral("  <NODE id=\"3\" type=\"529\" desc=\"x\">\n"
                                                   "   <INPT id=\"1\" type=\"1\" desc=\"x\"> <LOGIC oper=\"AND\" desc=\"\"> "
                                                   "<QV_PNT id=\"1\" net=\"4\" node=\"2\" type=\"515\" pnt=\"2\" invert=\"1\" trbl=\"1\"/> "
                                                   "<QV_PNT id=\"2\" net=\"0\" node=\"6\" type=\"515\" pnt=\"3\"/></LOGIC> </INPT>\n"
                                                   "   <OUTPT id=\"1\" desc=\"x\"> <FANOUT desc=\"\"> <DRIVE id=\"1\"> "
                                                   "<QV_PNT net=\"4\" node=\"2\" type=\"515\" pnt=\"1\"/> <GTXT_ON>t</GTXT_ON></DRIVE>"
                                                   "</FANOUT> </OUTPT>\n"
                                                   "  </NODE>\n"))),
              148);
    LogicElem e;
    ASSERT_TRUE(Node(3)->GetLogicElem(1, e));
    EXPECT_EQ(e.src[0], LogicSrc());
    EXPECT_EQ(e.src[1].net, 1);  // net 0 is the own service
    EXPECT_EQ(e.src[1].pnt, 3);
    Fanout f;
    ASSERT_TRUE(Node(3)->GetFanout(1, f));
    EXPECT_EQ(f.drive[0].qv, QVPnt());
    EXPECT_EQ(f.drive[0].onText.Str(), u"t");
}

// ---- rows

TEST_F(VelmorTest, AudioLogicAndFanoutRowsShowTheirRecords)
{
    ReadFixture();
    const struct {
        int address, group, point;
        const char* text;
    } rows[] = {
        {2, TREEITEM_OUTPT, 1, "1 : Gate & <1> (Audio Src=1:2)"},
        {2, TREEITEM_OUTPT, 2, "2 : North (Audio Src=1:1) (OnGuard=1:4)"},
        {2, TREEITEM_OUTPT, 3, "3 : Channel 3"},
        {3, TREEITEM_INPT, 1, "1 : Gate (AND=1.1.3, ~1.5.5, 1.1.1) (Alarm: Active=\"Both\") (Suprv: Brannic=5 Suprv)"},
        {3, TREEITEM_INPT, 2, "2 : Logic Element 2 (Loopback QV Output=1:3:2)"},
        {3, TREEITEM_INPT, 3, "3 : Only & <text> \"x\" ()"},
        {3, TREEITEM_INPT, 4, "4 : Logic Element 4"},
        {3, TREEITEM_OUTPT, 1,
         "1 : Sirens (Deactivate=\"Off\") (QV Output=1:1:2, 1:5:1, Activate=\"On\", Brannic=8 Alarm, OnGuard=1:9, "
         "Genetec=12)"},
        {3, TREEITEM_OUTPT, 2, "2 : Empty ()"},
        {1, TREEITEM_INPT, 1,
         "1 : Input 1 (Alarm: QV Output=1:3:4, Active=\"Fence 1 alarm\", Inactive=\"Fence 1 normal\", Genetec=77) "
         "(Suprv: OnGuard=2:2048 Alarm)"},
        {1, TREEITEM_DIAG, 1, "1 : Enclosure Tamper  (Active=\"Tamper & on\", Brannic=10 Alarm)"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(PointRow(r.address, r.group, r.point).toStdString(), r.text) << r.address << "/" << r.point;
    // The Audio Mux's outputs are its channels.
    EXPECT_EQ(page->Tree().GetItemText(page->Tree().Child(Row(2), 0)), u"Audio Channels");
}

// ---- drops

TEST_F(VelmorTest, LogicDropAsksForTheDescriptionAndCopiesTheAlarmSetOnly)
{
    ReadFixture();
    ui.AnswerDialog(CDescDlg::IDD, [](CDialog& d) {
        d.SetDlgItemText(CDescDlg::IDC_DESC, QStringLiteral("Copy"));
        d.ClickButton(IDOK);
    });
    ASSERT_TRUE(DragPoint(3, TREEITEM_INPT, 1, 5, true));
    LogicElem e;
    ASSERT_TRUE(Node(3)->GetLogicElem(5, e));
    EXPECT_EQ(e.desc.Str(), u"Copy");
    EXPECT_EQ(e.oper, LOGIC_AND);
    EXPECT_EQ(e.src[2].pnt, 5);  // sources are not counted on
    EXPECT_EQ(Node(3)->InptAsgn(5, 0)->onText.Str(), u"Both");
    EXPECT_EQ(Node(3)->InptAsgn(5, 1)->bnType, 0);
    // Cancel keeps the dragged description; the copy still happens.
    ui.AnswerDialog(CDescDlg::IDD, [](CDialog& d) { d.ClickButton(IDCANCEL); });
    ASSERT_TRUE(DragPoint(3, TREEITEM_INPT, 1, 6, false));
    ASSERT_TRUE(Node(3)->GetLogicElem(6, e));
    EXPECT_EQ(e.desc.Str(), u"Gate");
    // The description box takes what the element's row takes, 64 characters.
    int limit = 0;
    ui.AnswerDialog(CDescDlg::IDD, [&](CDialog& d) {
        auto* edit = d.Item<QLineEdit>(CDescDlg::IDC_DESC);
        ASSERT_NE(edit, nullptr);
        limit = edit->maxLength();
        d.SetDlgItemText(CDescDlg::IDC_DESC, QString(ASGN_TEXT_MAX, u'x'));
        d.ClickButton(IDOK);
    });
    ASSERT_TRUE(DragPoint(3, TREEITEM_INPT, 1, 7, false));
    ASSERT_TRUE(Node(3)->GetLogicElem(7, e));
    EXPECT_EQ(limit, ASGN_TEXT_MAX);
    EXPECT_EQ(e.desc.Str(), QString(ASGN_TEXT_MAX, u'x'));
}

TEST_F(VelmorTest, FanoutDriveCountsOnQvBrannicAndOnGuardButNotGenetec)
{
    ASSERT_EQ(Read(*page, Nodes(32, NodeLine(5, DEVTYPE_VM_ZNDR) + NodeLine(3, DEVTYPE_VM_ALE))), 0);
    Fanout f;
    f.desc = QStringLiteral("F");
    const struct {
        int qvPnt, bnPnt, onGPnt, gtec;  // before
        int qvNext, bnNext, onGNext;     // after a Ctrl-drag
    } cases[] = {
        {1, 0, 1, 1, 2, 1, 2},          // Zendra output 1 goes on to 2
        {0, 1022, 511, 9, 0, 1023, 512},
        {3, 1023, 512, 9999999, 4, 1023, 512},  // the last Brannic point and relay stay
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        PntAsgn& d = f.drive[i];
        d.qv = cases[i].qvPnt ? QVPnt{1, 5, cases[i].qvPnt} : QVPnt();
        d.bnPnt = cases[i].bnPnt;
        d.bnType = 1;
        d.onGPnl = 1;
        d.onGPnt = cases[i].onGPnt;
        d.gtecPnt = cases[i].gtec;
    }
    ASSERT_TRUE(Node(3)->SetFanout(1, f));
    Node(3)->OutptAsgnRec(1)->onGPnt = 7;
    ui.AnswerDialog(CDescDlg::IDD, [](CDialog& d) { d.ClickButton(IDOK); });
    ASSERT_TRUE(DragPoint(3, TREEITEM_OUTPT, 1, 2, true));
    Fanout g;
    ASSERT_TRUE(Node(3)->GetFanout(2, g));
    EXPECT_EQ(g.desc.Str(), u"F");
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(g.drive[i].qv.pnt, cases[i].qvNext) << i;
        EXPECT_EQ(g.drive[i].bnPnt, cases[i].bnNext) << i;
        EXPECT_EQ(g.drive[i].onGPnt, cases[i].onGNext) << i;
        EXPECT_EQ(g.drive[i].gtecPnt, cases[i].gtec) << i;
    }
    EXPECT_EQ(Node(3)->OutptAsgnRec(2)->onGPnt, 8);
}

TEST_F(VelmorTest, AudioDropCopiesTheChannelAndItsOutput)
{
    ReadFixture();
    ui.AnswerDialog(CDescDlg::IDD, [](CDialog& d) { d.ClickButton(IDOK); });
    ASSERT_TRUE(DragPoint(2, TREEITEM_OUTPT, 2, 7, false));
    AudioChan c;
    ASSERT_TRUE(Node(2)->GetAudioChan(7, c));
    EXPECT_EQ(c.desc.Str(), u"North");
    EXPECT_EQ(c.src, (QVPnt{1, 1, 1}));
    EXPECT_EQ(Node(2)->OutptAsgnRec(7)->onGPnt, 4);
    EXPECT_EQ(PointRow(2, TREEITEM_OUTPT, 7).toStdString(), "7 : North (Audio Src=1:1) (OnGuard=1:4)");
}

// ---- removal

TEST_F(VelmorTest, RemovalClearsLogicSourcesAudioSourcesAndDrivesAndTellsTheDialog)
{
    ReadFixture();
    const int64_t stamp = page->m_dbVer;
    clock.Advance(5000);
    // An empty row dropped on node 1 removes it.
    page->BeginDrag(Row(9), false);
    page->DragOver(Row(1));
    ASSERT_TRUE(page->Drop());
    EXPECT_EQ(Node(1), nullptr);
    EXPECT_NE(page->m_dbVer, stamp);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"Clear(1,1)", "Refresh"}));
    LogicElem e;
    Node(3)->GetLogicElem(1, e);
    EXPECT_EQ(e.src[0].pnt, 0);
    EXPECT_EQ(e.src[2].pnt, 5);
    EXPECT_EQ(e.src[7].pnt, 0);
    AudioChan c;
    Node(2)->GetAudioChan(1, c);
    EXPECT_EQ(c.src.pnt, 0);
    Fanout f;
    Node(3)->GetFanout(1, f);
    EXPECT_EQ(f.drive[1].qv, QVPnt());
    EXPECT_EQ(f.drive[4].qv.pnt, 1);
    const QString text = Written(*page);
    EXPECT_FALSE(text.contains(u"node=\"1\"")) << text.toStdString();
    EXPECT_FALSE(text.contains(u"<AUDIO")) << text.toStdString();
    EXPECT_EQ(PointRow(2, TREEITEM_OUTPT, 1).toStdString(), "1 : Gate & <1>");
}

TEST_F(VelmorTest, NetLengthButtonsAddAndRemoveRowsWithTheirNodes)
{
    const int64_t stamp = page->m_dbVer;
    EXPECT_EQ(page->Tree().ChildCount(nullptr), 32);
    clock.Advance(5000);
    page->m_netLengthRadio = 1;
    page->OnNetLength();
    EXPECT_EQ(page->Tree().ChildCount(nullptr), 60);
    EXPECT_EQ(page->Tree().GetItemText(Row(60)), u"60 :");
    EXPECT_NE(page->m_dbVer, stamp);
    CfigNodeValues v;
    page->SetNodeType(Row(50), 50, DEVTYPE_VM_ZNDR, v);
    page->SetNodeType(Row(3), 3, DEVTYPE_VM_ALE, v);
    LogicSrc src{1, 50, 2, 0, 0};
    LogicElem e;
    e.oper = LOGIC_OR;
    e.src[0] = src;
    ASSERT_TRUE(Node(3)->SetLogicElem(1, e));
    const int64_t stamp60 = page->m_dbVer;
    clock.Advance(5000);
    page->m_netLengthRadio = 0;
    page->OnNetLength();
    EXPECT_EQ(page->Tree().ChildCount(nullptr), 32);
    EXPECT_EQ(page->GetNodeArray()[49], nullptr);
    EXPECT_NE(page->m_dbVer, stamp60);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"Clear(1,50)", "Refresh"}));
    Node(3)->GetLogicElem(1, e);
    EXPECT_EQ(e.src[0].pnt, 0);
    // The same length again changes nothing.
    const int64_t stamp32 = page->m_dbVer;
    clock.Advance(5000);
    page->OnNetLength();
    EXPECT_EQ(page->m_dbVer, stamp32);
}

// ---- TRL

struct TrlTest : PageFixture<CCfigTlNodeTab> {
    TrlTest() : PageFixture(NETTYPE_TL) {}
    void Put(int address, int type) { page->SetNodeType(Row(address), address, type, CfigNodeValues()); }
    bool Target(int from, int to)
    {
        page->BeginDrag(Row(from), false);
        const bool target = page->DragOver(Row(to)) != nullptr;
        page->CancelDrag();
        return target;
    }
};

TEST_F(TrlTest, FixtureReadsAndWritesTheSameBytesAndAnEmptyPageWritesNothing)
{
    EXPECT_EQ(Written(*page).toStdString(), "");
    const QString text = Fixture("trl.xml");
    ASSERT_EQ(Read(*page, text), 0);
    EXPECT_EQ(Written(*page).toStdString(), text.toStdString());
    EXPECT_EQ(page->Tree().ChildCount(nullptr), 128);
    EXPECT_EQ(RowText(*page, 127), u"127 : MXNA (VRL)");
    EXPECT_EQ(PointRow(0, TREEITEM_INPT, 3).toStdString(), "3 : Fiber 1 (Alarm: Inactive=\"f\") (Suprv: Active=\"s\")");
}

TEST_F(TrlTest, ReaderSkipsForeignAddressesTypesAndThePreAlarmCondition)
{
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES db_ver=\"1\">\n"
                                         "  <NODE id=\"128\" type=\"1536\" desc=\"x\">\n  </NODE>\n"
                                         "  <NODE id=\"3\" type=\"1792\" desc=\"x\">\n"
                                         "   <SMRY id=\"1\" desc=\"x\"> <GTXT_ON>a</GTXT_ON> </SMRY>\n  </NODE>\n"
                                         "  <NODE id=\"2\" type=\"1536\" desc=\"x\" ip=\"1.2.3.4\" userDesc=\"u\">\n"
                                         "   <INPT id=\"1\" type=\"3\" desc=\"x\"> <GTXT_ON>p</GTXT_ON> </INPT>\n"
                                         "   <INPT id=\"2\" type=\"2\" desc=\"x\"> <GTXT_ON>q</GTXT_ON> </INPT>\n"
                                         "  </NODE>\n </NODES>\n")),
              0);
    EXPECT_EQ(RowText(*page, 3), u"3:");
    EXPECT_EQ(TreeItemData(page->Tree().GetItemData(Row(3))).Type(), -1);
    ASSERT_NE(Node(2), nullptr);
    EXPECT_EQ(Node(2)->m_ip, 0u);
    EXPECT_TRUE(Node(2)->GetUserDesc().isEmpty());
    EXPECT_EQ(PointRow(2, TREEITEM_INPT, 1).toStdString(), "1 : Input 1");
    EXPECT_EQ(PointRow(2, TREEITEM_INPT, 2).toStdString(), "2 : Input 2 (Suprv: Active=\"q\")");
    EXPECT_EQ(Written(*page).toStdString(), " <NODES db_ver=\"1\">\n  <NODE id=\"2\" type=\"1536\" desc=\"PAVK (Merrowall)\">\n"
                                            "   <INPT id=\"2\" type=\"2\" desc=\"Input 2, Suprv\"> <GTXT_ON>q</GTXT_ON> </INPT>\n"
                                            "  </NODE>\n </NODES>\n");
}

TEST_F(TrlTest, TwoAddressDevicesKeepTheirOddAddressFree)
{
    Put(4, DEVTYPE_TL_JTKA);
    Put(10, DEVTYPE_TL_PAVK);
    // The odd address after the pair answers with message 138 and opens no dialog.
    EXPECT_EQ(page->OnDblClk(Row(5)), 0);
    ASSERT_NE(ui.LastMessageBox(), nullptr);
    EXPECT_EQ(ui.LastMessageBox()->text, LoadString(138));
    const struct {
        int from, to;
        bool target;
    } drops[] = {
        {10, 5, false},  // onto the pair's odd address
        {4, 7, false},   // a pair onto an odd address
        {4, 6, true},    // a pair onto an even address with a free odd one
        {10, 7, true},   // a single device onto an odd address
        {4, 10, true},   // onto an occupied even address whose next address is free
        {4, 9, false},
    };
    for (const auto& d : drops)
        EXPECT_EQ(Target(d.from, d.to), d.target) << d.from << " -> " << d.to;
    // A pair is refused where its odd address already holds a node (either side of the rule).
    Put(7, DEVTYPE_TL_MXNA);
    EXPECT_FALSE(Target(4, 6));
    Put(11, DEVTYPE_TL_TIRZ);
    EXPECT_FALSE(Target(4, 10));
}

TEST_F(TrlTest, NodeDialogGetsTheNeighboursTypeAndTheSameTypeStampsNothing)
{
    Put(5, DEVTYPE_TL_MXNA);
    std::vector<int> offered;
    AnswerNodeDlg(ui, CCfigTlNode::IDD, [&](CCfigNode& d) {
        offered = OfferedTypes(d);
        ChooseType(d, DEVTYPE_TL_PAVK);
        d.ClickButton(IDOK);
    });
    const int64_t stamp = page->m_dbVer;
    clock.Advance(5000);
    EXPECT_EQ(page->OnDblClk(Row(4)), 1);
    EXPECT_EQ(offered, (std::vector<int>{DEVTYPE_TL_PAVK, DEVTYPE_TL_MXNA, DEVTYPE_TL_TIRZ}));
    ASSERT_NE(Node(4), nullptr);
    EXPECT_NE(page->m_dbVer, stamp);
    const int64_t stamp2 = page->m_dbVer;
    clock.Advance(5000);
    AnswerNodeDlg(ui, CCfigTlNode::IDD, [&](CCfigNode& d) { d.ClickButton(IDOK); });
    page->OnDblClk(Row(4));
    EXPECT_EQ(page->m_dbVer, stamp2);
    // At an odd address the neighbour is the previous one.
    AnswerNodeDlg(ui, CCfigTlNode::IDD, [&](CCfigNode& d) {
        offered = OfferedTypes(d);
        d.ClickButton(IDCANCEL);
    });
    page->OnDblClk(Row(5));
    EXPECT_EQ(offered, (std::vector<int>{DEVTYPE_TL_PAVK, DEVTYPE_TL_MXNA, DEVTYPE_TL_TIRZ}));
}

TEST_F(TrlTest, NodeDialogRefusesAPairWhoseOddAddressHoldsANode)
{
    // Only a document puts a pair's type on an odd address; the dialog at 4 then still offers the pairs.
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES db_ver=\"1\">\n  <NODE id=\"5\" type=\"1539\">\n  </NODE>\n </NODES>\n")), 0);
    AnswerNodeDlg(ui, CCfigTlNode::IDD, [](CCfigNode& d) {
        ChooseType(d, DEVTYPE_TL_JTKA);
        d.ClickButton(IDOK);
    });
    page->OnDblClk(Row(4));
    EXPECT_EQ(Node(4), nullptr);
}

TEST_F(TrlTest, InputDropCopiesBothSetsWhateverTheTargetsSupervision)
{
    ASSERT_EQ(Read(*page, Fixture("trl.xml")), 0);
    ASSERT_FALSE(Node(0)->HasSuprv(1));
    ASSERT_TRUE(DragPoint(0, TREEITEM_INPT, 3, 1, false));
    EXPECT_EQ(Node(0)->InptAsgn(1, 0)->offText.Str(), u"f");
    EXPECT_EQ(Node(0)->InptAsgn(1, 1)->onText.Str(), u"s");
}

// ---- whole documents through the document tool

TEST(DocumentTool, VelmorDocumentComesBackByteForByte)
{
    EnsureTestApp();
    CScopedRegistryDirs dirs;
    CFakeUiService ui;
    SetUiService(&ui);
    ExpectDocRoundTrip("velmor.xml", "Vm");
    SetUiService(nullptr);
}

TEST(DocumentTool, TrlDocumentComesBackByteForByte)
{
    EnsureTestApp();
    CScopedRegistryDirs dirs;
    CFakeUiService ui;
    SetUiService(&ui);
    ExpectDocRoundTrip("trl.xml", "Tl");
    SetUiService(nullptr);
}

}  // namespace
