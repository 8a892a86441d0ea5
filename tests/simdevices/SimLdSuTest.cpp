// The Lumeda sensor unit's cable-range editor: operation sequences with their rows, bounds and exact
// trace lines, the 1440-range limit, Apply against a golden zone file, and the zone counts of a file.
#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include "../simul/SimulTestSupport.h"
#include "tests/support/ScopedCommaLocale.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Trace.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/simul/SimulDecimal.h"
#include "vistrel/simul/SimulMsg.h"
#include "vistrel/simul/devices/lumeda/CSimulLdSuCfig.h"
#include "vistrel/simul/devices/lumeda/LdSuRanges.h"

namespace {

QString Data(const char* name) { return QStringLiteral(TEST_DATA_DIR "/") + QString::fromLatin1(name); }

LdZone Zone(int alarm, int strt, int end)
{
  LdZone z;
  z.alarm = alarm;
  z.strt = strt;
  z.end = end;
  return z;
}

QStringList RowTexts(const LdSuRanges& r)
{
  QStringList out;
  for (const auto& row : r.Rows()) out << row.RangeText() + " z" + QString::number(row.zone);
  return out;
}

// Zones 1 (0 to 400) and 2 (400 to 1000): three rows.
LdSuRanges ThreeRows()
{
  LdZoneArray zones;
  zones[0] = Zone(1, 0, 400);
  zones[1] = Zone(2, 400, 1000);
  LdSuRanges r;
  r.Fill(zones);
  return r;
}

TEST(LdSuRanges, OperationSequences)
{
  struct Case {
    const char* name;
    std::function<void(LdSuRanges&)> ops;
    QStringList rows;
    QString trace;
    bool startReadOnly, endReadOnly, canSplit, canDelete;
  };
  const auto edit = [](LdSuRanges& r, auto change) {
    LdSuRanges::Edit e = r.Current();
    change(e);
    r.Edited();
    EXPECT_TRUE(r.Update(e));
  };
  const Case cases[] = {
      {"filled", [](LdSuRanges&) {}, {"0-400 z1", "400-1000 z2", "1000-80000 z0"}, "", false, false, false, false},
      {"select the first", [](LdSuRanges& r) { r.Select(0); }, {"0-400 z1", "400-1000 z2", "1000-80000 z0"},
       "SimulLdSu: Slct Idx 0 Zone 1 Strt 0 <0-399> End 400 <1-999>", true, false, true, true},
      {"select the last", [](LdSuRanges& r) { r.Select(2); }, {"0-400 z1", "400-1000 z2", "1000-80000 z0"},
       "SimulLdSu: Slct Idx 2 Zone 0 Strt 1000 <401-79999> End 80000 <1001-80000>", false, true, true, true},
      {"split the first", [](LdSuRanges& r) { r.Select(0); r.Split(); },
       {"0-200 z1", "200-400 z1", "400-1000 z2", "1000-80000 z0"},
       "SimulLdSu: Splt Idx 0 Zone 1 Strt 0 <0-199> End 200 <1-399>", true, false, true, true},
      {"delete the first", [](LdSuRanges& r) { r.Select(0); r.Delete(); }, {"0-1000 z2", "1000-80000 z0"},
       "SimulLdSu: Del Idx 0 Zone 2 Strt 0 <0-999> End 1000 <1-79999>", true, false, true, true},
      {"delete the middle", [](LdSuRanges& r) { r.Select(1); r.Delete(); }, {"0-1000 z1", "1000-80000 z0"},
       "SimulLdSu: Del Idx 0 Zone 1 Strt 0 <0-999> End 1000 <1-79999>", true, false, true, true},
      {"delete the last: the range before ends the cable", [](LdSuRanges& r) { r.Select(2); r.Delete(); },
       {"0-400 z1", "400-80000 z2"}, "SimulLdSu: Del Idx 1 Zone 2 Strt 400 <1-79999> End 80000 <401-80000>", false,
       true, true, true},
      {"delete down to one row", [](LdSuRanges& r) { r.Select(0); r.Delete(); r.Delete(); }, {"0-80000 z0"},
       "SimulLdSu: Del Idx 0 Zone 0 Strt 0 <0-79999> End 80000 <1-80000>", true, true, true, false},
      {"end of the first moved to 300",
       [edit](LdSuRanges& r) { r.Select(0); edit(r, [](LdSuRanges::Edit& e) { e.end = 300; }); },
       {"0-300 z1", "300-1000 z2", "1000-80000 z0"}, "SimulLdSu: Updt Idx 0 Zone 1 Strt 0 <0-299> End 300 <1-999>",
       true, false, true, true},
      {"start of the middle moved to 350 with a zone",
       [edit](LdSuRanges& r) { r.Select(1); edit(r, [](LdSuRanges::Edit& e) { e.start = 350; e.zone = 9; }); },
       {"0-350 z1", "350-1000 z9", "1000-80000 z0"}, "SimulLdSu: Updt Idx 1 Zone 9 Strt 350 <1-999> End 1000 <351-79999>",
       false, false, true, true},
      {"an update without an edit changes nothing",
       [](LdSuRanges& r) { r.Select(0); EXPECT_FALSE(r.Update(r.Current())); },
       {"0-400 z1", "400-1000 z2", "1000-80000 z0"}, "SimulLdSu: Slct Idx 0 Zone 1 Strt 0 <0-399> End 400 <1-999>",
       true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LdSuRanges r = ThreeRows();
    c.ops(r);
    EXPECT_EQ(RowTexts(r), c.rows);
    EXPECT_EQ(r.LastTrace(), c.trace);
    if (r.Selected() < 0) continue;
    EXPECT_EQ(r.StartReadOnly(), c.startReadOnly);
    EXPECT_EQ(r.EndReadOnly(), c.endReadOnly);
    EXPECT_EQ(r.CanSplit(), c.canSplit);
    EXPECT_EQ(r.CanDelete(), c.canDelete);
  }
}

TEST(LdSuRanges, SplitLimits)
{
  LdZoneArray zones;
  zones[0] = Zone(1, 0, 10);
  zones[1] = Zone(2, 10, 11);
  LdSuRanges r;
  r.Fill(zones);
  r.Select(1);
  EXPECT_FALSE(r.CanSplit());
  EXPECT_FALSE(r.Split());
  EXPECT_EQ(r.RowCount(), 3);
  EXPECT_EQ(r.Changed(), 0);

  // 1439 ranges and the rest of the cable: 1440 rows, no more can be made.
  for (int i = 0; i < LD_MAX_ZONES - 1; ++i) zones[size_t(i)] = Zone(1, i * 10, i * 10 + 10);
  r.Fill(zones);
  ASSERT_EQ(r.RowCount(), LD_MAX_ZONES);
  r.Select(LD_MAX_ZONES - 1);
  EXPECT_FALSE(r.CanSplit());
  EXPECT_FALSE(r.Split());
  EXPECT_EQ(r.RowCount(), LD_MAX_ZONES);
  r.Delete();
  EXPECT_TRUE(r.CanSplit());

  // A file of 1440 zones gives 1441 rows: the last one (with a zone) cannot be stored and is left out.
  zones[LD_MAX_ZONES - 1] = Zone(7, 20000, 30000);
  r.Fill(zones);
  ASSERT_EQ(r.RowCount(), LD_MAX_ZONES + 1);
  r.Select(LD_MAX_ZONES);
  LdSuRanges::Edit e = r.Current();
  e.zone = 3;
  r.Edited();
  ASSERT_TRUE(r.Update(e));
  LdZoneArray built;
  r.BuildZones(built);
  EXPECT_EQ(built[LD_MAX_ZONES - 1].alarm, 7);
  EXPECT_EQ(built[LD_MAX_ZONES - 1].end, 30000);
}

TEST(LdSuRanges, RowsBecomeRecords)
{
  LdSuRanges r = ThreeRows();
  r.Select(1);
  LdSuRanges::Edit e = r.Current();
  e.startLat = 1.5;
  e.startLon = -2.25;
  r.Edited();
  ASSERT_TRUE(r.Update(e));
  EXPECT_EQ(r.Rows()[1].path, "(1.5000, -2.2500)");
  r.Select(0);
  e = r.Current();
  e.startLat = 3;
  e.endLon = 4;
  r.Edited();
  ASSERT_TRUE(r.Update(e));
  EXPECT_EQ(r.Rows()[0].path, "(3.0000, 0.0000)-(0.0000, 4.0000)");
  LdZoneArray zones;
  zones[5] = Zone(6, 0, 1);
  r.BuildZones(zones);
  EXPECT_FALSE(zones[5].IsValid());  // every record cleared first
  EXPECT_EQ(zones[0].desc, "Zone 1");
  EXPECT_EQ(zones[0].end, 400);
  ASSERT_EQ(zones[0].coords.size(), 2u);
  EXPECT_FLOAT_EQ(zones[0].coords[1].lon, 4);
  ASSERT_EQ(zones[1].coords.size(), 1u);  // one pair: one coordinate at altitude 0
  EXPECT_FLOAT_EQ(zones[1].coords[0].lat, 1.5f);
  EXPECT_EQ(zones[1].coords[0].alt, 0);
  EXPECT_FALSE(zones[2].IsValid());  // the last row has no zone
}

class LdSuPage : public ::testing::Test, public ITraceSink {
 protected:
  void SetUp() override
  {
    EnsureTestApp();
    SetUiService(&ui);
    SetTraceSink(this);
    g_RootDir = root.path();
    ASSERT_TRUE(QDir(root.path()).mkdir("Network 1"));
  }
  void TearDown() override
  {
    RemoveTraceSink(this);
    SetUiService(nullptr);
    ResetProgramGlobals();
  }
  void AddLine(uint32_t, const QString& text) override { traces << text; }
  QString Path() const { return root.path() + "/Network 1/LdNode3.xml"; }
  std::unique_ptr<CSimulLdSuCfig> Open(const char* dataFile)
  {
    QFile::remove(Path());
    if (dataFile) {
      EXPECT_TRUE(QFile::copy(Data(dataFile), Path()));
    }
    auto p = std::make_unique<CSimulLdSuCfig>(0, 3, DEVTYPE_LD_SU);
    EXPECT_TRUE(p->CreatePage(nullptr));
    p->Init(&owner);
    return p;
  }
  void Type(CSimulLdSuCfig& p, int id, const QString& text)
  {
    p.SetDlgItemText(id, text);
    p.SendCommand(id, EN_CHANGE);
    p.SendCommand(id, EN_KILLFOCUS);
  }
  QStringList ListRows(CSimulLdSuCfig& p)
  {
    auto* list = p.Item<CListCtrl>(CSimulLdSuCfig::IDC_RANGES);
    QStringList out;
    for (int i = 0; list && i < list->GetItemCount(); ++i)
      out << list->GetItemText(i, 0) + "|" + list->GetItemText(i, 1) + "|" + list->GetItemText(i, 2);
    return out;
  }
  void EditsAndApply();
  QTemporaryDir root;
  CFakeUiService ui;
  CRecordingOwner owner;
  QStringList traces;
};

// The file read, a split and an update through the controls, Apply compared with the golden file:
// records numbered by row, "Zone n", the version lowered by one, the zone count clamped.
void LdSuPage::EditsAndApply()
{
  auto p = Open("LdNode_in.xml");
  EXPECT_EQ(p->m_zoneCount, LD_MAX_ZONES);  // 5000 in the file
  EXPECT_EQ(p->m_dbVer, 7);
  EXPECT_EQ(ListRows(*p), (QStringList{"0-400|1|(45.5000, -73.2500)-(45.6000, -73.3000)", "400-1000|2|(1.0000, 2.0000)",
                                       "1000-80000|0|"}));
  EXPECT_FALSE(p->GetDlgItem(CSimulLdSuCfig::IDC_SPLIT)->isEnabled());
  EXPECT_FALSE(p->GetDlgItem(CSimulLdSuCfig::IDC_DELETE)->isEnabled());

  auto* list = p->Item<CListCtrl>(CSimulLdSuCfig::IDC_RANGES);
  list->SetItemSelected(0, true);
  p->SendCommand(CSimulLdSuCfig::IDC_RANGES, NM_CLICK);
  EXPECT_TRUE(p->Item<QLineEdit>(CSimulLdSuCfig::IDC_START)->isReadOnly());
  EXPECT_EQ(p->GetDlgItemText(CSimulLdSuCfig::IDC_START_LAT), "45.5000");
  EXPECT_EQ(p->GetDlgItemText(CSimulLdSuCfig::IDC_END_LON), "-73.3000");
  p->SendCommand(CSimulLdSuCfig::IDC_SPLIT);
  EXPECT_EQ(p->GetDlgItemText(CSimulLdSuCfig::IDC_END), "200");

  p->OnClickRanges(3);
  EXPECT_TRUE(p->Item<QLineEdit>(CSimulLdSuCfig::IDC_END)->isReadOnly());
  Type(*p, CSimulLdSuCfig::IDC_ZONE, "3");
  Type(*p, CSimulLdSuCfig::IDC_START_LAT, "10");
  Type(*p, CSimulLdSuCfig::IDC_START_LON, "20");
  EXPECT_EQ(ListRows(*p).last(), "1000-80000|3|(10.0000, 20.0000)");
  EXPECT_EQ(traces, (QStringList{"SimulLdSu: Slct Idx 0 Zone 1 Strt 0 <0-399> End 400 <1-999>",
                                 "SimulLdSu: Splt Idx 0 Zone 1 Strt 0 <0-199> End 200 <1-399>",
                                 "SimulLdSu: Slct Idx 3 Zone 0 Strt 1000 <401-79999> End 80000 <1001-80000>",
                                 "SimulLdSu: Updt Idx 3 Zone 3 Strt 1000 <401-79999> End 80000 <1001-80000>",
                                 "SimulLdSu: Updt Idx 3 Zone 3 Strt 1000 <401-79999> End 80000 <1001-80000>",
                                 "SimulLdSu: Updt Idx 3 Zone 3 Strt 1000 <401-79999> End 80000 <1001-80000>"}));

  p->SendCommand(IDOK);
  EXPECT_EQ(FileBytes(Path()), FileBytes(Data("LdNode_out.xml")));
  EXPECT_EQ(owner.sent, (std::vector<Bytes>{SimulNodeCfig(3)}));
  // Apply again writes again, one version lower; a version of 0 wraps to 65535.
  p->m_dbVer = 0;
  p->SendCommand(IDOK);
  EXPECT_EQ(p->m_dbVer, 65535);
  EXPECT_EQ(owner.sent.size(), 2u);
}

TEST_F(LdSuPage, EditsAndApplyAgainstTheGoldenFile)
{
  EditsAndApply();
}

// A hand-edited file's ranges up at the int bound: selecting and splitting them stays defined.
TEST(LdSuRangesAtTheBound, SelectAndSplitDoNotOverflow)
{
  const int top = std::numeric_limits<int>::max();
  LdZoneArray zones;
  zones[0] = Zone(1, 0, 10);
  zones[1] = Zone(2, top - 600, top);
  LdSuRanges r;
  r.Fill(zones);
  ASSERT_EQ(r.RowCount(), 3);
  r.Select(2);   // the rest of the cable, from the bound
  EXPECT_EQ(r.Current().endMin, top);
  r.Select(1);
  ASSERT_TRUE(r.CanSplit());
  ASSERT_TRUE(r.Split());
  EXPECT_EQ(r.Rows()[2].start, top - 300);
}

// "%lf" and the path pattern as the C library reads them in the C locale, under any locale: leading
// blanks, a sign, the longest number; the count of numbers read up to the first mismatch.
TEST(LdSuNumbers, ScannedAsTheCLocaleReadsThem)
{
  struct Case { const char* text; int count; std::vector<double> values; };
  const Case cases[] = {
      {"(45.5000, -73.2500)-(45.6000, -73.3000)", 4, {45.5, -73.25, 45.6, -73.3}},
      {"(1.0000, 2.0000)", 2, {1, 2}},
      {"( +1.5e1,2x)", 2, {15, 2}},
      {"(1.5", 1, {1.5}},
      {"(,2)", 0, {}},
      {"(1,5; 2)", 2, {1, 5}},   // a comma is no decimal separator here
      {"", 0, {}},
  };
  const auto run = [&] {
    for (const Case& c : cases) {
      double v[4] = {0, 0, 0, 0};
      ASSERT_EQ(ScanDoubles(QString::fromLatin1(c.text), "(%lf,%lf)-(%lf,%lf)", v, 4), c.count) << c.text;
      for (int i = 0; i < c.count; ++i) EXPECT_DOUBLE_EQ(v[i], c.values[size_t(i)]) << c.text;
    }
    qsizetype pos = 0;
    double d = 7;
    EXPECT_TRUE(ScanDouble(u"  45.1234abc", pos, d));
    EXPECT_DOUBLE_EQ(d, 45.1234);
    EXPECT_EQ(pos, 9);
    pos = 0;
    EXPECT_FALSE(ScanDouble(u"abc", pos, d));
    EXPECT_FALSE(ScanDouble(u"+-1", pos, d));
    EXPECT_EQ(pos, 0);
    EXPECT_DOUBLE_EQ(d, 45.1234);
  };
  run();
  ScopedCommaLocale comma;
  if (comma.Active()) run();
}

// Under a locale that writes decimals with a comma (Qt may set the user's for the C library), the
// edits and the path column still read the decimal point: the same edits write the same file, and a
// typed latitude keeps its decimals.
TEST_F(LdSuPage, CommaDecimalLocaleReadsTheDecimalPoint)
{
  ScopedCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << comma.Why();
  ASSERT_EQ(std::localeconv()->decimal_point[0], ',');
  EditsAndApply();
  auto p = Open("LdNode_in.xml");
  p->OnClickRanges(1);
  Type(*p, CSimulLdSuCfig::IDC_START_LAT, "45.1234");
  EXPECT_EQ(p->GetDlgItemText(CSimulLdSuCfig::IDC_START_LAT), "45.1234");
  EXPECT_EQ(ListRows(*p)[1], "400-1000|2|(45.1234, 2.0000)");
}

// Validation stops the update; Cancel drops unsaved edits; Apply without a change does nothing.
TEST_F(LdSuPage, BoundsCancelAndNoChange)
{
  auto p = Open("LdNode_in.xml");
  p->SendCommand(IDOK);
  EXPECT_TRUE(owner.sent.empty());
  EXPECT_EQ(FileBytes(Path()), FileBytes(Data("LdNode_in.xml")));

  p->OnClickRanges(0);
  traces.clear();
  Type(*p, CSimulLdSuCfig::IDC_END, "1000");  // beyond 999
  ASSERT_NE(ui.LastMessageBox(), nullptr);
  EXPECT_EQ(ui.LastMessageBox()->text, "Enter an integer between 1 and 999.");
  EXPECT_TRUE(traces.isEmpty());
  Type(*p, CSimulLdSuCfig::IDC_END, "300");
  Type(*p, CSimulLdSuCfig::IDC_START_LAT, "91");
  EXPECT_EQ(ui.LastMessageBox()->text, "Enter a number between -90 and 90.");
  p->SetDlgItemText(CSimulLdSuCfig::IDC_START_LAT, "12");
  p->SendCommand(CSimulLdSuCfig::IDC_START_LAT, EN_CHANGE);
  p->SendCommand(IDCANCEL);
  EXPECT_FALSE(p->isVisible());
  EXPECT_EQ(p->GetDlgItemText(CSimulLdSuCfig::IDC_START_LAT), "45.5000");
  EXPECT_EQ(ListRows(*p)[1], "300-1000|2|(1.0000, 2.0000)");
  EXPECT_EQ(traces.last(), "SimulLdSu: Slct Idx 0 Zone 1 Strt 0 <0-299> End 300 <1-999>");
}

TEST_F(LdSuPage, ZoneCountsAndForeignFiles)
{
  // zones="0" is raised to 1: zone numbers above it are refused.
  auto p = Open("LdNode_zones0.xml");
  EXPECT_EQ(p->m_zoneCount, 1);
  EXPECT_EQ(ListRows(*p), QStringList{"0-80000|0|"});
  p->OnClickRanges(0);
  Type(*p, CSimulLdSuCfig::IDC_ZONE, "2");
  EXPECT_EQ(ui.LastMessageBox()->text, "Enter an integer between 0 and 1.");
  // A file of the redundant unit leaves the defaults.
  auto q = Open("LdNode_other.xml");
  EXPECT_EQ(q->m_zoneCount, LD_MAX_ZONES);
  EXPECT_EQ(q->m_dbVer, 0);
  EXPECT_EQ(ListRows(*q), QStringList{"0-80000|0|"});
  // No file at all: the same.
  auto r = Open(nullptr);
  EXPECT_EQ(ListRows(*r), QStringList{"0-80000|0|"});
}

}  // namespace
