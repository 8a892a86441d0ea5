#pragma once
// Helpers for tests of code built on the framework: a Qt application object, the settings store in a
// temporary folder, and running the event loop until a condition holds.
#include <QString>
#include <QTemporaryDir>
#include <functional>

// Creates the QCoreApplication once (tests of widget code use EnsureTestApp of the widget framework).
void EnsureCoreTestApp();

// Points HKLM and HKCU at fresh folders under a temporary folder for its lifetime and restores the
// environment afterwards.
class CScopedRegistryDirs {
 public:
  CScopedRegistryDirs();
  ~CScopedRegistryDirs();
  CScopedRegistryDirs(const CScopedRegistryDirs&) = delete;
  CScopedRegistryDirs& operator=(const CScopedRegistryDirs&) = delete;
  QString HklmDir() const;
  QString HkcuDir() const;

 private:
  QTemporaryDir m_dir;
  QByteArray m_oldHklm, m_oldHkcu;
  bool m_hadHklm, m_hadHkcu;
};

// Processes events until done() is true or timeoutMs pass; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Processes the events that are queued now (posted events included).
void PumpPending();
