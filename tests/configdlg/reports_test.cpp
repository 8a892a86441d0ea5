// The five CSV reports from one fixture configuration, against golden UTF-16 files; field quoting; the
// report of a service without a network; a report that cannot be written.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "RecordingPages.h"
#include "tests/support/TestDocs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/ConfigReports.h"

namespace {

using Tab = TRecordingTab<CCfigTab>;
using NodeTab = TRecordingNodeTab<CCfigNodeTab>;

PntAsgn Asgn(QVPnt qv, int bnPnt, int bnType, OnGTriple onG, QString on, QString off, int gtec)
{
    PntAsgn a;
    a.qv = qv;
    a.bnPnt = bnPnt;
    a.bnType = bnType;
    a.onGPnl = onG[0];
    a.onGPnt = onG[1];
    a.onGType = onG[2];
    a.onText = on;
    a.offText = off;
    a.gtecPnt = gtec;
    return a;
}

// Service 1 runs Velmor with a Zendra at 2, a Horvik-4 at 3 and an Alarm Logic Engine at 4; service 2
// runs TRL with a JTKA at 1.
struct ReportFixture {
    ReportFixture() : doc(1)
    {
        const char* names[] = {"SMS", "REDUN", "DRK", "XBAR", "LOGGING"};
        for (int i = 0; i < CFIG_FIXED_COUNT; ++i) {
            fixed[i] = std::make_unique<Tab>(&log, QString::fromLatin1(names[i]), &doc);
            doc.SetFixedPage(i, fixed[i].get());
        }
        vmNodes = std::make_unique<NodeTab>(&log, QStringLiteral("VmNodes"), NETTYPE_VM, 60, 1, 60, &doc);
        doc.SetFamilyPages(NETTYPE_VM, nullptr, vmNodes.get());
    }

    void Fill()
    {
        doc.LoadNetDescs();
        doc.ChangeNetType(NETTYPE_VM);

        CNode* z = vmNodes->AddNode(2, 515);
        CNode* h = vmNodes->AddNode(3, 525);
        CNode* ale = vmNodes->AddNode(4, 529);
        *z->SmryAsgn(1) = Asgn({1, 3, 2}, 4, 1, {1, 5, 1}, QStringLiteral("Fence, north"), QStringLiteral("Off"), 77);
        *z->SmryAsgn(2) = Asgn({1, 3, 1}, 1, 2, {1, 6, 1}, QStringLiteral("Hidden"), {}, 78);
        z->m_smryMask &= ~0x02;  // summary 2 is not a point of this node any more
        *z->CommAsgn(1) = Asgn({2, 9, 1}, 1023, 2, {2, 2048, 2}, {}, {}, 0);
        *z->DiagAsgn(1) = Asgn({}, 0, 0, {}, {}, QStringLiteral("Diag \"off\""), 0);
        *z->InptAsgn(1, INPT_ALARM) = Asgn({2, 1, 4}, 0, 0, {3, 17, 1}, {}, {}, 12345);
        *z->InptAsgn(1, INPT_SUPRV) = Asgn({}, 0, 1, {}, QStringLiteral("Sup on"), {}, 5);
        OutptAsgn& o = *z->OutptAsgnRec(1);
        o.bnPnt = 9;
        o.bnType = 1;
        o.onText = QStringLiteral("Out on");
        o.offText = QStringLiteral("Out off");
        o.onGPnl = 4;
        o.onGPnt = 12;
        o.onGType = 1;
        *h->InptAsgn(2, INPT_PREALARM) = Asgn({1, 2, 14}, 55, 2, {1, 100, 2}, QStringLiteral("Pre"), {}, 9);
        Fanout& fan = ale->m_pFanout.at(1);
        fan.drive[0] = Asgn({1, 2, 1}, 0, 0, {}, {}, {}, 0);
        fan.drive[2] = Asgn({}, 0, 0, {}, {}, {}, 4242);
        fan.drive[7] = Asgn({}, 7, 1, {8, 8, 1}, QStringLiteral("F on"), QStringLiteral("F off"), 0);

        Page(CFIG_SMS).m_lines = {
            {QStringLiteral("QV"), {"Net 1", "Node 2 : Zendra", "O/P 3", "<-", "SMS 1 Offline"}},
            {QStringLiteral("Text"), {"keep, alive", "", "<-", "SMS Keep Alive"}},
        };
        Page(CFIG_REDUN).m_lines = {
            {QStringLiteral("QV"), {"Net 2", "Node 1 : JTKA", "O/P 2", "<-", "Mate Offline"}},
            {QStringLiteral("Brannic"), {"Point   12 Detn", "<-", "Mate Offline"}},
            {QStringLiteral("OnGuard"), {"Panel 2", "Zone    3 Fail", "<-", "Mate Offline"}},
            {QStringLiteral("Text"), {"Mate on", "Mate off", "<-", "Mate Offline"}},
            {QStringLiteral("Genetec"), {"Alarm 7", "<-", "Mate Offline"}},
        };
        Page(CFIG_XBAR).m_lines = {
            {QStringLiteral("QV"), {"Net 2", "Node 1 : JTKA", "O/P 5", "<-", "QVS 2 Offline"}},
        };
    }
    Tab& Page(int which) { return *fixed[which]; }

    CallLog log;
    CConfigDoc doc;
    std::unique_ptr<Tab> fixed[CFIG_FIXED_COUNT];
    std::unique_ptr<NodeTab> vmNodes;
};

class ReportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureCoreTestApp();
        ASSERT_TRUE(m_root.isValid());
        g_RootDir = m_root.path();
        ASSERT_TRUE(WriteFileBytes(CConfigDoc::ServiceDocPath(2),
                                   Utf16Doc(QString::fromLatin1(kDecl) +
                                            "<QV_Serv type=\"Tl\">\n <NODES>\n  <NODE id=\"1\" type=\"1537\">\n  </NODE>\n"
                                            " </NODES>\n</QV_Serv>\n")));
    }
    void TearDown() override { ResetProgramGlobals(); }

    QTemporaryDir m_root;
};

// The node lines come from the page base's report operations, which every node page uses unchanged.
TEST_F(ReportsTest, EachReportMatchesItsGoldenFile)
{
    ReportFixture f;
    f.Fill();
    const char* goldens[REPORT_COUNT] = {"Output-QV.csv", "Brannic-QV.csv", "Text-QV.csv", "OnGuard-QV.csv",
                                         "Genetec-QV.csv"};
    for (int r = 0; r < REPORT_COUNT; ++r) {
        SCOPED_TRACE(goldens[r]);
        const QString out = m_root.filePath(QString::fromLatin1(goldens[r]));
        QString error;
        ASSERT_TRUE(WriteCsvReport(f.doc, r, out, &error)) << error.toStdString();
        const QString golden = QStringLiteral(TEST_DATA_DIR "/") + QString::fromLatin1(goldens[r]);
        if (qEnvironmentVariableIsSet("VISTREL_UPDATE_GOLDEN"))
            WriteFileBytes(golden, ReadFileBytes(out));
        const QByteArray got = ReadFileBytes(out);
        const QByteArray want = ReadFileBytes(golden);
        EXPECT_EQ(got, want) << "got:\n" << QString::fromUtf16(reinterpret_cast<const char16_t*>(got.constData()), got.size() / 2).toStdString();
    }
}

TEST_F(ReportsTest, WithoutANetworkOnlyTheFixedPagesReport)
{
    ReportFixture f;
    f.Fill();
    f.doc.ChangeNetType(NETTYPE_NONE);
    const QString out = m_root.filePath(QStringLiteral("qv.csv"));
    ASSERT_TRUE(WriteCsvReport(f.doc, REPORT_QV_OUTPUTS, out));
    const QString want = QString(QChar(0xFEFF)) +
                         "Output,,,,Quorvel,\n"
                         "Net 1,Node 2 : Zendra,O/P 3,<-,SMS 1 Offline\n"
                         "Net 2,Node 1 : JTKA,O/P 2,<-,Mate Offline\n"
                         "Net 2,Node 1 : JTKA,O/P 5,<-,QVS 2 Offline\n";
    EXPECT_EQ(ReadFileBytes(out), Utf16Doc(want, false));
}

TEST_F(ReportsTest, FieldsThatWouldShiftColumnsAreQuoted)
{
    const std::pair<const char*, const char*> cases[] = {
        {"plain text", "plain text"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CsvField(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST_F(ReportsTest, ReportThatCannotBeWrittenIsReported)
{
    ReportFixture f;
    const QString folder = m_root.filePath(QStringLiteral("taken.csv"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString error;
    EXPECT_FALSE(WriteCsvReport(f.doc, REPORT_TEXT, folder, &error));
    EXPECT_TRUE(error.contains(folder));
}

TEST_F(ReportsTest, DefaultNamesCarryServiceAndTime)
{
    const QDateTime t(QDate(2024, 9, 27), QTime(15, 30, 59));
    EXPECT_EQ(ReportDefaultPath(REPORT_QV_OUTPUTS, 3, t), m_root.path() + QStringLiteral("/Output-QV 3 20240927_1530"));
    EXPECT_EQ(ReportDefaultPath(REPORT_GENETEC, 10, t), m_root.path() + QStringLiteral("/Genetec-QV 10 20240927_1530"));
}

}  // namespace
