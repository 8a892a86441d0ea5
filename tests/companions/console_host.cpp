// Runs "Services..." as the main window does, without its windows: the console argv[1] is collected by
// the companion launcher, and SIGTERM, SIGINT and SIGHUP close the program through the same quit
// requests; the launcher goes before the requests do, as the window goes before them. What the window
// would show is appended to the file argv[2].
#include "vistrel/app/CQVVistrelDlg.h"
#include "vistrel/app/Companions.h"
#include "vistrel/app/IElevation.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <memory>

namespace {

struct NoElevation : IElevation {
  int Execute(const QString&, const QStringList&, bool, const QString&) override { return ENOSYS; }
};

struct ConsoleSetting : IToolSettings {
  QString console;
  QString ReadHkcu(const QString& name, const QString& def) override {
    return name == QLatin1String("MMC") ? console : def;
  }
  int WriteHkcu(const QString&, const QString&) override { return 0; }
  int WriteHklm(const QString&, const QString&) override { return 5; }
};

struct NoLocator : IFileLocator {
  bool Locate(QString*) override { return false; }
};

void Append(const QString& path, const QString& text) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(text.toLocal8Bit());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QCoreApplication app(argc, argv);
  const QString shown = QString::fromLocal8Bit(argv[2]);
  NoElevation elevation;
  ConsoleSetting settings;
  settings.console = QString::fromLocal8Bit(argv[1]);
  NoLocator locator;
  CQuitRequests quit([] { QCoreApplication::quit(); });
  {
    CCompanionLauncher launcher(CProcessLauncher::Instance(), elevation, settings, locator, CompanionContext{});
    launcher.m_findTerminal = [] { return QString(); };
    launcher.m_showText = [&shown](const QString& text) { Append(shown, text); };
    launcher.m_trace = [&shown](const QString& line) { Append(shown, line + QLatin1Char('\n')); };
    launcher.OnServices();
    app.exec();
  }
  return 0;
}
