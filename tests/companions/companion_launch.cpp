// Chooses one companion program as the Tools menu does, without the window: "Device Status..." for
// service 1 with the root folder argv[1] and Vistrel's folder argv[2], the per-user settings those of the
// environment. Prints "started" when the program was started (and waits for it at most 5 s), "refused:"
// and the message when it was not, "locate" when the locating dialog would have been shown.
#include "vistrel/app/Companions.h"
#include "vistrel/app/IElevation.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>

namespace {

struct NoElevation : IElevation {
  int Execute(const QString&, const QStringList&, bool, const QString&) override { return ENOSYS; }
};

struct CancelLocator : IFileLocator {
  bool Locate(QString*) override {
    std::printf("locate\n");
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QCoreApplication app(argc, argv);
  NoElevation elevation;
  CRegToolSettings settings;
  CancelLocator locator;
  CCompanionLauncher launcher(CProcessLauncher::Instance(), elevation, settings, locator,
                              CompanionContext{QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                               QStringLiteral("Software\\Orvane\\Quorvel")});
  launcher.m_refused = [](const QString& text) { std::printf("refused: %s\n", text.toLocal8Bit().constData()); };
  launcher.LaunchTool(CompanionTool::Status, 0, 0x7F000001, 255);
  const ProcessRecord& rec = launcher.Record(0, 0);
  if (rec.IsEmpty()) return 1;
  std::printf("started\n");
  CProcessLauncher::Instance().WaitForEnd(rec, 5000);
  return 0;
}
