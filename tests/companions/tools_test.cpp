// The main window's companion tools with the real registry helpers and the program-locating dialog.
#include "StandinLog.h"
#include "vistrel/app/CCompanionTools.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/RegHelpers.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/RegKey.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

TEST(CompanionToolsTest, LocatedProgramIsStoredUnderTheApplicationKey) {
  EnsureTestApp();
  CScopedRegistryDirs dirs;
  CRegKey key;
  ASSERT_EQ(key.Open(HKEY_CURRENT_USER, g_RegKeyPath, true), 0);
  QTemporaryDir tmp;
  g_RootDir = tmp.path() + "/root";
  qputenv("VISTREL_EVENT_DIR", QFile::encodeName(tmp.path()));
  const QString log = tmp.path() + "/standin.log";
  qputenv("STANDIN_LOG", QFile::encodeName(log));
  const QString located = tmp.path() + "/QV Status.exe";
  ASSERT_TRUE(QFile::link(TEST_BIN_DIR "/companion-standin", located));
  CFakeUiService ui;
  SetUiService(&ui);

  CCompanionTools tools(nullptr);
  EXPECT_FALSE(tools.LaunchCommand(32788, 0, 0x7F000001, 2)) << "not a companion program";
  // Cancel: nothing started, nothing stored.
  EXPECT_TRUE(tools.LaunchCommand(32773, 0, 0x7F000001, 2));
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, "Unable to locate QV Status.exe");
  EXPECT_EQ(ReadHkcuValue("Path_StatusTool", "<none>"), "<none>");

  ui.AnswerDialog(148, [&](CDialog& d) {
    d.SetDlgItemText(2329, located);
    d.ClickButton(IDOK);
  });
  tools.LaunchCommand(32773, 0, 0x0A000007, 2);
  EXPECT_EQ(ReadHkcuValue("Path_StatusTool", ""), located);
  const QString start = WaitForLine(log, "start\t");
  EXPECT_TRUE(start.endsWith("\tQV Status.exe\t/QV=1\t/IP-10.0.0.7")) << start.toStdString();
  const std::int64_t pid = tools.Launcher().Record(0, 0).pid;
  ASSERT_NE(pid, 0);
  ::kill(static_cast<pid_t>(pid), SIGTERM);
  CProcessLauncher::Instance().WaitForEnd({pid}, 5000);

  SetUiService(nullptr);
  qunsetenv("STANDIN_LOG");
  ResetProgramGlobals();
}

TEST(CompanionToolsTest, ServicesWindowIsReadOnlyAndReusedWhenShownAgain) {
  EnsureTestApp();
  QWidget* first = ShowTextWindow(nullptr, "Services", "a.service loaded active running\n");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->windowTitle(), "Services");
  auto* view = first->findChild<QPlainTextEdit*>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isReadOnly());
  EXPECT_EQ(view->toPlainText(), "a.service loaded active running\n");
  EXPECT_TRUE(first->isVisible());
  // Shown again, the same window gets the new list.
  EXPECT_EQ(ShowTextWindow(nullptr, "Services", "b.service\n"), first);
  EXPECT_EQ(view->toPlainText(), "b.service\n");
  delete first;
}
