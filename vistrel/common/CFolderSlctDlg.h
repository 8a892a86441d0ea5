#pragma once
// The folder chooser: the chosen path in an edit above a tree of the file systems and the folders
// along it; a context-menu command makes a new folder (one folder name) inside the current folder.
#include "vistrel/common/CPathTreeCtrl.h"
#include "vistrel/framework/Dialog.h"

#include <QString>

class CFolderSlctDlg : public CDialog {
  Q_OBJECT
 public:
  enum { IDD = 132 };
  enum : int { IDC_PATH = 1029, IDC_TREE = 2278, ID_NEW_FOLDER = 32784 };
  enum : unsigned { IDM_FOLDER = 140 };

  explicit CFolderSlctDlg(QWidget* parent = nullptr);

  void SetPath(const QString& path) { m_path = path; }
  QString GetPath() const { return m_path; }

  CPathTreeCtrl& PathTree() { return m_tree; }
  // What a click on an item does (the tree's left click).
  void OnItemClicked(HTREEITEM item);
  // A right click in the tree: the pop-up of menu 140.
  void OnContextMenu(const QPoint& pos);
  // The end of the label edit of the new item with a text.
  void OnEndLabelEdit(const QString& text);
  // True for a text that names one folder: not empty, no separator, not "." or "..".
  static bool IsSingleFolderName(const QString& name);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  void ShowChosenPath();

  CPathTreeCtrl m_tree;
  QString m_path;
};
