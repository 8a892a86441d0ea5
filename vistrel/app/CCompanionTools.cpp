#include "vistrel/app/CCompanionTools.h"

#include "vistrel/common/CFindFile.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Trace.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

CompanionContext ProgramContext() {
  QString moduleDir = g_ModuleDir;
  while (moduleDir.size() > 1 && moduleDir.endsWith(QLatin1Char('/'))) moduleDir.chop(1);
  return CompanionContext{g_RootDir, moduleDir, g_RegKeyPath};
}

}  // namespace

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
