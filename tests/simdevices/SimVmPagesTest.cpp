// The Velmor devices' editor pages: each page's file read and applied against golden files, the
// defaults, foreign files, and the values that no control shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "../simul/SimulTestSupport.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/simul/SimulMsg.h"
#include "vistrel/simul/devices/vmdevices/SimulVmCfig.h"

namespace {

// A written file as text (after its byte-order mark).
QString Text(const QString& path)
{
  const QByteArray b = FileBytes(path);
  if (b.size() < 2) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2);
}
QString Data(const QString& name) { return QStringLiteral(TEST_DATA_DIR "/") + name; }

constexpr int kAddr = 5;
using PageMaker = std::function<std::unique_ptr<CSimulCfigPage>()>;

struct PageCase {
  const char* name;
  PageMaker make;
};

const PageCase kPages[] = {
    {"gx200", [] { return std::make_unique<CSimulVmGX200Cfig>(0, kAddr); }},
    {"w9000", [] { return std::make_unique<CSimulVmW9000Cfig>(0, kAddr); }},
    {"rv800", [] { return std::make_unique<CSimulVmRV800Cfig>(0, kAddr); }},
    {"zendra", [] { return std::make_unique<CSimulVmZNdrCfig>(0, kAddr); }},
    {"brontel", [] { return std::make_unique<CSimulVmBTIOCfig>(0, kAddr); }},
};

class VmPages : public ::testing::Test {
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
  QString Path() const { return root.path() + "/Network 1/VmNode5.xml"; }
  void Put(const QString& dataFile)
  {
    QFile::remove(Path());
    ASSERT_TRUE(QFile::copy(Data(dataFile), Path()));
  }
  template <class P>
  std::unique_ptr<P> Open(std::unique_ptr<P> p)
  {
    p->SetPage(&owner);
    EXPECT_TRUE(p->CreatePage(nullptr));
    EXPECT_FALSE(p->isVisible());
    return p;
  }
  void Apply(CSimulCfigPage& p)
  {
    owner.sent.clear();
    p.SendCommand(IDOK);
  }
  QTemporaryDir root;
  CFakeUiService ui;
  CRecordingOwner owner;
};

// Each page: the file read, Apply writes it back in the page's form and tells the service; without a
// file the defaults; a file of another root or type leaves the defaults.
TEST_F(VmPages, EachPageAgainstItsGoldenFiles)
{
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(c.name);
    const QString n = QString::fromLatin1(c.name);
    for (const char* prefix : {"in_", "", "wrong_root", "wrong_type"}) {
      SCOPED_TRACE(prefix);
      const QString from = QString::fromLatin1(prefix);
      QFile::remove(Path());
      if (from == "in_") Put("in_" + n + ".xml");
      else if (!from.isEmpty()) Put(from + ".xml");
      if (from == "wrong_type" && n == "w9000") continue;  // the file is of the W9000's own type
      auto page = Open(c.make());
      Apply(*page);
      const QString golden = from == "in_" ? "out_" + n + ".xml" : "def_" + n + ".xml";
      EXPECT_EQ(FileBytes(Path()), FileBytes(Data(golden)));
      ASSERT_EQ(owner.sent.size(), 1u);
      EXPECT_EQ(owner.sent[0], SimulNodeCfig(kAddr));
    }
  }
}

TEST_F(VmPages, ControlsShowTheFileAndApplyWritesTheChoices)
{
  Put("in_gx200.xml");
  auto gx = Open(std::make_unique<CSimulVmGX200Cfig>(0, kAddr));
  auto* mode = gx->Item<CComboBox>(CSimulVmGX200Cfig::IDC_MODE);
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->GetCount(), 3);
  EXPECT_EQ(mode->GetLBText(1), "Bistatic RX");
  EXPECT_EQ(mode->GetCurSel(), 2);
  mode->SetCurSel(1);
  Apply(*gx);
  EXPECT_EQ(gx->m_operMode, 1);
  EXPECT_TRUE(Text(Path()).contains(" <Oper mode=\"1\"/>\r\n"));

  // W9000: points 1 and 8 as outputs write 7E; the pair's output button leads its group.
  QFile::remove(Path());
  auto w = Open(std::make_unique<CSimulVmW9000Cfig>(0, kAddr));
  EXPECT_TRUE(w->IsDlgButtonChecked(CSimulVmW9000Cfig::IDC_INPUT + 1));
  for (int p : {1, 8}) {
    w->CheckDlgButton(CSimulVmW9000Cfig::IDC_INPUT + p, BST_UNCHECKED);
    w->CheckDlgButton(CSimulVmW9000Cfig::IDC_OUTPUT + p, BST_CHECKED);
  }
  Apply(*w);
  EXPECT_EQ(Text(Path()), Text(Data("out_w9000.xml")).replace("db_ver=\"7\"", "db_ver=\"0\""));
  // Read back in lower case, the same settings.
  Put("in_w9000.xml");
  auto w2 = Open(std::make_unique<CSimulVmW9000Cfig>(0, kAddr));
  EXPECT_EQ(w2->m_ioDir, (std::array<int, 8>{0, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_TRUE(w2->IsDlgButtonChecked(CSimulVmW9000Cfig::IDC_OUTPUT + 1));
  EXPECT_TRUE(w2->IsDlgButtonChecked(CSimulVmW9000Cfig::IDC_INPUT + 2));

  // Brontel I/O: the blank first item, codes to choices and back.
  Put("in_brontel.xml");
  auto b = Open(std::make_unique<CSimulVmBTIOCfig>(0, kAddr));
  auto* card2 = b->Item<CComboBox>(CSimulVmBTIOCfig::IDC_CARD_TYPE + 1);
  ASSERT_NE(card2, nullptr);
  EXPECT_EQ(card2->GetCount(), 5);
  EXPECT_EQ(card2->GetLBText(0).trimmed(), QString());
  EXPECT_EQ(card2->GetLBText(4), "16 Audio");
  EXPECT_EQ(card2->GetCurSel(), 0);  // type 5: the blank choice
  EXPECT_EQ(b->Item<CComboBox>(CSimulVmBTIOCfig::IDC_CARD_TYPE)->GetCurSel(), 1);
  EXPECT_EQ(b->Item<CComboBox>(CSimulVmBTIOCfig::IDC_CARD_TYPE + 2)->GetCurSel(), 4);
  card2->SetCurSel(2);
  Apply(*b);
  EXPECT_EQ(b->m_cardCode[1], 17);
}

// A value that no item shows is kept as read: the option card 96 reads as 3 and goes back as 96, a mode
// of 7 stays 7; the remote flag that no control shows is written back as read.
TEST_F(VmPages, ValuesNoChoiceShowsAreKept)
{
  Put("in_zendra.xml");
  auto z = Open(std::make_unique<CSimulVmZNdrCfig>(0, kAddr));
  EXPECT_EQ(z->m_optCard, 3);
  EXPECT_EQ(z->Item<CComboBox>(CSimulVmOptCardCfig::IDC_OPT_CARD)->GetCurSel(), -1);
  EXPECT_EQ(z->m_auxRemote, 0);
  Apply(*z);
  EXPECT_EQ(FileBytes(Path()), FileBytes(Data("out_zendra.xml")));

  Put("in_gx200_mode7.xml");
  auto gx = Open(std::make_unique<CSimulVmGX200Cfig>(0, kAddr));
  EXPECT_EQ(gx->m_operMode, 7);
  EXPECT_EQ(gx->m_auxRemote, 1);  // no AuxIO element
  Apply(*gx);
  EXPECT_EQ(gx->m_operMode, 7);
  EXPECT_TRUE(Text(Path()).contains(" <Oper mode=\"7\"/>\r\n <AuxIO remote=\"1\"/>\r\n"));
}

// A file edited by hand: every number read as C's atoi reads it ("532x" is 532), none lost as 0.
TEST_F(VmPages, HandEditedNumbersReadTheirLeadingDecimals)
{
  {
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    CXmlStream xs(&f, XMLSTREAM_WRITE);
    for (const char* l : {"<VmNet type=\"532x\" desc=\"GX\" db_ver=\" 9 \">", " <Oper mode=\"2nd\"/>",
                          " <AuxIO remote=\"0x\"/>", "</VmNet>"})
      xs.WriteLine(QString::fromLatin1(l));
    ASSERT_TRUE(xs.Flush());
  }
  auto gx = Open(std::make_unique<CSimulVmGX200Cfig>(0, kAddr));
  EXPECT_EQ(gx->m_dbVer, 9);
  EXPECT_EQ(gx->m_operMode, 2);
  EXPECT_EQ(gx->m_auxRemote, 0);
}

// The Zendra LT writes the Zendra's type and reads only files of it.
TEST_F(VmPages, ZendraLtUsesTheZendraType)
{
  Put("in_zendra.xml");
  auto z = Open(std::make_unique<CSimulVmZNdrCfig>(0, kAddr));
  EXPECT_EQ(z->m_dbVer, 3);
  Put("in_zendra_lt.xml");
  auto lt = Open(std::make_unique<CSimulVmZNdrCfig>(0, kAddr));
  EXPECT_EQ(lt->m_optCard, 0);
  EXPECT_EQ(lt->m_dbVer, 0);
}

// Without the service folder nothing is written and the user is told; the service is told all the same.
TEST_F(VmPages, MissingFolderIsReported)
{
  g_RootDir = root.path() + "/none";
  auto gx = Open(std::make_unique<CSimulVmGX200Cfig>(0, kAddr));
  Apply(*gx);
  EXPECT_EQ(owner.sent, (std::vector<Bytes>{SimulNodeCfig(kAddr)}));
  ASSERT_NE(ui.LastMessageBox(), nullptr);
  EXPECT_TRUE(ui.LastMessageBox()->text.startsWith("The service's folder " + root.path() + "/none/Network 1 does not exist"));
  EXPECT_FALSE(QFile::exists(root.path() + "/none/Network 1/VmNode5.xml"));
}

}  // namespace

TEST_F(VmPages, EnterInAPageAppliesAndEscHidesIt)
{
  auto p = Open(std::make_unique<CSimulVmGX200Cfig>(0, kAddr));
  QWidget* field = p->GetDlgItem(CSimulVmGX200Cfig::IDC_MODE);
  ASSERT_NE(field, nullptr);
  p->show();
  owner.sent.clear();
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(owner.sent.size(), 1u) << "Enter is Apply";
  EXPECT_TRUE(QFile::exists(Path()));
  EXPECT_TRUE(p->isVisible()) << "the page stays open";
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_FALSE(p->isVisible());
  EXPECT_EQ(owner.sent.size(), 1u);
}
