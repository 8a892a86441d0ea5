// The registered network pages inside the configuration dialog: each family's NIU section of a document
// is read by its page and written back byte for byte by Save and Restart.
#include <pwd.h>
#include <unistd.h>

#include <QFile>
#include <QTextStream>
#include <QTemporaryDir>

#include "NetPageHarness.h"
#include "tests/support/TestDocs.h"
#include "tests/support/DialogTestEnv.h"
#include "QvCfgDoc.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/config/CfigFamilyPages.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/DocAccess.h"

namespace {

// The other pages of the dialog, writing nothing (the documents have no other section).
class CBlankTab : public CCfigTabWnd
{
public:
    explicit CBlankTab(ICfigOwner* owner) : CCfigTabWnd(ChildPageTemplate(), owner) {}
};

class CBlankNodeTab : public CCfigNodeTabWnd
{
public:
    explicit CBlankNodeTab(ICfigOwner* owner) : CCfigNodeTabWnd(ChildPageTemplate(), 256, owner), m_nodes(256, nullptr) {}
    CNode** GetNodeArray() override { return m_nodes.data(); }

private:
    std::vector<CNode*> m_nodes;
};

struct FamilyDoc {
    const char* type;
    const char* niu;  // read and written back unchanged
};

const FamilyDoc kDocs[] = {
    {"Vm", " <NIU comm_type=\"3\" timeout=\"20\" startup=\"6\" ack=\"1\">\n  <CHANNEL id=\"1\" com=\"3\" ip=\"10.0.0.5\" tcp=\"4001\" />\n"
           "  <CHANNEL id=\"8\" usb=\"A&amp;1\"/>\n </NIU>\n"},
    {"Tl", " <NIU comm_type=\"2\" baud=\"1200\">\n  <CHANNEL id=\"2\" com=\"2\" ip=\"192.168.1.9\" tcp=\"10001\"/>\n </NIU>\n"},
    {"Ld", " <NIU comm_type=\"3\">\n </NIU>\n"},
    {"Dn", " <NIU comm_type=\"7\">\n </NIU>\n"},
    {"Kv", " <NIU comm_type=\"3\">\n </NIU>\n"},
    {"Bn", " <NIU comm_type=\"4\" timeout=\"0\">\n  <SERIAL com=\"2\" baud=\"38400\"/>\n  <TCP ip=\"10.0.0.9\" tcp=\"4001\"/>\n"
           "  <CLIENT id=\"1\" ip=\"10.0.0.1\" tcp=\"0\"/>\n  <SERVER tcp=\"811\" ip1=\"10.0.0.3\" ip2=\"10.0.0.4\"/>\n </NIU>\n"},
    {"Px", " <NIU comm_type=\"2\" baud=\"4800\">\n  <CHANNEL id=\"1\" com=\"6\" ip=\"172.16.0.1\" tcp=\"4660\"/>\n </NIU>\n"},
    {"Snv", " <NIU comm_type=\"3\">\n </NIU>\n"},
    {"Os", " <NIU comm_type=\"1\" baud=\"2400\" rply_time=\"500\">\n  <CHANNEL id=\"2\" usb=\"SN&lt;7&gt;\"/>\n"
           "  <CHANNEL id=\"3\" com=\"1\" ip=\"10.3.0.1\" tcp=\"65535\"/>\n </NIU>\n"},
};

void PrintTo(const FamilyDoc& d, std::ostream* os) { *os << d.type; }

class NetDialogTest : public NetPageTest, public ::testing::WithParamInterface<FamilyDoc>
{
protected:
    void SetUp() override
    {
        NetPageTest::SetUp();
        ASSERT_TRUE(m_root.isValid());
        g_RootDir = m_root.path();
        ASSERT_NO_FATAL_FAILURE(SetServiceAccountToTestUser());
        RegisterCfigFamilyPages();  // the network pages; the node pages are replaced below
        for (int i = 0; i < CFIG_FIXED_COUNT; ++i)
            RegisterCfigPage(CFIG_ROLE_FIXED, i, [](ICfigOwner* o) { return std::make_unique<CBlankTab>(o); });
        for (int family : kCfigFamilies)
            RegisterCfigPage(CFIG_ROLE_NODE, family, [](ICfigOwner* o) { return std::make_unique<CBlankNodeTab>(o); });
    }
    void TearDown() override
    {
        ClearCfigPageRegistry();
        ResetProgramGlobals();
        NetPageTest::TearDown();
    }
    QTemporaryDir m_root;
};

TEST_P(NetDialogTest, SaveWritesTheSectionAsItWasRead)
{
    const FamilyDoc& d = GetParam();
    SeedPorts({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM6")});
    const QString niu = QString::fromUtf8(d.niu);
    const QString path = CConfigDoc::ServiceDocPath(1);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Utf16Doc(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<QV_Serv type=\"%1\">\n%2</QV_Serv>\n")
                          .arg(QString::fromLatin1(d.type), niu)));
    }
    CConfigDlg dlg(1);
    ui.AnswerDialog(133, [](CDialog& w) { w.ClickButton(IDOK); });
    const int result = dlg.DoModal();
    for (const auto& m : ui.MessageBoxes())
        ADD_FAILURE() << "unexpected message: " << m.text.toStdString();
    ASSERT_EQ(result, IDOK);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2)
                             .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_TRUE(text.contains(niu)) << text.toStdString();
}

// The document tool on the same pages: the whole document comes back byte for byte.
TEST_P(NetDialogTest, DocumentToolRoundTripsTheSection)
{
    const FamilyDoc& d = GetParam();
    SeedPorts({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM6")});
    g_VersionText = QStringLiteral("2.4.1");
    const QByteArray doc = Utf16Doc(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                                                "<QV_Serv type=\"%1\" ver=\"2.4.1\">\n%2</QV_Serv>\n")
                                     .arg(QString::fromLatin1(d.type), QString::fromUtf8(d.niu)));
    const QString in = m_root.filePath(QStringLiteral("Network 3/QV.xml"));
    const QString outPath = m_root.filePath(QStringLiteral("out.xml"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(in).absolutePath()));
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(doc);
    }
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const QStringList args{QStringLiteral("--root"), m_root.path(), QStringLiteral("--service"), QStringLiteral("3"),
                           QStringLiteral("--out"), outPath};
    EXPECT_EQ(RunQvCfgDoc(args, out, err, [] {}), 0) << errText.toStdString();
    EXPECT_EQ(outText, QString()) << "no reader problem";
    QFile f(outPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), doc);
}

INSTANTIATE_TEST_SUITE_P(Families, NetDialogTest, ::testing::ValuesIn(kDocs),
                         [](const auto& info) { return std::string(info.param.type); });

}  // namespace
