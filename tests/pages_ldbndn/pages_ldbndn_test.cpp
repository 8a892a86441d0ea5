// The Lumeda, Brannic and Dorvin Nodes pages on the engine: the sections read and written back byte for
// byte, the rows that follow the zone and active counts (assignments beyond them kept), hostile numbers
// from a document, the Lumeda drop and the Dorvin global settings.
#include "tests/pages_vmtl/NodePageFixture.h"
#include "vistrel/config/brannic/CCfigBnNode.h"
#include "vistrel/config/brannic/CCfigBnNodeTab.h"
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

}  // namespace
