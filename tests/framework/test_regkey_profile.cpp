#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include "vistrel/framework/core/Cp1252.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/Profile.h"
#include "vistrel/framework/core/RegKey.h"

namespace {
const QString kApp = QStringLiteral("Software\\Orvane\\Quorvel");

class RegTest : public ::testing::Test {
 protected:
  CScopedRegistryDirs dirs;
};
}  // namespace

TEST_F(RegTest, OpenNeverCreatesUnlessAsked) {
  CRegKey key;
  EXPECT_EQ(key.Open(HKEY_LOCAL_MACHINE, kApp), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(key.IsOpen());
  EXPECT_FALSE(QDir(dirs.HklmDir()).exists());
  EXPECT_EQ(key.Open(HKEY_LOCAL_MACHINE, kApp, true), ERROR_SUCCESS);
  EXPECT_TRUE(CRegKey::KeyExists(HKEY_LOCAL_MACHINE, kApp));
  EXPECT_TRUE(CRegKey::KeyExists(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Orvane")));
  EXPECT_FALSE(CRegKey::KeyExists(HKEY_CURRENT_USER, kApp));  // roots are separate
  EXPECT_TRUE(QDir(dirs.HklmDir() + "/Software/Orvane/Quorvel").exists());
}

TEST_F(RegTest, TypedValuesRoundTripExactly) {
  CRegKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kApp), ERROR_SUCCESS);
  QByteArray all8;
  for (int b = 0; b < 256; ++b) all8 += char(b);
  QString wide = QString::fromUtf8("Ä \"q\" \\ \n\t") + QChar(0xD800) + QChar(0) + QStringLiteral("end");  // lone surrogate, NUL
  ASSERT_EQ(key.SetString8("Password_Cfig", all8), ERROR_SUCCESS);
  ASSERT_EQ(key.SetString("ROOTDIR", wide), ERROR_SUCCESS);
  ASSERT_EQ(key.SetDword("LanguageId", 0xFFFFFFFFu), ERROR_SUCCESS);
  ASSERT_EQ(key.SetString("Empty", QString()), ERROR_SUCCESS);

  CRegKey again;  // a fresh open reads the file
  ASSERT_EQ(again.Open(HKEY_CURRENT_USER, kApp), ERROR_SUCCESS);
  QByteArray b;
  QString s = "x";
  uint32_t d = 0;
  EXPECT_EQ(again.QueryString8("password_cfig", b), ERROR_SUCCESS);  // value names ignore case
  EXPECT_EQ(b, all8);
  EXPECT_EQ(again.QueryString("ROOTDIR", s), ERROR_SUCCESS);
  EXPECT_EQ(s, wide);
  EXPECT_EQ(again.QueryDword("LanguageId", d), ERROR_SUCCESS);
  EXPECT_EQ(d, 0xFFFFFFFFu);
  EXPECT_EQ(again.QueryString("Empty", s), ERROR_SUCCESS);
  EXPECT_TRUE(s.isEmpty());
  // Kinds: a DWORD is no string; a wide string read as 8-bit comes in the code page.
  EXPECT_EQ(again.QueryString("LanguageId", s), ERROR_UNSUPPORTED_TYPE);
  ASSERT_EQ(again.SetString("Euro", QString::fromUtf8("€5")), ERROR_SUCCESS);
  EXPECT_EQ(again.QueryString8("Euro", b), ERROR_SUCCESS);
  EXPECT_EQ(b, QByteArray("\x80" "5"));
  EXPECT_EQ(again.ValueNames().size(), 5);
  // Overwriting changes kind and keeps one value.
  ASSERT_EQ(again.SetDword("euro", 3), ERROR_SUCCESS);
  EXPECT_EQ(again.ValueNames().size(), 5);
}

TEST_F(RegTest, DeletingValuesAndKeys) {
  CRegKey key;
  ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, kApp), ERROR_SUCCESS);
  EXPECT_EQ(key.DeleteValue("Access Test"), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(key.SetString("Access Test", "x"), ERROR_SUCCESS);
  EXPECT_EQ(key.DeleteValue("Access Test"), ERROR_SUCCESS);
  EXPECT_FALSE(key.HasValue("Access Test"));
  QString s;
  EXPECT_EQ(key.QueryString("Access Test", s), ERROR_FILE_NOT_FOUND);
  CRegKey sub;
  ASSERT_EQ(sub.Create(HKEY_LOCAL_MACHINE, kApp + "\\Sub"), ERROR_SUCCESS);
  EXPECT_EQ(key.SubKeyNames(), QStringList{"Sub"});
  EXPECT_EQ(CRegKey::DeleteKey(HKEY_LOCAL_MACHINE, kApp), ERROR_SUCCESS);
  EXPECT_EQ(CRegKey::DeleteKey(HKEY_LOCAL_MACHINE, kApp), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key.SetString("v", "x"), ERROR_FILE_NOT_FOUND);  // its key went while open
}

TEST_F(RegTest, KeyNamesIgnoreCase) {
  CRegKey key;
  ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, "Hardware\\DeviceMap\\SerialComm"), ERROR_SUCCESS);
  ASSERT_EQ(key.SetString("/dev/ttyS0", "COM1"), ERROR_SUCCESS);
  CRegKey other;
  ASSERT_EQ(other.Open(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM"), ERROR_SUCCESS);
  QString s;
  EXPECT_EQ(other.QueryString("/dev/ttyS0", s), ERROR_SUCCESS);
  EXPECT_EQ(s, "COM1");
  ASSERT_EQ(other.Create(HKEY_LOCAL_MACHINE, "hardware\\devicemap\\New"), ERROR_SUCCESS);
  CRegKey parent;
  ASSERT_EQ(parent.Open(HKEY_LOCAL_MACHINE, "Hardware\\DeviceMap"), ERROR_SUCCESS);
  EXPECT_EQ(parent.SubKeyNames(), (QStringList{"New", "SerialComm"}));  // no second spelling made
  EXPECT_EQ(CRegKey::DeleteKey(HKEY_LOCAL_MACHINE, "HARDWARE"), ERROR_SUCCESS);
  EXPECT_FALSE(CRegKey::KeyExists(HKEY_LOCAL_MACHINE, "Hardware"));
}

TEST_F(RegTest, KeyNamesCannotLeaveTheRoot) {
  CRegKey key;
  struct Case { QString path; long rc; } cases[] = {
      {"..\\..\\etc", ERROR_SUCCESS},  // a key really named "..", inside the root
      {"a\\\\b", ERROR_INVALID_PARAMETER},
      {"a/b", ERROR_SUCCESS},
      {"%values", ERROR_SUCCESS},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(key.Create(HKEY_CURRENT_USER, c.path), c.rc) << c.path.toStdString();
    if (c.rc == ERROR_SUCCESS) {
      EXPECT_EQ(key.SetDword("x", 1), ERROR_SUCCESS);
      EXPECT_TRUE(CRegKey::KeyExists(HKEY_CURRENT_USER, c.path));
    }
  }
  EXPECT_FALSE(QFile::exists(dirs.HkcuDir() + "/../etc"));
  CRegKey root;
  ASSERT_EQ(root.Open(HKEY_CURRENT_USER, ""), ERROR_SUCCESS);
  QStringList names = root.SubKeyNames();
  names.sort();
  EXPECT_EQ(names, (QStringList{"%values", "..", "a/b"}));
}

// The machine settings are the operators' (2770, their group): a key one operator's program makes there,
// with any umask, and its values are the group's to change; a root of the user's own keeps them private.
TEST_F(RegTest, KeysAndValuesTakeTheRightsOfTheRoot) {
  auto modeOf = [](const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? mode_t(st.st_mode & 07777) : mode_t(-1);
  };
  const struct {
    mode_t root, mask, file;
  } rows[] = {
      {02770, 022, 0660}, {02770, 077, 0660}, {02770, 0, 0660},
      {0750, 022, 0640},  {0700, 0, 0600},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << std::oct << row.root << " umask " << row.mask);
    const QString root = dirs.HklmDir();
    CRegKey::DeleteKey(HKEY_LOCAL_MACHINE, "Software");
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), row.root), 0);
    const mode_t old = ::umask(row.mask);
    CRegKey key;
    const long created = key.Create(HKEY_LOCAL_MACHINE, kApp + "\\Hardware");
    const long set = key.SetDword("Value", 1);
    ::umask(old);
    ASSERT_EQ(created, ERROR_SUCCESS);
    ASSERT_EQ(set, ERROR_SUCCESS);
    for (const char* folder : {"/Software", "/Software/Orvane", "/Software/Orvane/Quorvel", "/Software/Orvane/Quorvel/Hardware"})
      EXPECT_EQ(modeOf(root + folder), row.root) << folder << " " << std::oct << modeOf(root + folder);
    const QString values = root + "/Software/Orvane/Quorvel/Hardware/%values";
    EXPECT_EQ(modeOf(values), row.file) << std::oct << modeOf(values);
    // A value file made before with the umask's rights gets the key's with its next write.
    ASSERT_EQ(::chmod(QFile::encodeName(values).constData(), 0600), 0);
    EXPECT_EQ(key.SetDword("Value", 2), ERROR_SUCCESS);
    EXPECT_EQ(modeOf(values), row.file) << std::oct << modeOf(values);
  }
}

TEST_F(RegTest, DamagedLinesOfAValueFileAreSkipped) {
  CRegKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kApp), ERROR_SUCCESS);
  ASSERT_EQ(key.SetDword("Good", 7), ERROR_SUCCESS);
  QFile f(dirs.HkcuDir() + "/Software/Orvane/Quorvel/%values");
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("\"Bad\" dword x\n\"Odd\" a 123\n\"Open sz \"x\n\"Crlf\" sz \"ok\"\r\n");
  f.close();
  uint32_t d = 0;
  EXPECT_EQ(key.QueryDword("Good", d), ERROR_SUCCESS);
  EXPECT_EQ(key.ValueNames(), (QStringList{"Crlf", "Good"}));
}

TEST_F(RegTest, ProfileSectionsAndDefaults) {
  CProfile p;
  EXPECT_EQ(p.GetProfileInt("", "Debug", 1), 1);  // no key set: defaults, nothing written
  EXPECT_FALSE(p.WriteProfileInt("", "Debug", 2));
  p.SetRegistryKey("Orvane\\Quorvel", "QVS Vistrel");
  EXPECT_EQ(p.AppKeyPath(), "Software\\Orvane\\Quorvel\\QVS Vistrel");
  EXPECT_EQ(p.GetProfileInt("TraceInfoDlg", "LEFT", 20), 20);
  EXPECT_FALSE(CRegKey::KeyExists(HKEY_CURRENT_USER, p.AppKeyPath()));  // reading creates nothing
  EXPECT_TRUE(p.WriteProfileInt("", "Debug", 3));
  EXPECT_TRUE(p.WriteProfileInt("TraceInfoDlg", "LEFT", -5));
  EXPECT_TRUE(p.WriteProfileString("TraceInfoDlg", "Name", ""));
  EXPECT_EQ(p.GetProfileInt("", "Debug", 1), 3);
  EXPECT_EQ(p.GetProfileInt("TraceInfoDlg", "LEFT", 20), -5);
  EXPECT_EQ(p.GetProfileString("TraceInfoDlg", "Name", "def"), "");
  EXPECT_EQ(p.GetProfileString("TraceInfoDlg", "LEFT", "def"), "def");  // a DWORD is not a text
  EXPECT_EQ(p.GetProfileInt("TraceInfoDlg", "Name", 9), 9);
  // The unnamed section is the program key itself, sections its subkeys.
  CRegKey key;
  ASSERT_EQ(key.Open(HKEY_CURRENT_USER, "Software\\Orvane\\Quorvel\\QVS Vistrel\\TraceInfoDlg"), ERROR_SUCCESS);
  uint32_t d = 0;
  EXPECT_EQ(key.QueryDword("LEFT", d), ERROR_SUCCESS);
  EXPECT_EQ(int32_t(d), -5);
  EXPECT_TRUE(p.DeleteProfileEntry("TraceInfoDlg", "LEFT"));
  EXPECT_TRUE(p.DeleteProfileEntry("TraceInfoDlg", "LEFT"));
  EXPECT_EQ(p.GetProfileInt("TraceInfoDlg", "LEFT", 20), 20);
}

TEST(Cp1252Test, EveryByteRoundTripsAndUnmappableCharactersAreReplaced) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all += char(b);
  EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
  EXPECT_EQ(FromCp1252("\x80\x9f\xe9"), QString::fromUtf8("€Ÿé"));
  EXPECT_EQ(ToCp1252(QString::fromUtf8("a\u4e2db") + QString::fromUtf8("\U0001F600")), QByteArray("a?b?"));
}
