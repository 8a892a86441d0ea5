// The copy Save keeps of a damaged document: on the disk before the document is replaced, named at Save
// and named by Save's message, never made for a save that cannot happen, and a save that cannot make it
// leaves the document and names no copy.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <sys/stat.h>

#include "FaultyDisk.h"
#include "QvCfgDoc.h"
#include "tests/support/TestDocs.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/FwTestSupport.h"

namespace {

class CRecordingUi : public IUiService
{
public:
    int MessageBox(QWidget*, const QString& text, const QString& caption, unsigned type) override
    {
        boxes.push_back({text, caption});
        return DefaultMessageBoxButton(type);
    }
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
    ToolRun Save()
    {
        ToolRun run;
        QTextStream out(&run.out), err(&run.err);
        run.rc = RunQvCfgDoc({QStringLiteral("--root"), m_root.path(), QStringLiteral("--service"), QStringLiteral("1")},
                             out, err, RegisterVistrelCfigPages);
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

}  // namespace
