#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/RegHelpers.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/RegKey.h"

#include <gtest/gtest.h>

namespace {

TEST(RegHelpers, NothingIsCreatedWhileTheApplicationKeyIsMissing)
{
    CScopedRegistryDirs dirs;
    EXPECT_TRUE(ReadHklmValueA("Password_Cfig").isEmpty());
    EXPECT_EQ(ReadHkcuValue("StatusPath", "default"), "default");
    EXPECT_EQ(WriteRegValue(HKEY_CURRENT_USER, "StatusPath", "/opt/status"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(WriteRegValue(HKEY_CURRENT_USER, "StatusPath", ""), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(CRegKey::KeyExists(HKEY_CURRENT_USER, g_RegKeyPath));
    EXPECT_FALSE(CRegKey::KeyExists(HKEY_LOCAL_MACHINE, g_RegKeyPath));
}

TEST(RegHelpers, WideValuesRoundTripAndAnEmptyTextDeletes)
{
    CScopedRegistryDirs dirs;
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, g_RegKeyPath), ERROR_SUCCESS);

    const QString wide = QString::fromUtf8("C:\\Program Files\\Ørvane\\状态.exe");
    EXPECT_EQ(WriteRegValue(HKEY_CURRENT_USER, "StatusPath", wide), ERROR_SUCCESS);
    EXPECT_EQ(ReadHkcuValue("StatusPath", "default"), wide);
    QString out;
    ReadHkcuValue(out, "StatusPath", "default");
    EXPECT_EQ(out, wide);

    EXPECT_EQ(WriteRegValue(HKEY_CURRENT_USER, "StatusPath", ""), ERROR_SUCCESS);
    EXPECT_EQ(ReadHkcuValue("StatusPath", "default"), "default");
    EXPECT_EQ(WriteRegValue(HKEY_CURRENT_USER, "StatusPath", ""), ERROR_FILE_NOT_FOUND);

    // A stored empty string is a value, not a missing one.
    ASSERT_EQ(key.SetString("PlotPath", ""), ERROR_SUCCESS);
    EXPECT_EQ(ReadHkcuValue("PlotPath", "default"), "");
    // A value of another kind is not a string: the default.
    ASSERT_EQ(key.SetDword("Count", 7), ERROR_SUCCESS);
    EXPECT_EQ(ReadHkcuValue("Count", "default"), "default");
    // The text ends at a stored terminator.
    ASSERT_EQ(key.SetString("Cut", QString("abc") + QChar(u'\0') + "junk"), ERROR_SUCCESS);
    EXPECT_EQ(ReadHkcuValue("Cut", "default"), "abc");
}

TEST(RegHelpers, EightBitValuesKeepEveryByte)
{
    CScopedRegistryDirs dirs;
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, g_RegKeyPath), ERROR_SUCCESS);
    QByteArray all;
    for (int b = 1; b <= 255; ++b)
        all += char(b);
    ASSERT_EQ(key.SetString8("Password_Cfig", all + '\0'), ERROR_SUCCESS);
    EXPECT_EQ(ReadHklmValueA("Password_Cfig"), all);
    // Without a terminator the value is taken up to its stored length; after one, nothing more.
    ASSERT_EQ(key.SetString8("Password_Simul", QByteArray("\x81\xFF\x7F", 3)), ERROR_SUCCESS);
    EXPECT_EQ(ReadHklmValueA("Password_Simul"), QByteArray("\x81\xFF\x7F", 3));
    ASSERT_EQ(key.SetString8("Two", QByteArray("ab\0cd", 5)), ERROR_SUCCESS);
    QByteArray out = "stale";
    ReadHklmValueA(out, "Two");
    EXPECT_EQ(out, "ab");
    EXPECT_TRUE(ReadHklmValueA("Missing").isEmpty());

    // The machine-wide writer writes under HKLM as well; DWORD values stay untouched by it.
    ASSERT_EQ(key.SetDword("LanguageId", 1042), ERROR_SUCCESS);
    EXPECT_EQ(WriteRegValue(HKEY_LOCAL_MACHINE, "ROOTDIR", "/srv/quorvel"), ERROR_SUCCESS);
    CRegKey again;
    ASSERT_EQ(again.Open(HKEY_LOCAL_MACHINE, g_RegKeyPath), ERROR_SUCCESS);
    uint32_t lang = 0;
    EXPECT_EQ(again.QueryDword("LanguageId", lang), ERROR_SUCCESS);
    EXPECT_EQ(lang, 1042u);
    QString root;
    EXPECT_EQ(again.QueryString("ROOTDIR", root), ERROR_SUCCESS);
    EXPECT_EQ(root, "/srv/quorvel");
}

}  // namespace
