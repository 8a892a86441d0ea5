#pragma once
// What the main window calls for the Tools menu's outside programs: the companion programs of the
// current page, the password maintenance program, the services console and the registry writer of a
// language change, with the registry, the program-locating dialog and elevation of the program.
#include "vistrel/app/Companions.h"
#include "vistrel/app/IElevation.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>

// The program-locating dialog CFindFile, modal over its owner.
class CFindFileLocator : public IFileLocator {
 public:
  explicit CFindFileLocator(QWidget* owner) : m_owner(owner) {}
  bool Locate(QString* path) override;

 private:
  QPointer<QWidget> m_owner;
};

// Vistrel's read-only text window (one at a time, brought forward and refilled when shown again).
QWidget* ShowTextWindow(QWidget* owner, const QString& title, const QString& text);

class CCompanionTools {
 public:
  // mainWnd: the owner of the locating dialog; the program globals must be filled (start-up).
  explicit CCompanionTools(QWidget* mainWnd);

  // OnStatusTool ... OnTraceHDTool (and F2): one companion program for the current page (-1: none);
  // targetIp first octet high, family the page's reported network family.
  void LaunchTool(CompanionTool tool, int curPage, std::uint32_t targetIp, int family);
  // The same by menu command id; false when the id is not one of the seven.
  bool LaunchCommand(int commandId, int curPage, std::uint32_t targetIp, int family);
  // OnPasswordMaintenance, with g_LanguageId.
  void OnPasswordMaintenance();
  // OnServices.
  void OnServices();
  // Step 3 of SetLanguage: the elevated registry writer with the new language id.
  void StartRegistryWriter(unsigned languageId);

  CCompanionLauncher& Launcher() { return m_launcher; }

 private:
  CRegToolSettings m_settings;
  CFindFileLocator m_locator;
  CElevation m_elevation;
  CCompanionLauncher m_launcher;
};
