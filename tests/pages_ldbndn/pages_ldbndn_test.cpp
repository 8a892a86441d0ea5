// The Lumeda, Brannic and Dorvin Nodes pages on the engine: the sections read and written back byte for
// byte, the rows that follow the zone and active counts (assignments beyond them kept), hostile numbers
// from a document, the Lumeda drop and the Dorvin global settings.
#include "tests/pages_vmtl/DocRoundTrip.h"
#include "tests/pages_vmtl/NodePageFixture.h"
#include "vistrel/config/brannic/CCfigBnNode.h"
#include "vistrel/config/brannic/CCfigBnNodeTab.h"
#include "vistrel/config/dorvin/CCfigDnNode.h"
#include "vistrel/config/dorvin/CCfigDnNodeTab.h"
#include "vistrel/config/dorvin/GlobalConfigDlg.h"
#include "vistrel/config/lumeda/CCfigLdNode.h"
#include "vistrel/config/lumeda/CCfigLdNodeTab.h"
#include "vistrel/model/CLdNode.h"
#include "vistrel/model/CBnNode.h"
#include "vistrel/model/DevTypes.h"

namespace {

int GroupRows(CCfigNodeTab& page, CfigTreeItem nodeRow, int group)
{
    for (int g = 0; g < page.Tree().ChildCount(nodeRow); ++g) {
        CfigTreeItem row = page.Tree().Child(nodeRow, g);
        if (TreeItemData(page.Tree().GetItemData(row)).Group() == group)
            return page.Tree().ChildCount(row);
    }
    return -1;  // no such group
}

// ---- Brannic

struct BrannicTest : PageFixture<CCfigBnNodeTab> {
    BrannicTest() : PageFixture(NETTYPE_BN) {}
    void Counts(int inputs, int outputs)
    {
        AnswerNodeDlg(ui, CCfigBnNode::IDD, [=](CCfigNode& d) {
            ChooseType(d, DEVTYPE_BN_DEV);
            d.SetDlgItemInt(CCfigBnNode::IDC_INPUTS, inputs);
            d.SetDlgItemInt(CCfigBnNode::IDC_OUTPUTS, outputs);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(page->OnDblClk(Row(0)), 1);
    }
    auto* Dev() { return dynamic_cast<CBnDevNode*>(Node(0)); }
};

TEST_F(BrannicTest, FixtureReadsAndWritesTheSameBytesAndNoDeviceWritesNothing)
{
    page->m_timeSync = 1;
    EXPECT_EQ(Written(*page).toStdString(), "");
    const QString text = Fixture("brannic.xml");
    ASSERT_EQ(Read(*page, text), 0);
    EXPECT_EQ(Written(*page).toStdString(), text.toStdString());
    EXPECT_EQ(RowText(*page, 0), u"0 : Device Controller (16 Inputs, 4 Outputs)");
    EXPECT_EQ(GroupRows(*page, Row(0), TREEITEM_INPT), 16);
    EXPECT_EQ(GroupRows(*page, Row(0), TREEITEM_OUTPT), 4);
}

TEST_F(BrannicTest, HostileCountsAreCutAndMissingOnesUseEveryPoint)
{
    const struct {
        const char* attrs;
        int inputs, outputs;
    } cases[] = {
        {" actv_inp=\"5000\" actv_outp=\"-3\"", 1024, 0},
        {"", 1024, 1024},
        {" actv_inp=\"0\" actv_outp=\"1024\"", 0, 1024},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Read(*page, QStringLiteral(" <NODES time_sync=\"5\" db_ver=\"1\">\n  <NODE id=\"0\" type=\"2304\"%1>\n"
                                             "   <INPT id=\"1024\" type=\"1\" desc=\"x\"> <GTXT_ON>a</GTXT_ON> </INPT>\n"
                                             "   <INPT id=\"3\" type=\"3\" desc=\"x\"> <GTXT_ON>p</GTXT_ON> </INPT>\n"
                                             "  </NODE>\n </NODES>\n")
                                  .arg(QLatin1String(c.attrs))),
                  0);
        EXPECT_EQ(page->m_timeSync, 1);
        EXPECT_EQ(GroupRows(*page, Row(0), TREEITEM_INPT), c.inputs) << c.attrs;
        EXPECT_EQ(GroupRows(*page, Row(0), TREEITEM_OUTPT), c.outputs) << c.attrs;
        EXPECT_EQ(Dev()->InptAsgn(1024, 0)->onText.Str(), u"a");
        page->RefreshAllItems();
        const QString text = Written(*page);
        EXPECT_TRUE(text.contains(QStringLiteral("actv_inp=\"%1\" actv_outp=\"%2\"").arg(c.inputs).arg(c.outputs)));
        EXPECT_TRUE(text.contains(u"<INPT id=\"1024\" type=\"1\""));
        EXPECT_FALSE(text.contains(u"type=\"3\""));
    }
    // Another address, or no type, is skipped.
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES>\n  <NODE id=\"1\" type=\"2304\">\n  </NODE>\n"
                                         "  <NODE id=\"0\">\n  </NODE>\n </NODES>\n")),
              0);
    EXPECT_EQ(Node(0), nullptr);
}

TEST_F(BrannicTest, LoweringAndRaisingTheCountsKeepsTheAssignments)
{
    Counts(0, 0);
    ASSERT_NE(Dev(), nullptr);
    EXPECT_EQ(GroupRows(*page, Row(0), TREEITEM_INPT), 0);
    EXPECT_EQ(GroupRows(*page, Row(0), TREEITEM_OUTPT), 0);
    Counts(1024, 1024);
    Dev()->InptAsgn(500, 0)->onText = QStringLiteral("kept");
    Dev()->OutptAsgnRec(700)->onGPnl = 1;
    Dev()->OutptAsgnRec(700)->onGPnt = 3;
    Counts(16, 8);
    EXPECT_EQ(GroupRows(*page, Row(0), TREEITEM_INPT), 16);
    EXPECT_EQ(GroupRows(*page, Row(0), TREEITEM_OUTPT), 8);
    EXPECT_EQ(RowText(*page, 0), u"0 : Device Controller (16 Inputs, 8 Outputs)");
    EXPECT_TRUE(Written(*page).contains(u"<INPT id=\"500\" type=\"1\""));
    Counts(600, 1000);
    EXPECT_EQ(PointRow(0, TREEITEM_INPT, 500).toStdString(), "500 : Input 500 (Alarm: Active=\"kept\")");
    EXPECT_EQ(PointRow(0, TREEITEM_OUTPT, 700).toStdString(), "700 : Output 700 (OnGuard=1:3)");
    // Clear removes the device; the dialogs' lists are refreshed.
    AnswerNodeDlg(ui, CCfigBnNode::IDD, [](CCfigNode& d) { d.ClickButton(CCfigNode::IDC_CLEAR); d.ClickButton(IDOK); });
    page->OnDblClk(Row(0));
    EXPECT_EQ(Node(0), nullptr);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"Refresh"});
}

TEST_F(BrannicTest, EachShowRefreshesTheRow)
{
    Counts(2, 3);
    Dev()->m_nInptUsed = 7;
    page->OnShow();
    EXPECT_EQ(RowText(*page, 0), u"0 : Device Controller (7 Inputs, 3 Outputs)");
}

// ---- Dorvin

struct DorvinTest : PageFixture<CCfigDnNodeTab> {
    DorvinTest() : PageFixture(NETTYPE_DN) {}
    QString StartTag() { return Written(*page).section(u'\n', 0, 0); }
};

TEST_F(DorvinTest, FixtureReadsAndWritesTheSameBytes)
{
    const QString text = Fixture("dorvin.xml");
    ASSERT_EQ(Read(*page, text), 0);
    EXPECT_EQ(page->GlobalDlg().m_frequency, u"451.500000");
    EXPECT_EQ(Written(*page).toStdString(), text.toStdString());
    page->m_showIp = true;
    page->RefreshNodeItems();
    EXPECT_EQ(RowText(*page, 6), u"7 : Sensor Unit Gen 2 (ip=192.168.1.20)");
}

TEST_F(DorvinTest, MainFrequencyDecidesWhetherTheSettingsAreWritten)
{
    page->SetNodeType(Row(1), 1, DEVTYPE_DN_SU_G1, CfigNodeValues());
    page->m_globalEnable = 1;
    const struct {
        const char* main;
        const char* alt;
        const char* expect;  // global_frequency and global_altfrequency, or "" for the short form
    } cases[] = {
        {"450.00", "455.00", "global_frequency=\"450000000\"  global_altfrequency=\"455000000\""},
        {"420.000000", "455.00", ""},
        {"420.000001", "455.00", "global_frequency=\"420000001\"  global_altfrequency=\"455000000\""},
        {"470.0", "455.00", ""},
        {"451.5", "5000", "global_frequency=\"451500000\"  global_altfrequency=\"2147483647\""},
        {"451.5", "-5000", "global_frequency=\"451500000\"  global_altfrequency=\"-2147483648\""},
        {"x", "455.00", ""},
        {"5000", "455.00", ""},
        {" 460.5MHz", "x", "global_frequency=\"460500000\"  global_altfrequency=\"0\""},
    };
    for (const auto& c : cases) {
        page->GlobalDlg().m_frequency = QString::fromLatin1(c.main);
        page->GlobalDlg().m_altFrequency = QString::fromLatin1(c.alt);
        const QString tag = StartTag();
        if (*c.expect)
            EXPECT_TRUE(tag.contains(QString::fromLatin1(c.expect)) && tag.contains(u" satu_id=\"0\" ppd_low="))
                << c.main << " " << tag.toStdString();
        else
            EXPECT_EQ(tag.toStdString(), " <NODES db_ver=\"" + std::to_string(int32_t(page->m_dbVer)) +
                                             "\"  global_enable=\"0\">")
                << c.main;
    }
    page->m_globalEnable = 0;
    page->GlobalDlg().m_frequency = QStringLiteral("450.00");
    EXPECT_TRUE(StartTag().endsWith(u"\"  global_enable=\"0\">"));
}

TEST_F(DorvinTest, ReaderTakesTheSettingsAsTheirTypesSay)
{
    ASSERT_EQ(Read(*page, QStringLiteral(" <NODES db_ver=\"9\" global_enable=\"-1\" global_frequency=\"450000000\" "
                                         "global_altfrequency=\"x\" enable=\"-1\" test=\"-1\" pull_pin=\"2\" "
                                         "hold_time=\"12abc\" alt_freq_en=\"-4\" satu_id=\"77\">\n </NODES>\n")),
              0);
    const DnGlobalSettings& s = page->GlobalDlg();
    EXPECT_EQ(page->m_globalEnable, 0);
    EXPECT_EQ(s.m_frequency, u"450.000000");
    EXPECT_EQ(s.m_altFrequency, u"0.000000");
    EXPECT_EQ(s.m_enable, 1);
    EXPECT_EQ(s.m_test, 0);
    EXPECT_EQ(s.m_pullPin, 1);
    EXPECT_EQ(s.m_holdTime, 12);
    EXPECT_EQ(s.m_altFreqEn, 0);
    EXPECT_EQ(page->m_satuId, 77);  // kept as written, and written back
    // A missing setting keeps its value; SetDefaults keeps them all.
    page->SetDefaults();
    EXPECT_EQ(s.m_holdTime, 12);
    EXPECT_EQ(Written(*page).toStdString(), "");
}

TEST_F(DorvinTest, DropCountsTheIpOnAndAnEmptyDialogStamps)
{
    ASSERT_EQ(Read(*page, Fixture("dorvin.xml")), 0);
    page->BeginDrag(Row(1), false);
    page->DragOver(Row(2));
    ASSERT_TRUE(page->Drop());
    EXPECT_EQ(Node(2)->m_ip, 0x0A000100u);
    const int64_t stamp = page->m_dbVer;
    clock.Advance(5000);
    AnswerNodeDlg(ui, CCfigDnNode::IDD, [](CCfigNode& d) { d.ClickButton(IDOK); });
    EXPECT_EQ(page->OnDblClk(Row(20)), 1);
    EXPECT_EQ(Node(20), nullptr);
    EXPECT_NE(page->m_dbVer, stamp);
}

TEST_F(DorvinTest, SavingSwitchedOnSettingsOutOfRangeTellsTheUser)
{
    page->m_globalEnable = 1;
    page->GlobalDlg().m_frequency = QStringLiteral("400");
    page->Create(nullptr);
    page->UpdateData(false);
    EXPECT_TRUE(page->UpdateAll(true));
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
    page->GlobalDlg().m_frequency = QStringLiteral("450");
    EXPECT_TRUE(page->UpdateAll(true));
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

// ---- Lumeda

struct LumedaTest : PageFixture<CCfigLdNodeTab> {
    LumedaTest() : PageFixture(NETTYPE_LD) {}
    CLdNode* Unit(int address) { return dynamic_cast<CLdNode*>(Node(address)); }
    QString OneNode(const QString& node)
    {
        return QStringLiteral(" <NODES db_ver=\"1\">\n") + node + QStringLiteral(" </NODES>\n");
    }
};

TEST_F(LumedaTest, FixtureReadsAndWritesTheSameBytesAndAnEmptyPageWritesNothing)
{
    EXPECT_EQ(Written(*page).toStdString(), "");
    const QString text = Fixture("lumeda.xml");
    ASSERT_EQ(Read(*page, text), 0);
    EXPECT_EQ(Written(*page).toStdString(), text.toStdString());
    EXPECT_EQ(RowText(*page, 2), u"3 : Sensor Unit (Linear) (ip=10.0.0.255 port=4123)");
    EXPECT_EQ(RowText(*page, 4), u"5 : Redundant Sensor Unit (SU 3, SU 4)");
    EXPECT_EQ(GroupRows(*page, Row(3), TREEITEM_INPT), 100);
    EXPECT_EQ(GroupRows(*page, Row(5), TREEITEM_INPT), 20);
    EXPECT_EQ(GroupRows(*page, Row(5), TREEITEM_SMRY), -1);
    EXPECT_EQ(Unit(5)->m_port, 4122);
    EXPECT_EQ(PointRow(3, TREEITEM_INPT, 1).toStdString(),
              "1 : Zone 1 (Alarm: QV Output=1:3:1) (Suprv: Active=\"sv\") (Pre-Alarm: Genetec=8)");
    EXPECT_EQ(page->Traits().PointDlgKind(*Unit(3), TREEITEM_INPT, 1), CFIG_NODEPT_INPT2);
    // The input beyond the zone count has no row; refreshes and reports pass over it.
    EXPECT_EQ(page->FindPointRow(3, TREEITEM_INPT, 1000), nullptr);
    page->RefreshAllItems();
    QBuffer report;
    report.open(QIODevice::WriteOnly);
    page->ExportText(report);
    EXPECT_FALSE(report.data().isEmpty());
}

TEST_F(LumedaTest, ZoneCountsFromADocumentAreCut)
{
    // A count beyond the unit's zones leaves it at its 480.
    const struct {
        const char* zones;
        int rows;
    } cases[] = {{"5000", 480}, {"0", 0}, {"-7", 480}, {"1440", 1440}, {"x", 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(Read(*page, OneNode(QStringLiteral("  <NODE id=\"1\" type=\"1792\" zones=\"%1\">\n"
                                                     "   <INPT id=\"1440\" type=\"1\" desc=\"x\"> <GTXT_ON>a</GTXT_ON> </INPT>\n"
                                                     "  </NODE>\n")
                                      .arg(QLatin1String(c.zones)))),
                  0);
        EXPECT_EQ(GroupRows(*page, Row(1), TREEITEM_INPT), c.rows) << c.zones;
        EXPECT_TRUE(Written(*page).contains(QStringLiteral("zones=\"%1\">").arg(c.rows))) << c.zones;
        EXPECT_EQ(Unit(1)->InptAsgn(1440, 0)->onText.Str(), u"a");
        page->RefreshAllItems();
    }
}

TEST_F(LumedaTest, DefaultsTopologyWordsAndSkippedNodes)
{
    ASSERT_EQ(Read(*page, OneNode(QStringLiteral("  <NODE id=\"1\" type=\"1792\">\n   <TOPOL>LOOP</TOPOL>\n  </NODE>\n"
                                                 "  <NODE id=\"2\" type=\"1792\">\n   <TOPOL>lo</TOPOL>\n  </NODE>\n"
                                                 "  <NODE id=\"0\" type=\"1792\">\n  </NODE>\n"
                                                 "  <NODE id=\"11\" type=\"1792\">\n  </NODE>\n"
                                                 "  <NODE id=\"6\">\n   <TOPOL>lo</TOPOL>\n  </NODE>\n"
                                                 "  <NODE id=\"7\" type=\"2304\">\n   <SRC prim=\"1\"/>\n  </NODE>\n"))),
              0);
    EXPECT_EQ(Unit(1)->m_port, 4122);
    EXPECT_EQ(Unit(1)->m_nZones, 480);
    EXPECT_EQ(Unit(1)->m_ip, 0u);
    // The word in any case; the start of one is no word.
    EXPECT_EQ(Unit(1)->m_nTopology, LD_TOPOLOGY_LOOP);
    EXPECT_EQ(GroupRows(*page, Row(1), TREEITEM_INPT), 480);
    EXPECT_EQ(Unit(2)->m_nTopology, LD_TOPOLOGY_NONE);
    EXPECT_EQ(Node(6), nullptr);
    EXPECT_EQ(Node(7), nullptr);
    const QString text = Written(*page);
    EXPECT_EQ(text.count(u"<TOPOL>"), 1);
    EXPECT_TRUE(text.contains(u"<TOPOL>loop</TOPOL>"));
    EXPECT_EQ(text.count(u"<NODE "), 2);
}

TEST_F(LumedaTest, ZoneCountChangeInTheDialogKeepsTheAssignments)
{
    ASSERT_EQ(Read(*page, Fixture("lumeda.xml")), 0);
    Unit(3)->InptAsgn(80, 0)->onText = QStringLiteral("kept");
    auto zones = [&](int n) {
        AnswerNodeDlg(ui, CCfigLdNode::IDD, [n](CCfigNode& d) {
            d.SetDlgItemInt(CCfigLdNode::IDC_ZONES, n);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(page->OnDblClk(Row(3)), 1);
    };
    zones(50);
    EXPECT_EQ(GroupRows(*page, Row(3), TREEITEM_INPT), 50);
    EXPECT_EQ(Unit(3)->m_nTopology, LD_TOPOLOGY_LINEAR);
    EXPECT_EQ(Unit(3)->m_port, 4123);
    zones(100);
    EXPECT_EQ(GroupRows(*page, Row(3), TREEITEM_INPT), 100);
    EXPECT_EQ(PointRow(3, TREEITEM_INPT, 80).toStdString(), "80 : Zone 80 (Alarm: Active=\"kept\")");
}

TEST_F(LumedaTest, DroppedUnitTakesTheNextAddressPortTopologyAndSources)
{
    ASSERT_EQ(Read(*page, Fixture("lumeda.xml")), 0);
    page->BeginDrag(Row(3), false);
    page->DragOver(Row(8));
    ASSERT_TRUE(page->Drop());
    ASSERT_NE(Unit(8), nullptr);
    EXPECT_EQ(Unit(8)->m_ip, 0x0A000100u);
    EXPECT_EQ(Unit(8)->m_port, 4123);
    EXPECT_EQ(Unit(8)->m_nTopology, LD_TOPOLOGY_LINEAR);
    EXPECT_EQ(Unit(8)->m_nZones, 480);
    page->BeginDrag(Row(5), false);
    page->DragOver(Row(9));
    ASSERT_TRUE(page->Drop());
    EXPECT_EQ(RowText(*page, 8), u"9 : Redundant Sensor Unit (SU 3, SU 4)");
    // Onto a unit of the same type nothing happens; an empty row deletes the unit.
    page->BeginDrag(Row(3), false);
    page->DragOver(Row(4));
    EXPECT_FALSE(page->Drop());
    page->BeginDrag(Row(10), false);
    page->DragOver(Row(4));
    ASSERT_TRUE(page->Drop());
    EXPECT_EQ(Node(4), nullptr);
}

TEST_F(LumedaTest, PortZeroOfADroppedUnitAndOkOnAnEmptyRowAreTakenAsGiven)
{
    ASSERT_EQ(Read(*page, OneNode(QStringLiteral("  <NODE id=\"1\" type=\"1792\" ip=\"10.0.0.1\" tcp=\"0\" zones=\"1\">\n"
                                                 "  </NODE>\n"))),
              0);
    EXPECT_EQ(Unit(1)->m_port, 0);
    page->BeginDrag(Row(1), false);
    page->DragOver(Row(2));
    ASSERT_TRUE(page->Drop());
    EXPECT_EQ(Unit(2)->m_port, 0) << "the dropped unit's port, not the default";
    // OK on an empty row without a type leaves it empty, its text refreshed.
    AnswerNodeDlg(ui, CCfigLdNode::IDD, [](CCfigNode& d) { d.ClickButton(IDOK); });
    EXPECT_EQ(page->OnDblClk(Row(5)), 1);
    EXPECT_EQ(Node(5), nullptr);
    EXPECT_EQ(RowText(*page, 4), u"5:");
}

TEST_F(BrannicTest, OkOnTheEmptyRowRefreshesItsText)
{
    EXPECT_EQ(RowText(*page, 0), u"0 :");
    AnswerNodeDlg(ui, CCfigBnNode::IDD, [](CCfigNode& d) { d.ClickButton(IDOK); });
    EXPECT_EQ(page->OnDblClk(Row(0)), 1);
    EXPECT_EQ(Dev(), nullptr);
    EXPECT_EQ(RowText(*page, 0), u"0:");
}

// ---- whole documents through the document tool

TEST(DocumentTool, BrannicDocumentComesBackByteForByte)
{
    EnsureTestApp();
    CScopedRegistryDirs dirs;
    CFakeUiService ui;
    SetUiService(&ui);
    ExpectDocRoundTrip("brannic.xml", "Bn");
    SetUiService(nullptr);
}

TEST(DocumentTool, DorvinDocumentComesBackByteForByte)
{
    EnsureTestApp();
    CScopedRegistryDirs dirs;
    CFakeUiService ui;
    SetUiService(&ui);
    ExpectDocRoundTrip("dorvin.xml", "Dn");
    SetUiService(nullptr);
}

TEST(DocumentTool, LumedaDocumentComesBackByteForByte)
{
    EnsureTestApp();
    CScopedRegistryDirs dirs;
    CFakeUiService ui;
    SetUiService(&ui);
    ExpectDocRoundTrip("lumeda.xml", "Ld");
    SetUiService(nullptr);
}

}  // namespace
