#pragma once
// Shared pieces of the link and page tests: the application object, a trace sink that keeps the lines,
// and pumping the event loop until something holds.
#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>

#include "vistrel/common/core/Trace.h"

inline void EnsureLinkTestApp()
{
  static int argc = 1;
  static char name[] = "link_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// Collects trace lines while it exists.
class CTraceCapture : public ITraceSink {
 public:
  CTraceCapture() { SetTraceSink(this); }
  ~CTraceCapture() override { SetTraceSink(nullptr); }
  void AddLine(uint32_t, const QString& text) override
  {
    std::lock_guard<std::mutex> lock(m);
    lines << text;
  }
  QStringList Lines()
  {
    std::lock_guard<std::mutex> lock(m);
    return lines;
  }
  bool Has(const QString& text) { return Lines().contains(text); }
  int Count(const QString& text) { return Lines().count(text); }
  int CountStarting(const QString& prefix)
  {
    int n = 0;
    for (const QString& l : Lines()) n += l.startsWith(prefix);
    return n;
  }
  void Clear()
  {
    std::lock_guard<std::mutex> lock(m);
    lines.clear();
  }

 private:
  std::mutex m;
  QStringList lines;
};

inline bool Pump(const std::function<bool()>& done, int timeoutMs = 5000)
{
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Lets whatever is under way settle for a moment (used only to show that nothing more happens).
inline void PumpFor(int ms)
{
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
