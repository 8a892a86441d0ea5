#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Scramble.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/RegKey.h"

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int c : v)
        b.append(static_cast<char>(c));
    return b;
}

}  // namespace

TEST(ScramblePassword, VectorsWithTheInstallationKeys)
{
    struct Case {
        QString key, typed;
        QByteArray expected;
    } cases[] = {
        // 'Q'|0x80 = 0xD1, ^ 'a' (0x61) = 0xB0; 'v'|0x80 = 0xF6 ^ 'b' = 0x94 ...
        {QString::fromUtf16(kDefaultKeyCfig), "abcd", Bytes({0xB0, 0x94, 0xA0, 0x82})},
        {QString::fromUtf16(kDefaultKeySimul), "1234", Bytes({0xE0, 0xC4, 0xE0, 0xDD})},
        {QString::fromUtf16(kDefaultKeyCfig), "", QByteArray()},
    };
    for (const auto& c : cases) {
        QByteArray out("junk");
        ScramblePassword(out, c.key, c.typed);
        EXPECT_EQ(out.toHex(), c.expected.toHex()) << c.typed.toStdString();
    }
}

TEST(ScramblePassword, OneBytePerCharacterAndKeyRepeats)
{
    const QString key = QString::fromUtf16(kDefaultKeySimul);
    ASSERT_EQ(key.size(), 11);
    const QString typed(23, QChar(u'x'));
    QByteArray out;
    ScramblePassword(out, key, typed);
    ASSERT_EQ(out.size(), 23);
    EXPECT_EQ(out[0], out[11]);
    EXPECT_EQ(out[1], out[12]);
    EXPECT_EQ(out[0], out[22]);
    EXPECT_NE(out[0], out[10]);
}

TEST(ScramblePassword, OnlyTheLowByteOfEachCharacterCounts)
{
    const QString key = QString::fromUtf16(kDefaultKeyCfig);
    QByteArray a, b;
    ScramblePassword(a, key, QString::fromUtf16(u"\u0141bc\u0264"));   // 0x41 'A', 0x64 'd' low bytes
    ScramblePassword(b, key, "Abcd");
    EXPECT_EQ(a, b);
}

TEST(ScrambleHttpPswd, AppliedTwiceGivesTheTextBack)
{
    const QString key = QString::fromUtf16(kDefaultKeyHttp);
    ASSERT_EQ(key.size(), 12);
    const QString texts[] = {"", "secret", "a much longer password than twelve", QString::fromUtf16(u"\u00e9\u4e2d\u0100")};
    for (const QString& t : texts) {
        QString once, twice;
        ScrambleHttpPswd(once, t, key);
        ScrambleHttpPswd(twice, once, key);
        EXPECT_EQ(twice, t);
        EXPECT_EQ(once.size(), t.size());
    }
}

TEST(ScrambleHttpPswd, LowCharactersTurnIntoTheSecondBlock)
{
    QString out;
    ScrambleHttpPswd(out, "pw", QString::fromUtf16(kDefaultKeyHttp));
    ASSERT_EQ(out.size(), 2);
    // ('Q' | 0x100) ^ 'p' = 0x151 ^ 0x70 = 0x121; ('v' | 0x100) ^ 'w' = 0x176 ^ 0x77 = 0x101
    EXPECT_EQ(out[0].unicode(), 0x121);
    EXPECT_EQ(out[1].unicode(), 0x101);
    QString viaSetting;
    ScrambleHttpPswd(viaSetting, "pw");
    EXPECT_EQ(viaSetting, out);
}

TEST(ScrambleKeys, ComeFromTheInstallationWithShippedDefaults)
{
    CScopedRegistryDirs dirs;
    EXPECT_EQ(ScrambleKeyCfig(), QString::fromUtf16(kDefaultKeyCfig));
    EXPECT_EQ(ScrambleKeySimul(), QString::fromUtf16(kDefaultKeySimul));
    EXPECT_EQ(ScrambleKeyHttp(), QString::fromUtf16(kDefaultKeyHttp));
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, g_RegKeyPath), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString(kScrambleKeySimulValue, "OtherSimKey"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString8(kScrambleKeyHttpValue, QByteArray("HttpKeyEight")), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString(kScrambleKeyCfigValue, ""), ERROR_SUCCESS);
    EXPECT_EQ(ScrambleKeySimul(), "OtherSimKey");
    EXPECT_EQ(ScrambleKeyHttp(), "HttpKeyEight");
    EXPECT_EQ(ScrambleKeyCfig(), QString::fromUtf16(kDefaultKeyCfig));   // empty means the shipped key
}
