// The copy Save keeps of a damaged document: on the disk before the document is replaced, named at Save
// and named by Save's message, never made for a save that cannot happen, and a save that cannot make it
// leaves the document and names no copy.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FaultyDisk.h"
#include "QvCfgDoc.h"
#include "tests/support/TestDocs.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/assign/elog/CCfigELogTab.h"
#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "tests/support/DialogTestEnv.h"
#include "vistrel/model/DocAccess.h"

namespace {

class CRecordingUi : public IUiService
{
public:
    int MessageBox(QWidget*, const QString& text, const QString& caption, unsigned type) override
    {
        boxes.push_back({text, caption});
        if ((type & 0xF) == MB_YESNO) {
            questions << text;
            return answer;
        }
        return DefaultMessageBoxButton(type);
    }
    int answer = IDNO;     // to a question
    QStringList questions;
    int RunFileDialog(CFileDialog&) override { return IDCANCEL; }
    int RunModal(CDialog&) override { return IDCANCEL; }
    int TrackPopupMenu(QMenu&, const QPoint&) override { return 0; }
    std::vector<std::pair<QString, QString>> boxes;  // text, caption
};

QByteArray DamagedDoc()
{
    QByteArray bytes = ReadFileBytes(QStringLiteral(CORPUS_DIR "/full_vm.xml"));
    const QByteArray endTag = Utf16Doc(QStringLiteral("</DRK>"), false);
    bytes.remove(bytes.indexOf(endTag), endTag.size());
    return bytes;
}

struct ToolRun {
    int rc;
    QString out, err;
};

class KeptCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestApp();
        ASSERT_TRUE(m_root.isValid());
        g_VersionText = QStringLiteral("2.4.1");
        m_folder = m_root.filePath(QStringLiteral("Network 1"));
        m_doc = QDir(m_folder).filePath(QStringLiteral("QV.xml"));
        ASSERT_TRUE(WriteFileBytes(m_doc, m_damaged));
    }
    void TearDown() override
    {
        SetUiService(nullptr);
        ClearCfigPageRegistry();
        ResetProgramGlobals();
        g_OnGuardConfigured = true;
    }
    // The document tool, reading the damaged document and saving it in place.
    ToolRun Save(const std::function<void()>& registerPages = RegisterVistrelCfigPages)
    {
        ToolRun run;
        QTextStream out(&run.out), err(&run.err);
        run.rc = RunQvCfgDoc({QStringLiteral("--root"), m_root.path(), QStringLiteral("--service"), QStringLiteral("1")},
                             out, err, registerPages);
        return run;
    }
    QStringList Files() const { return QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    CFakeClock m_clock{1000, QDateTime(QDate(2026, 12, 16), QTime(14, 33, 50))};
    CScopedClock m_useClock{m_clock};
    CScopedRegistryDirs m_reg;
    QTemporaryDir m_root;
    QString m_folder, m_doc;
    const QByteArray m_damaged = DamagedDoc();
};

TEST_F(KeptCopy, IsSyncedAndInPlaceBeforeTheDocumentIsReplaced)
{
    CFaultyOps ops;
    ToolRun run;
    {
        const CScopedWriterOps useOps(ops);
        run = Save();
    }
    ASSERT_EQ(run.rc, 0) << run.err.toStdString();
    EXPECT_EQ(ReadFileBytes(QDir(m_folder).filePath(QStringLiteral("QV damaged 20261216_1433.xml"))), m_damaged);
    // The settings store and other files are written too; the two of the folder, in this order.
    std::vector<std::string> steps;
    std::copy_if(ops.log.begin(), ops.log.end(), std::back_inserter(steps), [](const std::string& s) {
        return s.find("QV") != std::string::npos;
    });
    EXPECT_EQ(steps, (std::vector<std::string>{"sync QV damaged 20261216_1433.xml", "rename QV damaged 20261216_1433.xml",
                                               "sync QV.xml", "rename QV.xml"}));
    // Each rename is followed by the sync of its folder.
    for (const char* rename : {"rename QV damaged 20261216_1433.xml", "rename QV.xml"}) {
        const auto at = std::find(ops.log.begin(), ops.log.end(), rename);
        ASSERT_NE(at, ops.log.end());
        ASSERT_NE(at + 1, ops.log.end());
        EXPECT_EQ(*(at + 1), "folder") << rename;
    }
}

// The name is that of Save's minute, whatever came beside the document since the read, and Save's message
// (under the caption of its other messages) names the file it wrote; the read's message names none.
TEST_F(KeptCopy, IsNamedAtSaveAndSaveNamesIt)
{
    CRecordingUi ui;
    SetUiService(&ui);
    g_RootDir = m_root.path();
    RegisterVistrelCfigPages();
    CConfigDlg dlg(1);
    ASSERT_TRUE(dlg.BuildAndInit());
    std::vector<std::pair<QString, QString>> damage;
    for (const auto& box : ui.boxes)
        if (box.first.contains(QStringLiteral("damaged")))
            damage.push_back(box);
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_FALSE(damage[0].first.contains(QStringLiteral("QV damaged"))) << damage[0].first.toStdString();
    EXPECT_FALSE(damage[0].first.contains(m_folder)) << damage[0].first.toStdString();
    EXPECT_TRUE(Files() == QStringList{QStringLiteral("QV.xml")}) << "nothing is written at the read";

    const QString early = QDir(m_folder).filePath(QStringLiteral("QV damaged 20261216_1433.xml"));
    ASSERT_TRUE(WriteFileBytes(early, "a file that came after the read"));
    m_clock.SetLocalTime(QDateTime(QDate(2026, 12, 16), QTime(14, 40, 5)));
    ui.boxes.clear();
    dlg.SendCommand(IDOK);

    const QString copy = QDir(m_folder).filePath(QStringLiteral("QV damaged 20261216_1440.xml"));
    EXPECT_EQ(ReadFileBytes(copy), m_damaged);
    EXPECT_EQ(ReadFileBytes(early), QByteArray("a file that came after the read"));
    const auto kept = std::find_if(ui.boxes.begin(), ui.boxes.end(),
                                   [](const auto& box) { return box.first.contains(QStringLiteral("kept")); });
    ASSERT_NE(kept, ui.boxes.end());
    EXPECT_EQ(kept->first, LoadFormatMessage(IDS_DOC_KEPT, QDir::toNativeSeparators(copy)));
    EXPECT_EQ(kept->first.toStdString(),
              QStringLiteral("The configuration document as it was read is kept in \"%1\".").arg(copy).toStdString());
    EXPECT_EQ(kept->second, AppTitle());
}

// A read-only document: Save refuses before it makes any copy.
TEST_F(KeptCopy, IsNotMadeForASaveThatCannotHappen)
{
    ASSERT_EQ(::chmod(QFile::encodeName(m_doc).constData(), 0444), 0);
    const ToolRun run = Save();
    EXPECT_NE(run.rc, 0);
    EXPECT_TRUE(run.err.contains(m_doc)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(CFileWriter::ErrorText(EACCES))) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("kept"))) << run.out.toStdString();
    EXPECT_TRUE(Files() == QStringList{QStringLiteral("QV.xml")}) << Files().join(u',').toStdString();
    EXPECT_EQ(ReadFileBytes(m_doc), m_damaged);
}

// The copy cannot be written: the document is not replaced and no message names a copy. The copy made
// but the document then failing: the copy goes again, as the save did not happen.
TEST_F(KeptCopy, ThatCannotBeWrittenStopsTheSaveAndIsNamedNowhere)
{
    struct Case {
        const char* name;
        QByteArray failing;  // the file whose writes fail (its temporary file)
        bool syncFails;
    };
    for (const Case& c : {Case{"the copy's write", ".QV damaged", false}, Case{"the copy's sync", ".QV damaged", true},
                          Case{"the document's write", ".QV.xml.", false}}) {
        CFaultyOps ops;
        ops.picks = [&](const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1).startsWith(c.failing); };
        if (c.syncFails)
            ops.syncError = EIO;
        else
            ops.room = 100;
        ToolRun run;
        {
            const CScopedWriterOps useOps(ops);
            run = Save();
        }
        EXPECT_NE(run.rc, 0) << c.name;
        EXPECT_TRUE(run.err.contains(m_doc)) << c.name << ": " << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("QV damaged"))) << c.name << ": " << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral("kept"))) << c.name << ": " << run.out.toStdString();
        EXPECT_TRUE(Files() == QStringList{QStringLiteral("QV.xml")}) << c.name << ": " << Files().join(u',').toStdString();
        EXPECT_EQ(ReadFileBytes(m_doc), m_damaged) << c.name;
    }
    // With the disk sound again, the same save keeps the copy and says so.
    const ToolRun run = Save();
    EXPECT_EQ(run.rc, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("kept \"QV damaged 20261216_1433.xml\"\n"))) << run.out.toStdString();
}

// The copy of a file that is sound but was saved in another encoding is named for what it is; it holds
// the bytes read.
TEST_F(KeptCopy, OfAReencodedFileIsNamedAsRead)
{
    QByteArray utf8 = ReadFileBytes(QStringLiteral(CORPUS_DIR "/full_vm.xml"));
    utf8 = QString::fromUtf16(reinterpret_cast<const char16_t*>(utf8.constData() + 2), (utf8.size() - 2) / 2).toUtf8();
    ASSERT_TRUE(WriteFileBytes(m_doc, utf8));
    const ToolRun run = Save();
    ASSERT_EQ(run.rc, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("problem %1\nkept \"QV as read 20261216_1433.xml\"\n").arg(IDS_DOC_REENCODED));
    EXPECT_EQ(ReadFileBytes(QDir(m_folder).filePath(QStringLiteral("QV as read 20261216_1433.xml"))), utf8);
}

// Ways another program writes the document after it was read: the size changes, the same size is
// written with the old time put back, or another file is renamed over it.
struct Rewrite {
    const char* name;
    std::function<void(const QString& doc, const QByteArray& bytes)> apply;
};

const Rewrite kRewrites[] = {
    {"rewritten in place", [](const QString& doc, const QByteArray&) { ASSERT_TRUE(WriteFileBytes(doc, "edited elsewhere")); }},
    {"same size, time put back",
     [](const QString& doc, const QByteArray& bytes) {
         struct stat st{};
         ASSERT_EQ(::stat(QFile::encodeName(doc).constData(), &st), 0);
         QByteArray other = bytes;
         other[other.size() - 4] = other[other.size() - 4] == 'x' ? 'y' : 'x';
         QFile f(doc);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         ASSERT_EQ(f.write(other), other.size());
         f.close();
         const timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(doc).constData(), times, 0), 0);
     }},
    {"another file renamed over it",
     [](const QString& doc, const QByteArray& bytes) {
         const QString other = doc + QStringLiteral(".new");
         ASSERT_TRUE(WriteFileBytes(other, bytes + "<!-- -->"));
         ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(doc).constData()), 0);
     }},
};

// The Logging page whose read lets another program write the document while the tool is at it.
class CRewritingELogTab : public CCfigELogTab
{
public:
    CRewritingELogTab(ICfigOwner* owner, std::function<void()> rewrite) : CCfigELogTab(owner), m_rewrite(std::move(rewrite)) {}
    int ReadXml(CXmlStream& xml) override
    {
        m_rewrite();
        return CCfigELogTab::ReadXml(xml);
    }

private:
    std::function<void()> m_rewrite;
};

// Written on disk between the tool's read and its save, the document is not written over: the tool says
// why and fails, and no copy is made for the save that did not happen.
TEST_F(KeptCopy, ToolLeavesADocumentChangedSinceItsRead)
{
    for (const Rewrite& rewrite : kRewrites) {
        SCOPED_TRACE(rewrite.name);
        ASSERT_TRUE(WriteFileBytes(m_doc, m_damaged));
        const ToolRun run = Save([&] {
            RegisterVistrelCfigPages();
            RegisterCfigPage(CFIG_ROLE_FIXED, CFIG_ELOG, [&](ICfigOwner* owner) {
                return std::make_unique<CRewritingELogTab>(owner, [&] { rewrite.apply(m_doc, m_damaged); });
            });
        });
        const QByteArray now = ReadFileBytes(m_doc);
        EXPECT_NE(now, m_damaged);
        EXPECT_EQ(run.rc, 1);
        EXPECT_TRUE(run.err.contains(m_doc)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("changed on disk since it was read"))) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral("kept"))) << run.out.toStdString();
        EXPECT_TRUE(Files() == QStringList{QStringLiteral("QV.xml")}) << Files().join(u',').toStdString();
        // (The rewrite's own bytes, renamed in, are still there after the run.)
        EXPECT_EQ(ReadFileBytes(m_doc), now);
    }
}

// The window asks before it writes over a document another program wrote since the read. No leaves the
// file and the dialog as they are; Yes writes, and the copy kept is the bytes that were read, not what
// the other program wrote.
TEST_F(KeptCopy, DialogAsksBeforeWritingOverAChangedDocument)
{
    CRecordingUi ui;
    SetUiService(&ui);
    g_RootDir = m_root.path();
    for (const Rewrite& rewrite : kRewrites) {
        SCOPED_TRACE(rewrite.name);
        QDir(m_folder).removeRecursively();
        ASSERT_TRUE(WriteFileBytes(m_doc, m_damaged));
        RegisterVistrelCfigPages();
        CConfigDlg dlg(1);
        ASSERT_TRUE(dlg.BuildAndInit());
        rewrite.apply(m_doc, m_damaged);
        const QByteArray theirs = ReadFileBytes(m_doc);
        ui.questions.clear();

        ui.answer = IDNO;
        QString error = QStringLiteral("not cleared");
        EXPECT_FALSE(dlg.SaveTo(m_doc, &error));
        EXPECT_EQ(error, QString()) << "the user chose: nothing more to say";
        ASSERT_EQ(ui.questions.size(), 1);
        EXPECT_EQ(ui.questions[0], LoadFormatMessage(IDS_DOC_CHANGED, m_doc));
        EXPECT_EQ(ui.questions[0].toStdString(),
                  QStringLiteral("%1 was changed on disk since it was read. Write over it?").arg(m_doc).toStdString());
        EXPECT_EQ(ReadFileBytes(m_doc), theirs);
        EXPECT_TRUE(Files() == QStringList{QStringLiteral("QV.xml")}) << Files().join(u',').toStdString();
        EXPECT_TRUE(dlg.DamagedCopyPending());

        ui.answer = IDYES;
        EXPECT_TRUE(dlg.SaveTo(m_doc, &error)) << error.toStdString();
        EXPECT_EQ(ui.questions.size(), 2);
        const QString copy = QDir(m_folder).filePath(QStringLiteral("QV damaged 20261216_1433.xml"));
        EXPECT_EQ(dlg.KeptCopy(), copy);
        EXPECT_EQ(ReadFileBytes(copy), m_damaged);
        EXPECT_NE(ReadFileBytes(m_doc), theirs);

        // What is on the disk now is the dialog's own: a second save asks nothing.
        EXPECT_TRUE(dlg.SaveTo(m_doc, &error)) << error.toStdString();
        EXPECT_EQ(ui.questions.size(), 2);
    }
    // A document nobody touched is written without a question.
    QDir(m_folder).removeRecursively();
    ASSERT_TRUE(WriteFileBytes(m_doc, m_damaged));
    CConfigDlg dlg(1);
    ASSERT_TRUE(dlg.BuildAndInit());
    ui.questions.clear();
    QString error;
    EXPECT_TRUE(dlg.SaveTo(m_doc, &error)) << error.toStdString();
    EXPECT_TRUE(ui.questions.isEmpty());
}

// The system's calls, with another program's write to the document right after Save renamed it into
// place, before Save could look at it again.
class CWriteAfterRename : public CFaultyOps
{
public:
    int Rename(int folder, const QByteArray& from, const QByteArray& to, bool noReplace) override
    {
        const int rc = CFaultyOps::Rename(folder, from, to, noReplace);
        if (rc == 0 && writeAfter && WrittenName(to) == "QV.xml") {
            writeAfter = false;
            QFile f(QFile::decodeName(to));
            if (f.open(QIODevice::ReadWrite | QIODevice::Truncate))
                f.write("another program's configuration");
        }
        return rc;
    }
    bool writeAfter = false;
};

// The dialog as the document tool runs it: nobody to ask, so a changed document is refused.
class CNobodyAsksDlg : public CConfigDlg
{
public:
    using CConfigDlg::CConfigDlg;

protected:
    bool ConfirmOverwriteChanged(const QString& path, QString* why) override
    {
        return CConfigDoc::ConfirmOverwriteChanged(path, why);
    }
};

// What Save takes for its own write is what it wrote: a write by another program right after the rename
// is another program's, and the next Save asks about it (or, with nobody to ask, refuses); a Save whose
// folder sync failed did replace the file, and the next Save asks nothing.
TEST_F(KeptCopy, TheNextSaveSeesAWriteRightAfterTheRename)
{
    CRecordingUi ui;
    SetUiService(&ui);
    g_RootDir = m_root.path();
    const struct {
        const char* name;
        bool nobodyAsks;
        bool writeAfter;
        int folderSyncError;
    } rows[] = {
        {"the dialog", false, true, 0},
        {"nobody to ask", true, true, 0},
        {"the folder sync fails", false, false, EIO},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(m_folder).removeRecursively();
        ASSERT_TRUE(WriteFileBytes(m_doc, ReadFileBytes(QStringLiteral(CORPUS_DIR "/full_vm.xml"))));
        RegisterVistrelCfigPages();
        std::unique_ptr<CConfigDlg> dlg = row.nobodyAsks ? std::make_unique<CNobodyAsksDlg>(1) : std::make_unique<CConfigDlg>(1);
        ASSERT_TRUE(dlg->BuildAndInit());
        ui.questions.clear();
        ui.answer = IDNO;
        CWriteAfterRename ops;
        ops.writeAfter = row.writeAfter;
        ops.folderSyncError = row.folderSyncError;
        QString error;
        {
            const CScopedWriterOps useOps(ops);
            EXPECT_EQ(dlg->SaveTo(m_doc, &error), row.folderSyncError == 0) << error.toStdString();
        }
        EXPECT_TRUE(ui.questions.isEmpty());
        const QByteArray afterFirst = ReadFileBytes(m_doc);

        error.clear();
        const bool second = dlg->SaveTo(m_doc, &error);
        if (!row.writeAfter) {
            EXPECT_TRUE(second) << error.toStdString();
            EXPECT_TRUE(ui.questions.isEmpty()) << "asked about its own write";
            continue;
        }
        EXPECT_FALSE(second);
        EXPECT_EQ(ReadFileBytes(m_doc), afterFirst) << "the other program's write is left";
        EXPECT_EQ(afterFirst, QByteArray("another program's configuration"));
        if (row.nobodyAsks) {
            EXPECT_TRUE(ui.questions.isEmpty());
            EXPECT_TRUE(error.contains(QStringLiteral("changed on disk since it was read"))) << error.toStdString();
        } else {
            EXPECT_EQ(ui.questions, QStringList{LoadFormatMessage(IDS_DOC_CHANGED, m_doc)});
        }
    }
}

mode_t ModeOf(const QString& path, gid_t* gid = nullptr)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return mode_t(-1);
    if (gid)
        *gid = st.st_gid;
    return st.st_mode & 07777;
}

// The kept copy holds the same configuration as the document, passwords included: it is never wider than
// the document Save writes, nor than the file it keeps.
TEST_F(KeptCopy, IsNeverWiderThanTheDocument)
{
    const passwd* nobody = ::getpwnam("nobody");
    const struct {
        const char* name;
        QByteArray account;  // empty: the writer's own
        mode_t old;
        mode_t expected;  // the document's
        mode_t copy;
        bool rootOnly;
    } rows[] = {
        {"the writer's own account", "", 0644, 0600, 0600, false},
        {"an account not on this computer", "no-such-account-here", 0644, 0640, 0640, false},
        {"an account not here, a 0600 document", "no-such-account-here", 0600, 0600, 0600, false},
        {"another account", "nobody", 0644, 0640, 0640, true},
        {"another account, a 0600 document", "nobody", 0600, 0640, 0600, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.rootOnly && (::geteuid() != 0 || !nobody))
            continue;
        ASSERT_NO_FATAL_FAILURE(SetServiceAccount(row.account));
        QDir(m_folder).removeRecursively();
        ASSERT_TRUE(WriteFileBytes(m_doc, m_damaged));
        ASSERT_EQ(::chmod(QFile::encodeName(m_doc).constData(), row.old), 0);
        const ToolRun run = Save();
        ASSERT_EQ(run.rc, 0) << run.err.toStdString();
        const QString copy = QDir(m_folder).filePath(QStringLiteral("QV damaged 20261216_1433.xml"));
        gid_t docGroup = 0, copyGroup = 0;
        const mode_t doc = ModeOf(m_doc, &docGroup);
        EXPECT_EQ(ModeOf(copy, &copyGroup), row.copy) << std::oct << ModeOf(copy);
        EXPECT_EQ(copyGroup, docGroup);
        // The document this save wrote: the account's rights, or no wider than 0640 without it.
        EXPECT_EQ(doc, row.expected) << std::oct << doc;
        if (row.account == "nobody") {
            EXPECT_EQ(docGroup, nobody->pw_gid);
        }
    }
}

}  // namespace
