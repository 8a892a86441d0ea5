// The simulated-node file: its place, the frame as written byte for byte, the type check that stops a
// read, and the editor page's Apply that tells the service whether or not the file was written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SimulTestSupport.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/simul/CSimulCfigPage.h"
#include "vistrel/simul/SimulNodeFile.h"

namespace {

QString Data(const char* name) { return QStringLiteral(TEST_DATA_DIR "/") + QString::fromLatin1(name); }

// The smallest editor page: one element with one number.
class CTestCfig : public CSimulCfigPage {
 public:
  explicit CTestCfig(int address) : CSimulCfigPage(CDlgTemplate{}, 1, address, 532, 513) {}
  int mode = 0;
  int reads = 0;

 protected:
  void WriteElements(CXmlStream& xs) const override
  {
    xs.StartTag(u"Oper");
    xs.Attr(u"mode", mode);
    xs.EndEmptyTag();
  }
  void ReadElement(const QString& name, CXmlStream& xs) override
  {
    QString a, v;
    if (name != QLatin1String("Oper")) return;
    ++reads;
    while (xs.NextAttribute(a, v))
      if (a == QLatin1String("mode")) mode = xs.Number(v);
  }
};

class NodeFile : public ::testing::Test {
 protected:
  void SetUp() override
  {
    EnsureTestApp();
    SetUiService(&ui);
    g_RootDir = root.path();
  }
  void TearDown() override
  {
    SetUiService(nullptr);
    ResetProgramGlobals();
  }
  QTemporaryDir root;
  CFakeUiService ui;
};

TEST_F(NodeFile, PathIsInTheServiceFolder)
{
  EXPECT_EQ(SimulNodeFilePath(1, 7), root.path() + "/Network 2/VmNode7.xml");
}

TEST_F(NodeFile, WrittenFrameMatchesTheGoldenFileAndReadsBack)
{
  ASSERT_TRUE(QDir(root.path()).mkdir("Network 2"));
  const QString path = SimulNodeFilePath(1, 7);
  QFile::copy(Data("VmNode8.xml"), path);   // old content is replaced whole
  EXPECT_EQ(WriteSimulNodeFile(path, 532, "GX200", 1234,
                               [](CXmlStream& xs) {
                                 xs.StartTag(u"Oper");
                                 xs.Attr(u"mode", 2);
                                 xs.EndEmptyTag();
                                 xs.StartTag(u"AuxIO");
                                 xs.Attr(u"remote", 1);
                                 xs.EndEmptyTag();
                               }),
            SimulFileResult::Written);
  EXPECT_EQ(FileBytes(path), FileBytes(Data("VmNode7.xml")));
  uint16_t ver = 0;
  QStringList seen;
  ASSERT_TRUE(ReadSimulNodeFile(path, 532, ver, [&](const QString& n, CXmlStream&) { seen << n; }));
  EXPECT_EQ(ver, 1234);
  EXPECT_EQ(seen, (QStringList{"Oper", "AuxIO"}));
}

TEST_F(NodeFile, TypeAndRootChecksStopTheRead)
{
  struct Case { const char* file; bool ok; int mode; uint16_t ver; };
  const Case cases[] = {
      {"VmNode7.xml", true, 2, 1234},
      {"VmNode8.xml", false, -1, 0},     // another device type
      {"VmNode9.xml", false, -1, 0},     // another root
      {"VmNode10.xml", true, 1, 77},     // db_ver before type; nested elements skipped
      {"missing.xml", false, -1, 0},
  };
  for (const Case& c : cases) {
    uint16_t ver = 0;
    int mode = -1;
    const bool ok = ReadSimulNodeFile(Data(c.file), 532, ver, [&](const QString& n, CXmlStream& xs) {
      QString a, v;
      while (n == QLatin1String("Oper") && xs.NextAttribute(a, v))
        if (a == QLatin1String("mode")) mode = v.toInt();
    });
    EXPECT_EQ(ok, c.ok) << c.file;
    EXPECT_EQ(mode, c.mode) << c.file;
    EXPECT_EQ(ver, c.ver) << c.file;
  }
}

// Apply writes the file and tells the service [DA addr]. A missing service folder or a write that fails
// is told in words of its own (not the program-locating dialog's caption), and the service is told all
// the same, so that it reads the node's file as it stands.
TEST_F(NodeFile, ApplyTellsTheServiceAlsoWhenTheFileIsNotWritten)
{
  const struct {
    const char* name;
    const char* made;  // under the root: a folder made once the page has read its file, none when empty
    const char* told;  // the start of the box's text after the root, none when empty
  } rows[] = {
      {"no service folder", "", "The service's folder %1/Network 2 does not exist, so %1/Network 2/VmNode7.xml was not written."},
      {"a folder in the file's place", "Network 2/VmNode7.xml", "The file %1/Network 2/VmNode7.xml could not be written: "},
      {"written", "Network 2", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QTemporaryDir dir;
    g_RootDir = dir.path();
    ui.Clear();
    CRecordingOwner owner;
    CTestCfig page(7);
    page.SetPage(&owner);
    ASSERT_TRUE(page.CreatePage(nullptr));
    EXPECT_FALSE(page.isVisible());
    if (*row.made) {
      ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(row.made)));
    }
    page.mode = 2;
    page.m_dbVer = 1234;
    page.SendCommand(IDOK);
    EXPECT_EQ(owner.Take(), (std::vector<::Bytes>{{0xDA, 7, 0}}));
    const QString told = QString::fromLatin1(row.told).arg(dir.path());
    if (told.isEmpty()) {
      EXPECT_TRUE(ui.MessageBoxes().empty());
    } else {
      ASSERT_EQ(ui.MessageBoxes().size(), 1u);
      EXPECT_TRUE(ui.LastMessageBox()->text.startsWith(told)) << ui.LastMessageBox()->text.toStdString();
      EXPECT_FALSE(ui.LastMessageBox()->text.contains(QStringLiteral("Unable to locate")));
    }
    CTestCfig again(7);
    again.LoadXml();
    EXPECT_EQ(again.mode, told.isEmpty() ? 2 : 0);
    EXPECT_EQ(again.m_dbVer, told.isEmpty() ? 1234 : 0);
  }
}

// A number that is not plainly a number, a tag cut short, text that is no XML: the page reads what it
// can and, once it stands, tells the file and the line, as a damaged configuration document is told.
TEST_F(NodeFile, DamageOfTheFileIsToldWithItsLine)
{
  ASSERT_TRUE(QDir(root.path()).mkdir("Network 2"));
  const QString path = SimulNodeFilePath(1, 7);
  const struct {
    const char* name;
    const char* body;  // after the declaration
    int line;          // 0: nothing told
    int mode;
  } rows[] = {
      {"sound", "<VmNet type=\"532\" desc=\"x\" db_ver=\"1\">\n <Oper mode=\"2\"/>\n</VmNet>\n", 0, 2},
      {"the same number, written otherwise", "<VmNet type=\"532\" db_ver=\"1\">\n <Oper mode=\" +02 \"/>\n</VmNet>\n", 0, 2},
      {"hex", "<VmNet type=\"532\" db_ver=\"1\">\n\n <Oper mode=\"0x2\"/>\n</VmNet>\n", 4, 0},
      {"a fraction in the root", "<VmNet type=\"532\" db_ver=\"1.5\">\n <Oper mode=\"2\"/>\n</VmNet>\n", 2, 2},
      {"cut short", "<VmNet type=\"532\" db_ver=\"1\">\n <Oper mode=\"2\"/>\n", 4, 2},
      {"no XML", "\x01\x02 binary\n", 2, 0},
  };
  for (const auto& row : rows) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray("<?xml version=\"1.0\"?>\n") + row.body);
    f.close();
    ui.Clear();
    CTestCfig page(7);
    ASSERT_TRUE(page.CreatePage(nullptr));
    EXPECT_EQ(page.mode, row.mode) << row.name;
    if (!row.line) {
      EXPECT_TRUE(ui.MessageBoxes().empty()) << row.name;
      continue;
    }
    ASSERT_EQ(ui.MessageBoxes().size(), 1u) << row.name;
    EXPECT_EQ(ui.LastMessageBox()->text,
              QStringLiteral("The file %1 is damaged at line %2. Only what could be read of it is shown, and Apply "
                             "writes that in its place.")
                  .arg(QDir::toNativeSeparators(path))
                  .arg(row.line))
        << row.name;
  }
}

}  // namespace
