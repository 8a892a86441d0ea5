// The zone devices' file elements as text: the lines written, what a reload gives back, and hostile
// values that must not index outside the arrays.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "vistrel/model/CXmlStream.h"
#include "vistrel/simul/SimulNodeFile.h"
#include "vistrel/simul/devices/zonemap/ZoneFiles.h"

namespace {

template <typename F>
bool Reload(const QString& path, int type, F& file, uint16_t& dbVer)
{
  return ReadSimulNodeFile(
      path, type, dbVer, [&](const QString& n, CXmlStream& xs) { file.ReadEmpty(n, xs); },
      [&](const QString& n, CXmlStream& xs) { file.ReadStart(n, xs); });
}

class ZoneFiles : public ::testing::Test {
 protected:
  QString Path() const { return dir.filePath(QStringLiteral("VmNode3.xml")); }
  // Element lines as given, inside the frame the writer writes.
  void Write(int type, const QStringList& lines)
  {
    ASSERT_EQ(WriteSimulNodeFile(Path(), type, "x", 7,
                                 [&](CXmlStream& xs) {
                                   for (const QString& l : lines) xs.WriteLine(l);
                                 }),
              SimulFileResult::Written);
  }
  // The lines a model's elements are written as, inside the frame.
  template <typename F>
  QStringList Lines(const F& file, int type)
  {
    EXPECT_EQ(WriteSimulNodeFile(Path(), type, "x", 7, [&](CXmlStream& xs) { file.WriteElements(xs); }),
              SimulFileResult::Written);
    QFile f(Path());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    QStringList lines = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2).split(u"\r\n"_qs);
    // The declaration and the root's tags, and what follows the last line end.
    return lines.size() < 4 ? QStringList() : lines.mid(2, lines.size() - 4);
  }
  // A file edited by hand: the root line too as given.
  void WriteRaw(const QStringList& lines)
  {
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    CXmlStream xs(&f, XMLSTREAM_WRITE);
    for (const QString& l : lines) xs.WriteLine(l);
    ASSERT_TRUE(xs.Flush());
  }
  QTemporaryDir dir;
};

TEST_F(ZoneFiles, CableLinesOfAFreshMapAfterBuild)
{
  for (const auto& [length, gsm] : {std::pair{360, true}, std::pair{480, false}}) {
    CableZoneFile f(length, gsm);
    std::fill(f.zoneMap.begin(), f.zoneMap.end(), uint8_t{0});
    const QStringList lines = Lines(f, 527);
    ASSERT_EQ(lines.size(), 2 * (length / 10 + 2) + (gsm ? 3 : 2));
    EXPECT_EQ(lines[0], " <Cable num=\"0\">");
    EXPECT_EQ(lines[1], "  <Zone meter=\"0\">0,0,0,0,0,0,0,0,0,0</Zone>");
    EXPECT_EQ(lines[length / 10], QStringLiteral("  <Zone meter=\"%1\">0,0,0,0,0,0,0,0,0,0</Zone>").arg(length - 10));
    EXPECT_EQ(lines[length / 10 + 1], " </Cable>");
    EXPECT_EQ(lines[length / 10 + 2], " <Cable num=\"1\">");
    if (gsm) {
      EXPECT_EQ(lines[lines.size() - 3], " <GMDefn>0,0,0,0</GMDefn>");
    }
    EXPECT_EQ(lines[lines.size() - 2], " <OptIO type=\"0\"/>");
    EXPECT_EQ(lines.last(), " <AuxIO remote=\"1\"/>");
  }
}

TEST_F(ZoneFiles, CableReadBackAndOddValues)
{
  Write(527, {" <Cable num=\"1\">", "  <Zone meter=\"355\">70,300,128,1,2,3,4,5</Zone>", "  <Other>1</Other>",
              "  <Zone>9,9</Zone>", " </Cable>", " <Cable num=\"2\">", "  <Zone meter=\"0\">5</Zone>", " </Cable>",
              " <Cable>", "  <Zone meter=\"-5\">9,9,9,9,9,9</Zone>", "  <Zone meter=\"2\">4</Zone>", " </Cable>",
              " <GMDefn>1,0,1</GMDefn>", " <OptIO type=\"96\"/>", " <AuxIO remote=\"0\"/>"});
  CableZoneFile f(360, true);
  uint16_t ver = 0;
  ASSERT_TRUE(Reload(Path(), 527, f, ver));
  EXPECT_EQ(ver, 7);
  const uint8_t* b = f.Cable(1);
  EXPECT_EQ(b[355], 70);
  EXPECT_EQ(b[356], 300 & 0xFF);   // cut to a byte
  EXPECT_EQ(b[359], 2);            // the excess past metre 359 is lost
  EXPECT_EQ(f.Cable(0)[0], 128);   // cable 2 ignored whole, a negative metre ignored
  EXPECT_EQ(f.Cable(0)[1], 128);
  EXPECT_EQ(f.Cable(0)[2], 4);
  EXPECT_EQ(f.opt.gsmEnable, (std::array<int, 4>{1, 0, 1, 0}));
  EXPECT_EQ(f.opt.optCard, 3);
  EXPECT_EQ(f.opt.auxRemote, 0);

  CableZoneFile other(360, true);
  EXPECT_FALSE(Reload(Path(), 525, other, ver));  // another model's file leaves the defaults
  EXPECT_EQ(other.Cable(1)[355], 128);
}

TEST_F(ZoneFiles, HeadLinesAndZone50Flag)
{
  HeadZoneFile f;
  f.headMap.fill(0);
  f.headMap[99] = 50;
  f.zoneAux[50] = 1;
  f.auxDir = 0x3FA;
  const QStringList lines = Lines(f, 530);
  ASSERT_EQ(lines.size(), 20);
  EXPECT_EQ(lines[10], "  <Zone head=\"90\">0,0,0,0,0,0,0,0,0,50</Zone>");
  EXPECT_EQ(lines[11], "  <ZnAux zone=\"1\">0,0,0,0,0,0,0,0,0,0</ZnAux>");
  EXPECT_EQ(lines[15], "  <ZnAux zone=\"41\">0,0,0,0,0,0,0,0,0,1</ZnAux>");
  EXPECT_EQ(lines[17], " <GMDefn>0,0,0,0</GMDefn>");
  EXPECT_EQ(lines[18], " <AuxIO remote=\"1\" type=\"3FA\"/>");
  EXPECT_EQ(lines[19], " <OptIO type=\"0\"/>");

  HeadZoneFile back;
  uint16_t ver = 0;
  ASSERT_TRUE(Reload(Path(), 530, back, ver));
  EXPECT_EQ(back.headMap[99], 50);
  EXPECT_EQ(back.zoneAux[50], 1);
  EXPECT_EQ(back.auxDir, 0x3FA);
}

TEST_F(ZoneFiles, HostileHeadsStayInsideTheArrays)
{
  Write(530, {" <Heads>", "  <Zone head=\"150\">5,5</Zone>", "  <Zone head=\"-3\">6,6,6,6</Zone>",
              "  <Zone head=\"98\">7,7,7,7</Zone>", "  <ZnAux zone=\"60\">1,1</ZnAux>", "  <ZnAux zone=\"0\">1,1</ZnAux>",
              "  <ZnAux zone=\"49\">1,1,1,1</ZnAux>", " </Heads>", " <AuxIO type=\"FFFF\"/>"});
  HeadZoneFile f;
  uint16_t ver = 0;
  ASSERT_TRUE(Reload(Path(), 530, f, ver));
  EXPECT_EQ(f.headMap[0], 128);
  EXPECT_EQ(f.headMap[98], 7);
  EXPECT_EQ(f.headMap[99], 7);
  EXPECT_EQ(f.zoneAux[0], 0);
  EXPECT_EQ(f.zoneAux[1], 0);
  EXPECT_EQ(f.zoneAux[49], 1);
  EXPECT_EQ(f.zoneAux[50], 1);
  EXPECT_EQ(f.auxDir, 0x3FF);
}

// Every number as C's atoi reads it, from the root to the zone texts ("527x" is 527, "5x" is 5); one past
// the int range is held at its bound, cut to a byte, and a metre there stores nothing.
TEST_F(ZoneFiles, NumbersReadAsTheirLeadingDecimals)
{
  WriteRaw({"<VmNet type=\" 527x\" desc=\"x\" db_ver=\"70000x\">", " <Cable num=\"1st\">",
            "  <Zone meter=\"10 m\">5x, 6,x,99999999999</Zone>", "  <Zone meter=\"99999999999\">9</Zone>",
            " </Cable>", " <GMDefn>1x,0,2</GMDefn>", " <OptIO type=\"64x\"/>", " <AuxIO remote=\"0x\"/>", "</VmNet>"});
  CableZoneFile f(360, true);
  uint16_t ver = 0;
  ASSERT_TRUE(Reload(Path(), 527, f, ver));
  EXPECT_EQ(ver, uint16_t(70000));
  const uint8_t* b = f.Cable(1);
  EXPECT_EQ((std::vector<int>{b[10], b[11], b[12], b[13], b[14]}), (std::vector<int>{5, 6, 0, 255, 128}));
  EXPECT_EQ(f.opt.gsmEnable, (std::array<int, 4>{1, 0, 1, 0}));
  EXPECT_EQ(f.opt.optCard, 2);
  EXPECT_EQ(f.opt.auxRemote, 0);

  WriteRaw({"<VmNet type=\"530\" desc=\"x\" db_ver=\"1\">", " <Heads>", "  <Zone head=\"2x\">4z</Zone>",
            "  <ZnAux zone=\"3 \">1</ZnAux>", " </Heads>", " <AuxIO remote=\"1\" type=\" 3Fz\"/>", "</VmNet>"});
  HeadZoneFile h;
  ASSERT_TRUE(Reload(Path(), 530, h, ver));
  EXPECT_EQ(h.headMap[2], 4);
  EXPECT_EQ(h.zoneAux[3], 1);
  EXPECT_EQ(h.auxDir, 0x3F);
}

}  // namespace
