// The range-list editor of the zone devices as tables of operation sequences: the rows and the selected
// range's bounds after each sequence, per user (cable metres from 0, KD300 heads from 1).
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

#include "vistrel/simul/devices/kd300/CSimulVmKD300Cfig.h"
#include "vistrel/simul/devices/zonemap/CSimulVmCableCfig.h"
#include "vistrel/simul/devices/zonemap/RangeListModel.h"

namespace {

// One operation: "s<side>:<row>" select, "split", "del", "u<start>,<end>,<zone>[,aux]" typed then
// taken, "t" typed only.
bool RunOp(CRangeListModel& m, const QString& op)
{
  if (op == QLatin1String("split")) return m.Split();
  if (op == QLatin1String("del")) return m.Delete();
  if (op == QLatin1String("t")) {
    m.Typed();
    return true;
  }
  if (op.startsWith(QLatin1Char('s'))) {
    const QStringList p = op.mid(1).split(QLatin1Char(':'));
    m.Select(p[0].toInt(), p[1].toInt());
    return true;
  }
  const QStringList p = op.mid(1).split(QLatin1Char(','));
  m.Typed();
  return m.Update({p[0].toInt(), p[1].toInt(), p[2].toInt(), p.size() > 3 && p[3] == QLatin1String("1")});
}

// Rows of a side as "first-last:zone[:aux]".
QString Rows(const CRangeListModel& m, int side)
{
  QStringList out;
  for (int r = 0; r < static_cast<int>(m.Rows(side).size()); ++r) {
    QString t = m.RangeText(side, r) + QLatin1Char(':') + QString::number(m.Rows(side)[static_cast<size_t>(r)].zone);
    if (m.Rules().aux) t += m.Rows(side)[static_cast<size_t>(r)].aux ? QStringLiteral(":Y") : QStringLiteral(":N");
    out << t;
  }
  return out.join(QLatin1Char(' '));
}

struct SequenceCase {
  const char* name;
  bool heads;              // KD300 rules, else Horvik-60 cable rules
  const char* ops;         // blank-separated
  const char* rowsA;       // side A (or the heads) after the ops
  const char* rowsB;       // side B (cable only), null: one row 0-359 in zone 0
  const char* trace;       // the last trace line, null: not checked
  bool lastResult = true;  // what the last operation returned
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

const SequenceCase kSequences[] = {
    {"CableSplitWhole", false, "s0:0 split", "0-179:0 180-359:0", nullptr,
     "SimulVmHvkn: Splt Idx 0 Zone 0 Strt 0 <0-179> End 179 <0-358>"},
    {"CableSelectLastRow", false, "s0:0 split s0:1", "0-179:0 180-359:0", nullptr,
     "SimulVmHvkn: Slct Idx 1 Zone 0 Strt 180 <1-359> End 359 <180-359>"},
    {"CableSplitDownToOneMetre", false, "s0:0 split u0,4,1 s0:1 split u5,6,2 split", "0-4:1 5-5:2 6-6:2 7-359:0", nullptr,
     "SimulVmHvkn: Splt Idx 1 Zone 2 Strt 5 <1-5> End 5 <5-5>"},
    {"CableOneMetreRowCannotSplit", false, "s0:0 split u0,4,1 s0:1 split u5,6,2 split split", "0-4:1 5-5:2 6-6:2 7-359:0",
     nullptr, nullptr, false},
    {"CableDeleteRow0TakesNextZone", false, "s0:0 split s0:1 u180,359,7 s0:0 del", "0-359:7", nullptr,
     "SimulVmHvkn: Del Idx 0 Zone 7 Strt 0 <0-359> End 359 <0-359>"},
    {"CableDeleteSecondTakesPreviousZone", false, "s0:0 split u0,179,3 s0:1 del", "0-359:3", nullptr,
     "SimulVmHvkn: Del Idx 0 Zone 3 Strt 0 <0-359> End 359 <0-359>"},
    {"CableDeleteMiddle", false, "s0:0 split split s0:1 u90,200,4 s0:1 del", "0-200:0 201-359:0", nullptr,
     "SimulVmHvkn: Del Idx 0 Zone 0 Strt 0 <0-200> End 200 <0-358>"},
    {"CableSingleRowCannotDelete", false, "s0:0 del", "0-359:0", nullptr, nullptr, false},
    {"CableUpdateMovesNeighbours", false, "s0:0 split split s0:1 u100,300,5", "0-99:0 100-300:5 301-359:0", nullptr,
     "SimulVmHvkn: Updt Idx 1 Zone 5 Strt 100 <1-300> End 300 <100-358>"},
    {"CableStartBelowBoundRefused", false, "s0:0 split s0:1 u0,359,1", "0-179:0 180-359:0", nullptr, nullptr, false},
    {"CableZoneAboveMaxRefused", false, "s0:0 u0,359,61", "0-359:0", nullptr, nullptr, false},
    // A refused value is not used by the Split that follows.
    {"CableRefusedValueNotSplit", false, "s0:0 split s0:1 u0,359,1 split", "0-179:0 180-269:0 270-359:0", nullptr,
     nullptr},
    {"CableSideBKeepsSideA", false, "s0:0 split s1:0 split u0,179,9", "0-179:0 180-359:0", "0-179:9 180-359:0",
     "SimulVmHvkn: Updt Idx 0 Zone 9 Strt 0 <0-179> End 179 <0-358>"},
    {"CableRow0StartKept", false, "s0:0 split u5,179,1", "0-179:0 180-359:0", nullptr, nullptr, false},
    {"HeadsSplitWhole", true, "s0:0 split", "1-50:0:N 51-100:0:N", nullptr,
     "SimulVmKD300: Splt Idx 0 Zone 0 Strt 1 <1-50> End 50 <1-99>"},
    {"HeadsSelectRows", true, "s0:0 split s0:1", "1-50:0:N 51-100:0:N", nullptr,
     "SimulVmKD300: Slct Idx 1 Zone 0 Strt 51 <2-100> End 100 <51-100>"},
    {"HeadsAuxFollowsZone", true, "s0:0 split split s0:0 u1,25,7,1 s0:2 u51,100,7", "1-25:7:N 26-50:0:N 51-100:7:N",
     nullptr, nullptr},
    {"HeadsAuxSetOnAllRowsOfZone", true, "s0:0 split split s0:0 u1,25,7 s0:2 u51,100,7,1",
     "1-25:7:Y 26-50:0:N 51-100:7:Y", nullptr, nullptr},
    {"HeadsSplitKeepsAux", true, "s0:0 u1,100,4,1 split", "1-50:4:Y 51-100:4:Y", nullptr, nullptr},
    {"HeadsDeleteRow0", true, "s0:0 split s0:1 u51,100,3,1 s0:0 del", "1-100:3:Y", nullptr,
     "SimulVmKD300: Del Idx 0 Zone 3 Strt 1 <1-100> End 100 <1-100>"},
    {"HeadsZone51Refused", true, "s0:0 u1,100,51", "1-100:0:N", nullptr, nullptr, false},
};

class RangeSequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(RangeSequences, RowsAfterOperations)
{
  const SequenceCase& c = GetParam();
  CRangeListModel m(c.heads ? CSimulVmKD300Cfig::Rules() : CSimulVmHvknCfig::Rules(60));
  bool last = true;
  for (const QString& op : QString::fromLatin1(c.ops).split(QLatin1Char(' '), Qt::SkipEmptyParts)) last = RunOp(m, op);
  EXPECT_EQ(last, c.lastResult);
  EXPECT_EQ(Rows(m, 0).toStdString(), c.rowsA);
  if (!c.heads) {
    EXPECT_EQ(Rows(m, 1).toStdString(), c.rowsB ? c.rowsB : "0-359:0");
  }
  if (c.trace) {
    EXPECT_EQ(m.lastTrace.toStdString(), c.trace);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RangeSequences, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RangeListModel, FiftyRowsStopSplitAndHundredHeads)
{
  CRangeListModel cable(CSimulVmRnvxCfig::Rules());
  uint8_t metres[480];
  for (int m = 0; m < 480; ++m) metres[m] = static_cast<uint8_t>(std::min(m / 9, 49));
  cable.Fill(1, metres);
  ASSERT_EQ(cable.Rows(1).size(), 50u);
  cable.Select(1, 49);  // 441-479: many metres, but the side is full
  EXPECT_FALSE(cable.splitEnabled);
  EXPECT_FALSE(cable.Split());
  ASSERT_TRUE(cable.Delete());
  EXPECT_TRUE(cable.splitEnabled);
  ASSERT_TRUE(cable.Split());
  EXPECT_EQ(cable.Rows(1).size(), 50u);
  EXPECT_FALSE(cable.splitEnabled);

  CRangeListModel heads(CSimulVmKD300Cfig::Rules());
  uint8_t map[100];
  for (int h = 0; h < 100; ++h) map[h] = static_cast<uint8_t>(h % 2);
  heads.Fill(0, map);
  ASSERT_EQ(heads.Rows(0).size(), 100u);
  heads.Select(0, 40);
  EXPECT_FALSE(heads.splitEnabled);
  EXPECT_EQ(heads.start, 41);
  EXPECT_EQ(heads.end, 41);
}

TEST(RangeListModel, FillAndBuildKeepZonesAndFlags)
{
  CRangeListModel m(CSimulVmKD300Cfig::Rules());
  uint8_t map[100];
  uint8_t aux[51] = {};
  for (int h = 0; h < 100; ++h) map[h] = h < 10 ? 128 : (h < 60 ? 70 : 50);  // 128: zone 0, 70: zone 6
  aux[50] = 1;
  m.Fill(0, map, aux);
  EXPECT_EQ(Rows(m, 0).toStdString(), "1-10:0:N 11-60:6:N 61-100:50:Y");
  uint8_t back[100];
  uint8_t auxBack[51];
  m.Build(0, back, auxBack);
  EXPECT_EQ(back[0], 0);  // 128 goes out as zone 0
  EXPECT_EQ(back[10], 6);
  EXPECT_EQ(back[99], 50);
  EXPECT_EQ(auxBack[50], 1);
  EXPECT_EQ(auxBack[6], 0);
  EXPECT_EQ(m.changed, 0);
  m.OptionChanged();
  EXPECT_EQ(m.changed, RANGE_OPTIONS);
}

}  // namespace
