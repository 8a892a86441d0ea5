// Every reader of our files reads one state of the file: another program that truncates or rewrites it
// while it is read gives the reader the file as it was or as it is after, whole, or a refusal; never a
// mix, and never damage where both states are sound.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <functional>
#include <sys/stat.h>

#include "QvCfgDoc.h"
#include "tests/support/TestDocs.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FileReader.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/CLdSuNode.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/simul/SimulNodeFile.h"

namespace {

// The file the seam writes while it is read, in place as an editor that truncates and writes does; the
// other files read meanwhile are left alone.
struct Race {
    ino_t ino = 0;
    QString path;
    QByteArray before, after;
    int writes = 0;  // how many pieces' reads it still writes after
};
Race g_race;

void WriteUnderTheReader(int fd)
{
    struct stat st{};
    if (g_race.writes <= 0 || ::fstat(fd, &st) != 0 || st.st_ino != g_race.ino)
        return;
    --g_race.writes;
    QThread::msleep(6);  // the file's times tell a later write
    QFile f(g_race.path);
    if (f.open(QIODevice::ReadWrite | QIODevice::Truncate))
        f.write(g_race.writes % 2 ? g_race.before : g_race.after);
}

QByteArray CorpusBytes(const char* name) { return ReadFileBytes(QStringLiteral(CORPUS_DIR "/") + QLatin1String(name)); }

const QString kRefused = QStringLiteral("refused");

// A reader of one kind of file: where its file is, and what it made of it as text to compare (kRefused
// for a refusal it told).
struct Reader {
    const char* name;
    std::function<QString(const QString& root)> path;
    std::function<QString(const QString& root)> read;
    QByteArray a, b;  // two sound states of the file
};

QString ToolRead(const QString& root)
{
    QString out, err;
    QTextStream os(&out), es(&err);
    const int rc = RunQvCfgDoc({QStringLiteral("--root"), root, QStringLiteral("--service"), QStringLiteral("1")}, os, es,
                               RegisterVistrelCfigPages);
    ClearCfigPageRegistry();
    SetUiService(nullptr);
    if (out.contains(QStringLiteral("problem %1").arg(IDS_DOC_UNREADABLE))) {
        // Told, and the file left as the other program wrote it.
        EXPECT_EQ(rc, 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("could not be read"))) << err.toStdString();
        const QByteArray now = ReadFileBytes(CConfigDoc::ServiceDocPath(1));
        EXPECT_TRUE(now == g_race.before || now == g_race.after);
        return kRefused;
    }
    // What the save wrote, and what the read told; a kept copy (named by the minute) goes again.
    QString told;
    for (const QString& line : out.split(u'\n'))
        if (!line.startsWith(QStringLiteral("kept ")))
            told += line + u'\n';
    QDir folder(CConfigDoc::ServiceFolder(1));
    for (const QString& name : folder.entryList(QDir::Files))
        if (name != QStringLiteral("QV.xml"))
            folder.remove(name);
    return QString::number(rc) + told + QString::fromLatin1(ReadFileBytes(CConfigDoc::ServiceDocPath(1)).toHex());
}

QString PeerRead(const QString&)
{
    CConfigDoc doc(1);
    doc.LoadNetDescs();
    if (std::find(doc.m_loadProblems.begin(), doc.m_loadProblems.end(), IDS_DOC_UNREADABLE) != doc.m_loadProblems.end())
        return kRefused;
    const CNetDesc& d = doc.NetDescs()[1];
    QString text = QStringLiteral("type %1 problems %2:").arg(d.m_nNetType).arg(doc.m_loadProblems.size());
    for (int slot = 0; d.HasNodeArray() && slot < d.m_nCapacity; ++slot)
        if (const CNodeDesc* n = d.GetNode(slot))
            text += QStringLiteral(" %1/%2/%3").arg(n->m_nAddr).arg(n->m_nType).arg(n->GetOutptName(1));
    return text;
}

QByteArray NodeFile(int elements, const char* mode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.xml"));
    WriteSimulNodeFile(path, 532, QStringLiteral("node"), 7, [&](CXmlStream& xs) {
        for (int i = 0; i < elements; ++i) {
            xs.StartTag(u"Oper");
            xs.Attr(u"id", i);
            xs.Attr(u"mode", QString::fromLatin1(mode));
            xs.EndEmptyTag();
        }
    });
    return ReadFileBytes(path);
}

QByteArray ZoneFile(int zones, const char* desc)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("z.xml"));
    LdZoneArray array;
    for (int n = 1; n <= zones; ++n) {
        array[size_t(n - 1)].desc = QStringLiteral("%1 %2").arg(QLatin1String(desc)).arg(n);
        array[size_t(n - 1)].alarm = n;
        array[size_t(n - 1)].strt = n * 10;
        array[size_t(n - 1)].end = n * 10 + 5;
    }
    WriteLdZoneFile(path, 0x700, zones, 7, array);
    return ReadFileBytes(path);
}

std::vector<Reader> Readers()
{
    return {
        {"own_document", [](const QString&) { return CConfigDoc::ServiceDocPath(1); }, ToolRead, CorpusBytes("full_vm.xml"),
         CorpusBytes("full_tl.xml")},
        {"other_services_document", [](const QString&) { return CConfigDoc::ServiceDocPath(2); }, PeerRead,
         CorpusBytes("full_vm.xml"), CorpusBytes("full_tl.xml")},
        {"simulated_node_file",
         [](const QString&) { return QDir(CConfigDoc::ServiceFolder(1)).filePath(QStringLiteral("VmNode7.xml")); },
         [](const QString&) {
             uint16_t dbVer = 0;
             QStringList got;
             const bool ok = ReadSimulNodeFile(QDir(CConfigDoc::ServiceFolder(1)).filePath(QStringLiteral("VmNode7.xml")),
                                               532, dbVer, [&](const QString& name, CXmlStream& xs) {
                                                   QString attr, value;
                                                   while (xs.NextAttribute(attr, value))
                                                       got << name + attr + value;
                                               });
             return ok ? got.join(u',') : kRefused;
         },
         NodeFile(3000, "a"), NodeFile(1000, "b")},
        {"zone_file", [](const QString&) { return QDir(CConfigDoc::ServiceFolder(1)).filePath(QStringLiteral("LdNode3.xml")); },
         [](const QString&) {
             LdZoneArray zones;
             uint16_t dbVer = 0;
             int count = 0;
             if (!ReadLdZoneFile(QDir(CConfigDoc::ServiceFolder(1)).filePath(QStringLiteral("LdNode3.xml")), 0x700, zones,
                                 dbVer, &count))
                 return kRefused;
             QString text = QString::number(count);
             for (const LdZone& z : zones)
                 if (!z.desc.isEmpty())
                     text += u',' + z.desc;
             return text;
         },
         ZoneFile(900, "north"), ZoneFile(300, "south")},
    };
}

// The same bytes with one letter in the middle changed: the same size.
QByteArray OneLetterOther(QByteArray bytes)
{
    for (qsizetype at = bytes.size() / 2; at < bytes.size(); ++at)
        if (bytes[at] >= 'a' && bytes[at] <= 'z') {
            bytes[at] = bytes[at] == 'x' ? 'y' : 'x';
            break;
        }
    return bytes;
}

class ReadRace : public ::testing::TestWithParam<size_t>
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        ASSERT_TRUE(m_root.isValid());
        g_RootDir = m_root.path();
        g_VersionText = QStringLiteral("2.4.1");
    }
    void TearDown() override
    {
        SetFileReadSeam(nullptr);
        ResetProgramGlobals();
        g_OnGuardConfigured = true;
    }
    // Reads the file standing in one state, with nobody writing it.
    QString ReadAsItStands(const Reader& r, const QByteArray& bytes)
    {
        EXPECT_TRUE(WriteFileBytes(r.path(m_root.path()), bytes));
        return r.read(m_root.path());
    }

    CScopedRegistryDirs m_reg;
    QTemporaryDir m_root;
};

TEST_P(ReadRace, GivesOneWholeStateOrARefusal)
{
    const Reader reader = Readers()[GetParam()];
    ASSERT_FALSE(reader.a.isEmpty());
    ASSERT_FALSE(reader.b.isEmpty());
    const struct Row {
        const char* name;
        QByteArray after;
        int writes;
        bool refused;
    } rows[] = {
        {"truncated to nothing", QByteArray(), 1, false},
        {"truncated to half", reader.a.left(reader.a.size() / 2), 1, false},
        {"rewritten as the other sound state", reader.b, 1, false},
        {"rewritten at the same size", OneLetterOther(reader.a), 1, false},
        {"written again and again", reader.b, 1001, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString before = ReadAsItStands(reader, reader.a);
        const QString after = ReadAsItStands(reader, row.after);
        ASSERT_NE(before, kRefused);
        const QString path = reader.path(m_root.path());
        ASSERT_TRUE(WriteFileBytes(path, reader.a));
        QThread::msleep(6);
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        g_race = Race{st.st_ino, path, reader.a, row.after, row.writes};
        SetFileReadSeam(&WriteUnderTheReader);
        const QString got = reader.read(m_root.path());
        SetFileReadSeam(nullptr);
        EXPECT_LT(g_race.writes, row.writes) << "the file was written under the reader";
        if (row.refused) {
            EXPECT_EQ(got, kRefused);
        } else {
            EXPECT_TRUE(got == before || got == after) << got.left(300).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadRace, ::testing::Range<size_t>(0, Readers().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return std::string(Readers()[info.param].name); });

}  // namespace
