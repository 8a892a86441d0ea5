#pragma once
// Process creation without a shell: a program path and its argument list. The Linux form spawns the
// program as our child, so that its end can be waited for; a test double records the starts instead.
#include <QString>
#include <QStringList>
#include <cstdint>

// What a start returned; all zero means nothing was started (or the program ended and was cleared).
struct ProcessRecord {
  std::int64_t pid = 0;
  bool IsEmpty() const { return pid == 0; }
};

class IProcessLauncher {
 public:
  virtual ~IProcessLauncher() = default;
  // Starts program with argv (argv[0] included: the name the program sees as its own). The environment
  // is ours, and so is the current folder unless workDir names another. Returns the record, or an empty
  // one with *error set (errno).
  virtual ProcessRecord Start(const QString& program, const QStringList& argv, int* error = nullptr,
                              const QString& workDir = {}) = 0;
  // Waits up to timeoutMs (negative: without limit) for the process to end. True when it has ended;
  // an ended process is reaped, so a later wait for the same record also says true.
  virtual bool WaitForEnd(const ProcessRecord& rec, int timeoutMs) = 0;
  // The exit status of a process that WaitForEnd found ended: 0 for a normal end with code 0.
  virtual int ExitStatus(const ProcessRecord& rec) = 0;
};

// The Linux form (posix_spawn, waitpid).
class CProcessLauncher : public IProcessLauncher {
 public:
  ProcessRecord Start(const QString& program, const QStringList& argv, int* error = nullptr,
                      const QString& workDir = {}) override;
  bool WaitForEnd(const ProcessRecord& rec, int timeoutMs) override;
  int ExitStatus(const ProcessRecord& rec) override;
  // The launcher the program uses.
  static CProcessLauncher& Instance();
};
