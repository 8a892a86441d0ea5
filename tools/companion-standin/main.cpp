// Stands in for a companion program. Appends to $STANDIN_LOG one line per start
//   start<TAB>pid<TAB>argv[0]<TAB>argv[1]...
// and "cwd<TAB>pid<TAB>folder" (the folder it was started in),
// and, once its named event (prefix $STANDIN_EVENT_PREFIX, or the one of its program name, followed by
// its process id) listens, "ready<TAB>pid"; then "raised<TAB>pid" each time the event is set. Runs until
// it is terminated, or ends at once with code $STANDIN_EXIT when that is set.
#include "vistrel/app/CNamedEvent.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

void LogLine(const std::string& line) {
  const char* path = std::getenv("STANDIN_LOG");
  if (!path) return;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = line + "\n";
  [[maybe_unused]] ssize_t n = ::write(fd, text.data(), text.size());
  ::close(fd);
}

QString PrefixOf(const QString& programName) {
  static const QHash<QString, QString> prefixes = {
      {"QV Status.exe", "QVStatus"},      {"QV Event Log.exe", "QVEventLog"}, {"QV EvAD Viewer.exe", "QVEventLog"},
      {"QV Plot.exe", "QVPlot"},          {"QVS Audio.exe", "QVSAudio"},      {"QVS Trace.exe", "QVSTrace"},
      {"QVS Trace HD.exe", "QVSTrace"}};
  return prefixes.value(QFileInfo(programName).fileName(), QStringLiteral("QVStandin"));
}

}  // namespace

int main(int argc, char** argv) {
  std::string line = "start\t" + std::to_string(::getpid());
  for (int i = 0; i < argc; ++i) line += std::string("\t") + argv[i];
  LogLine(line);
  char cwd[4096];
  if (::getcwd(cwd, sizeof cwd)) LogLine("cwd\t" + std::to_string(::getpid()) + "\t" + cwd);
  if (const char* code = std::getenv("STANDIN_EXIT")) return std::atoi(code);

  QCoreApplication app(argc, argv);
  std::signal(SIGTERM, [](int) { ::_exit(0); });
  QString prefix = qEnvironmentVariable("STANDIN_EVENT_PREFIX");
  if (prefix.isEmpty()) prefix = PrefixOf(QString::fromLocal8Bit(argv[0]));
  CNamedEventListener listener;
  const std::string pid = std::to_string(::getpid());
  QObject::connect(&listener, &CNamedEventListener::Raised, [&pid] { LogLine("raised\t" + pid); });
  if (!listener.Create(prefix + QString::number(::getpid()))) {
    LogLine("noevent\t" + pid);
    return 3;
  }
  LogLine("ready\t" + pid);
  return app.exec();
}
