#pragma once
// The configuration retrieval window of a Velmor or Dorvin service: the nodes to retrieve (checked
// rows), Retrieve/Abort and the destination folder. It runs the configuration module once per checked,
// responding node, one after the other (CBulkRetrieval), each run on a worker that reports back.
#include "vistrel/app/CBulkRetrieval.h"
#include "vistrel/framework/Dialog.h"

#include <QIcon>
#include <cstdint>
#include <memory>
#include <vector>

class IProcessLauncher;

class CBulkConfigDlg : public CDialog, public IBulkRetrievalUi {
  Q_OBJECT
 public:
  enum { IDD = 221 };
  enum : int { IDC_BROWSE = 1000, IDC_LIST = 1003, IDC_RETRIEVE = 1004, IDC_DEST = 1005 };
  enum : int { COL_CHECK = 0, COL_DEVICE = 1, COL_STATE = 2 };

  // owner: the main window (it keeps the window in m_pBulkDlg and deletes it).
  explicit CBulkConfigDlg(QWidget* owner = nullptr, IProcessLauncher* launcher = nullptr);
  ~CBulkConfigDlg() override;

  // Fills the records from the page's node tables; after m_serviceNo, m_family, m_targetIp and
  // m_targetIsLocal are set, before Open.
  void SetNodes(const int types[200], const int commStates[200]);
  // Creates the window (top-level) and shows it.
  bool Open();
  bool IsOpen() const { return m_open; }

  void OnRetrieve();
  void OnBrowse();
  // IDCANCEL (Esc, the close box, and the main window's close): asks during a run.
  void OnClose() override;
  void OnToolDone(bool ok);
  // The header's check box: checks every row, or unchecks every row when all are checked.
  void OnHeaderCheck();

  // The row of an address (0: the service row), -1 when it has none.
  int RowOf(int address) const;
  // The status picture a row shows (0 blank, 1 done, 2 failed).
  int RowPicture(int row) const;
  CListCtrl* List() const;

  int m_serviceNo = 1;
  int m_family = 2;
  std::uint32_t m_targetIp = 0x7F000001;
  bool m_targetIsLocal = true;  // g_TargetIsLocal of the main window
  QString m_destFolder;
  CBulkRetrieval m_seq{*this};

 protected:
  bool OnInitDialog() override;
  void OnCancel() override;
  void OnMove(int x, int y) override;

  // IBulkRetrievalUi
  void SetPicture(int listIndex, int picture) override;
  void SelectRow(int listIndex) override;
  void ShowOffline(int address, int stringId) override;
  void ShowCopyFailed(const QString& text) override;
  void SetButton(bool retrieve, bool enabled) override;
  void StartWorker(const QString& program, const QStringList& argv) override;

 private:
  void OnItemChanged(QTreeWidgetItem* item);
  void SaveDestination();

  bool m_open = false;
  QWidget* m_pOwner;
  IProcessLauncher* m_launcher;
  std::shared_ptr<CRetrieveMailbox> m_mailbox;
  std::vector<QIcon> m_images;
  bool m_headerChecked = false;
  bool m_filling = false;
};
