// The program-locating dialog and the folder chooser on a temporary tree.
#include "vistrel/common/CFindFile.h"
#include "vistrel/common/CFolderSlctDlg.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The user typing into an edit (as opposed to the dialog setting its text).
void Type(CDialog& dlg, int id, const QString& text) {
  auto* e = dlg.Item<QLineEdit>(id);
  ASSERT_NE(e, nullptr);
  e->setText(text);
}

QStringList Children(HTREEITEM item) {
  QStringList names;
  for (int i = 0; item && i < item->childCount(); ++i) names << item->child(i)->text(0);
  return names;
}

QStringList Chain(HTREEITEM item) {
  QStringList names;
  for (; item; item = item->parent()) names.prepend(item->text(0));
  return names;
}

class FolderChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path();
    for (const char* d : {"Data/Export/2025", "Data/Export/2024", "Data/Export/archive", "Dave", "Other"})
      ASSERT_TRUE(QDir().mkpath(root + "/" + d));
    CPathTreeCtrl::SetDriveLister([this] { return std::vector<FsDrive>{{"/", 0}, {root, 1}}; });
  }
  void TearDown() override { CPathTreeCtrl::SetDriveLister(nullptr); }
  // Lets the tree be rebuilt after a click or an edit.
  void Settle() { PumpPending(); }

  QTemporaryDir tmp;
  QString root;
};

}  // namespace

TEST(FindFileTest, OkOnlyForAnExistingFile) {
  EnsureTestApp();
  QTemporaryDir tmp;
  const QString file = tmp.path() + "/Found.exe";
  QFile(file).open(QIODevice::WriteOnly);
  CFindFile dlg("/opt/Tools/Missing.exe");
  ASSERT_TRUE(dlg.BuildAndInit());
  EXPECT_EQ(dlg.windowTitle(), "Unable to locate Missing.exe");
  EXPECT_EQ(dlg.GetDlgItemText(CFindFile::IDC_PROMPT), "Please enter the full pathname or Browse to locate Missing.exe");
  EXPECT_EQ(dlg.GetDlgItemText(CFindFile::IDC_PATH), "/opt/Tools/Missing.exe");
  EXPECT_TRUE(dlg.IsDlgItemEnabled(IDOK)) << "OK starts enabled";

  struct Step {
    QString typed;
    bool ok;
  } steps[] = {{tmp.path(), false}, {file, true}, {tmp.path() + "/nothing.exe", false}, {"", false}, {file, true}};
  for (const Step& s : steps) {
    Type(dlg, CFindFile::IDC_PATH, s.typed);
    EXPECT_EQ(dlg.IsDlgItemEnabled(IDOK), s.ok) << s.typed.toStdString();
  }
  dlg.ClickButton(IDOK);
  EXPECT_EQ(dlg.ModalResult(), IDOK);
  EXPECT_EQ(dlg.m_programPath, file);
}

TEST(FindFileTest, BrowseTakesTheChosenFile) {
  EnsureTestApp();
  CFakeUiService ui;
  SetUiService(&ui);
  ui.AnswerFileDialog("/opt/QV/QV Plot.exe");
  CFindFile dlg("/gone/QV Plot.exe");
  ASSERT_TRUE(dlg.BuildAndInit());
  Type(dlg, CFindFile::IDC_PATH, "/gone");
  EXPECT_FALSE(dlg.IsDlgItemEnabled(IDOK));
  dlg.ClickButton(CFindFile::IDC_BROWSE);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, "/gone");
  EXPECT_EQ(ui.shown[0].caption, "Executable files (*.exe)|*.exe|All Files (*.*)|*.*||");
  EXPECT_EQ(dlg.GetDlgItemText(CFindFile::IDC_PATH), "/opt/QV/QV Plot.exe");
  EXPECT_EQ(dlg.m_programPath, "/opt/QV/QV Plot.exe");
  EXPECT_TRUE(dlg.IsDlgItemEnabled(IDOK));
  SetUiService(nullptr);
}

TEST_F(FolderChooserTest, OpensAtTheChosenPath) {
  CFolderSlctDlg dlg;
  dlg.SetPath(root + "/Data/Export/");
  ASSERT_TRUE(dlg.BuildAndInit());
  CPathTreeCtrl& t = dlg.PathTree();
  EXPECT_EQ(Chain(t.CurrentFolder()), (QStringList{root, "Data", "Export"}));
  EXPECT_EQ(Children(t.CurrentFolder()), (QStringList{"2024", "2025", "archive"}));
  EXPECT_EQ(t.Tree()->GetSelectedItem(), t.CurrentFolder());
  EXPECT_EQ(dlg.GetDlgItemText(CFolderSlctDlg::IDC_PATH), root + "/Data/Export/");
  EXPECT_EQ(t.Tree()->topLevelItemCount(), 2);
  EXPECT_EQ(t.GetItemPath(t.CurrentFolder()), root + "/Data/Export");
}

TEST_F(FolderChooserTest, DrivePathAndPathWithoutFinalSeparator) {
  CFolderSlctDlg dlg;
  dlg.SetPath(root);
  ASSERT_TRUE(dlg.BuildAndInit());
  CPathTreeCtrl& t = dlg.PathTree();
  EXPECT_EQ(t.CurrentFolder(), t.DriveItem());
  EXPECT_EQ(Children(t.DriveItem()), (QStringList{"Data", "Dave", "Other"}));

  // Without a final separator the last part works as a prefix among its neighbours.
  ASSERT_TRUE(t.ShowPath(root + "/Da"));
  EXPECT_EQ(Chain(t.CurrentFolder()), (QStringList{root, "Da"}));
  EXPECT_EQ(Children(t.CurrentFolder()), (QStringList{"Data", "Dave"}));
}

TEST_F(FolderChooserTest, PathOutsideEveryDriveLeavesTheTreeAsItWas) {
  CPathTreeCtrl::SetDriveLister([this] { return std::vector<FsDrive>{{root, 0}}; });
  CFolderSlctDlg dlg;
  dlg.SetPath("/elsewhere/folder/");
  ASSERT_TRUE(dlg.BuildAndInit());
  CPathTreeCtrl& t = dlg.PathTree();
  EXPECT_EQ(t.Tree()->topLevelItemCount(), 1);
  EXPECT_EQ(t.Tree()->topLevelItem(0)->childCount(), 0);
  EXPECT_EQ(t.Tree()->GetSelectedItem(), nullptr);
  dlg.ClickButton(IDOK);
  EXPECT_EQ(dlg.GetPath(), "/elsewhere/folder/");
}

TEST_F(FolderChooserTest, ClickShowsTheFolderAndItsSubfolders) {
  CFolderSlctDlg dlg;
  dlg.SetPath(root + "/");
  ASSERT_TRUE(dlg.BuildAndInit());
  CPathTreeCtrl& t = dlg.PathTree();
  HTREEITEM data = t.CurrentFolder()->child(0);
  ASSERT_EQ(data->text(0), "Data");
  dlg.OnItemClicked(data);
  Settle();
  EXPECT_EQ(dlg.GetDlgItemText(CFolderSlctDlg::IDC_PATH), root + "/Data/");
  EXPECT_EQ(Chain(t.CurrentFolder()), (QStringList{root, "Data"}));
  EXPECT_EQ(Children(t.CurrentFolder()), QStringList{"Export"});
  EXPECT_EQ(Children(t.DriveItem()), QStringList{"Data"}) << "the other branches go";
  dlg.ClickButton(IDOK);
  EXPECT_EQ(dlg.GetPath(), root + "/Data/");
}

TEST_F(FolderChooserTest, NewFolderTakesOneNewName) {
  CFolderSlctDlg dlg;
  dlg.SetPath(root + "/Data/");
  ASSERT_TRUE(dlg.BuildAndInit());
  CPathTreeCtrl& t = dlg.PathTree();
  EXPECT_FALSE(t.CurrentFolder()->child(0)->flags() & Qt::ItemIsEditable) << "existing labels stay";

  struct Case {
    QString name;
    bool created;
  } cases[] = {{"Export", false}, {"a/b", false}, {"..", false}, {"Fresh", true}};
  for (const Case& c : cases) {
    const QString before = dlg.GetPath();
    ASSERT_TRUE(t.NewFolder());
    HTREEITEM item = t.NewItem();
    ASSERT_EQ(item, t.CurrentFolder()->child(0));
    EXPECT_TRUE(item->flags() & Qt::ItemIsEditable);
    item->setText(0, c.name);  // the end of the user's label edit
    Settle();
    EXPECT_EQ(t.NewItem(), nullptr) << c.name.toStdString();
    if (c.created) {
      EXPECT_TRUE(QDir(before + c.name).exists());
      EXPECT_EQ(dlg.GetPath(), before + c.name + "/");
      EXPECT_EQ(dlg.GetDlgItemText(CFolderSlctDlg::IDC_PATH), before + c.name + "/");
      EXPECT_EQ(t.CurrentFolder()->text(0), c.name);
    } else {
      EXPECT_EQ(dlg.GetPath(), before) << c.name.toStdString();
      EXPECT_EQ(Children(t.CurrentFolder()), QStringList{"Export"}) << c.name.toStdString();
    }
  }
  EXPECT_FALSE(QDir(root + "/Data/a").exists());
}

TEST_F(FolderChooserTest, ContextMenuNewStartsANewItem) {
  CFakeUiService ui;
  SetUiService(&ui);
  CFolderSlctDlg dlg;
  dlg.SetPath(root + "/Data/");
  ASSERT_TRUE(dlg.BuildAndInit());
  dlg.OnContextMenu(QPoint(5, 5));  // dismissed
  EXPECT_EQ(dlg.PathTree().NewItem(), nullptr);
  ui.AnswerPopupMenu(CFolderSlctDlg::ID_NEW_FOLDER);
  dlg.OnContextMenu(QPoint(5, 5));
  ASSERT_NE(dlg.PathTree().NewItem(), nullptr);
  EXPECT_EQ(dlg.PathTree().NewItem()->parent(), dlg.PathTree().CurrentFolder());
  SetUiService(nullptr);
}
