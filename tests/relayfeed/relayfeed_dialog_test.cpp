// The configuration dialog rewrites the relay's feed list only once a document with the Kavra section has
// been written: Save and Restart and Archive both do, a write that fails does not.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <pwd.h>
#include <unistd.h>

#include "FakeServiceManager.h"
#include "tests/pages_pxossvkv/PageSupport.h"
#include "tests/support/TestDocs.h"
#include "tests/support/DialogTestEnv.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/config/kavra/CConfigKvNodeTab.h"
#include "vistrel/config/CfigFamilyPages.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/RegKey.h"
#include "vistrel/model/DocAccess.h"

namespace {

class RelayFeedDialog : public DialogTestEnv
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DialogTestEnv::SetUp());
        ASSERT_NO_FATAL_FAILURE(SetServiceAccountToTestUser());
        RegisterCfigKvPages();
        RegisterRecordingPages(&log, {NETTYPE_KV});
        SetRelayServiceManager(&manager);
        manager.statuses = {Status(SvcState::Running), Status(SvcState::Stopped)};
        ASSERT_TRUE(WriteFileBytes(FeedPath(), "2,10.0.0.1,10009,KV2_1\n3,10.0.0.9,10009,KV3_9\n"));
        ASSERT_TRUE(WriteFileBytes(CConfigDoc::ServiceDocPath(3),
                                   Utf16Doc(QString::fromLatin1(kDecl) +
                                            "<QV_Serv type=\"Kv\">\n <NODES>\n  <NODE id=\"4\" type=\"2560\" "
                                            "ip=\"192.0.2.4\">\n  </NODE>\n </NODES>\n</QV_Serv>\n")));
    }
    void TearDown() override
    {
        SetRelayServiceManager(nullptr);
        ClearCfigPageRegistry();
        DialogTestEnv::TearDown();
    }
    QString FeedPath() const { return m_root.filePath(QStringLiteral("GStreamer/config.txt")); }

    static constexpr const char* kOld = "2,10.0.0.1,10009,KV2_1\n3,10.0.0.9,10009,KV3_9\n";
    static constexpr const char* kNew = "2,10.0.0.1,10009,KV2_1\r\n3,192.0.2.4,10009,KV3_4\r\n";

    CallLog log;
    FakeServiceManager manager;
};

TEST_F(RelayFeedDialog, SaveAndRestartRewritesTheListAfterTheDocument)
{
    CConfigDlg dlg(3);
    ui.AnswerDialog(CConfigDlg::IDD, [&](CDialog& d) {
        ASSERT_TRUE(dynamic_cast<CConfigKvNodeTab*>(dynamic_cast<CConfigDlg&>(d).m_pNodeTab));
        d.ClickButton(IDOK);
    });
    // The restart may take seconds: the user sees a wait cursor through every call, and none after.
    std::vector<std::string> withoutWaitCursor;
    manager.onCall = [&](const std::string& call) {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        if (!cursor || cursor->shape() != Qt::WaitCursor)
            withoutWaitCursor.push_back(call);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(ReadFileBytes(FeedPath()), kNew);
    EXPECT_EQ(manager.Count("start"), 1);
    EXPECT_TRUE(withoutWaitCursor.empty()) << withoutWaitCursor.front();
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    EXPECT_TRUE(ReadFileBytes(CConfigDoc::ServiceDocPath(3)).size() > 0);
}

TEST_F(RelayFeedDialog, ArchiveRewritesTheListToo)
{
    const QString archive = m_root.filePath(QStringLiteral("archive.xml"));
    CConfigDlg dlg(3);
    ui.AnswerDialog(CConfigDlg::IDD, [&](CDialog& d) {
        ui.AnswerFileDialog(archive);
        d.ClickButton(CConfigDlg::IDC_ARCHIVE);
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(QFile::exists(archive));
    EXPECT_EQ(ReadFileBytes(FeedPath()), kNew);
    EXPECT_EQ(manager.Count("start"), 1);
}

TEST_F(RelayFeedDialog, FailedDocumentLeavesTheListAndTheRelayAlone)
{
    CConfigDlg dlg(3);
    ui.AnswerDialog(CConfigDlg::IDD, [&](CDialog& d) {
        // The document cannot be written now: a folder stands where it goes.
        ASSERT_TRUE(QFile::remove(CConfigDoc::ServiceDocPath(3)));
        ASSERT_TRUE(QDir().mkpath(CConfigDoc::ServiceDocPath(3)));
        d.ClickButton(IDOK);
        EXPECT_EQ(ui.MessageBoxes().size(), 1u) << "the failed write is shown";
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(ReadFileBytes(FeedPath()), kOld);
    EXPECT_TRUE(manager.calls.empty());
}

}  // namespace
