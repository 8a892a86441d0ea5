// Every reader of our files reads one state of the file: another program that truncates or rewrites it
// while it is read gives the reader the file as it was or as it is after, whole, or a refusal; never a
// mix, and never damage where both states are sound, also where the file's times do not move. A refusal
// is told, and nothing is saved over the file it refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "QvCfgDoc.h"
#include "ReadTestSupport.h"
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
#include "vistrel/config/kavra/RelayFeedList.h"
#include "vistrel/simul/SimulNodeFile.h"
#include "vistrel/simul/devices/lumeda/CSimulLdSuCfig.h"
#include "vistrel/simul/devices/vmdevices/SimulVmCfig.h"
#include "tests/simul/SimulTestSupport.h"
#ifdef HAVE_RELAY
#include "relay/ConfigLoader.h"
#endif

namespace {

// How the file's times show the other program's write.
enum class Times {
    Moved,     // it writes a little later: its times tell a later write
    Kept,      // the reader is handed the same times, those of the tick its read began in, at every look
    SameTick,  // it writes the file just as the read begins and again under it, in place, at once: on a
               // file system with coarse times both writes stand in one tick
};

// The file the seam writes while it is read, as an editor that truncates and writes does (in place at
// the same size where the times stay); the other files read meanwhile are left alone.
struct Race {
    ino_t ino = 0;
    QString path;
    QByteArray before, after;
    int writes = 0;  // how many pieces' reads it still writes after
    Times times = Times::Moved;
    bool looked = false;
    struct timespec tick{};
};
Race g_race;

void WriteUnderTheReader(int fd)
{
    struct stat st{};
    if (g_race.writes <= 0 || ::fstat(fd, &st) != 0 || st.st_ino != g_race.ino)
        return;
    --g_race.writes;
    QFile f(g_race.path);
    if (g_race.times != Times::Moved) {
        if (f.open(QIODevice::ReadWrite))
            f.write(g_race.writes % 2 ? g_race.before : g_race.after);
        f.flush();
        // Its modification time kept, as a copy that keeps times leaves it; the look Save takes later
        // then sees what the reader was handed.
        const struct timespec kept[2] = {g_race.tick, g_race.tick};
        if (g_race.times == Times::Kept)
            ::futimens(f.handle(), kept);
        return;
    }
    QThread::msleep(6);  // the file's times tell a later write
    if (f.open(QIODevice::ReadWrite | QIODevice::Truncate))
        f.write(g_race.writes % 2 ? g_race.before : g_race.after);
}

// Each look of the reader at the file that races.
void AtEachLook(int fd, struct stat& st)
{
    if (st.st_ino != g_race.ino)
        return;
    if (g_race.times == Times::Kept) {
        if (!g_race.looked)
            ::clock_gettime(CLOCK_REALTIME_COARSE, &g_race.tick);
        st.st_mtim = st.st_ctim = g_race.tick;
    } else if (g_race.times == Times::SameTick && !g_race.looked) {
        // Written as the read begins: the reader sees the times of that write.
        QFile f(g_race.path);
        if (f.open(QIODevice::ReadWrite))
            f.write(g_race.before);
        f.close();
        ::fstat(fd, &st);
    }
    g_race.looked = true;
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

// The relay's feed list with lines of several services.
QByteArray FeedList(int lines, const char* camera)
{
    QByteArray out;
    for (int n = 1; n <= lines; ++n)
        out += QByteArray::number(n % 10 + 1) + ",192.0.2." + QByteArray::number(n % 250 + 1) + ",10009," + camera +
               QByteArray::number(n) + "\r\n";
    return out;
}

QString FeedListPath(const QString& root) { return RelayFeedListPath(root); }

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
        // The list a Kavra page rewrites, keeping the other services' lines.
        {"feed_list_of_the_page", FeedListPath,
         [](const QString& root) {
             RelayFeedOutcome outcome;
             const std::optional<QByteArray> bytes = ReadRelayFeedList(root, RelayFeedListFiles(), outcome);
             return bytes ? QString::fromLatin1(*bytes) : kRefused;
         },
         FeedList(400, "north"), FeedList(100, "south")},
#ifdef HAVE_RELAY
        // The list the relay serves.
        {"feed_list_of_the_relay", FeedListPath,
         [](const QString& root) {
             try {
                 QString text;
                 for (const ConfigEntry& e : LoadConfigFile(QFile::encodeName(FeedListPath(root)).toStdString()))
                     text += QString::fromStdString(e.reserved + e.ip + e.endpoint) + u',';
                 return text;
             } catch (const std::runtime_error& e) {
                 const QString what = QString::fromStdString(e.what());
                 const QString refused = QStringLiteral("Failed to open config file \"%1\": ").arg(FeedListPath(root));
                 return what.startsWith(refused) ? kRefused : what;
             }
         },
         FeedList(400, "north"), FeedList(100, "south")},
#endif
    };
}

bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }
char OtherLetter(char c) { return c == 'x' ? 'y' : 'x'; }

// The same bytes with one letter in the middle changed: the same size.
QByteArray OneLetterOther(QByteArray bytes)
{
    for (qsizetype at = bytes.size() / 2; at < bytes.size(); ++at)
        if (IsLetter(bytes[at])) {
            bytes[at] = OtherLetter(bytes[at]);
            break;
        }
    return bytes;
}

// The letters on both sides of the middle changed: a read that takes its first half before the write
// and its second after it holds neither state.
QByteArray MiddleLettersOther(QByteArray bytes)
{
    const qsizetype mid = bytes.size() / 2;
    for (qsizetype at = std::max<qsizetype>(0, mid - 256); at < std::min(bytes.size(), mid + 256); ++at)
        if (IsLetter(bytes[at]))
            bytes[at] = OtherLetter(bytes[at]);
    return bytes;
}

struct Row {
    const char* name;
    QByteArray after;
    int writes;
    bool refused;
    Times times = Times::Moved;
};

class ReadRaceBase : public ReadRootTest
{
protected:
    // Reads the file standing in one state, with nobody writing it.
    QString ReadAsItStands(const Reader& r, const QByteArray& bytes)
    {
        EXPECT_TRUE(WriteFileBytes(r.path(m_rootDir), bytes));
        return r.read(m_rootDir);
    }
    // The file in state before, and the seam racing its reader as the row says.
    void StartRace(const QString& path, const QByteArray& before, const QByteArray& after, int writes, Times times)
    {
        ASSERT_TRUE(WriteFileBytes(path, before));
        if (times == Times::Moved)
            QThread::msleep(6);
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        g_race = Race{st.st_ino, path, before, after, writes, times};
        FileReadSeam seam{&WriteUnderTheReader};
        if (times != Times::Moved) {
            // The write falls between the halves.
            seam.onStat = &AtEachLook;
            seam.piece = std::max<qsizetype>(1, before.size() / 2);
        }
        SetFileReadSeam(seam);
    }
    void RunRow(const Reader& reader, const Row& row)
    {
        SCOPED_TRACE(row.name);
        const QString before = ReadAsItStands(reader, reader.a);
        const QString after = ReadAsItStands(reader, row.after);
        ASSERT_NE(before, kRefused);
        StartRace(reader.path(m_rootDir), reader.a, row.after, row.writes, row.times);
        const QString got = reader.read(m_rootDir);
        SetFileReadSeam({});
        EXPECT_LT(g_race.writes, row.writes) << "the file was written under the reader";
        if (row.refused) {
            EXPECT_EQ(got, kRefused);
        } else {
            EXPECT_TRUE(got == before || got == after) << got.left(300).toStdString();
        }
    }

};

class ReadRace : public ReadRaceBase, public ::testing::WithParamInterface<size_t>
{
};

TEST_P(ReadRace, GivesOneWholeStateOrARefusal)
{
    const Reader reader = Readers()[GetParam()];
    ASSERT_FALSE(reader.a.isEmpty());
    ASSERT_FALSE(reader.b.isEmpty());
    const Row rows[] = {
        {"truncated to nothing", QByteArray(), 1, false},
        {"truncated to half", reader.a.left(reader.a.size() / 2), 1, false},
        {"rewritten as the other sound state", reader.b, 1, false},
        {"rewritten at the same size", OneLetterOther(reader.a), 1, false},
        {"rewritten at the same size, its times unchanged", MiddleLettersOther(reader.a), 1, false, Times::Kept},
        {"written again and again", reader.b, 1001, true},
    };
    for (const Row& row : rows)
        RunRow(reader, row);
}

// The kernel keeps the times of a ramfs by the clock tick: a rewrite in place within one tick leaves
// them as they were.
TEST_P(ReadRace, OnAFileSystemWithCoarseTimes)
{
    const QString mountPoint = m_root.filePath(QStringLiteral("coarse"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    const QByteArray point = QFile::encodeName(mountPoint);
    if (::mount("none", point.constData(), "ramfs", 0, nullptr) != 0)
        GTEST_SKIP() << "no ramfs can be mounted here: " << std::strerror(errno);
    const std::unique_ptr<const char, void (*)(const char*)> unmount(point.constData(),
                                                                    [](const char* at) { ::umount2(at, MNT_DETACH); });
    // Times that move on every write would not show what this is about.
    const QByteArray probe = point + "/probe";
    const int fd = ::open(probe.constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    int unseen = 0;
    for (int i = 0; i < 20; ++i) {
        struct stat a{}, b{};
        ::fstat(fd, &a);
        const char c = char('a' + i);
        ASSERT_EQ(::pwrite(fd, &c, 1, 0), 1);
        ::fstat(fd, &b);
        unseen += a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
    }
    ::close(fd);
    ::unlink(probe.constData());
    if (unseen == 0)
        GTEST_SKIP() << "this kernel keeps a ramfs's times finer than its clock tick";
    m_rootDir = mountPoint;
    g_RootDir = m_rootDir;
    const Reader reader = Readers()[GetParam()];
    RunRow(reader, {"rewritten in place within the tick its read began in", MiddleLettersOther(reader.a), 1, false,
                    Times::SameTick});
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadRace, ::testing::Range<size_t>(0, Readers().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return std::string(Readers()[info.param].name); });

using RefusedRead = ReadRaceBase;

// A file that is there but cannot be read whole (another program keeps writing it) is told with its name
// and why; the page or document read from it then saves nothing over it, and sends nothing.
TEST_F(RefusedRead, IsToldAndNothingIsSavedOverIt)
{
    CFakeUiService ui;
    SetUiService(&ui);
    CRecordingOwner owner;
    auto lastBox = [&ui] { return ui.LastMessageBox() ? ui.LastMessageBox()->text : QStringLiteral("nothing told"); };
    // Reads the file into a page or document and then saves it: what each told.
    struct Steps {
        std::function<QString()> read, save;
    };
    const struct {
        const char* name;
        QString path;
        QByteArray state;
        std::function<Steps()> make;
    } rows[] = {
        {"zone file of the sensor unit's page", QDir(CConfigDoc::ServiceFolder(1)).filePath(QStringLiteral("LdNode3.xml")),
         ZoneFile(5, "north"),
         [&] {
             auto page = std::make_shared<CSimulLdSuCfig>(0, 3, DEVTYPE_LD_SU);
             return Steps{[=, &owner] {
                              page->CreatePage(nullptr);
                              page->Init(&owner);
                              return lastBox();
                          },
                          [=] {
                              // An edit, so that Apply has something to write.
                              page->OnClickRanges(0);
                              page->SetDlgItemText(CSimulLdSuCfig::IDC_ZONE, QStringLiteral("1"));
                              page->SendCommand(CSimulLdSuCfig::IDC_ZONE, EN_CHANGE);
                              page->Apply();
                              return lastBox();
                          }};
         }},
        {"simulated-node file of the GX200 page", QDir(CConfigDoc::ServiceFolder(1)).filePath(QStringLiteral("VmNode7.xml")),
         NodeFile(3, "2"),
         [&] {
             auto page = std::make_shared<CSimulVmGX200Cfig>(0, 7);
             return Steps{[=, &owner] {
                              page->SetPage(&owner);
                              page->CreatePage(nullptr);
                              return lastBox();
                          },
                          [=] {
                              page->SendCommand(IDOK);
                              return lastBox();
                          }};
         }},
        {"zone file of the unit", QDir(CConfigDoc::ServiceFolder(1)).filePath(QStringLiteral("LdNode3.xml")),
         ZoneFile(5, "north"),
         [] {
             auto unit = std::make_shared<CLdSuNode>(3, LD_MAX_ZONES);
             unit->m_nSvc = 1;
             return Steps{[=] { return unit->ZoneFilePath() + u' ' + unit->ReadZoneFile(unit->ZoneFilePath()); },
                          [=] {
                              QString why;
                              return unit->WriteZoneFile(unit->ZoneFilePath(), &why) ? QStringLiteral("written") : why;
                          }};
         }},
        {"another service's document, archived over", CConfigDoc::ServiceDocPath(2), CorpusBytes("full_vm.xml"),
         [] {
             auto doc = std::make_shared<CNotedDoc>(1);
             return Steps{[=] {
                              doc->LoadNetDescs();
                              return doc->notes;
                          },
                          [=] {
                              QString error;
                              return doc->WriteConfigFile(CConfigDoc::ServiceDocPath(2), &error) ? QStringLiteral("written")
                                                                                                  : error;
                          }};
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ui.Clear();
        const Steps steps = row.make();
        StartRace(row.path, row.state, OneLetterOther(row.state), 1001, Times::Moved);
        const QString told = steps.read();
        SetFileReadSeam({});
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(row.path))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("it kept changing while it was read"))) << told.toStdString();
        const QByteArray standing = ReadFileBytes(row.path);
        const QString saved = steps.save();
        EXPECT_TRUE(saved.contains(QStringLiteral("could not be read"))) << saved.toStdString();
        EXPECT_TRUE(ReadFileBytes(row.path) == standing) << "written over";
        EXPECT_TRUE(owner.sent.empty());
    }
}

}  // namespace
