// The node layout window of a service page, rebuilt on each layout reply the page stores.
#include "vistrel/app/CNodeLayoutDlg.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/Profile.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

QStringList Titles(CListCtrl* l) {
  QStringList t;
  for (int c = 0; c < l->columnCount(); ++c) t << l->headerItem()->text(c);
  return t;
}

QStringList Column(CListCtrl* l, int c) {
  QStringList t;
  for (int r = 0; r < l->GetItemCount(); ++r) t << l->GetItemText(r, c);
  return t;
}

}  // namespace

TEST(NodeLayoutDialogTest, FollowsThePagesLayoutReplies) {
  EnsureTestApp();
  CScopedRegistryDirs dirs;
  AppProfile().SetRegistryKey("Orvane\\Quorvel", "QVS Vistrel");
  CServiceTab page;
  ASSERT_TRUE(page.Create(nullptr));
  page.SetIndex(2);
  page.OnLinkMsg({0xD0, 0x02, 0x00});  // Velmor, sub-type 0: eight loop-side lists
  page.OnLinkMsg({0xD1, 0x03, 0x00, 0x03, 0x02, 0x07, 0x00, 0x01, 0x02});
  // Replies carry the addresses from the far end: side A answers 3, 7, 9 and side B 9, 7, 3.
  page.OnLinkMsg({0xD8, 0x00, 0x03, 0x09, 0x07, 0x03});
  page.OnLinkMsg({0xD8, 0x01, 0x03, 0x03, 0x07, 0x09});

  OpenNodeLayout(&page);
  auto* dlg = dynamic_cast<CNodeLayoutDlg*>(page.NodeLayoutWnd());
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->IsOpen());
  EXPECT_EQ(dlg->windowTitle(), "QV 3 Node Layout");
  CListCtrl* list = dlg->List();
  const QStringList silent{"Loop 2 Side A", "Loop 2 Side B", "Loop 3 Side A", "Loop 3 Side B", "Loop 4 Side A",
                           "Loop 4 Side B"};
  EXPECT_EQ(Titles(list), QStringList{"Loop 1 Side A-B"} + silent);
  EXPECT_EQ(Column(list, 0), (QStringList{"3: Zendra", "7: Ranvex", "9:"}));
  EXPECT_EQ(Column(list, 1), (QStringList{"No nodes responding", "", ""}));

  // The loop breaks: side B now answers 9, 7 only.
  page.OnLinkMsg({0xD8, 0x01, 0x02, 0x07, 0x09});
  EXPECT_EQ(Titles(list), QStringList({"Loop 1 Side A", "Loop 1 Side B"}) + silent);
  EXPECT_EQ(Column(list, 1), (QStringList{"9:", "7: Ranvex", ""}));

  // Closed, the window is still rebuilt; the next command replaces it.
  dlg->SendCommand(IDCANCEL);
  EXPECT_FALSE(dlg->IsOpen());
  EXPECT_TRUE(dlg->isHidden());
  page.OnLinkMsg({0xD8, 0x01, 0x03, 0x03, 0x07, 0x09});
  EXPECT_EQ(Titles(list).first(), "Loop 1 Side A-B");
  QPointer<CNodeLayoutDlg> old = dlg;
  OpenNodeLayout(&page);
  EXPECT_TRUE(old.isNull());
  auto* fresh = dynamic_cast<CNodeLayoutDlg*>(page.NodeLayoutWnd());
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->IsOpen());
  // Opening again while open keeps the window.
  OpenNodeLayout(&page);
  EXPECT_EQ(page.NodeLayoutWnd(), fresh);
}

TEST(NodeLayoutDialogTest, PageWithoutListsShowsAnEmptyList) {
  EnsureTestApp();
  CScopedRegistryDirs dirs;
  AppProfile().SetRegistryKey("Orvane\\Quorvel", "QVS Vistrel");
  CServiceTab page;
  ASSERT_TRUE(page.Create(nullptr));
  OpenNodeLayout(&page);
  auto* dlg = dynamic_cast<CNodeLayoutDlg*>(page.NodeLayoutWnd());
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->List()->columnCount(), 0);
  EXPECT_EQ(dlg->List()->GetItemCount(), 0);
}
