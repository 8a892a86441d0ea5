#include "vistrel/common/CTabCtrlEx.h"

#include <QApplication>
#include <QPainter>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Tabs {
    Tabs()
    {
        owner.resize(400, 200);
        tab.Create(&owner)->setGeometry(0, 0, 400, 200);
        const intptr_t data[] = {0, 3, 1, 2};
        for (int i = 0; i < 4; ++i)
            tab.InsertItem(i, QStringLiteral("Tab %1").arg(i), data[i]);
        owner.show();
    }
    QWidget owner;
    CTabCtrlEx tab;
};

}  // namespace

TEST(TabCtrlEx, SelectByDataSearchesDownToTabOneAndFallsBackToTabZero)
{
    Tabs t;
    struct Case {
        intptr_t key;
        int expected;
    } cases[] = {{3, 1}, {7, 0}, {0, 0}, {2, 3}, {1, 2}};
    int changes = 0;
    QObject::connect(&t.tab, &CTabCtrlEx::selChanged, [&](int) { ++changes; });
    for (const auto& c : cases) {
        t.tab.SetCurSel(2);
        EXPECT_EQ(t.tab.SelectByData(c.key), c.expected) << c.key;
        EXPECT_EQ(t.tab.GetCurSel(), c.expected) << c.key;
    }
    EXPECT_EQ(changes, 0);   // selecting by data sends no notification
}

TEST(TabCtrlEx, ColoursAndPlacementOfTheCaption)
{
    Tabs t;
    t.tab.SetCurSel(1);
    t.tab.SetHighlighted(1, true);
    t.tab.SetHighlighted(2, true);
    const QRect r(0, 0, 80, 20);
    const auto selected = t.tab.ItemDrawSpec(1, r);
    EXPECT_EQ(selected.colour, QColor(0, 0, 255));
    EXPECT_EQ(selected.align, Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(selected.textRect, r);
    const auto grey = t.tab.ItemDrawSpec(2, r);
    EXPECT_EQ(grey.colour, QColor(180, 180, 180));
    EXPECT_EQ(grey.align, Qt::AlignHCenter | Qt::AlignBottom);
    EXPECT_EQ(grey.textRect.top(), 2);
    const auto normal = t.tab.ItemDrawSpec(3, r);
    EXPECT_EQ(normal.colour, QColor(50, 50, 50));
    EXPECT_FALSE(t.tab.ItemDrawSpec(-1, r).draw);
    EXPECT_FALSE(t.tab.ItemDrawSpec(9, r).draw);
}

TEST(TabCtrlEx, TakesOverAControlAndDrawsItsTabs)
{
    QWidget owner;
    auto* ctrl = new CTabCtrl(&owner);
    ctrl->setGeometry(0, 0, 300, 100);
    ctrl->InsertItem(0, "QV 1", 0);
    ctrl->InsertItem(1, "QV 2", 1);
    CTabCtrlEx tab;
    ASSERT_TRUE(tab.Attach(ctrl));
    EXPECT_FALSE(tab.Attach(ctrl));
    EXPECT_EQ(tab.GetItemCount(), 2);
    EXPECT_EQ(tab.GetItemData(1), 1);
    tab.SetHighlighted(1, true);
    owner.show();
    QImage img = ctrl->TabBar()->grab().toImage();
    // The row sits on the common background colour, the selected caption in blue.
    EXPECT_EQ(img.pixelColor(img.width() - 2, 2), QColor(224, 231, 237));
    bool blue = false;
    const QRect r0 = ctrl->TabBar()->tabRect(0);
    for (int y = r0.top(); y <= r0.bottom() && !blue; ++y)
        for (int x = r0.left(); x <= r0.right() && !blue; ++x)
            blue = img.pixelColor(x, y) == QColor(0, 0, 255);
    EXPECT_TRUE(blue);
}

TEST(TabCtrlEx, ImagesStandBeforeTheCaptionAndMoveWithTheirTabs)
{
    Tabs t;
    QPixmap empty(12, 12), tick(12, 12);
    empty.fill(Qt::transparent);
    tick.fill(Qt::green);
    t.tab.SetImageList({QIcon(empty), QIcon(tick)});
    const QRect r(0, 0, 100, 20);
    EXPECT_EQ(t.tab.GetItemImage(1), -1);
    EXPECT_TRUE(t.tab.ItemDrawSpec(1, r).icon.isNull());

    EXPECT_TRUE(t.tab.SetItemImage(1, 1));
    EXPECT_TRUE(t.tab.SetItemImage(2, 0));
    EXPECT_FALSE(t.tab.SetItemImage(9, 1));
    const auto spec = t.tab.ItemDrawSpec(1, r);
    ASSERT_FALSE(spec.icon.isNull());
    EXPECT_EQ(spec.iconRect.size(), QSize(12, 12));
    EXPECT_GT(spec.textRect.left(), spec.iconRect.right());
    // An index the list does not have shows none.
    t.tab.SetItemImage(3, 5);
    EXPECT_TRUE(t.tab.ItemDrawSpec(3, r).icon.isNull());

    // Inserting and deleting tabs keeps each image with its tab.
    t.tab.InsertItem(0, QStringLiteral("New"), 9);
    EXPECT_EQ(t.tab.GetItemImage(0), -1);
    EXPECT_EQ(t.tab.GetItemImage(2), 1);
    t.tab.DeleteItem(0);
    t.tab.DeleteItem(0);
    EXPECT_EQ(t.tab.GetItemImage(0), 1);
    EXPECT_EQ(t.tab.GetItemImage(1), 0);
    t.tab.DeleteAllItems();
    EXPECT_EQ(t.tab.GetItemImage(0), -1);
}

TEST(TabCtrlEx, LongCaptionIsCutTo62Characters)
{
    Tabs t;
    const QString longText(70, QChar(u'x'));
    t.tab.InsertItem(4, longText, 9);
    EXPECT_EQ(t.tab.ItemDrawSpec(4, QRect(0, 0, 100, 20)).text, QString(62, QChar(u'x')));
}

TEST(TabCtrlEx, OwnerCanRefuseAClick)
{
    Tabs t;
    t.tab.SetCurSel(0);
    bool refuse = true;
    t.tab.SetSelChanging([&] { return refuse; });
    std::vector<int> changes;
    QObject::connect(&t.tab, &CTabCtrlEx::selChanged, [&](int i) { changes.push_back(i); });
    QTabBar* bar = t.tab.Ctrl()->TabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(t.tab.GetCurSel(), 0);
    refuse = false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(t.tab.GetCurSel(), 2);
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(t.tab.HitTest(t.tab.GetItemRect(3).center()), 3);
    EXPECT_GE(t.tab.DisplayRect().top(), bar->height());
}

int main(int argc, char** argv)
{
    // Also while ctest lists the tests, which it does without the tests' environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
