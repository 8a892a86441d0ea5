#pragma once
// The event-analysis export window: source folder (from the service), date range, destination, and
// "Delete after exporting". OK copies the day files on a worker thread while the window shows the
// progress and asks before an existing file is replaced; the main window and the links carry on.
#include "vistrel/app/EvadExport.h"
#include "vistrel/app/QVMsg.h"
#include "vistrel/framework/Dialog.h"

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

class QDateEdit;

// WM_QV_EVAD_SOURCE: wParam the page index, the text the folder the service reported.

class CExportEvADDlg : public CDialog {
  Q_OBJECT
 public:
  enum { IDD = 155 };
  enum : int {
    IDC_START = 1027, IDC_END = 1028, IDC_SOURCE = 1030, IDC_PROGRESS = 1032, IDC_STATUS = 1034,
    IDC_DEST = 1035, IDC_DELETE_AFTER = 1215, IDC_BROWSE = 2280
  };

  CExportEvADDlg();
  ~CExportEvADDlg() override;

  void OnSource(int pageIndex, const QString& folder);
  void OnBrowse();
  // True while the worker copies.
  bool Busy() const { return m_worker.joinable(); }
  QDateEdit* DateCtrl(int id) const;

  int m_pageIndex = 0;
  QString m_source;
  qint64 m_start = 0;  // seconds since 1970
  qint64 m_end = 0;
  QString m_dest;
  int m_deleteAfter = 0;

 signals:
  // The export has ended and the window closes.
  void ExportDone(const EvadExportSummary& summary);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  class Bridge;
  void UpdateOkButton();
  void Finish(const EvadExportSummary& summary);

  QDateEdit* m_startCtrl = nullptr;
  QDateEdit* m_endCtrl = nullptr;
  std::thread m_worker;
  // The question the worker waits on, and the window's going.
  std::mutex m_lock;
  std::condition_variable m_answered;
  bool m_closing = false;
  int m_answer = -1;
};

// The export "thread" of a page: builds the window (top-level, deleted when it closes) and returns it
// as the receiver of WM_QV_EVAD_SOURCE.
class CExportEvAD {
 public:
  static CExportEvADDlg* Begin();
};

// The page's ExportEvAD after it sent [D3]: opens an export window and posts it the source message.
CExportEvADDlg* StartEvadExport(int pageIndex, const QString& folder);
