// The zone devices' editor pages driven offscreen: rows in the lists, the fields' read-only states and
// refusals, and Apply writing the file only after a change, with db_ver lowered.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "../simul/SimulTestSupport.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/simul/devices/kd300/CSimulVmKD300Cfig.h"
#include "vistrel/simul/devices/zonemap/CSimulVmCableCfig.h"

namespace {

QStringList Rows(CDialog& d, int listId)
{
  QStringList out;
  auto* l = d.Item<CListCtrl>(listId);
  for (int r = 0; l && r < l->GetItemCount(); ++r) {
    QStringList cols;
    for (int c = 0; c < l->GetColumnCount(); ++c) cols << l->GetItemText(r, c);
    out << cols.join(QLatin1Char('|'));
  }
  return out;
}

bool ReadOnly(CDialog& d, int id) { return d.Item<QLineEdit>(id)->isReadOnly(); }

// The file's lines after the declaration, trimmed.
QStringList FileLines(const QString& path)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  CXmlStream xs(&f, XMLSTREAM_READ);
  QStringList lines;
  QString line;
  while (xs.ReadLine(line)) lines << line.trimmed();
  return lines;
}

class ZonePage : public ::testing::Test {
 protected:
  void SetUp() override
  {
    EnsureTestApp();
    SetUiService(&ui);
    g_RootDir = root.path();
    ASSERT_TRUE(QDir(root.path()).mkdir("Network 1"));
  }
  void TearDown() override
  {
    SetUiService(nullptr);
    ResetProgramGlobals();
  }
  void Type(CDialog& d, int id, const QString& text)
  {
    d.Item<QLineEdit>(id)->setText(text);
    d.SendCommand(id, EN_KILLFOCUS);
  }
  QTemporaryDir root;
  CFakeUiService ui;
  CRecordingOwner owner;
};

TEST_F(ZonePage, FreshHorvikShowsOneRowPerSideAndWritesZerosAfterAChange)
{
  CSimulVmHvknCfig page(0, 5, DEVTYPE_VM_HVKN, 60);
  page.SetPage(&owner);
  ASSERT_TRUE(page.CreatePage(nullptr));
  EXPECT_EQ(Rows(page, 1279), QStringList{"0-359|0"});
  EXPECT_EQ(Rows(page, 1280), QStringList{"0-359|0"});
  EXPECT_FALSE(page.IsDlgItemEnabled(1281));
  // Nothing changed: Apply does nothing at all.
  page.SendCommand(IDOK);
  EXPECT_FALSE(QFile::exists(page.FilePath()));
  EXPECT_TRUE(owner.sent.empty());

  page.ClickButton(3061);  // GSM 2
  page.SendCommand(IDOK);
  EXPECT_EQ(owner.Take(), (std::vector<Bytes>{{0xDA, 5, 0}}));
  const QStringList lines = FileLines(page.FilePath());
  ASSERT_EQ(lines.size(), 1 + 2 * 38 + 3 + 1);
  EXPECT_EQ(lines[0], "<VmNet type=\"527\" desc=\"Horvik-60\" db_ver=\"65535\">");
  EXPECT_EQ(lines[2], "<Zone meter=\"0\">0,0,0,0,0,0,0,0,0,0</Zone>");
  EXPECT_EQ(lines[77], "<GMDefn>0,1,0,0</GMDefn>");
  EXPECT_EQ(lines[78], "<OptIO type=\"0\"/>");
  EXPECT_EQ(lines[79], "<AuxIO remote=\"1\"/>");
  // The change bits stay: every later Apply writes again and lowers db_ver again.
  page.SendCommand(IDOK);
  EXPECT_EQ(FileLines(page.FilePath())[0], "<VmNet type=\"527\" desc=\"Horvik-60\" db_ver=\"65534\">");
}

TEST_F(ZonePage, SelectSplitUpdateAndRefusals)
{
  CSimulVmRnvxCfig page(0, 9, DEVTYPE_VM_RNVX);
  page.SetPage(&owner);
  ASSERT_TRUE(page.CreatePage(nullptr));
  page.SendCommand(1279, NM_CLICK, 0);
  EXPECT_TRUE(ReadOnly(page, 1282));
  EXPECT_TRUE(ReadOnly(page, 1283));
  EXPECT_EQ(page.GetDlgItemText(1285), "A");
  page.ClickButton(1281);
  EXPECT_EQ(Rows(page, 1279), (QStringList{"0-239|0", "240-479|0"}));
  EXPECT_FALSE(ReadOnly(page, 1283));
  Type(page, 1283, "99");
  Type(page, 1284, "12");
  EXPECT_EQ(Rows(page, 1279), (QStringList{"0-99|12", "100-479|0"}));
  // A selection on side B clears side A's.
  page.SendCommand(1280, NM_CLICK, 0);
  EXPECT_EQ(page.Item<CListCtrl>(1279)->GetSelectedCount(), 0);
  EXPECT_EQ(page.GetDlgItemText(1285), "B");
  page.ClickButton(1281);
  page.SendCommand(1280, NM_CLICK, 1);
  // A start below its lower bound is refused with both bounds; the rows stay.
  Type(page, 1282, "0");
  ASSERT_NE(ui.LastMessageBox(), nullptr);
  EXPECT_EQ(ui.LastMessageBox()->text, "Enter an integer between 1 and 479.");
  EXPECT_EQ(Rows(page, 1280), (QStringList{"0-239|0", "240-479|0"}));
  // Esc puts the stored values back into the fields, and a Split afterwards uses them.
  page.SendCommand(IDCANCEL);
  EXPECT_EQ(page.GetDlgItemText(1282), "240");
  page.ClickButton(1281);
  EXPECT_EQ(Rows(page, 1280), (QStringList{"0-239|0", "240-359|0", "360-479|0"}));
  // Deleting the last row merges it into the previous one, which keeps its zone.
  page.SendCommand(1279, NM_CLICK, 1);
  page.ClickButton(1215);
  EXPECT_EQ(Rows(page, 1279), QStringList{"0-479|12"});
  EXPECT_FALSE(page.IsDlgItemEnabled(1215));
}

TEST_F(ZonePage, KD300AuxOfZone50AndDirectionsSurviveAReload)
{
  {
    CSimulVmKD300Cfig page(0, 4);
    page.SetPage(&owner);
    ASSERT_TRUE(page.CreatePage(nullptr));
    EXPECT_EQ(Rows(page, 1286), QStringList{"1-100|0|No"});
    page.SendCommand(1286, NM_CLICK, 0);
    page.ClickButton(1281);
    page.SendCommand(1286, NM_CLICK, 1);
    Type(page, 1284, "50");
    page.ClickButton(1287);  // Aux: taken at once
    EXPECT_EQ(Rows(page, 1286), (QStringList{"1-50|0|No", "51-100|50|Yes"}));
    page.ClickButton(3190);  // point 1 input
    page.ClickButton(3192);  // point 3 input
    page.SendCommand(IDOK);
    EXPECT_EQ(owner.Take(), (std::vector<Bytes>{{0xDA, 4, 0}}));
    const QStringList lines = FileLines(page.FilePath());
    EXPECT_TRUE(lines.contains("<AuxIO remote=\"1\" type=\"3FA\"/>"));
    EXPECT_TRUE(lines.contains("<ZnAux zone=\"41\">0,0,0,0,0,0,0,0,0,1</ZnAux>"));
  }
  CSimulVmKD300Cfig again(0, 4);
  ASSERT_TRUE(again.CreatePage(nullptr));
  EXPECT_EQ(Rows(again, 1286), (QStringList{"1-50|0|No", "51-100|50|Yes"}));
  EXPECT_EQ(again.IsDlgButtonChecked(3190), BST_CHECKED);
  EXPECT_EQ(again.IsDlgButtonChecked(3201), BST_CHECKED);
  EXPECT_EQ(again.m_dbVer, 65535);
}

}  // namespace
