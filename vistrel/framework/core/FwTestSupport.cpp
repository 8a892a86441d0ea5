#include "vistrel/framework/core/FwTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

void EnsureCoreTestApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "vistrel-test";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);  // lives until the test program ends
}

CScopedRegistryDirs::CScopedRegistryDirs()
    : m_oldHklm(qgetenv("VISTREL_HKLM_DIR")),
      m_oldHkcu(qgetenv("VISTREL_HKCU_DIR")),
      m_hadHklm(qEnvironmentVariableIsSet("VISTREL_HKLM_DIR")),
      m_hadHkcu(qEnvironmentVariableIsSet("VISTREL_HKCU_DIR")) {
  qputenv("VISTREL_HKLM_DIR", HklmDir().toLocal8Bit());
  qputenv("VISTREL_HKCU_DIR", HkcuDir().toLocal8Bit());
}

CScopedRegistryDirs::~CScopedRegistryDirs() {
  if (m_hadHklm) qputenv("VISTREL_HKLM_DIR", m_oldHklm); else qunsetenv("VISTREL_HKLM_DIR");
  if (m_hadHkcu) qputenv("VISTREL_HKCU_DIR", m_oldHkcu); else qunsetenv("VISTREL_HKCU_DIR");
}

QString CScopedRegistryDirs::HklmDir() const { return m_dir.path() + QStringLiteral("/hklm"); }
QString CScopedRegistryDirs::HkcuDir() const { return m_dir.path() + QStringLiteral("/hkcu"); }

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  QTimer wake;  // bounds each wait for events, so the deadline is seen
  wake.start(10);
  while (!done()) {
    if (deadline.hasExpired()) return done();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents();
  }
  return true;
}

void PumpPending() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
