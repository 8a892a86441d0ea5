// The page bases without widgets: the packed tree item data, the consecutive-output rule, the node
// lookup through the dialog's descriptors, the node combos and the Ctrl-drag counting.
#include <climits>

#include "tests/support/TestCfigOwner.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/model/CCfigNodeTab.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/NodeFactory.h"
#include "vistrel/model/NodeRecords.h"

#include <QStringList>
#include <array>
#include <climits>
#include <gtest/gtest.h>

// Failures show texts, not their bytes.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
#include <memory>
#include <vector>

namespace {

// The dialog as a page sees it, configuring service 1.
struct FakeOwner : TestCfigOwner {
    FakeOwner() { m_service = 1; }
};

class TestNodeTab : public CCfigNodeTab
{
public:
    explicit TestNodeTab(ICfigOwner* owner) : CCfigNodeTab(4, owner), m_slots(4, nullptr) {}
    CNode** GetNodeArray() override { return m_slots.data(); }
    CNode* GetNode(int slot) override
    {
        return slot >= 0 && slot < m_nodeCapacity ? m_slots[size_t(slot)] : nullptr;
    }
    std::vector<CNode*> m_slots;
};

class FakeCombo : public ICfigCombo
{
public:
    void ResetContent() override
    {
        items.clear();
        data.clear();
        sel = -1;
        log << QStringLiteral("reset");
    }
    int AddString(const QString& text) override
    {
        items << text;
        data.push_back(0);
        return int(items.size()) - 1;
    }
    void SetItemData(int index, int d) override { data[size_t(index)] = d; }
    void SetCurSel(int index) override { sel = index; }

    QStringList items;
    std::vector<int> data;
    int sel = -1;
    QStringList log;
};

}  // namespace

TEST(TreeItemData, RoundTripAtTheFieldLimits)
{
    for (int type : {0x000, 0x001, 0x20E, 0x211, 0x700, 0x701, 0xA00, 0xF3E}) {
        for (int address : {0, 1, 255}) {
            for (int group : {0, 5, 7}) {
                for (int point : {0, 1, 2047}) {
                    const TreeItemData d = TreeItemData::Make(type, address, group, point);
                    EXPECT_FALSE(d.IsEmptySlot());
                    EXPECT_EQ(d.Type(), type);
                    EXPECT_EQ(d.Address(), address);
                    EXPECT_EQ(d.Group(), group);
                    EXPECT_EQ(d.Point(), point);
                }
            }
        }
    }
    // The layout the node pages build by hand: address << 10 | (type & 0x3F) << 4 | (type >> 8) & 0xF.
    EXPECT_EQ(TreeItemData::Make(515, 5).value, (5u << 10) | (3u << 4) | 2u);
    EXPECT_EQ(TreeItemData::Make(515, 5, TREEITEM_INPT, 3).value, (5u << 10) | (3u << 4) | 2u | (4u << 18) | (3u << 21));
    EXPECT_EQ(TreeItemData::Make(-1, 7).value, (7u << 10) | 0x3FFu);
    EXPECT_EQ(TreeItemData(0xFFFFFFFFu).Point(), 2047);

    const TreeItemData empty = TreeItemData::Make(-1, 200, TREEITEM_OUTPT, 2047);
    EXPECT_TRUE(empty.IsEmptySlot());
    EXPECT_EQ(empty.Type(), -1);
    EXPECT_EQ(empty.Address(), 200);
    EXPECT_EQ(empty.Point(), 2047);
    // A field too wide is cut and never reaches its neighbour.
    const TreeItemData wide = TreeItemData::Make(515, 256, 8, 2048);
    EXPECT_EQ(wide.Address(), 0);
    EXPECT_EQ(wide.Group(), 0);
    EXPECT_EQ(wide.Point(), 0);
    EXPECT_EQ(wide.Type(), 515);
}

TEST(TreeItemData, KindOfAnItem)
{
    struct Case {
        int type, group, kind;
    } cases[] = {
        {526, TREEITEM_OUTPT, TREEITEM_AUDIO}, {529, TREEITEM_OUTPT, TREEITEM_FANOUT},
        {529, TREEITEM_INPT, TREEITEM_LOGIC},  {526, TREEITEM_INPT, TREEITEM_INPT},
        {529, TREEITEM_DIAG, TREEITEM_DIAG},   {515, TREEITEM_OUTPT, TREEITEM_OUTPT},
        {527, TREEITEM_SMRY, TREEITEM_SMRY},   {-1, TREEITEM_NODE, TREEITEM_NODE},
        {-1, TREEITEM_OUTPT, TREEITEM_OUTPT},  {0x20E | 0x100, TREEITEM_OUTPT, TREEITEM_OUTPT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTreeItemKind(TreeItemData::Make(c.type, 3, c.group, 1)), c.kind) << c.type << "/" << c.group;
}

TEST(CCfigNodeTab, NextOutputTable)
{
    FakeOwner owner;
    owner.SetNet(1, NETTYPE_VM,
                 {{519, 1}, {515, 2}, {518, 3}, {520, 4}, {532, 5}, {524, 6}, {522, 7}, {516, 8}, {527, 60}});
    owner.SetNet(2, NETTYPE_OS, {{4, 0}, {5, 1}, {6, 2}});
    owner.SetNet(3, NETTYPE_PX, {{261, 62}});
    TestNodeTab tab(&owner);
    struct Case {
        int net, node, pnt, next;
    } cases[] = {
        // Merrin: 1..3 count on, 4 ends a block, 5 -> 6, 6 ends, 7 -> 8
        {1, 1, 2, 3}, {1, 1, 4, 4}, {1, 1, 5, 6}, {1, 1, 6, 6}, {1, 1, 7, 8}, {1, 1, 8, 8},
        // Zendra and Zendra LT: 1..11 count on, 12 ends, 13 -> 14
        {1, 2, 11, 12}, {1, 2, 12, 12}, {1, 2, 13, 14}, {1, 2, 14, 14}, {1, 7, 12, 12}, {1, 7, 13, 14},
        // Drom-6300 (Velmor), Calvio, GX200 and Drom-6300 (Ostrel): 1 -> 2 only
        {1, 3, 1, 2}, {1, 3, 2, 2}, {1, 4, 1, 2}, {1, 5, 2, 2}, {2, 0, 1, 2}, {2, 0, 2, 2},
        // Merrin SC counts by its type though it has no outputs
        {1, 6, 3, 4}, {1, 6, 5, 6}, {1, 6, 6, 6},
        // Sabrel-Flex and IF: 1 -> 2, 3 -> 4, 5 -> 6
        {2, 1, 1, 2}, {2, 1, 2, 2}, {2, 1, 3, 4}, {2, 1, 4, 4}, {2, 1, 5, 6}, {3, 62, 5, 6}, {3, 62, 6, 6},
        // Sabrel-Field: 1..5 on, 6 ends, 7 -> 8
        {2, 2, 5, 6}, {2, 2, 6, 6}, {2, 2, 7, 8},
        // Every other type: on while below its output count
        {1, 8, 15, 16}, {1, 8, 16, 16}, {1, 60, 7, 8}, {1, 60, 8, 8},
        // No such node: the reference's own output
        {1, 9, 3, 3}, {4, 1, 3, 3}, {0, 1, 3, 3}, {11, 1, 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tab.GetNextOutpt(QVPnt{c.net, c.node, c.pnt}), c.next) << c.net << ":" << c.node << ":" << c.pnt;
}

TEST(CCfigNodeTab, NetNodeLookupThroughTheOwner)
{
    FakeOwner owner;
    owner.SetNet(1, NETTYPE_VM, {{515, 1}, {519, 60}});
    owner.SetNet(10, NETTYPE_PX, {{256, 62}});
    // Another service's bare descriptor.
    auto bare = CreateNetNodeDesc(5, 1);
    std::vector<CNodeDesc*> osArr(128, nullptr);
    osArr[5] = bare.get();
    owner.m_desc[1].SetOsNet(osArr.data());

    TestNodeTab tab(&owner);
    EXPECT_EQ(tab.GetNetNode(1, 1)->m_nType, 515);
    EXPECT_EQ(tab.GetNetNode(1, 60)->m_nType, 519);
    EXPECT_EQ(tab.GetNetNode(10, 62)->m_nType, 256);
    EXPECT_EQ(tab.GetNetNode(2, 5), bare.get());
    for (auto [net, addr] : std::vector<std::pair<int, int>>{{0, 1}, {11, 1}, {-1, 1}, {1, 0}, {1, 61}, {1, 2}, {3, 1}})
        EXPECT_EQ(tab.GetNetNode(net, addr), nullptr) << net << ":" << addr;

    TestNodeTab orphan(nullptr);
    EXPECT_EQ(orphan.GetNetNode(1, 1), nullptr);
    EXPECT_EQ(orphan.GetNextOutpt(QVPnt{1, 1, 4}), 4);
}

TEST(CCfigNodeTab, FillNodeCombosFromThePagesOwnNodes)
{
    FakeOwner owner;
    TestNodeTab tab(&owner);
    auto merrin = CreateNode(519, 1);
    auto zendra = CreateNode(515, 3);
    tab.m_slots[0] = merrin.get();
    tab.m_slots[2] = zendra.get();

    FakeCombo nodes, outs;
    tab.FillNodeCombos(nodes, outs, 3, 2);
    EXPECT_EQ(nodes.items, (QStringList{merrin->GetTitle(), zendra->GetTitle()}));
    EXPECT_EQ(nodes.data, (std::vector<int>{1, 3}));
    EXPECT_EQ(nodes.sel, 1);
    ASSERT_EQ(outs.items.size(), 14);
    EXPECT_EQ(outs.items[0], u"1 : "_qs + zendra->GetOutptName(1));
    EXPECT_EQ(outs.items[13], u"14 : "_qs + zendra->GetOutptName(14));
    EXPECT_EQ(outs.data.back(), 14);
    EXPECT_EQ(outs.sel, 1);

    struct Case {
        int address, output, nodeSel, outCount, outSel;
    } cases[] = {
        {1, 8, 0, 8, 7},    // last output of the Merrin
        {1, 9, 0, 8, -1},   // above the output count: no selection
        {1, 0, 0, 8, -1},   // no output
        {2, 1, -1, 0, -1},  // no node at that address: the output combo stays empty
    };
    for (const Case& c : cases) {
        tab.FillNodeCombos(nodes, outs, c.address, c.output);
        EXPECT_EQ(nodes.sel, c.nodeSel) << c.address;
        EXPECT_EQ(outs.items.size(), c.outCount) << c.address;
        EXPECT_EQ(outs.sel, c.outSel) << c.address << ":" << c.output;
    }

    // Without nodes both combos end empty, their edit parts cleared.
    tab.m_slots = {nullptr, nullptr, nullptr, nullptr};
    nodes.log.clear();
    outs.log.clear();
    tab.FillNodeCombos(nodes, outs, 1, 1);
    EXPECT_TRUE(nodes.items.isEmpty());
    EXPECT_EQ(nodes.sel, -1);
    EXPECT_EQ(nodes.log, (QStringList{u"reset"_qs, u"reset"_qs}));
    EXPECT_TRUE(outs.items.isEmpty());
    EXPECT_EQ(outs.log, (QStringList{u"reset"_qs, u"reset"_qs}));
}

TEST(CCfigNodeTab, CtrlDragCountsEachPartOnWithinItsLimits)
{
    FakeOwner owner;
    owner.SetNet(1, NETTYPE_VM, {{519, 1}});
    TestNodeTab tab(&owner);

    struct Case {
        const char* what;
        int qvPnt, bnType, bnPnt, onGPnt, gtec;
        int qvNext, bnNext, onGNext, gtecNext;
    } cases[] = {
        {"every part counts on", 2, 1, 0, 17, 5, 3, 1, 18, 6},
        {"the last points stay", 4, 2, 1023, 2048, 9999999, 4, 1023, 2048, 9999999},
        {"one below the last reaches it", 3, 1, 1022, 2047, 9999998, 4, 1023, 2048, 9999999},
        {"unset parts stay unset", 0, 0, 7, 0, 0, 0, 7, 0, 0},
        {"a document's values at the int bound stay", 0, 1, INT_MAX, INT_MAX, INT_MAX, 0, INT_MAX, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        PntAsgn a;
        a.qv = QVPnt{1, 1, c.qvPnt};
        a.bnType = c.bnType;
        a.bnPnt = c.bnPnt;
        a.onGPnl = 2;
        a.onGPnt = c.onGPnt;
        a.gtecPnt = c.gtec;
        a.onText = Text64(u"on"_qs);
        tab.CountOnAsgn(a);
        EXPECT_EQ(a.qv.pnt, c.qvNext) << c.what;
        EXPECT_EQ(a.bnPnt, c.bnNext) << c.what;
        EXPECT_EQ(a.onGPnt, c.onGNext) << c.what;
        EXPECT_EQ(a.gtecPnt, c.gtecNext) << c.what;
        EXPECT_EQ(a.onGPnl, 2) << c.what;
        EXPECT_EQ(a.onText.Str(), u"on"_qs) << c.what;
    }

    // Output relays stop at 512.
    for (auto [relay, next] : std::vector<std::pair<int, int>>{{511, 512}, {512, 512}, {0, 0}}) {
        OutptAsgn o;
        o.onGPnt = relay;
        o.bnType = 1;
        o.bnPnt = 1023;
        tab.CountOnAsgn(o);
        EXPECT_EQ(o.onGPnt, next);
        EXPECT_EQ(o.bnPnt, 1023);
    }
    OutptAsgn bound;
    bound.bnType = 1;
    bound.bnPnt = INT_MAX;
    tab.CountOnAsgn(bound);
    EXPECT_EQ(bound.bnPnt, INT_MAX);

    EXPECT_EQ(CCfigNodeTab::SmryOnGuardType(1), 1);
    EXPECT_EQ(CCfigNodeTab::SmryOnGuardType(3), 1);
    for (int p : {2, 4, 5})
        EXPECT_EQ(CCfigNodeTab::SmryOnGuardType(p), 2);
}

TEST(CCfigNodeTab, DropTargets)
{
    const TreeItemData node5 = TreeItemData::Make(515, 5);
    const TreeItemData empty6 = TreeItemData::Make(-1, 6);
    const TreeItemData in5_1 = TreeItemData::Make(515, 5, TREEITEM_INPT, 1);
    const TreeItemData in5_2 = TreeItemData::Make(515, 5, TREEITEM_INPT, 2);
    const TreeItemData out5_2 = TreeItemData::Make(515, 5, TREEITEM_OUTPT, 2);
    const TreeItemData in7_2 = TreeItemData::Make(515, 7, TREEITEM_INPT, 2);
    const TreeItemData grp5 = TreeItemData::Make(515, 5, TREEITEM_INPT, 0);
    struct Case {
        TreeItemData dragged, over;
        bool target;
    } cases[] = {
        {node5, empty6, true},  {empty6, node5, true}, {node5, node5, false},  {in5_1, in5_2, true},
        {in5_1, out5_2, false}, {in5_1, in7_2, false}, {in5_1, grp5, false},   {grp5, in5_1, false},
        {node5, in5_1, false},  {in5_1, node5, false}, {in5_1, in5_1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCfigNodeTab::IsDropTarget(c.dragged, c.over), c.target) << c.dragged.value << " on " << c.over.value;
}

TEST(CCfigNodeTab, VersionStampFollowsTheClock)
{
    CFakeClock clock(1000, QDateTime::fromSecsSinceEpoch(1700000000));
    CScopedClock scoped(clock);
    FakeOwner owner;
    TestNodeTab tab(&owner);
    EXPECT_EQ(tab.m_dbVer, 1700000000);
    clock.SetLocalTime(QDateTime::fromSecsSinceEpoch(1700000123));
    tab.StampDbVer();
    EXPECT_EQ(tab.m_dbVer, 1700000123);
    // The base's defaults.
    EXPECT_TRUE(tab.UpdateAll(true));
    EXPECT_EQ(tab.GetNode(-1), nullptr);
    EXPECT_EQ(tab.GetNode(4), nullptr);
}
