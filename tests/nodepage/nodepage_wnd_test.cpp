// The window side, offscreen: the framework's tree (bold rows, hit test, drop highlight, drag start
// with the Ctrl key, double-click result), the drag image, and a node page driven through its tree.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "PageFakes.h"
#include "tests/support/DialogTestEnv.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/config/CfigPointDlgs.h"
#include "vistrel/framework/TreeCtrlEx.h"

namespace {

void SendMouse(QWidget* w, QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

struct CtrlDown {
    explicit CtrlDown(bool down) { SetCtrlKeyDownForTest(down); }
    ~CtrlDown() { SetCtrlKeyDownForTest(std::nullopt); }
};

class TreeTest : public ::testing::Test, private TestAppFirst
{
protected:
    void SetUp() override
    {
        tree.resize(300, 300);
        a = tree.InsertItem(QStringLiteral("a"));
        b = tree.InsertItem(QStringLiteral("b"));
        child = tree.InsertItem(QStringLiteral("a1"), -1, -1, a);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }
    QPoint Center(HTREEITEM item) { return tree.visualItemRect(item).center(); }

    CTreeCtrl tree;
    HTREEITEM a = nullptr, b = nullptr, child = nullptr;
};

TEST_F(TreeTest, BoldRowsHitTestAndDropHighlight)
{
    SetTreeItemBold(a, true);
    EXPECT_TRUE(IsTreeItemBold(a));
    EXPECT_FALSE(IsTreeItemBold(b));
    EXPECT_EQ(TreeHitTest(&tree, Center(b)), b);
    EXPECT_EQ(TreeHitTest(&tree, QPoint(5, 290)), nullptr);

    CTreeCtrlHooks hooks(&tree);
    hooks.SelectDropTarget(b);
    EXPECT_EQ(hooks.GetDropHilightItem(), b);
    EXPECT_NE(b->background(0).style(), Qt::NoBrush);
    hooks.SelectDropTarget(a);
    EXPECT_EQ(b->background(0).style(), Qt::NoBrush);
    hooks.SelectDropTarget(nullptr);
    EXPECT_EQ(hooks.GetDropHilightItem(), nullptr);
    EXPECT_EQ(a->background(0).style(), Qt::NoBrush);
}

TEST_F(TreeTest, ADoubleClickResultKeepsTheRowFromExpanding)
{
    auto* hooks = new CTreeCtrlHooks(&tree);
    int result = 1;
    QPoint at;
    hooks->onDblClk = [&](const QPoint& p) {
        at = p;
        return result;
    };
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, Center(a));
    EXPECT_EQ(TreeHitTest(&tree, at), a);
    EXPECT_FALSE(a->isExpanded());
    result = 0;
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, Center(a));
    EXPECT_TRUE(a->isExpanded());
}

TEST_F(TreeTest, ADragStartsPastTheDragDistanceOnTheItemPressed)
{
    auto* hooks = new CTreeCtrlHooks(&tree);
    HTREEITEM started = nullptr;
    QPoint where;
    int count = 0;
    hooks->onBeginDrag = [&](HTREEITEM item, const QPoint& global) {
        started = item;
        where = global;
        ++count;
    };
    QWidget* vp = tree.viewport();
    const QPoint p = Center(b);
    SendMouse(vp, QEvent::MouseButtonPress, p, Qt::LeftButton);
    SendMouse(vp, QEvent::MouseMove, p + QPoint(1, 0), Qt::LeftButton);
    EXPECT_EQ(count, 0);
    SendMouse(vp, QEvent::MouseMove, p + QPoint(QApplication::startDragDistance() + 2, 0), Qt::LeftButton);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(started, b);
    EXPECT_EQ(where, vp->mapToGlobal(p));
    SendMouse(vp, QEvent::MouseMove, p + QPoint(40, 0), Qt::LeftButton);
    EXPECT_EQ(count, 1);  // once per press
    SendMouse(vp, QEvent::MouseButtonRelease, p, Qt::NoButton);

    CtrlDown ctrl(true);
    EXPECT_TRUE(IsCtrlKeyDown());
}

TEST(DragImage, FollowsTheCursorBesideTheHotSpot)
{
    EnsureTestApp();
    QPixmap pix(16, 16);
    pix.fill(Qt::red);
    CDragImage img;
    img.Begin(pix, QPoint(-4, -15), QPoint(100, 100));
    EXPECT_TRUE(img.IsActive());
    EXPECT_TRUE(img.IsShown());
    EXPECT_EQ(img.Pos(), QPoint(104, 115));
    img.Move(QPoint(200, 50));
    EXPECT_EQ(img.Pos(), QPoint(204, 65));
    img.Show(false);
    EXPECT_FALSE(img.IsShown());
    img.Show(true);
    img.End();
    EXPECT_FALSE(img.IsShown());
    EXPECT_FALSE(img.IsActive());
}

class PageTest : public ::testing::Test, private TestAppFirst
{
protected:
    void SetUp() override
    {
        owner.Attach(&page);
        ASSERT_TRUE(page.Create(nullptr));
        page.resize(600, 500);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        tree = page.TreeCtrl();
        ASSERT_TRUE(tree);
    }
    void TearDown() override { SetCfigPointDlgRunner(nullptr); }

    HTREEITEM Row(int slot) { return static_cast<HTREEITEM>(page.NodeRow(slot)); }
    QPoint Global(HTREEITEM item)
    {
        tree->scrollToItem(item);
        return tree->viewport()->mapToGlobal(tree->visualItemRect(item).center());
    }
    CNode* Put(int address, int type, uint32_t ip = 0)
    {
        CfigNodeValues v;
        v.ip = ip;
        page.SetNodeType(page.NodeRow(address - 1), address, type, v);
        return page.GetNode(address - 1);
    }

    FakeOwner owner;
    FakeNodePage page{&owner};
    CTreeCtrl* tree = nullptr;
};

TEST_F(PageTest, TheTreeHoldsTheRowsInBold)
{
    ASSERT_EQ(tree->topLevelItemCount(), 32);
    // Shown once, the empty rows have lost their blank.
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u"1:");
    EXPECT_TRUE(IsTreeItemBold(tree->topLevelItem(0)));
    EXPECT_EQ(tree->GetItemData(tree->topLevelItem(4)), TreeItemData::Make(-1, 5).value);
    CNode* n = Put(2, DEVTYPE_PX_TU);
    ASSERT_TRUE(n);
    EXPECT_EQ(Row(1)->childCount(), 5);
    EXPECT_TRUE(IsTreeItemBold(tree->GetChildItem(Row(1)->child(3))));
}

TEST_F(PageTest, ACtrlDragShowsTheCountingImageHoldsTheMouseAndCopiesOnDrop)
{
    CNode* n = Put(2, DEVTYPE_PX_TU);
    n->CommAsgn(1)->onGPnl = 1;
    n->CommAsgn(1)->onGPnt = 10;
    page.RefreshAllItems();
    auto src = static_cast<HTREEITEM>(page.FindPointRow(2, TREEITEM_COMM, 1));
    auto dst = static_cast<HTREEITEM>(page.FindPointRow(2, TREEITEM_COMM, 2));
    Row(1)->setExpanded(true);
    src->parent()->setExpanded(true);
    {
        CtrlDown ctrl(true);
        page.OnBeginDragTree(src, Global(src));
    }
    ASSERT_TRUE(page.IsDragging());
    EXPECT_TRUE(page.m_dragCopy);
    ASSERT_TRUE(page.DragImage()->IsShown());
    EXPECT_EQ(page.DragImage()->Image().cacheKey(), page.DragImages()[1].cacheKey());
    // Bitmap 158: two 16 x 16 pictures, the second with its "+1".
    EXPECT_EQ(page.DragImages()[1].size(), QSize(16, 16));
    EXPECT_NE(page.DragImages()[0].toImage(), page.DragImages()[1].toImage());
    EXPECT_EQ(QWidget::mouseGrabber(), &page);

    page.OnDragMouseMove(Global(dst));
    EXPECT_EQ(page.TreeHooks()->GetDropHilightItem(), dst);
    EXPECT_TRUE(page.DragImage()->IsShown());
    page.OnDragMouseMove(Global(Row(0)));  // not a target: the highlight goes
    EXPECT_EQ(page.TreeHooks()->GetDropHilightItem(), nullptr);
    page.OnDragMouseMove(Global(dst));
    page.OnDragMouseMove(QPoint(-500, -500));  // outside the tree: the target stays
    EXPECT_EQ(page.TreeHooks()->GetDropHilightItem(), dst);

    page.OnDragLButtonUp();
    EXPECT_FALSE(page.IsDragging());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_FALSE(page.DragImage()->IsShown());
    EXPECT_EQ(page.TreeHooks()->GetDropHilightItem(), nullptr);
    EXPECT_EQ(n->CommAsgn(2)->onGPnt, 11);
    EXPECT_EQ(tree->currentItem(), dst);
    EXPECT_TRUE(dst->text(0).endsWith(u" (OnGuard=1:11)"));
}

TEST_F(PageTest, DoubleClicksOpenTheDialogsThroughTheTree)
{
    CNode* n = Put(3, DEVTYPE_PX_TU);
    Row(2)->setExpanded(true);
    auto out = static_cast<HTREEITEM>(page.FindPointRow(3, TREEITEM_OUTPT, 2));
    out->parent()->setExpanded(true);
    tree->scrollToItem(out);
    CfigPointDlgArgs seen;
    SetCfigPointDlgRunner([&](const CfigPointDlgArgs& a) {
        seen = a;
        a.Node()->OutptAsgnRec(a.point)->offText = QStringLiteral("off");
        return IDOK;
    });
    EXPECT_EQ(page.OnDblClkTree(tree->visualItemRect(out).center()), 0);
    EXPECT_EQ(seen.kind, CFIG_PTDLG_OUTPT);
    EXPECT_EQ(seen.slot, 2);  // its index, address 3 from first address 1
    EXPECT_EQ(seen.nodes, page.GetNodeArray());
    EXPECT_EQ(seen.capacity, 32);
    EXPECT_EQ(seen.parent, &page);
    EXPECT_EQ(n->OutptAsgnRec(2)->offText.Str(), u"off");
    EXPECT_TRUE(out->text(0).endsWith(u" (Deactivate=\"off\")"));

    // A node row: its result stops the expansion whatever the dialog answered.
    tree->scrollToItem(Row(2));
    Row(2)->setExpanded(false);
    page.nodeDlg = [](CfigNodeValues& v) {
        v.type = DEVTYPE_PX_SM;
        return IDOK;
    };
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(Row(2)).center());
    EXPECT_FALSE(Row(2)->isExpanded());
    ASSERT_TRUE(page.GetNode(2));
    EXPECT_EQ(page.GetNode(2)->m_nType, DEVTYPE_PX_SM);
}

TEST_F(PageTest, ShowingThePageAppliesTheShowRule)
{
    CNode* n = Put(1, DEVTYPE_PX_TU, 0x0A000002);
    n->m_bHasIp = 1;
    owner.commType = 3;
    page.hide();
    page.show();
    EXPECT_EQ(Row(0)->text(0), n->GetTitle() + n->GetIpText());
}

}  // namespace

namespace {

// The point rows of a group, item data and text in order: as the control holds them, and as a tree of the
// engine answers.
std::vector<std::pair<uint32_t, QString>> PointRows(const CTreeCtrl& tree, HTREEITEM group)
{
    std::vector<std::pair<uint32_t, QString>> rows;
    for (int i = 0; i < group->childCount(); ++i)
        rows.emplace_back(tree.GetItemData(group->child(i)), group->child(i)->text(0));
    return rows;
}
std::vector<std::pair<uint32_t, QString>> PointRows(ICfigTree& tree, CfigTreeItem group)
{
    std::vector<std::pair<uint32_t, QString>> rows;
    for (int i = 0; i < tree.ChildCount(group); ++i)
        rows.emplace_back(tree.GetItemData(tree.Child(group, i)), tree.GetItemText(tree.Child(group, i)));
    return rows;
}

TEST_F(PageTest, PointRowsAreMadeWhenTheirGroupIsFirstNeededAsTheyWouldBeAtOnce)
{
    // The same node on a page without a window, whose memory tree makes every row at once.
    FakeOwner eagerOwner;
    FakePage eager(&eagerOwner);
    eagerOwner.Attach(&eager);
    for (CCfigNodeTab* p : {static_cast<CCfigNodeTab*>(&page), static_cast<CCfigNodeTab*>(&eager)}) {
        p->SetNodeType(p->NodeRow(1), 2, DEVTYPE_PX_LTU, CfigNodeValues());
        CNode* n = p->GetNode(1);
        ASSERT_TRUE(n);
        n->CommAsgn(1)->onGPnl = 1;
        n->CommAsgn(1)->onGPnt = 10;
        n->InptAsgn(3, 0)->onText = QStringLiteral("on");
        n->OutptAsgnRec(2)->offText = QStringLiteral("off");
        p->RefreshAllItems();
    }
    CNode* n = page.GetNode(1);
    ICfigTree& once = eager.Tree();
    HTREEITEM node = Row(1);
    auto group = [&](int g) {
        for (int i = 0; i < node->childCount(); ++i)
            if (TreeItemData(tree->GetItemData(node->child(i))).Group() == g)
                return node->child(i);
        return HTREEITEM(nullptr);
    };
    auto onceGroup = [&](int g) {
        CfigTreeItem row = eager.NodeRow(1);
        for (int i = 0; i < once.ChildCount(row); ++i)
            if (TreeItemData(once.GetItemData(once.Child(row, i))).Group() == g)
                return once.Child(row, i);
        return CfigTreeItem(nullptr);
    };
    ASSERT_EQ(node->childCount(), once.ChildCount(eager.NodeRow(1)));
    for (int i = 0; i < node->childCount(); ++i) {
        EXPECT_EQ(node->child(i)->childCount(), 0) << "a refresh makes none";
        EXPECT_TRUE(tree->ItemHasChildren(node->child(i)));
    }
    ASSERT_EQ(once.ChildCount(onceGroup(TREEITEM_INPT)), 256);

    // The user's way: the group row double-clicked.
    node->setExpanded(true);
    HTREEITEM inputs = group(TREEITEM_INPT);
    tree->scrollToItem(inputs);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(inputs).center());
    EXPECT_TRUE(inputs->isExpanded());
    EXPECT_EQ(PointRows(*tree, inputs), PointRows(once, onceGroup(TREEITEM_INPT)));
    EXPECT_TRUE(IsTreeItemBold(inputs->child(255)));
    // The engine's: a point looked for.
    auto out = static_cast<HTREEITEM>(page.FindPointRow(2, TREEITEM_OUTPT, 2));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->parent(), group(TREEITEM_OUTPT));
    EXPECT_EQ(PointRows(*tree, out->parent()), PointRows(once, onceGroup(TREEITEM_OUTPT)));
    EXPECT_TRUE(out->text(0).endsWith(u" (Deactivate=\"off\")"));

    // A drop from one point onto another of a group never opened, and a double-click on a point of another.
    EXPECT_EQ(group(TREEITEM_COMM)->childCount(), 0);
    auto src = static_cast<HTREEITEM>(page.FindPointRow(2, TREEITEM_COMM, 1));
    auto dst = static_cast<HTREEITEM>(page.FindPointRow(2, TREEITEM_COMM, 2));
    ASSERT_TRUE(src && dst);
    page.OnBeginDragTree(src, Global(src));
    ASSERT_TRUE(page.IsDragging());
    page.OnDragMouseMove(Global(dst));
    page.OnDragLButtonUp();
    EXPECT_EQ(n->CommAsgn(2)->onGPnt, 10);
    EXPECT_TRUE(dst->text(0).endsWith(u" (OnGuard=1:10)"));
    EXPECT_EQ(group(TREEITEM_DIAG)->childCount(), 0);
    auto diag = static_cast<HTREEITEM>(page.FindPointRow(2, TREEITEM_DIAG, 1));
    ASSERT_TRUE(diag);
    tree->scrollToItem(diag);
    CfigPointDlgArgs seen;
    SetCfigPointDlgRunner([&](const CfigPointDlgArgs& a) {
        seen = a;
        return IDCANCEL;
    });
    EXPECT_EQ(page.OnDblClkTree(tree->visualItemRect(diag).center()), 0);
    EXPECT_EQ(seen.kind, CFIG_PTDLG_DIAG);
    EXPECT_EQ(seen.point, 1);
}

TEST_F(PageTest, RowsAreMarkedAndTheirTextsAskedOfTheNodeWhenRead)
{
    CNode* n = Put(2, DEVTYPE_PX_TU);
    ASSERT_TRUE(n);
    auto pt = static_cast<HTREEITEM>(page.FindPointRow(2, TREEITEM_COMM, 1));
    ASSERT_TRUE(pt);
    // Node, group and point rows hold no text of their own; the empty rows keep theirs until refreshed.
    EXPECT_TRUE(tree->IsItemTextCallback(Row(1)));
    EXPECT_TRUE(tree->IsItemTextCallback(pt->parent()));
    EXPECT_TRUE(tree->IsItemTextCallback(pt));
    EXPECT_EQ(pt->parent()->text(0), LoadString(301));
    EXPECT_EQ(pt->text(0), page.PointText(*n, TREEITEM_COMM, 1));
    n->CommAsgn(1)->onGPnl = 2;
    n->CommAsgn(1)->onGPnt = 7;
    page.RefreshAllItems();
    EXPECT_TRUE(pt->text(0).endsWith(u" (OnGuard=2:7)"));
    EXPECT_EQ(page.Tree().GetItemText(pt), pt->text(0));
}

}  // namespace
