#pragma once
// The sequencing of a bulk configuration retrieval, without widgets: one configuration-module run per
// checked node that responds, one after the other, the service's own document copied first when asked.
// The window (CBulkConfigDlg) shows what this decides; a worker thread runs each module and reports back.
#include "vistrel/app/QVMsg.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

class IProcessLauncher;
class QObject;

// WM_QV_TOOL_DONE, posted by a worker when the module has ended: wParam 1 when the module ran and ended
// with code 0, else 0.

struct RetrieveRow {
  int serviceNo = 0;
  int address = -1;  // -1: the node has no row
  int stringId = 126;
  QString deviceTag;
  bool checked = false;
  int commState = 0;  // 4: responding
  int listIndex = -1;
};

// Model-name string id and configuration-module tag of a device type; false for a type without one.
bool RetrieveDeviceTag(int type, int* stringId, QString* tag);

// The module's default path: the folder that holds the root folder, then Dravik/DRK.exe.
QString RetrieveModuleDefaultPath(const QString& rootDir);

// The module's arguments (argv[0] first): /VL:tag /TCP-ip /QV-service:address and /FS, followed by a
// hyphen and the destination folder with a final separator when there is one. Each is one argument.
QStringList RetrieveArgs(const QString& familyTag, const QString& deviceTag, const QString& ipText,
                         int serviceNo, int address, const QString& destFolder);

// What the sequence shows; implemented by the window (and by tests).
class IBulkRetrievalUi {
 public:
  virtual ~IBulkRetrievalUi() = default;
  // Pictures: 0 blank, 1 green check (done), 2 red cross (failed or off line).
  virtual void SetPicture(int listIndex, int picture) = 0;
  // -1 clears the selection.
  virtual void SelectRow(int listIndex) = 0;
  // Message 143 "Device %d: %s Offline".
  virtual void ShowOffline(int address, int stringId) = 0;
  // The copy of the service's document failed: the text names the file and why.
  virtual void ShowCopyFailed(const QString& text) = 0;
  // The button: text 144 "Retrieve" (retrieve true) or 145 "Abort", enabled or not.
  virtual void SetButton(bool retrieve, bool enabled) = 0;
  // Starts the worker for one module run; its WM_QV_TOOL_DONE leads to OnToolDone.
  virtual void StartWorker(const QString& program, const QStringList& argv) = 0;
};

class CBulkRetrieval {
 public:
  static constexpr int kRecords = 201;
  static constexpr int kAbortRow = 200;

  explicit CBulkRetrieval(IBulkRetrievalUi& ui) : m_ui(ui) {}

  // Fills the records from the page's tables (entry i - 1 is node address i).
  void SetNodes(const int types[200], const int commStates[200]);

  // Retrieve with the located module: the destination created when missing, pictures cleared, then the
  // first step at once.
  void Begin(const QString& modulePath);
  // Abort: no further node starts; the running module is not stopped and its end finishes the run.
  void Abort();
  // A worker reported; ok when the module started and ended with code 0.
  void OnToolDone(bool ok);

  bool Idle() const { return m_curRow < 0; }
  // True while a node's module runs (the window asks before it closes then).
  bool NodeRunInProgress() const { return m_curRow >= 1; }

  int m_serviceNo = 1;
  int m_family = 0;
  std::uint32_t m_targetIp = 0x7F000001;
  bool m_targetIsLocal = true;
  QString m_rootDir;     // g_RootDir
  QString m_destFolder;  // without a final separator
  int m_curRow = -1;
  QString m_ipText;
  QString m_familyTag;
  std::array<RetrieveRow, kRecords> m_rows;
  // The program and arguments of the last run (also in g_RetrieveToolPath/g_RetrieveToolCmdLine).
  QString m_modulePath;
  QStringList m_moduleArgs;

 private:
  void Step(bool nodeEnded, bool ok);

  IBulkRetrievalUi& m_ui;
  int m_runningRow = -1;
};

// The worker's mailbox: the window it reports to, cleared when that window goes, so a worker of a
// replaced window never reaches it.
class CRetrieveMailbox {
 public:
  explicit CRetrieveMailbox(QObject* target) : m_target(target) {}
  void Detach();
  void Post(bool ok);

 private:
  std::mutex m_lock;
  QObject* m_target;
};

// Runs the module on a thread of its own, waits without a time limit for its end and posts
// WM_QV_TOOL_DONE through the mailbox (also when it could not be started).
void StartRetrieveWorker(IProcessLauncher& launcher, const QString& program, const QStringList& argv,
                         const std::shared_ptr<CRetrieveMailbox>& mailbox);
