#include "vistrel/app/CCompanionTools.h"

#include "vistrel/common/CFindFile.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Trace.h"
#include "vistrel/framework/UiService.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

CompanionContext ProgramContext() {
  QString moduleDir = g_ModuleDir;
  while (moduleDir.size() > 1 && moduleDir.endsWith(QLatin1Char('/'))) moduleDir.chop(1);
  return CompanionContext{g_RootDir, moduleDir, g_RegKeyPath};
}

}  // namespace

QWidget* ShowTextWindow(QWidget* owner, const QString& title, const QString& text) {
  static QPointer<QDialog> window;
  if (!window) {
    window = new QDialog(owner, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* view = new QPlainTextEdit(window);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window->resize(900, 500);
  }
  window->setWindowTitle(title);
  if (auto* view = window->findChild<QPlainTextEdit*>()) view->setPlainText(text);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

bool CFindFileLocator::Locate(QString* path) {
  CFindFile dlg(*path, m_owner);
  if (dlg.DoModal() != IDOK) return false;
  *path = dlg.m_programPath;
  return true;
}

CCompanionTools::CCompanionTools(QWidget* mainWnd)
    : m_locator(mainWnd),
      m_elevation(CProcessLauncher::Instance()),
      m_launcher(CProcessLauncher::Instance(), m_elevation, m_settings, m_locator, ProgramContext()) {
  m_launcher.m_trace = [](const QString& line) { TraceText(line); };
  QPointer<QWidget> owner(mainWnd);
  m_launcher.m_showText = [owner](const QString& text) { ShowTextWindow(owner, QStringLiteral("Services"), text); };
  m_launcher.m_showComing = m_launcher.m_showText;
  m_launcher.m_refused = [owner](const QString& text) {
    MessageBox(owner, text, AppTitle(), MB_OK | MB_ICONEXCLAMATION);
  };
  // A refused elevation is only known when pkexec ends, on the reaper's thread: traced on ours.
  m_elevation.SetFailureHandler([](int error, const QString& program) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
      QMetaObject::invokeMethod(app, [error, program] {
        const int cut = static_cast<int>(program.lastIndexOf(QLatin1Char('/')));
        TraceText(QStringLiteral("Error %1 starting %2/%3").arg(error).arg(program.left(cut), program.mid(cut + 1)));
      }, Qt::QueuedConnection);
    }
  });
}

void CCompanionTools::LaunchTool(CompanionTool tool, int curPage, std::uint32_t targetIp, int family) {
  m_launcher.LaunchTool(tool, curPage, targetIp, family);
}

bool CCompanionTools::LaunchCommand(int commandId, int curPage, std::uint32_t targetIp, int family) {
  CompanionTool tool;
  if (!CompanionFromCommand(commandId, &tool)) return false;
  m_launcher.LaunchTool(tool, curPage, targetIp, family);
  return true;
}

void CCompanionTools::OnPasswordMaintenance() { m_launcher.OnPasswordMaintenance(g_LanguageId); }

void CCompanionTools::OnServices() { m_launcher.OnServices(); }

void CCompanionTools::StartRegistryWriter(unsigned languageId) { m_launcher.StartRegistryWriter(languageId); }
