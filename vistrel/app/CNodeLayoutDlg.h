#pragma once
// The node layout window of a Velmor loop network: one column per loop side (or one for a closed loop)
// listing the nodes in the order in which they answer. Owned by its service page, which rebuilds it on
// every layout reply, also while it is closed (hidden).
#include "vistrel/app/CServiceTab.h"
#include "vistrel/app/NodeLayout.h"
#include "vistrel/framework/Dialog.h"

class CNodeLayoutDlg : public CDialog, public INodeLayoutWnd {
  Q_OBJECT
 public:
  enum { IDD = 226 };
  enum : int { IDC_LIST = 1235 };

  CNodeLayoutDlg(int pageIndex, int family, CServiceTab* page);

  // Creates the window (top-level) and shows it.
  bool Open();
  bool IsOpen() const override { return m_open; }
  void Rebuild() override;
  // Esc and the close box: hides the window, which stays with its page until replaced.
  virtual void Close();

  CListCtrl* List() const { return Item<CListCtrl>(IDC_LIST); }

  int m_pageIndex;
  int m_family;

 protected:
  bool OnInitDialog() override;
  void OnCancel() override { Close(); }
  void OnMove(int x, int y) override;
  void OnSize(int cx, int cy) override;

 private:
  CServiceTab* m_pPage;
  bool m_open = false;
};

// The page's OpenNodeLayout: brings an open window to the top, replaces a closed one, or builds one.
void OpenNodeLayout(CServiceTab* page);
