// The document side of the configuration dialog: other services' node lists, reading the own document
// into the pages section by section, writing it in its fixed order, the network-type change, validation
// and clearing references to a node that goes.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include "RecordingPages.h"
#include "tests/support/TestDocs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/RegKey.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/DocAccess.h"

namespace {

using Tab = TRecordingTab<CCfigTab>;
using NodeTab = TRecordingNodeTab<CCfigNodeTab>;

// A document with its pages: the five fixed pages and the Velmor, Lumeda and Kavra families.
struct DocFixture {
    explicit DocFixture(int serviceNo = 1) : doc(serviceNo)
    {
        const char* names[] = {"SMS", "REDUN", "DRK", "XBAR", "LOGGING"};
        for (int i = 0; i < CFIG_FIXED_COUNT; ++i) {
            fixed[i] = std::make_unique<Tab>(&log, QString::fromLatin1(names[i]), &doc);
            doc.SetFixedPage(i, fixed[i].get());
        }
        AddFamily(NETTYPE_VM, "Vm", 60, 1);
        AddFamily(NETTYPE_LD, "Ld", 10, 1);
        AddFamily(NETTYPE_KV, "Kv", 32, 1);
    }
    void AddFamily(int netType, const char* tag, int capacity, int first)
    {
        const QString t = QString::fromLatin1(tag);
        nets.push_back(std::make_unique<Tab>(&log, QStringLiteral("NIU"), &doc));
        nodes.push_back(std::make_unique<NodeTab>(&log, t + QStringLiteral("Nodes"), netType, capacity, first,
                                                  capacity, &doc));
        doc.SetFamilyPages(netType, nets.back().get(), nodes.back().get());
    }
    Tab& Page(int which) { return *fixed[which]; }

    CallLog log;
    CConfigDoc doc;
    std::unique_ptr<Tab> fixed[CFIG_FIXED_COUNT];
    std::vector<std::unique_ptr<Tab>> nets;
    std::vector<std::unique_ptr<NodeTab>> nodes;
};

class ConfigDocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureCoreTestApp();
        ASSERT_TRUE(m_root.isValid());
        g_RootDir = m_root.path();
        g_VersionText = QStringLiteral("2.4.1");
    }
    void TearDown() override { ResetProgramGlobals(); }

    void PutDoc(int service, const QString& body, bool bom = true)
    {
        ASSERT_TRUE(WriteFileBytes(CConfigDoc::ServiceDocPath(service), Utf16Doc(body, bom)));
    }

    QTemporaryDir m_root;
};

TEST_F(ConfigDocTest, OtherServicesFillTheDescriptorsAsTheirDocumentsSay)
{
    PutDoc(1, QString::fromLatin1(kDecl) + "<QV_Serv type=\"Vm\" ver=\"1\">\n <NODES>\n  <NODE id=\"5\" type=\"515\">\n  </NODE>\n </NODES>\n</QV_Serv>\n");
    PutDoc(2, QString::fromLatin1(kDecl) +
                  "<QV_Serv type=\"Tl\">\n <SMS a=\"1\">\n  <NODE id=\"9\" type=\"1537\"/>\n </SMS>\n"
                  " <NODES db_ver=\"1\">\n"
                  "  <NODE id=\"0\" type=\"1536\" desc=\"PAVK\">\n   <INPT id=\"1\" type=\"1\"> <GTXT_ON>x</GTXT_ON> </INPT>\n  </NODE>\n"
                  "  <NODE id=\"128\" type=\"1536\">\n  </NODE>\n"
                  "  <NODE id=\"5\">\n  </NODE>\n"
                  "  <NODE id=\"6\" type=\"1539\">\n  </NODE>\n"
                  " </NODES>\n</QV_Serv>\n");
    PutDoc(3, QString::fromLatin1(kDecl) + "<QV_Serv type=\"Lmd\">\n</QV_Serv>\n");
    PutDoc(4, QString::fromLatin1(kDecl) + "<QV_Serv disable=\"yes\">\n <NODES>\n  <NODE id=\"1\" type=\"515\">\n  </NODE>\n </NODES>\n</QV_Serv>\n");
    PutDoc(5, QString::fromLatin1(kDecl) + "<QV_Serv type=\"Xx\">\n</QV_Serv>\n");
    PutDoc(6, QString::fromLatin1(kDecl) +
                  "<QV_Serv type=\"Vm\">\n <NODES>\n"
                  "  <NODE id=\"0\" type=\"515\">\n  </NODE>\n"
                  "  <NODE id=\"3\" type=\"526\">\n"
                  "   <OUTPT id=\"2\" desc=\"x\"> <AUDIO src=\"1\">Gate &amp; A</AUDIO> </OUTPT>\n"
                  "   <OUTPT id=\"3\" desc=\"x\"> <AUDIO>Gate B</AUDIO> </OUTPT>\n"
                  "   <OUTPT id=\"101\" desc=\"x\"> <AUDIO>Beyond</AUDIO> </OUTPT>\n"
                  "  </NODE>\n"
                  "  <NODE id=\"4\" type=\"529\">\n"
                  "   <INPT id=\"1\" type=\"1\"> <LOGIC oper=\"AND\" desc=\"And one\"> <QV_PNT id=\"1\" net=\"1\"/></LOGIC> </INPT>\n"
                  "   <OUTPT id=\"2\" desc=\"x\"> <FANOUT desc=\"Fan two\"> <DRIVE id=\"1\"/> </FANOUT> </OUTPT>\n"
                  "  </NODE>\n"
                  "  <NODE id=\"7\" type=\"515\">\n   <OUTPT id=\"1\"> <AUDIO>Not an audio mux</AUDIO> </OUTPT>\n  </NODE>\n"
                  " </NODES>\n</QV_Serv>\n");
    PutDoc(7, QString::fromLatin1(kDecl) + "<Other type=\"Vm\">\n</Other>\n");
    PutDoc(8, "<QV_Serv type=\"Vm\">\n</QV_Serv>\n", false);

    DocFixture f(1);
    f.doc.LoadNetDescs();
    const CNetDesc* d = f.doc.NetDescs();

    // The edited service is left to the read of its own document, which is read once.
    EXPECT_EQ(d[0].m_nNetType, NETTYPE_NONE);
    EXPECT_FALSE(d[0].HasNodeArray());

    EXPECT_EQ(d[1].m_nSvc, 2);
    EXPECT_EQ(d[1].m_nNetType, NETTYPE_TL);
    ASSERT_NE(d[1].GetNodeByAddr(0), nullptr);
    EXPECT_EQ(d[1].GetNodeByAddr(0)->m_nType, 1536);
    EXPECT_EQ(d[1].GetNodeByAddr(6)->m_nOutpt, 3);
    EXPECT_EQ(d[1].GetNodeByAddr(5), nullptr) << "a node without type is not stored";
    EXPECT_EQ(d[1].GetNodeByAddr(9), nullptr) << "a NODE outside NODES is not a node";
    int stored = 0;
    for (int s = 0; s < d[1].m_nCapacity; ++s)
        stored += d[1].GetNode(s) != nullptr;
    EXPECT_EQ(stored, 2) << "id 128 is beyond the TRL network's 128 slots";

    EXPECT_EQ(d[2].m_nNetType, NETTYPE_LD) << "\"Lmd\" reads as Lumeda";
    EXPECT_EQ(d[3].m_nNetType, NETTYPE_NONE);
    EXPECT_EQ(d[3].m_nSvc, 0) << "a document without type leaves the descriptor as built";
    EXPECT_EQ(d[4].m_nNetType, NETTYPE_NONE);
    EXPECT_EQ(d[4].m_nSvc, 5);
    EXPECT_FALSE(d[4].HasNodeArray());

    EXPECT_EQ(d[5].m_nNetType, NETTYPE_VM);
    EXPECT_EQ(d[5].GetNodeByAddr(0), nullptr) << "Velmor addresses start at 1";
    const CNodeDesc* mux = d[5].GetNodeByAddr(3);
    ASSERT_NE(mux, nullptr);
    EXPECT_EQ(mux->GetOutptName(2), QStringLiteral("Gate & A"));
    EXPECT_EQ(mux->GetOutptName(3), QStringLiteral("Gate B"));
    EXPECT_EQ(mux->GetOutptName(1), mux->GetOutptNameBuiltIn(1)) << "no custom name: the table's";
    const CNodeDesc* ale = d[5].GetNodeByAddr(4);
    ASSERT_NE(ale, nullptr);
    EXPECT_EQ(ale->GetInptName(1), QStringLiteral("And one"));
    EXPECT_EQ(ale->GetOutptName(2), QStringLiteral("Fan two"));
    const CNodeDesc* zendra = d[5].GetNodeByAddr(7);
    ASSERT_NE(zendra, nullptr) << "the node after the ALE's elements is still read";
    EXPECT_EQ(zendra->GetOutptName(1), zendra->GetOutptNameBuiltIn(1));

    EXPECT_EQ(d[6].m_nNetType, NETTYPE_NONE) << "root not QV_Serv";
    EXPECT_EQ(d[7].m_nNetType, NETTYPE_VM) << "no byte-order mark: read as an editor saved it";
    EXPECT_EQ(d[8].m_nNetType, NETTYPE_NONE) << "missing file";

    // Its own read gives it its family and the node page's array.
    f.doc.ReadConfigFile(CConfigDoc::ServiceDocPath(1));
    EXPECT_EQ(d[0].m_nNetType, NETTYPE_VM);
    EXPECT_EQ(d[0].m_nSvc, 1);
    ASSERT_NE(LookupNetNode(d, 1, 5), nullptr);
    EXPECT_EQ(LookupNetNode(d, 1, 5)->m_nType, 515);
}

TEST_F(ConfigDocTest, OwnDocumentGoesToThePagesInDocumentOrderAndIsWrittenInTheFixedOrder)
{
    const QString path = CConfigDoc::ServiceDocPath(1);
    PutDoc(1, QString::fromLatin1(kDecl) +
                  "<QV_Serv ver=\"0.1\" type=\"Vm\" disable=\"yes\">\n"
                  " <NODES db_ver=\"7\">\n  <NODE id=\"2\" type=\"515\" desc=\"Zendra\">\n  </NODE>\n </NODES>\n"
                  " <LOGGING v=\"log\">\n </LOGGING>\n"
                  " <NIU v=\"niu\">\n </NIU>\n"
                  " <UNKNOWN>\n  <SMS v=\"inner\"/>\n </UNKNOWN>\n"
                  " <XBAR v=\"xbar\">\n </XBAR>\n"
                  " <DRK v=\"drk\">\n </DRK>\n"
                  " <REDUN v=\"redun\"/>\n"
                  " <SMS v=\"sms\">\n  <SUB/>\n </SMS>\n"
                  "</QV_Serv>\n");
    DocFixture f(1);
    f.Page(CFIG_DRK).m_problem = 147;
    f.doc.ReadConfigFile(path);

    // The family's pages, not shown before, start from their defaults.
    const std::vector<std::string> expected = {
        "NIU.SetDefaults",          "VmNodes.SetDefaults",
        "VmNodes.ReadXml",          "LOGGING.ReadXml(3)log",   "NIU.ReadXml(3)niu",
        "XBAR.ReadXml(3)xbar",      "DRK.ReadXml(3)drk",       "REDUN.ReadXml(3)redun",
        "SMS.ReadXml(3)sms",        "SMS.RefreshQVOutputs",    "SMS.UpdateControls",
        "REDUN.RefillQVOutput",     "XBAR.RefreshList",
    };
    EXPECT_EQ(f.log.calls, expected);
    // The unknown element around a section is told at its line: damage, as the element the SMS page
    // passes over (its SUB) is lost to Save as well.
    EXPECT_EQ(f.doc.m_loadProblems, (std::vector<int>{147}));
    EXPECT_EQ(f.doc.m_loadDamageLine, 11);
    EXPECT_EQ(f.doc.m_netType, NETTYPE_VM);
    EXPECT_TRUE(f.doc.m_disable);
    EXPECT_EQ(f.doc.NodeTab(), f.nodes[0].get());
    ASSERT_NE(LookupNetNode(f.doc.NetDescs(), 1, 2), nullptr) << "the edited descriptor holds the page's nodes";
    EXPECT_EQ(LookupNetNode(f.doc.NetDescs(), 1, 2)->m_nType, 515);

    const QString out = m_root.filePath(QStringLiteral("out.xml"));
    ASSERT_TRUE(f.doc.WriteConfigFile(out));
    const QString expectedDoc = QString::fromLatin1(kDecl) +
                                "<QV_Serv type=\"Vm\" disable=\"yes\" ver=\"2.4.1\">\n"
                                " <SMS v=\"sms\">\n </SMS>\n"
                                " <REDUN v=\"redun\">\n </REDUN>\n"
                                " <DRK v=\"drk\">\n </DRK>\n"
                                " <XBAR v=\"xbar\">\n </XBAR>\n"
                                " <LOGGING v=\"log\">\n </LOGGING>\n"
                                " <NIU v=\"niu\">\n </NIU>\n"
                                " <NODES>\n  <NODE id=\"2\" type=\"515\"/>\n </NODES>\n"
                                "</QV_Serv>\n";
    EXPECT_EQ(ReadFileBytes(out), Utf16Doc(expectedDoc));
}

// The family comes from the root's type, read but for case or blanks, else from the device types of the
// nodes when all name one family; both told at the root's line, so Save keeps the file as read. When
// neither tells it, a network or nodes would be lost: Save over the document is refused.
TEST_F(ConfigDocTest, RootTypeTextDecidesTheFamily)
{
    struct Case {
        const char* rootAttrs;
        const char* nodes;        // inside NODES
        int netType;
        const char* writtenType;  // null: no type attribute
        bool familyRead;          // NIU and NODES reach the family's pages
        int damageLine;           // told at the root's line, 0 for nothing told
        bool refused;             // Save does not write over the document
    };
    const char* const zendra = "  <NODE id=\"2\" type=\"515\"/>\n";
    const char* const mixed = "  <NODE id=\"2\" type=\"515\"/>\n  <NODE id=\"3\" type=\"1536\"/>\n";
    const Case cases[] = {
        {"type=\"Lmd\"", "", NETTYPE_LD, "Ld", true, 0, false},
        {"type=\"Ld\"", "", NETTYPE_LD, "Ld", true, 0, false},
        {"type=\"Kv\"", "", NETTYPE_KV, "Kv", true, 0, false},
        {"type=\"vm\"", "", NETTYPE_VM, "Vm", true, 2, false},
        {"Type=\"Vm\"", "", NETTYPE_VM, "Vm", true, 2, false},
        {"type=\" Vm\"", "", NETTYPE_VM, "Vm", true, 2, false},
        {"type=\"LMD \"", "", NETTYPE_LD, "Ld", true, 2, false},
        {"", zendra, NETTYPE_VM, "Vm", true, 2, false},
        {"type=\"Xx\"", "  <NODE id=\"2\" type=\"1792\"/>\n", NETTYPE_LD, "Ld", true, 2, false},
        {"type=\"Vm\"", mixed, NETTYPE_VM, "Vm", true, 0, false},
        {"", mixed, NETTYPE_NONE, nullptr, false, 0, true},
        {"", "", NETTYPE_NONE, nullptr, false, 0, true},
        {"type=\"Xx\"", "", NETTYPE_NONE, nullptr, false, 0, true},
    };
    const QString docPath = CConfigDoc::ServiceDocPath(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rootAttrs) + " " + c.nodes);
        const QString body = QString::fromLatin1(kDecl) + "<QV_Serv " + c.rootAttrs + " disable=\"no\">\n <NIU v=\"n\">\n </NIU>\n"
                             " <NODES>\n" + c.nodes + " </NODES>\n</QV_Serv>\n";
        PutDoc(1, body);
        DocFixture f(1);
        f.doc.ReadConfigFile(docPath);
        EXPECT_EQ(f.doc.m_netType, c.netType);
        EXPECT_FALSE(f.doc.m_disable);
        EXPECT_EQ(f.doc.m_loadDamageLine, c.damageLine);
        const bool niuRead = std::find(f.log.calls.begin(), f.log.calls.end(), "NIU.ReadXml(3)n") != f.log.calls.end();
        EXPECT_EQ(niuRead, c.familyRead);
        if (c.netType == NETTYPE_KV) {
            EXPECT_EQ(f.log.calls.front(), "KvNodes.SetServiceNo(1)");
        }
        const QString out = m_root.filePath(QStringLiteral("out.xml"));
        ASSERT_TRUE(f.doc.WriteConfigFile(out)) << "another file is written as Archive writes it";
        const QString root = c.writtenType ? QStringLiteral("<QV_Serv type=\"%1\" ver=\"2.4.1\">").arg(QLatin1String(c.writtenType))
                                           : QStringLiteral("<QV_Serv ver=\"2.4.1\">");
        const QByteArray written = ReadFileBytes(out);
        EXPECT_TRUE(written.contains(Utf16Doc(root, false))) << written.size();
        EXPECT_EQ(written.contains(Utf16Doc(QStringLiteral(" <NODES>"), false)), c.familyRead);

        QString error;
        EXPECT_EQ(f.doc.WriteConfigFile(docPath, &error), !c.refused) << error.toStdString();
        EXPECT_EQ(f.doc.SaveRefused().isEmpty(), !c.refused);
        if (c.refused) {
            EXPECT_TRUE(error.contains(docPath)) << error.toStdString();
            EXPECT_EQ(f.doc.m_loadProblems, std::vector<int>{IDS_DOC_NO_FAMILY});
            EXPECT_EQ(ReadFileBytes(docPath), Utf16Doc(body)) << "left as it was";
            EXPECT_EQ(QDir(m_root.filePath(QStringLiteral("Network 1"))).entryList(QDir::Files).size(), 1);
        }
        QDir(m_root.filePath(QStringLiteral("Network 1"))).removeRecursively();
    }
}

// A file with no root that the stream can place and no section is no document, as before; one that
// holds sections is never replaced by a document of defaults. A later read that takes a file lifts the
// refusal, and Save then first keeps the refused document as it was read.
TEST_F(ConfigDocTest, SectionsWithoutARootAreNeverWrittenOverWithDefaults)
{
    const QString docPath = CConfigDoc::ServiceDocPath(1);
    const QString folder = m_root.filePath(QStringLiteral("Network 1"));
    const struct {
        const char* name;
        QString body;
        int note;
        bool refused;
    } cases[] = {
        {"foreign root", QString::fromLatin1(kDecl) + "<Other type=\"Vm\">\n</Other>\n", IDS_DOC_NOT_DOCUMENT, false},
        {"no tags", QStringLiteral("just text\n"), IDS_DOC_NOT_DOCUMENT, false},
        {"sections in a wrapper", QString::fromLatin1(kDecl) + "<Site>\n <SMS v=\"s\">\n </SMS>\n <NODES>\n"
                                      "  <NODE id=\"2\" type=\"515\"/>\n </NODES>\n</Site>\n", IDS_DOC_NO_ROOT, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutDoc(1, c.body);
        DocFixture f(1);
        f.doc.ReadConfigFile(docPath);
        EXPECT_EQ(f.doc.m_loadProblems, std::vector<int>{c.note});
        QString error;
        EXPECT_EQ(f.doc.WriteConfigFile(docPath, &error), !c.refused) << error.toStdString();
        if (!c.refused) {
            EXPECT_TRUE(f.doc.KeptCopy().startsWith(QDir(folder).filePath(QStringLiteral("QV damaged ")))) << f.doc.KeptCopy().toStdString();
        } else {
            EXPECT_EQ(ReadFileBytes(docPath), Utf16Doc(c.body));
            EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("QV.xml")});
            // Another document loaded: Save writes it, and keeps the refused one as read beside it.
            const QString other = m_root.filePath(QStringLiteral("archive.xml"));
            ASSERT_TRUE(WriteFileBytes(other, Utf16Doc(QString::fromLatin1(kDecl) + "<QV_Serv type=\"Vm\">\n</QV_Serv>\n")));
            f.doc.ReadConfigFile(other);
            EXPECT_TRUE(f.doc.SaveRefused().isEmpty());
            EXPECT_TRUE(f.doc.WriteConfigFile(docPath, &error)) << error.toStdString();
            ASSERT_FALSE(f.doc.KeptCopy().isEmpty());
            EXPECT_EQ(ReadFileBytes(f.doc.KeptCopy()), Utf16Doc(c.body));
        }
        QDir(folder).removeRecursively();
    }
}

TEST_F(ConfigDocTest, NetworkTypeChangeTellsThePagesInOrder)
{
    DocFixture f(3);
    f.doc.ChangeNetType(NETTYPE_KV);
    const std::vector<std::string> expected = {
        "KvNodes.SetServiceNo(3)", "SMS.RefreshQVOutputs", "SMS.UpdateControls",
        "REDUN.ClearQVOutputsToNet(3)", "XBAR.SetDefaults", "XBAR.RefreshList",
    };
    EXPECT_EQ(f.log.calls, expected);
    const CNetDesc& own = f.doc.NetDescs()[2];
    EXPECT_EQ(own.m_nNetType, NETTYPE_KV);
    EXPECT_EQ(own.m_nCapacity, 32);
    EXPECT_EQ(own.m_nSvc, 3);
    EXPECT_TRUE(own.HasNodeArray());
    EXPECT_EQ(f.doc.NodeTab(), f.nodes[2].get());

    f.log.Clear();
    f.doc.ChangeNetType(NETTYPE_KV);
    EXPECT_TRUE(f.log.calls.empty()) << "the current type again changes nothing";

    f.doc.ChangeNetType(NETTYPE_NONE);
    EXPECT_EQ(f.doc.NodeTab(), nullptr);
    EXPECT_EQ(f.doc.m_pNetTab, nullptr);
    EXPECT_EQ(own.m_nNetType, NETTYPE_NONE);
    EXPECT_FALSE(own.HasNodeArray());
}

TEST_F(ConfigDocTest, ValidationStopsAtTheFirstPageThatRefuses)
{
    DocFixture f(1);
    f.doc.ChangeNetType(NETTYPE_VM);
    f.log.Clear();
    f.nodes[0]->m_failValidation = true;
    EXPECT_FALSE(f.doc.ValidatePages());
    EXPECT_EQ(f.log.calls.back(), "VmNodes.UpdateAll(1)") << "the node page is asked last";
    EXPECT_EQ(f.log.calls.size(), 7u);

    f.log.Clear();
    f.Page(CFIG_DRK).m_failValidation = true;
    EXPECT_FALSE(f.doc.ValidatePages());
    const std::vector<std::string> expected = {"SMS.UpdateAll(1)", "REDUN.UpdateAll(1)", "DRK.UpdateAll(1)"};
    EXPECT_EQ(f.log.calls, expected);
}

TEST_F(ConfigDocTest, NodeThatGoesIsClearedFromTheFixedPages)
{
    DocFixture f(1);
    f.Page(CFIG_REDUN).m_sel = QVPnt{2, 5, 3};
    f.doc.ClearQVOutputsTo(2, 5);
    const std::vector<std::string> expected = {"SMS.ClearQVOutputsTo(2,5)", "REDUN.SetQVOutputSelection(1,-1)",
                                               "REDUN.RefillQVOutput", "XBAR.ClearQVOutputsTo(2,5)"};
    EXPECT_EQ(f.log.calls, expected);

    f.log.Clear();
    f.doc.ClearQVOutputsTo(2, 6);
    EXPECT_EQ(f.log.calls.size(), 2u) << "the Redundancy selection is another node";
}

TEST_F(ConfigDocTest, DocumentThatCannotBeWrittenIsReportedAndTheOldOneStays)
{
    DocFixture f(1);
    // A folder where the file should be: nothing can replace it.
    const QString blocked = m_root.filePath(QStringLiteral("blocked.xml"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    QString error;
    EXPECT_FALSE(f.doc.WriteConfigFile(blocked, &error));
    EXPECT_TRUE(error.contains(blocked));

    // A parent that is a file: the temporary file cannot be made either.
    const QString file = m_root.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(WriteFileBytes(file, "x"));
    EXPECT_FALSE(f.doc.WriteConfigFile(file + QStringLiteral("/QV.xml"), &error));
    EXPECT_EQ(ReadFileBytes(file), QByteArray("x"));
}

TEST_F(ConfigDocTest, WrittenDocumentGivesTheServiceAccountReadAccessAndNoMore)
{
    CScopedRegistryDirs reg;
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, g_RegKeyPath), 0);
    const QString file = m_root.filePath(QStringLiteral("QV.xml"));
    ASSERT_TRUE(WriteFileBytes(file, "x"));
    ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0644), 0);
    auto modeOf = [](const QString& path, gid_t* gid = nullptr) {
        struct stat st{};
        stat(QFile::encodeName(path).constData(), &st);
        if (gid)
            *gid = st.st_gid;
        return unsigned(st.st_mode & 07777);
    };
    DocFixture f(1);
    QString error;

    // No such account here (a workstation): the file keeps no wider rights than 0640, and the folder its
    // own; as no service reads them here, nothing is said.
    key.SetString8(QString::fromLatin1(kServiceAccountValue), QByteArray("no-such-account-here"));
    EXPECT_TRUE(f.doc.WriteConfigFile(file, &error)) << error.toStdString();
    EXPECT_TRUE(f.doc.RightsProblem().isEmpty()) << f.doc.RightsProblem().toStdString();
    EXPECT_EQ(modeOf(file), 0640u);
    const unsigned folderMode = modeOf(m_root.path());
    EXPECT_TRUE(ApplyServiceFolderAccess(m_root.path(), &error)) << error.toStdString();
    EXPECT_EQ(modeOf(m_root.path()), folderMode);

    // Another account than the writer's: its group reads, nobody else gets anything.
    const passwd* other = getpwnam("nobody");
    ASSERT_NE(other, nullptr);
    const gid_t otherGid = other->pw_gid;
    key.SetString8(QString::fromLatin1(kServiceAccountValue), QByteArray("nobody"));
    if (geteuid() == 0) {
        EXPECT_TRUE(f.doc.WriteConfigFile(file, &error)) << error.toStdString();
        EXPECT_TRUE(f.doc.RightsProblem().isEmpty());
        gid_t gid = 0;
        EXPECT_EQ(modeOf(file, &gid), 0640u);
        EXPECT_EQ(gid, otherGid);
        const QString folder = m_root.filePath(QStringLiteral("Network 9"));
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(ApplyServiceFolderAccess(folder, &error));
        EXPECT_EQ(modeOf(folder), 0750u);
    } else {
        // Without the right to hand the file to that group the save fails, naming the file, and the
        // document stays as it was.
        const QByteArray before = ReadFileBytes(file);
        EXPECT_FALSE(f.doc.WriteConfigFile(file, &error));
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("access rights"))) << error.toStdString();
        EXPECT_EQ(ReadFileBytes(file), before);
    }
}

}  // namespace
