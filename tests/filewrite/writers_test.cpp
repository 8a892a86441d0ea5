// Every writer of the program on a file system that fills up, and on one whose sync fails: the user is
// told which file and why, the old file keeps its bytes, and nothing half written is left beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

#include "tests/filewrite/SaveTestSupport.h"
#include "tests/support/RecordingUi.h"
#include "FaultyDisk.h"
#include "QvCfgDoc.h"
#include "tests/relayfeed/FakeServiceManager.h"
#include "tests/support/TestDocs.h"
#include "vistrel/app/CBulkRetrieval.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/app/EvadExport.h"
#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/config/kavra/RelayFeedList.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/RegKey.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/CLdSuNode.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/ConfigReports.h"
#include "vistrel/simul/CSimulCfigPage.h"
#include "vistrel/simul/SimulNodeFile.h"

namespace {


// A page whose section is some 20 KB long (see below).
class CBulkyPage : public CCfigTab
{
public:
    void WriteXml(CXmlStream& xml) override
    {
        xml.WriteLine(u" <SMS>");
        for (int i = 0; i < 400; ++i)
            xml.WriteLine(QStringLiteral("  <NOTE id=\"%1\">a line of the section</NOTE>").arg(i));
        xml.WriteLine(u" </SMS>");
    }
};

// A simulated node's editor page with a long file, and one that keeps its settings in a zone file as the
// sensor unit's page does. Each file is some 20 KB: more than the full disk has room for, less than the
// writer holds before Commit, so that only Commit's checks stand between a failed write and the rename.
class CBulkyNodePage : public CSimulCfigPage
{
public:
    CBulkyNodePage() : CSimulCfigPage(CDlgTemplate{}, 0, 7, 532, 513) {}

protected:
    void WriteElements(CXmlStream& xs) const override
    {
        for (int i = 0; i < 400; ++i) {
            xs.StartTag(u"Oper");
            xs.Attr(u"mode", i);
            xs.EndEmptyTag();
        }
    }
    void ReadElement(const QString&, CXmlStream&) override {}
};

class CZonePage : public CSimulCfigPage
{
public:
    CZonePage() : CSimulCfigPage(CDlgTemplate{}, 0, 3, 0x700, 513)
    {
        for (int n = 1; n <= 100; ++n) {
            LdZone& z = m_zones[size_t(n - 1)];
            z.desc = QStringLiteral("Zone %1 of the north fence").arg(n);
            z.alarm = n;
            z.strt = n * 10;
            z.end = n * 10 + 5;
        }
    }
    QString SavedPath() const override { return QDir(SimulServiceFolder(0)).filePath(QStringLiteral("LdNode3.xml")); }
    SimulFileResult SaveXml(QString& why) override
    {
        return WriteLdZoneFile(SavedPath(), 0x700, 1440, 7, m_zones, &why) ? SimulFileResult::Written
                                                                         : SimulFileResult::Failed;
    }

protected:
    void WriteElements(CXmlStream&) const override {}
    void ReadElement(const QString&, CXmlStream&) override {}

private:
    LdZoneArray m_zones;
};

struct ScriptedExportUi : IEvadExportUi {
    void SetRange(int) override {}
    void SetPos(int) override {}
    void SetStatus(const QString&) override {}
    bool AskOverwrite(const QString&) override { return true; }
};

struct RetrievalUi : IBulkRetrievalUi {
    QStringList pictures, failures;
    void SetPicture(int row, int picture) override { pictures << QStringLiteral("%1 %2").arg(row).arg(picture); }
    void SelectRow(int) override {}
    void ShowOffline(int, int) override {}
    void ShowCopyFailed(const QString& text) override { failures << text; }
    void SetButton(bool, bool) override {}
    void StartWorker(const QString&, const QStringList&) override {}
};

QByteArray Utf16(const QString& text) { return Utf16Doc(text); }

QString Corpus(const char* name) { return QStringLiteral(CORPUS_DIR "/") + QLatin1String(name); }

// The damaged document: the sound one without the end tag of its DRK section.
QByteArray DamagedDoc()
{
    QByteArray bytes = ReadFileBytes(Corpus("full_vm.xml"));
    const QByteArray endTag = Utf16Doc(QStringLiteral("</DRK>"), false);
    bytes.remove(bytes.indexOf(endTag), endTag.size());
    return bytes;
}

enum class Fault { FullDisk, SyncFails, FolderSyncFails };

// What a write left for the user: false when it failed, with the message the caller shows (or, for the
// settings store, the status it answers).
struct Outcome {
    bool ok = true;
    QString message;
};

struct Env {
    QString dir;      // the folder on the faulty disk
    QString outside;  // a folder elsewhere, for sources and the tool's documents
    CRecordingUi* ui;
};

struct WriterRow {
    const char* name;
    // Makes the old file(s) under env.dir; the target whose name the message must give.
    std::function<QString(const Env&)> prepare;
    std::function<Outcome(const Env&)> write;
    qint64 free = 8192;        // what the full disk leaves: less than the new content
    bool statusOnly = false;   // the settings store answers a status, not a text
    std::function<void(const Env&, const Outcome&)> alsoCheck = {};
};

QStringList ToolArgs(const QString& root, const QStringList& extra)
{
    return QStringList{QStringLiteral("--root"), root, QStringLiteral("--service"), QStringLiteral("1")} + extra;
}

Outcome RunTool(const QStringList& args)
{
    QString out, err;
    QTextStream os(&out), es(&err);
    const int rc = RunQvCfgDoc(args, os, es, RegisterVistrelCfigPages);
    return {rc == 0, out + err};
}

std::vector<WriterRow> Writers()
{
    return {
        {"document",
         [](const Env& e) {
             g_RootDir = e.dir;
             const QString path = CConfigDoc::ServiceDocPath(1);
             EXPECT_TRUE(WriteFileBytes(path, Utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<QV_Serv/>\n"))));
             return path;
         },
         [](const Env& e) {
             CBulkyPage page;
             CConfigDoc doc(1);
             doc.SetFixedPage(CFIG_SMS, &page);
             QString error;
             const bool ok = doc.WriteConfigFile(QDir(e.dir).filePath(QStringLiteral("Network 1/QV.xml")), &error);
             return Outcome{ok, error};
         }},
        {"kept_copy",
         [](const Env& e) {
             const QString path = QDir(e.dir).filePath(QStringLiteral("Network 1/QV.xml"));
             EXPECT_TRUE(WriteFileBytes(path, DamagedDoc()));
             return path;
         },
         [](const Env& e) { return RunTool(ToolArgs(e.dir, {})); },
         8192,
         false,
         [](const Env&, const Outcome& o) {
             // The copy is written first: its failure stops the save, and no copy is named.
             EXPECT_TRUE(o.message.contains(QStringLiteral("could not be kept"))) << o.message.toStdString();
             EXPECT_FALSE(o.message.contains(QStringLiteral("QV damaged"))) << o.message.toStdString();
             EXPECT_FALSE(o.message.contains(QStringLiteral("kept \""))) << o.message.toStdString();
         }},
        {"reports",
         [](const Env& e) {
             EXPECT_TRUE(WriteFileBytes(QDir(e.outside).filePath(QStringLiteral("Network 1/QV.xml")),
                                        ReadFileBytes(Corpus("full_vm.xml"))));
             const QString path = QDir(e.dir).filePath(QStringLiteral("Output-QV.csv"));
             EXPECT_TRUE(WriteFileBytes(path, "an older report"));
             return path;
         },
         [](const Env& e) {
             return RunTool(ToolArgs(e.outside, {QStringLiteral("--out"), QDir(e.outside).filePath(QStringLiteral("out.xml")),
                                                 QStringLiteral("--reports"), e.dir}));
         },
         0,
         false,
         [](const Env&, const Outcome& o) {
             for (const char* name : {"Output-QV.csv", "Brannic-QV.csv", "Text-QV.csv", "OnGuard-QV.csv", "Genetec-QV.csv"})
                 EXPECT_TRUE(o.message.contains(QLatin1String(name))) << name << "\n" << o.message.toStdString();
         }},
        {"zone_file",
         [](const Env& e) {
             g_RootDir = e.dir;
             const QString path = QDir(e.dir).filePath(QStringLiteral("Network 1/LdNode3.xml"));
             EXPECT_TRUE(WriteFileBytes(path, "older zones"));
             return path;
         },
         [](const Env& e) {
             CZonePage page;
             EXPECT_TRUE(page.CreatePage(nullptr));
             page.SendCommand(IDOK);
             return Outcome{e.ui->texts.isEmpty(), e.ui->texts.join(u'\n')};
         }},
        {"simulated_node_file",
         [](const Env& e) {
             g_RootDir = e.dir;
             const QString path = QDir(e.dir).filePath(QStringLiteral("Network 1/VmNode7.xml"));
             EXPECT_TRUE(WriteFileBytes(path, "older settings"));
             return path;
         },
         [](const Env& e) {
             CBulkyNodePage page;
             EXPECT_TRUE(page.CreatePage(nullptr));
             page.SendCommand(IDOK);
             return Outcome{e.ui->texts.isEmpty(), e.ui->texts.join(u'\n')};
         }},
        {"feed_list",
         [](const Env& e) {
             QByteArray old;
             for (int a = 1; old.size() < 20000; ++a)
                 old += "5,192.0.2." + QByteArray::number(a % 250) + ",10009,KV5_" + QByteArray::number(a) + "\r\n";
             const QString path = RelayFeedListPath(e.dir);
             EXPECT_TRUE(WriteFileBytes(path, old));
             return path;
         },
         [](const Env& e) {
             CFeedListFiles files;
             FakeServiceManager manager;
             RelayFeedOutcome outcome;
             const std::optional<QByteArray> old = ReadRelayFeedList(e.dir, files, outcome);
             EXPECT_TRUE(old.has_value());
             if (old)
                 SaveRelayFeedList(e.dir, *old, 2, {{1, 0xC0000201}}, files, manager, outcome);
             // The relay is not restarted on a list it would not find whole.
             EXPECT_TRUE(manager.calls.empty());
             return Outcome{outcome.file == RelayFeedOutcome::Written, outcome.Message()};
         }},
        {"settings_store",
         [](const Env& e) {
             qputenv("VISTREL_HKLM_DIR", QFile::encodeName(QDir(e.dir).filePath(QStringLiteral("hklm"))));
             CRegKey key;
             EXPECT_EQ(key.Create(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Orvane\\Test")), ERROR_SUCCESS);
             EXPECT_EQ(key.SetString(QStringLiteral("Old"), QStringLiteral("an older value")), ERROR_SUCCESS);
             return QString();
         },
         [](const Env&) {
             CRegKey key;
             EXPECT_EQ(key.Open(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Orvane\\Test")), ERROR_SUCCESS);
             const long rc = key.SetString8(QStringLiteral("Big"), QByteArray(12000, 'x'));
             return Outcome{rc == ERROR_SUCCESS, QString::number(rc)};
         },
         8192,
         true},
        {"export_copy",
         [](const Env& e) {
             EXPECT_TRUE(WriteFileBytes(QDir(e.outside).filePath(QStringLiteral("src/EvAD 20260105.txt")), QByteArray(20000, 'e')));
             const QString path = QDir(e.dir).filePath(QStringLiteral("QV1 EvAD 20260105.txt"));
             EXPECT_TRUE(WriteFileBytes(path, "an older export"));
             return path;
         },
         [](const Env& e) {
             EvadExportJob job;
             job.source = QDir(e.outside).filePath(QStringLiteral("src"));
             job.dest = e.dir;
             job.start = job.end = QDate(2026, 1, 5);
             ScriptedExportUi ui;
             const EvadExportSummary sum = RunEvadExport(job, ui);
             EXPECT_EQ(sum.copied, 0);
             return Outcome{sum.failures.isEmpty(), sum.failures.join(u'\n')};
         }},
        {"retrieval_copy",
         [](const Env& e) {
             EXPECT_TRUE(WriteFileBytes(QDir(e.outside).filePath(QStringLiteral("root/Network 3/QV.xml")), QByteArray(20000, 'q')));
             const QString path = QDir(e.dir).filePath(QStringLiteral("QV_3 20261215_2107.xml"));
             EXPECT_TRUE(WriteFileBytes(path, "an older copy"));
             return path;
         },
         [](const Env& e) {
             const CFakeClock clock(1000, QDateTime(QDate(2026, 12, 15), QTime(21, 7)));
             const CScopedClock useClock(clock);
             RetrievalUi ui;
             CBulkRetrieval seq(ui);
             seq.m_serviceNo = 3;
             seq.m_family = 2;
             seq.m_rootDir = QDir(e.outside).filePath(QStringLiteral("root"));
             seq.m_destFolder = e.dir;
             const int none[200] = {};
             seq.SetNodes(none, none);
             seq.m_rows[0].listIndex = 0;
             seq.m_rows[0].checked = true;
             seq.Begin(QStringLiteral("module"));
             EXPECT_TRUE(ui.pictures.contains(QStringLiteral("0 2"))) << ui.pictures.join(u',').toStdString();
             return Outcome{ui.failures.isEmpty(), ui.failures.join(u'\n')};
         }},
    };
}

class WriterOnAFaultyDisk : public SaveProgramFixture<::testing::TestWithParam<std::tuple<size_t, Fault>>>
{
protected:
    void SetUp() override
    {
        SaveProgramFixture::SetUp();
        ASSERT_TRUE(m_disk.isValid());
        ASSERT_TRUE(m_outside.isValid());
    }

    QTemporaryDir m_disk, m_outside;
};

TEST_P(WriterOnAFaultyDisk, SaysWhichFileAndWhyAndLeavesTheOldBytes)
{
    const auto [index, fault] = GetParam();
    const WriterRow row = Writers()[index];
    CSmallDisk disk;
    const bool mounted = fault == Fault::FullDisk && disk.Mount(m_disk.path());
    const Env env{m_disk.path(), m_outside.path(), &m_ui};
    const QString target = row.prepare(env);
    ASSERT_FALSE(HasFailure());

    // The files under the faulty folder fail; the disk fills up there, or its sync fails.
    CFaultyOps ops;
    const QByteArray folder = QFile::encodeName(m_disk.path()) + '/';
    ops.picks = [folder](const QByteArray& path) { return path.startsWith(folder); };
    if (fault == Fault::SyncFails)
        ops.syncError = EIO;
    else if (fault == Fault::FolderSyncFails)
        ops.folderSyncError = EIO;
    else if (mounted)
        ASSERT_TRUE(CSmallDisk::Fill(m_disk.path(), row.free));
    else
        ops.room = row.free;  // no file system of our own: the seam stands for a full one
    RecordProperty("medium", fault != Fault::FullDisk ? "seam" : mounted ? "tmpfs" : "seam for a full disk");
    const std::map<QString, QByteArray> before = FilesUnder(m_disk.path());
    Outcome outcome;
    {
        const CScopedWriterOps useOps(ops);
        outcome = row.write(env);
    }

    EXPECT_FALSE(outcome.ok) << "a failed write was reported as done";
    const int error = fault == Fault::FullDisk ? ENOSPC : EIO;
    if (row.statusOnly) {
        EXPECT_EQ(outcome.message.toLong(), fault == Fault::FullDisk ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
    } else {
        EXPECT_TRUE(outcome.message.contains(QFileInfo(target).fileName())) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains(CFileWriter::ErrorText(error))) << outcome.message.toStdString();
    }
    if (row.alsoCheck)
        row.alsoCheck(env, outcome);
    const std::map<QString, QByteArray> after = FilesUnder(m_disk.path());
    std::vector<std::string> beforeNames, afterNames;
    for (const auto& [name, bytes] : before)
        beforeNames.push_back(name.toStdString());
    for (const auto& [name, bytes] : after)
        afterNames.push_back(name.toStdString());
    if (fault == Fault::FolderSyncFails) {
        // The rename was done, so the old bytes are gone: the user hears that the new ones may not last,
        // and no temporary file is left.
        if (!row.statusOnly) {
            EXPECT_TRUE(outcome.message.contains(QStringLiteral("may not survive a crash"))) << outcome.message.toStdString();
        }
        EXPECT_TRUE(std::count(ops.log.begin(), ops.log.end(), "folder") > 0);
        for (const std::string& name : afterNames)
            EXPECT_FALSE(QFileInfo(QString::fromStdString(name)).fileName().startsWith(u'.')) << name << " left";
        return;
    }
    // The old files keep their bytes; no new file, whole, partial or temporary.
    EXPECT_EQ(afterNames, beforeNames);
    for (const auto& [name, bytes] : before) {
        if (after.count(name)) {
            EXPECT_TRUE(after.at(name) == bytes) << name.toStdString() << " changed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterOnAFaultyDisk,
                         ::testing::Combine(::testing::Range<size_t>(0, Writers().size()),
                                            ::testing::Values(Fault::FullDisk, Fault::SyncFails,
                                                              Fault::FolderSyncFails)),
                         [](const ::testing::TestParamInfo<std::tuple<size_t, Fault>>& info) {
                             const Fault fault = std::get<1>(info.param);
                             return std::string(Writers()[std::get<0>(info.param)].name) +
                                    (fault == Fault::FullDisk    ? "_full_disk"
                                     : fault == Fault::SyncFails ? "_sync_fails"
                                                                 : "_folder_sync_fails");
                         });

// A symbolic link where a writer's file stands (made by whoever may create entries in the folder) is
// not written through, so a save by another user can never overwrite the file it names: the write is
// refused with a message naming the link, and the link and its file stay as they were.
class WriterAtALink : public WriterOnAFaultyDisk
{
};

TEST_P(WriterAtALink, LeavesTheFileItNamesAndSaysSo)
{
    const WriterRow row = Writers()[std::get<0>(GetParam())];
    const Env env{m_disk.path(), m_outside.path(), &m_ui};
    const QString target = row.prepare(env);
    ASSERT_FALSE(HasFailure());
    if (row.statusOnly || target.isEmpty())
        GTEST_SKIP() << "no file of its own to put a link at";
    const QString named = QDir(m_outside.path()).filePath(QStringLiteral("named by the link"));
    const QByteArray bytes = ReadFileBytes(target);
    ASSERT_TRUE(QFile::rename(target, named));
    ASSERT_TRUE(QFile::link(named, target));

    const Outcome outcome = row.write(env);
    EXPECT_FALSE(outcome.ok) << "written through a link";
    EXPECT_TRUE(outcome.message.contains(QFileInfo(target).fileName())) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("symbolic link"))) << outcome.message.toStdString();
    EXPECT_EQ(ReadFileBytes(named), bytes);
    EXPECT_TRUE(QFileInfo(target).isSymLink());
    EXPECT_EQ(QFileInfo(target).symLinkTarget(), named);
    for (const QString& name : QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString() << " left";
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterAtALink,
                         ::testing::Combine(::testing::Range<size_t>(0, Writers().size()), ::testing::Values(Fault::FullDisk)),
                         [](const ::testing::TestParamInfo<std::tuple<size_t, Fault>>& info) {
                             return std::string(Writers()[std::get<0>(info.param)].name);
                         });

}  // namespace
