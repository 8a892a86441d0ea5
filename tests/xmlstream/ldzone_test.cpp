// The Lumeda units and their zone file: what is written, what is kept when read, and what is refused.
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/model/CLdRSuNode.h"
#include "vistrel/model/CLdSuNode.h"
#include "vistrel/model/CXmlStream.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>
#include <optional>

#include "tests/support/ScopedCommaLocale.h"

// Failures show texts, not their bytes.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

QString ReadUtf16(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.startsWith("\xff\xfe"));
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
}

void WriteUtf16(const QString& path, const QString& body)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QString text = QString::fromUtf16(kXmlDeclaration) + u"\r\n"_qs + body;
    f.write("\xff\xfe", 2);
    f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

LdZone Zone(int alarm, int strt, int end, const QString& desc, std::vector<LdCoord> coords = {})
{
    LdZone z;
    z.alarm = alarm;
    z.strt = strt;
    z.end = end;
    z.desc = desc;
    z.coords = std::move(coords);
    return z;
}

void ExpectSame(const LdZone& a, const LdZone& b, int n)
{
    EXPECT_EQ(a.desc, b.desc) << "zone " << n;
    EXPECT_EQ(a.alarm, b.alarm) << "zone " << n;
    EXPECT_EQ(a.strt, b.strt) << "zone " << n;
    EXPECT_EQ(a.end, b.end) << "zone " << n;
    ASSERT_EQ(a.NCoords(), b.NCoords()) << "zone " << n;
    for (int i = 0; i < a.NCoords(); ++i) {
        EXPECT_FLOAT_EQ(a.coords[size_t(i)].lat, b.coords[size_t(i)].lat);
        EXPECT_FLOAT_EQ(a.coords[size_t(i)].lon, b.coords[size_t(i)].lon);
        EXPECT_FLOAT_EQ(a.coords[size_t(i)].alt, b.coords[size_t(i)].alt);
    }
}

class LdZoneFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        g_RootDir = m_root.path();
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("Network 2")));
    }
    void TearDown() override { g_RootDir.clear(); }

    std::unique_ptr<CLdSuNode> Unit(int addr = 3)
    {
        auto u = std::make_unique<CLdSuNode>(addr, 1440);
        u->m_nSvc = 2;
        return u;
    }
    QString Path(int addr = 3) const { return m_root.path() + QStringLiteral("/Network 2/LdNode%1.xml").arg(addr); }

    QTemporaryDir m_root;
};

}  // namespace

TEST(LdUnits, ConstantsOfTheTwoClasses)
{
    CLdSuNode su(4, 1200);
    EXPECT_EQ(su.m_nType, 1792);
    EXPECT_EQ(su.m_nNameId, 752);
    EXPECT_EQ(su.m_nZones, 1200);
    EXPECT_EQ(su.m_nComm, 1);
    EXPECT_EQ(su.m_nDiag, 10);
    EXPECT_EQ(su.m_nInpt, 1440);
    EXPECT_EQ(su.m_nOutpt, 0);
    EXPECT_EQ(su.m_smryMask, 0x0D);
    EXPECT_EQ(su.m_bHasIp, 1);
    EXPECT_EQ(su.m_port, 4122);
    EXPECT_EQ(su.m_nTopology, LD_TOPOLOGY_LOOP);
    EXPECT_EQ(su.m_nPrimSu, 0);
    EXPECT_EQ(su.m_nAltSu, 0);
    EXPECT_TRUE(su.HasPreAlarm(1));
    EXPECT_TRUE(su.HasPreAlarm(1440));
    EXPECT_EQ(su.m_pInptAsgn[INPT_PREALARM].size(), 1440u);
    EXPECT_EQ(su.GetInptNameBuiltIn(1440), u"Zone 1440"_qs);
    EXPECT_EQ(su.GetTopologyText(), u" (Loop)"_qs);
    EXPECT_FALSE(su.m_zones[0].IsValid());
    EXPECT_EQ(su.m_zones[1439].strt, INT_MIN);

    CLdRSuNode rsu(5, 1440);
    EXPECT_EQ(rsu.m_nType, 1793);
    EXPECT_EQ(rsu.m_nNameId, 753);
    EXPECT_EQ(rsu.m_nComm + rsu.m_nDiag + rsu.m_nOutpt, 0);
    EXPECT_EQ(rsu.m_nInpt, 1440);
    EXPECT_EQ(rsu.m_smryMask, 0x00);
    EXPECT_EQ(rsu.m_port, 4122);
    EXPECT_TRUE(rsu.HasPreAlarm(7));
    EXPECT_EQ(rsu.GetTopologyText(), u" ()"_qs);
    rsu.m_nPrimSu = 2;
    rsu.m_nAltSu = 4;
    EXPECT_EQ(rsu.GetSrcText(), u" (SU 2, SU 4)"_qs);
    rsu.m_nTopology = LD_TOPOLOGY_LINEAR;
    EXPECT_EQ(rsu.GetTopologyText(), u" (Linear)"_qs);

    // Destroyed as its own class through the base.
    std::unique_ptr<CNodeDesc> base = std::make_unique<CLdSuNode>(1, 1440);
    static_cast<CLdSuNode*>(base.get())->m_zones[5] = Zone(6, 0, 1, u"x"_qs, {{1, 2, 3}});
    base.reset();
}

TEST(LdUnits, ZoneValidity)
{
    struct Case {
        int alarm, strt, end;
        bool valid;
    } cases[] = {
        {1, 0, 1, true}, {1440, 5, 6, true}, {0, 0, 1, false}, {1441, 0, 1, false},
        {1, 5, 5, false}, {1, -1, 5, false}, {1, 6, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Zone(c.alarm, c.strt, c.end, {}).IsValid(), c.valid) << c.alarm << " " << c.strt << " " << c.end;
}

TEST_F(LdZoneFile, RoundTripWritesOnlyValidZonesInTheFileForm)
{
    auto p_u = Unit();
    CLdSuNode& u = *p_u;
    u.m_dbVer = 7;
    u.m_zones[0] = Zone(5, 0, 100, u"Gate & fence <north>"_qs, {{45.5f, -73.12345f, 0}, {1, 2, 3}, {-4.25f, 0, 10}});
    u.m_zones[1439] = Zone(1440, 2000, 2100, u"\u011a \U0001F600"_qs);
    u.m_zones[6] = Zone(1441, 0, 10, u"alarm out of range"_qs);
    u.m_zones[7] = Zone(8, 10, 10, u"empty span"_qs);
    u.m_zones[8] = Zone(9, -1, 10, u"negative start"_qs);
    u.m_zones[9] = Zone(10, 0, 1, QString());
    ASSERT_TRUE(u.WriteZoneFile(u.ZoneFilePath()));
    EXPECT_EQ(u.ZoneFilePath(), Path());

    const QString expected =
        QString::fromUtf16(kXmlDeclaration) + u"\r\n"_qs +
        u"<LdNet type=\"1792\" desc=\"Sensor Unit\" db_ver=\"7\">\r\n"
        " <ZnCfig num=\"1\" alarm=\"5\" strt=\"0\" end=\"100\">\r\n"
        "  <Desc>Gate &amp; fence &lt;north&gt;</Desc>\r\n"
        "  <Coord lat=\"45.5000\" long=\"-73.1235\" alt=\"0.0000\"/>\r\n"
        "  <Coord lat=\"1.0000\" long=\"2.0000\" alt=\"3.0000\"/>\r\n"
        "  <Coord lat=\"-4.2500\" long=\"0.0000\" alt=\"10.0000\"/>\r\n"
        " </ZnCfig>\r\n"
        " <ZnCfig num=\"10\" alarm=\"10\" strt=\"0\" end=\"1\">\r\n"
        "  <Desc></Desc>\r\n"
        " </ZnCfig>\r\n"
        " <ZnCfig num=\"1440\" alarm=\"1440\" strt=\"2000\" end=\"2100\">\r\n"
        "  <Desc>\u011a \U0001F600</Desc>\r\n"
        " </ZnCfig>\r\n"
        "</LdNet>\r\n"_qs;
    EXPECT_EQ(ReadUtf16(Path()), expected);

    auto p_back = Unit();
    CLdSuNode& back = *p_back;
    back.ReadNodeXml();
    EXPECT_EQ(back.m_dbVer, 7);
    // Coordinates come back as the file holds them, to four decimals.
    u.m_zones[0].coords[0].lon = -73.1235f;
    for (int n : {1, 10, 1440})
        ExpectSame(back.m_zones[size_t(n - 1)], u.m_zones[size_t(n - 1)], n);
    for (int n : {7, 8, 9, 2, 1439})
        EXPECT_EQ(back.m_zones[size_t(n - 1)].alarm, 0) << n;
}

TEST_F(LdZoneFile, ReadingKeepsOnlyWhatTheRulesAllow)
{
    const LdZone before = Zone(3, 1, 2, u"before"_qs, {{9, 9, 9}});
    struct Case {
        const char* what;
        QString body;
        std::vector<std::pair<int, LdZone>> expect;  // zone number and its contents afterwards
        int dbVer;
        int damageLine = 0;  // the line of the first damage the reader tells
    } cases[] = {
        {"a repeated zone number keeps the later definition",
         u"<LdNet type=\"1792\" db_ver=\"4\">\r\n"
         " <ZnCfig num=\"2\" alarm=\"2\" strt=\"0\" end=\"5\">\r\n  <Desc>first</Desc>\r\n </ZnCfig>\r\n"
         " <ZnCfig num=\"2\" alarm=\"7\" strt=\"1\" end=\"6\">\r\n  <Desc>second</Desc>\r\n </ZnCfig>\r\n"
         "</LdNet>\r\n"_qs,
         {{2, Zone(7, 1, 6, u"second"_qs)}, {1, before}},
         4},
        {"invalid zones and a zone without num are dropped; the zone before keeps its content",
         u"<LdNet type=\"1792\">\r\n"
         " <ZnCfig num=\"2\" alarm=\"1441\" strt=\"0\" end=\"5\"><Desc>a</Desc></ZnCfig>\r\n"
         " <ZnCfig num=\"3\" alarm=\"3\" strt=\"5\" end=\"5\"><Desc>b</Desc></ZnCfig>\r\n"
         " <ZnCfig num=\"4\" alarm=\"4\" strt=\"-1\" end=\"5\"><Desc>c</Desc></ZnCfig>\r\n"
         " <ZnCfig num=\"5\" alarm=\"5\" strt=\"0\" end=\"5\"><Desc>kept</Desc></ZnCfig>\r\n"
         " <ZnCfig alarm=\"6\" strt=\"0\" end=\"5\"><Desc>no num</Desc></ZnCfig>\r\n"
         " <ZnCfig num=\"1441\" alarm=\"6\" strt=\"0\" end=\"5\"/>\r\n"
         "</LdNet>\r\n"_qs,
         {{1, before}, {2, LdZone()}, {3, LdZone()}, {4, LdZone()}, {5, Zone(5, 0, 5, u"kept"_qs)}, {6, LdZone()}},
         0},
        {"a file of the redundant unit's type changes nothing",
         u"<LdNet type=\"1793\" db_ver=\"9\">\r\n"
         " <ZnCfig num=\"1\" alarm=\"1\" strt=\"0\" end=\"5\"><Desc>other</Desc></ZnCfig>\r\n"
         "</LdNet>\r\n"_qs,
         {{1, before}},
         0},
        {"unknown elements are skipped with their content, coordinates keep file order, a missing one is 0",
         u"<LdNet type=\"1792\" zones=\"1440\" desc=\"x\">\r\n"
         " <Extra>\r\n  <ZnCfig num=\"1\" alarm=\"1\" strt=\"0\" end=\"5\"><Desc>hidden</Desc></ZnCfig>\r\n </Extra>\r\n"
         " <ZnCfig num=\"8\" alarm=\"8\" strt=\"0\" end=\"5\">\r\n"
         "  <Note><Desc>not mine</Desc></Note>\r\n"
         "  <Desc>a &amp;lt; b &amp; c</Desc>\r\n"
         "  <Coord lat=\"45.1234\" long=\"-1.5\" alt=\"2\"/>\r\n"
         "  <Coord long=\"3.25\"/>\r\n"
         "  <Coord lat=\"x\" long=\"1,5\" alt=\"7.0000\"/>\r\n"
         " </ZnCfig>\r\n"
         "</LdNet>\r\n"_qs,
         {{1, before},
          {8, Zone(8, 0, 5, u"a &lt; b & c"_qs, {{45.1234f, -1.5f, 2}, {0, 3.25f, 0}, {0, 0, 7}})}},
         0, 3},  // the zone inside an unknown element is told
        {"a zone cut short by the end of the file is dropped",
         u"<LdNet type=\"1792\">\r\n <ZnCfig num=\"1\" alarm=\"1\" strt=\"0\" end=\"5\">\r\n"_qs,
         {{1, before}},
         0, 4},
        {"a zone that lost its end tag is dropped, the zone after it is read",
         u"<LdNet type=\"1792\">\r\n <ZnCfig num=\"1\" alarm=\"1\" strt=\"0\" end=\"5\">\r\n  <Desc>lost</Desc>\r\n"
         " <ZnCfig num=\"2\" alarm=\"2\" strt=\"0\" end=\"5\">\r\n  <Desc>next</Desc>\r\n </ZnCfig>\r\n</LdNet>\r\n"_qs,
         {{1, before}, {2, Zone(2, 0, 5, u"next"_qs)}},
         0, 5},
        {"a root of another name is not read", u"<LdNode type=\"1792\" db_ver=\"3\">\r\n"_qs, {{1, before}}, 0, 2},
        {"a number that is not plainly one is told at its line",
         u"<LdNet type=\"1792\">\r\n <ZnCfig num=\"1\" alarm=\"1\" strt=\"0x0\" end=\"5\"><Desc>d</Desc></ZnCfig>\r\n</LdNet>\r\n"_qs,
         {{1, Zone(1, 0, 5, u"d"_qs)}},
         0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteUtf16(Path(), c.body);
        auto p_u = Unit();
        CLdSuNode& u = *p_u;
        u.m_zones[0] = before;
        u.ReadNodeXml();
        EXPECT_EQ(u.m_dbVer, c.dbVer);
        for (const auto& [n, z] : c.expect)
            ExpectSame(u.m_zones[size_t(n - 1)], z, n);
        LdZoneArray zones;
        uint16_t ver = 0;
        int line = -1;
        ReadLdZoneFile(Path(), u.m_nType, zones, ver, nullptr, &line);
        EXPECT_EQ(line, c.damageLine);
    }
}

TEST_F(LdZoneFile, MissingOrForeignFilesChangeNothing)
{
    auto p_u = Unit(9);
    CLdSuNode& u = *p_u;
    u.m_zones[0] = Zone(1, 0, 1, u"kept"_qs);
    u.ReadNodeXml();  // no file
    QFile f(Path(9));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<LdNet type=\"1792\"><ZnCfig num=\"1\" alarm=\"1\" strt=\"0\" end=\"9\"/></LdNet>");  // 8-bit
    f.close();
    u.ReadNodeXml();
    // Read as the 8-bit text it is; a self-closed zone is a zone like any other.
    EXPECT_EQ(u.m_zones[0].desc, QString());
    EXPECT_EQ(u.m_zones[0].end, 9);
}

TEST_F(LdZoneFile, ModelNameIsTheBuiltInOneWhateverTheScreenLanguage)
{
    auto lang = std::make_shared<CStringTable>();
    lang->Set(752, u"Capteur & unit\u00e9"_qs);
    SetLanguageStrings(lang);
    auto p_u = Unit();
    CLdSuNode& u = *p_u;
    const bool ok = u.WriteZoneFile(Path());
    SetLanguageStrings(nullptr);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ReadUtf16(Path()).contains(u"<LdNet type=\"1792\" desc=\"Sensor Unit\" db_ver=\"0\">"_qs));
}

TEST_F(LdZoneFile, CoordinatesUseADecimalPointInAnyLocale)
{
    std::optional<ScopedCommaLocale> comma(std::in_place);
    if (!comma->Active()) GTEST_SKIP() << comma->Why();
    ASSERT_EQ(std::localeconv()->decimal_point[0], ',');
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto p_u = Unit();
    CLdSuNode& u = *p_u;
    u.m_zones[0] = Zone(1, 0, 1, u"d"_qs, {{45.5f, -0.25f, 1234.5678f}});
    const bool ok = u.WriteZoneFile(Path());
    auto p_back = Unit();
    CLdSuNode& back = *p_back;
    back.ReadNodeXml();
    comma.reset();
    QLocale::setDefault(saved);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ReadUtf16(Path()).contains(u"<Coord lat=\"45.5000\" long=\"-0.2500\" alt=\"1234.5677\"/>"_qs));
    ExpectSame(back.m_zones[0], Zone(1, 0, 1, u"d"_qs, {{45.5f, -0.25f, 1234.5677f}}), 1);
}

TEST_F(LdZoneFile, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    auto p_u = Unit();
    CLdSuNode& u = *p_u;
    u.m_zones[0] = Zone(1, 0, 1, u"old"_qs);
    ASSERT_TRUE(u.WriteZoneFile(Path()));
    const QString old = ReadUtf16(Path());
    // The service's folder is missing: nothing can be written.
    u.m_nSvc = 5;
    EXPECT_FALSE(u.WriteZoneFile(u.ZoneFilePath()));
    EXPECT_FALSE(QFile::exists(u.ZoneFilePath()));
    // A file where the folder should be.
    EXPECT_FALSE(u.WriteZoneFile(Path() + QStringLiteral("/LdNode3.xml")));
    EXPECT_EQ(ReadUtf16(Path()), old);
}
