// The configuration dialog with recording pages: Save and Restart behind the password, the document's
// rights, a write that fails, Archive and Load, the network-type list, the tabs, the cascading combos,
// reader problems and the stand-in pages.
#include <gtest/gtest.h>

#include <algorithm>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include "RecordingPages.h"
#include "tests/support/TestDocs.h"
#include "tests/support/DialogTestEnv.h"
#include "tests/support/GroupAnswer.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Scramble.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/RegKey.h"
#include "vistrel/model/DocAccess.h"

namespace {

using WndTab = TRecordingTab<CCfigTabWnd>;
using WndNodeTab = TRecordingNodeTab<CCfigNodeTabWnd>;

class ConfigDlgTest : public DialogTestEnv
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DialogTestEnv::SetUp());
        g_VersionText = QStringLiteral("2.4.1");
        ASSERT_NO_FATAL_FAILURE(SetServiceAccountToTestUser());

        const char* names[] = {"SMS", "REDUN", "DRK", "XBAR", "LOGGING"};
        for (int i = 0; i < CFIG_FIXED_COUNT; ++i) {
            const QString name = QString::fromLatin1(names[i]);
            RegisterCfigPage(CFIG_ROLE_FIXED, i, [this, i, name](ICfigOwner* o) {
                auto p = std::make_unique<WndTab>(&log, name, ChildPageTemplate(), o);
                fixed[i] = p.get();
                return p;
            });
        }
        RegisterFamily(NETTYPE_VM, "Vm", 60, 1, 0);
        RegisterFamily(NETTYPE_KV, "Kv", 32, 1, 1);
    }
    void TearDown() override
    {
        ClearCfigPageRegistry();
        DialogTestEnv::TearDown();
    }
    void RegisterFamily(int netType, const char* tag, int capacity, int first, int slot)
    {
        const QString t = QString::fromLatin1(tag);
        RegisterCfigPage(CFIG_ROLE_NET, netType, [this, t, slot](ICfigOwner* o) {
            auto p = std::make_unique<WndTab>(&log, t + QStringLiteral("Net"), ChildPageTemplate(), o);
            nets[slot] = p.get();
            return p;
        });
        RegisterCfigPage(CFIG_ROLE_NODE, netType, [=, this](ICfigOwner* o) {
            auto p = std::make_unique<WndNodeTab>(&log, t + QStringLiteral("Nodes"), netType, capacity, first,
                                               ChildPageTemplate(), capacity, o);
            nodes[slot] = p.get();
            return p;
        });
    }
    void PutDoc(int service, const QString& body)
    {
        ASSERT_TRUE(WriteFileBytes(CConfigDoc::ServiceDocPath(service), Utf16Doc(QString::fromLatin1(kDecl) + body)));
    }
    QString DocText(const QString& path)
    {
        const QByteArray b = ReadFileBytes(path);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
    }
    int DialogsShown(unsigned id) const
    {
        int n = 0;
        for (const auto& s : ui.shown)
            n += s.kind == CFakeUiService::Kind::Dialog && s.dialogId == id;
        return n;
    }
    static void TypePassword(CFakeUiService& ui, const char* text)
    {
        const QString t = QString::fromLatin1(text);
        ui.AnswerDialog(149, [t](CDialog& d) {
            d.SetDlgItemText(1198, t);
            d.ClickButton(IDOK);
        });
    }
    static void SelectNetType(CConfigDlg& dlg, int netType)
    {
        auto* combo = dlg.Item<CComboBox>(CConfigDlg::IDC_NET_TYPE);
        for (int i = 0; i < combo->GetCount(); ++i)
            if (int(intptr_t(combo->GetItemData(i))) == netType)
                combo->SetCurSel(i);
        dlg.SendCommand(CConfigDlg::IDC_NET_TYPE, CBN_SELCHANGE);
    }
    // Save and Restart is refused: the dialog stays open and ends only with its close box.
    void ExpectSaveKeepsItOpen(CConfigDlg& dlg)
    {
        bool stayedOpen = false;
        ui.AnswerDialog(133, [&](CDialog& d) {
            d.ClickButton(IDOK);
            stayedOpen = !d.IsEnded();
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(stayedOpen);
    }
    static void SelectTab(CConfigDlg& dlg, int tab)
    {
        dlg.TabCtrl().SetCurSel(tab);
        dlg.SendCommand(CConfigDlg::IDC_TABS, TCN_SELCHANGE);
    }

    CallLog log;
    WndTab* fixed[CFIG_FIXED_COUNT] = {};
    WndTab* nets[2] = {};
    WndNodeTab* nodes[2] = {};
};

TEST_F(ConfigDlgTest, SaveAndRestartWritesTheDocumentForTheService)
{
    PutDoc(1, "<QV_Serv type=\"Vm\">\n <SMS v=\"s\">\n </SMS>\n</QV_Serv>\n");
    CConfigDlg dlg(1);
    ui.AnswerDialog(133, [](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Configure Quorvel Service 1"));
        EXPECT_EQ(d.IsDlgButtonChecked(CConfigDlg::IDC_DISABLE), BST_UNCHECKED);
        d.ClickButton(CConfigDlg::IDC_DISABLE);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(DialogsShown(149), 0) << "no configuration password set";
    const QString path = CConfigDoc::ServiceDocPath(1);
    const QString text = DocText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("<QV_Serv type=\"Vm\" disable=\"yes\" ver=\"2.4.1\">"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" <SMS v=\"s\">")));
    struct stat st{};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the service's account is the writer here: the file is the owner's alone";
}

TEST_F(ConfigDlgTest, PasswordIsAskedUntilItMatchesAndCancelSavesNothing)
{
    QByteArray stored;
    ScramblePassword(stored, ScrambleKeyCfig(), QStringLiteral("abcd"));
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, g_RegKeyPath), 0);
    key.SetString8(QStringLiteral("Password_Cfig"), stored);
    const QString path = CConfigDoc::ServiceDocPath(2);

    {
        CConfigDlg dlg(2);
        TypePassword(ui, "wxyz");
        TypePassword(ui, "efgh");
        TypePassword(ui, "abcd");
        ui.AnswerDialog(133, [](CDialog& d) { d.ClickButton(IDOK); });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(DialogsShown(149), 3);
        EXPECT_TRUE(QFile::exists(path));
        for (const auto& s : ui.MessageBoxes())
            ADD_FAILURE() << "unexpected message: " << s.text.toStdString();
    }
    QFile::remove(path);
    ui.Clear();
    {
        CConfigDlg dlg(2);
        TypePassword(ui, "zzzz");
        ui.AnswerDialog(149, [](CDialog& d) { d.ClickButton(IDCANCEL); });
        ExpectSaveKeepsItOpen(dlg);
        EXPECT_EQ(DialogsShown(149), 2);
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(ConfigDlgTest, DocumentThatCannotBeWrittenKeepsTheDialogOpen)
{
    // The root is a file: no service folder can be made below it.
    const QString file = m_root.filePath(QStringLiteral("root-file"));
    ASSERT_TRUE(WriteFileBytes(file, "x"));
    g_RootDir = file;
    CConfigDlg dlg(4);
    ExpectSaveKeepsItOpen(dlg);
    ASSERT_NE(ui.LastMessageBox(), nullptr);
    EXPECT_TRUE(ui.LastMessageBox()->text.contains(QStringLiteral("could not be written")));
    // The folder is named as what refused, and the way out is said.
    EXPECT_TRUE(ui.LastMessageBox()->text.contains(
        QStringLiteral("the folder %1 cannot be written to").arg(QDir::toNativeSeparators(file + QStringLiteral("/Network 4")))))
        << qPrintable(ui.LastMessageBox()->text);
    EXPECT_TRUE(ui.LastMessageBox()->text.endsWith(QStringLiteral("Archive can save them to another folder.")));
    EXPECT_EQ(ui.LastMessageBox()->type & MB_ICONMASK, MB_ICONEXCLAMATION);
}

// With the operators' group (the test's own here) and the services' account on this computer outside
// it, the note says so once a dialog, however often it saves; a group look-up that fails refuses Save and
// Restart with its reason, and the service folder it made goes again.
TEST_F(ConfigDlgTest, TheAccountNoteIsToldOnceAndAFailedGroupLookUpRefusesTheSave)
{
    const passwd* nobody = getpwnam("nobody");
    if (!nobody || nobody->pw_gid == getegid())
        GTEST_SKIP() << "no account nobody outside the test's group here";
    ASSERT_NO_FATAL_FAILURE(SetServiceAccount("nobody"));
    CScopedGroupAnswer operators({getegid(), 0});
    PutDoc(1, "<QV_Serv type=\"Vm\">\n</QV_Serv>\n");
    auto notes = [&] {
        int n = 0;
        for (const auto& box : ui.MessageBoxes())
            n += box.text.contains(QStringLiteral("The services' account nobody is no member"));
        return n;
    };
    {
        CConfigDlg dlg(1);
        ui.AnswerFileDialog(m_root.filePath(QStringLiteral("a.xml")));
        ui.AnswerFileDialog(m_root.filePath(QStringLiteral("b.xml")));
        ui.AnswerDialog(133, [&](CDialog& d) {
            d.ClickButton(CConfigDlg::IDC_ARCHIVE);
            d.ClickButton(CConfigDlg::IDC_ARCHIVE);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(QFile::exists(m_root.filePath(QStringLiteral("b.xml"))));
        EXPECT_EQ(notes(), 1);
    }

    ui.Clear();
    operators.Set({std::nullopt, ETIMEDOUT});
    {
        CConfigDlg dlg(3);
        ExpectSaveKeepsItOpen(dlg);
        ASSERT_EQ(ui.MessageBoxes().size(), 1u);
        const QString text = ui.LastMessageBox()->text;
        EXPECT_TRUE(text.contains(QStringLiteral("could not be looked up (%1)").arg(qt_error_string(ETIMEDOUT))))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("Archive can save them to another folder."))) << text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(CConfigDoc::ServiceFolder(3)));
    }
}

TEST_F(ConfigDlgTest, ArchiveTakesNoDisableBoxAndLoadResetsAndReadsIntoNoFamily)
{
    PutDoc(1, "<QV_Serv type=\"Vm\">\n <NIU v=\"n1\">\n </NIU>\n</QV_Serv>\n");
    const QString archive = m_root.filePath(QStringLiteral("archive.xml"));
    const QString loaded = m_root.filePath(QStringLiteral("loaded.xml"));
    ASSERT_TRUE(WriteFileBytes(loaded, Utf16Doc(QString::fromLatin1(kDecl) +
                                                "<QV_Serv>\n <SMS v=\"loaded\">\n </SMS>\n <NIU v=\"n2\">\n </NIU>\n</QV_Serv>\n")));
    CConfigDlg dlg(1);
    ui.AnswerFileDialog(archive);
    ui.AnswerFileDialog(loaded);
    ui.AnswerDialog(133, [&](CDialog&) {
        dlg.ClickButton(CConfigDlg::IDC_DISABLE);
        dlg.ClickButton(CConfigDlg::IDC_ARCHIVE);
        EXPECT_FALSE(dlg.IsEnded());
        log.Clear();
        SelectTab(dlg, CConfigDlg::TAB_NET);
        dlg.ClickButton(CConfigDlg::IDC_LOAD);
    });
    dlg.DoModal();

    const QString text = DocText(archive);
    EXPECT_TRUE(text.contains(QStringLiteral("<QV_Serv type=\"Vm\" ver=\"2.4.1\">"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" <VmNet v=\"n1\">"))) << "the network page writes its section";
    const auto& saveDlg = ui.shown.at(1);
    ASSERT_EQ(saveDlg.kind, CFakeUiService::Kind::FileDialog);
    EXPECT_FALSE(saveDlg.open);
    EXPECT_TRUE(saveDlg.text.startsWith(m_root.filePath(QStringLiteral("QVS 1 ")))) << saveDlg.text.toStdString();
    EXPECT_TRUE(saveDlg.type & OFN_OVERWRITEPROMPT);

    // Load reads as a fresh dialog reads: no family's pages current (the network-type change's own
    // defaults of the QVS Link page first), the fixed pages from their defaults, then the document. A
    // document without type reads into no family's pages, whatever the dialog showed; its network
    // section, which no page then reads, is told and Save refuses to write over it.
    std::vector<std::string> defaults;
    for (const auto& c : log.calls)
        if (c.find("SetDefaults") != std::string::npos)
            defaults.push_back(c);
    const std::vector<std::string> expected = {"XBAR.SetDefaults", "SMS.SetDefaults", "REDUN.SetDefaults", "DRK.SetDefaults",
                                               "XBAR.SetDefaults", "LOGGING.SetDefaults"};
    EXPECT_EQ(defaults, expected);
    EXPECT_EQ(fixed[CFIG_SMS]->m_value, QStringLiteral("loaded"));
    EXPECT_EQ(nets[0]->m_value, QStringLiteral("n1")) << "the Velmor page is no longer current: nothing reads into it";
    EXPECT_EQ(dlg.m_pNetTab, nullptr);
    EXPECT_EQ(dlg.m_pNodeTab, nullptr);
    EXPECT_EQ(dlg.m_netType, NETTYPE_NONE);
    EXPECT_TRUE(std::any_of(ui.shown.begin(), ui.shown.end(), [&](const auto& m) {
        return m.text == LoadFormatMessage(IDS_DOC_NO_FAMILY, QDir::toNativeSeparators(loaded));
    })) << "told";
    EXPECT_EQ(dlg.Item<CComboBox>(CConfigDlg::IDC_NET_TYPE)->GetCurSel(), 0);
    EXPECT_EQ(dlg.TabCtrl().GetCurSel(), CConfigDlg::TAB_SMS);
    EXPECT_FALSE(dlg.PageWindow(nets[0])->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.PageWindow(fixed[CFIG_SMS])->isVisibleTo(&dlg));
}

TEST_F(ConfigDlgTest, NetworkTypeListSwitchesTheFamilyPagesShown)
{
    PutDoc(3, "<QV_Serv type=\"Vm\">\n</QV_Serv>\n");
    PutDoc(2, "<QV_Serv type=\"Tl\">\n <NODES>\n  <NODE id=\"1\" type=\"1537\">\n  </NODE>\n </NODES>\n</QV_Serv>\n");
    PutDoc(4, "<QV_Serv>\n</QV_Serv>\n");
    CConfigDlg dlg(3);
    ui.AnswerDialog(133, [&](CDialog&) {
        auto* combo = dlg.Item<CComboBox>(CConfigDlg::IDC_NET_TYPE);
        EXPECT_EQ(combo->GetCount(), 10);
        EXPECT_EQ(combo->GetLBText(combo->GetCurSel()), QStringLiteral("Velmor Network"));
        SelectTab(dlg, CConfigDlg::TAB_NODES);
        EXPECT_TRUE(dlg.PageWindow(nodes[0])->isVisibleTo(&dlg));
        // Another family's pages get their windows when the list first makes that family current, in the
        // same place as the pages shown before them.
        EXPECT_FALSE(dlg.PageWindow(nets[1])->IsCreated());
        EXPECT_FALSE(dlg.PageWindow(nodes[1])->IsCreated());
        log.Clear();
        SelectNetType(dlg, NETTYPE_KV);
        EXPECT_TRUE(dlg.PageWindow(nets[1])->IsCreated());
        EXPECT_FALSE(dlg.PageWindow(nodes[0])->isVisibleTo(&dlg));
        EXPECT_TRUE(dlg.PageWindow(nodes[1])->isVisibleTo(&dlg));
        EXPECT_EQ(dlg.PageWindow(nodes[1])->geometry(), dlg.PageWindow(nodes[0])->geometry());
        const std::vector<std::string> expected = {"KvNodes.SetServiceNo(3)", "SMS.RefreshQVOutputs", "SMS.UpdateControls",
                                                   "REDUN.ClearQVOutputsToNet(3)", "XBAR.SetDefaults", "XBAR.RefreshList"};
        EXPECT_EQ(log.calls, expected);

        // The network list: services with a known type only, the edited one with the family chosen.
        CComboBox net(nullptr, false), node(nullptr, false), outpt(nullptr, false);
        dlg.FillNetCombos(&net, &node, &outpt, 2, 1, 3);
        ASSERT_EQ(net.GetCount(), 2);
        EXPECT_EQ(net.GetLBText(0), QStringLiteral("2 : TRL Network"));
        EXPECT_EQ(net.GetLBText(1), QStringLiteral("3 : Kavra Network"));
        EXPECT_EQ(net.GetCurSel(), 0);
        ASSERT_EQ(node.GetCount(), 1);
        EXPECT_EQ(node.GetItemData(0), 1u);
        EXPECT_EQ(node.GetCurSel(), 0);
        EXPECT_EQ(outpt.GetCount(), 10);
        EXPECT_EQ(outpt.GetCurSel(), 2);
        EXPECT_TRUE(outpt.GetLBText(0).startsWith(QStringLiteral("1 : ")));
        dlg.FillNodeCombos(&node, &outpt, 2, 7, 1);
        EXPECT_EQ(node.GetCurSel(), -1);
        EXPECT_EQ(outpt.GetCount(), 0);

        SelectTab(dlg, CConfigDlg::TAB_REDUN);
        EXPECT_EQ(log.calls.back(), "REDUN.RefillQVOutput");
        EXPECT_TRUE(dlg.PageWindow(fixed[CFIG_REDUN])->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.PageWindow(nodes[1])->isVisibleTo(&dlg));
        dlg.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(DocText(CConfigDoc::ServiceDocPath(3)).contains(QStringLiteral("<QV_Serv type=\"Kv\"")));
}

TEST_F(ConfigDlgTest, ReaderProblemIsShownUnderLoadConfiguration)
{
    PutDoc(5, "<QV_Serv>\n <DRK v=\"x\">\n </DRK>\n</QV_Serv>\n");
    CConfigDlg dlg(5);
    fixed[CFIG_DRK]->m_problem = 120;
    dlg.DoModal();
    ASSERT_FALSE(ui.MessageBoxes().empty());
    const auto boxes = ui.MessageBoxes();
    const auto& box = boxes.front();
    // The page's text, and that the document as read is kept.
    EXPECT_EQ(box.text, QStringLiteral("---------- ") + LoadString(IDS_DOC_LEFT_OUT_KEPT));
    EXPECT_EQ(box.caption, QStringLiteral("Load Configuration"));
    EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONEXCLAMATION);
    const std::vector<std::string> tail = {"SMS.UpdateOnGuardPage", "REDUN.UpdateOnGuardPage"};
    EXPECT_TRUE(std::search(log.calls.begin(), log.calls.end(), tail.begin(), tail.end()) != log.calls.end());
}

TEST_F(ConfigDlgTest, FamilyWithoutItsPagesIsNotSavedOverTheDocument)
{
    const QString doc = QString::fromLatin1(kDecl) + "<QV_Serv type=\"Ld\">\n <NODES>\n  <NODE id=\"1\" type=\"1792\">\n  </NODE>\n </NODES>\n</QV_Serv>\n";
    ASSERT_TRUE(WriteFileBytes(CConfigDoc::ServiceDocPath(6), Utf16Doc(doc)));
    CConfigDlg dlg(6);
    ui.AnswerDialog(133, [](CDialog& d) { d.ClickButton(IDOK); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.IsStandIn(dlg.m_pNodeTab));
    ASSERT_NE(ui.LastMessageBox(), nullptr);
    EXPECT_TRUE(ui.LastMessageBox()->text.contains(QStringLiteral("Network")));
    EXPECT_EQ(ReadFileBytes(CConfigDoc::ServiceDocPath(6)), Utf16Doc(doc));
}

TEST_F(ConfigDlgTest, ReportCommandOffersItsDefaultNameAndWritesTheFile)
{
    PutDoc(1, "<QV_Serv type=\"Vm\">\n</QV_Serv>\n");
    const QString out = m_root.filePath(QStringLiteral("genetec.csv"));
    CConfigDlg dlg(1);
    ui.AnswerFileDialog(out);
    ui.AnswerDialog(133, [&](CDialog&) { dlg.ExportGenetecCsv(); });
    dlg.DoModal();
    const auto& fd = ui.shown.at(1);
    ASSERT_EQ(fd.kind, CFakeUiService::Kind::FileDialog);
    EXPECT_TRUE(fd.text.startsWith(m_root.filePath(QStringLiteral("Genetec-QV 1 ")))) << fd.text.toStdString();
    EXPECT_EQ(fd.defExt, QStringLiteral("csv"));
    EXPECT_FALSE(fd.type & OFN_OVERWRITEPROMPT);
    EXPECT_EQ(ReadFileBytes(out), Utf16Doc(QStringLiteral("Genetec,,Quorvel\n")));
}

}  // namespace
