#include "vistrel/app/CNodeLayoutDlg.h"

#include "vistrel/common/WindowPos.h"
#include "vistrel/common/core/Strings.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidgetItem>
#include <algorithm>

namespace {

const QString kSection = QStringLiteral("NodeLayoutDlg");

NodeLayoutLists ListsOf(const CServiceTab& page) {
  NodeLayoutLists l;
  l.count = std::min(page.LoopListCount(), kLayoutLists);
  for (int i = 0; i < l.count; ++i) {
    l.length[i] = page.LoopListLength(i);
    if (const uint8_t* a = page.LoopList(i)) std::copy(a, a + kLayoutListMax, l.address[i].begin());
  }
  return l;
}

}  // namespace

CNodeLayoutDlg::CNodeLayoutDlg(int pageIndex, int family, CServiceTab* page)
    : CDialog(IDD, nullptr), m_pageIndex(pageIndex), m_family(family), m_pPage(page) {}

bool CNodeLayoutDlg::Open() {
  if (!Create(nullptr)) return false;
  show();
  return true;
}

bool CNodeLayoutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  RestoreWindowPos(kSection, this, true);
  setWindowTitle(LoadFormatMessage(170, m_pageIndex + 1));
  Rebuild();
  m_open = true;
  return true;
}

void CNodeLayoutDlg::Rebuild() {
  CListCtrl* list = List();
  if (!list) return;  // not created yet: OnInitDialog builds it
  list->DeleteAllItems();
  list->setColumnCount(0);
  if (!m_pPage) return;
  const NodeLayoutTable t = ComputeNodeLayout(ListsOf(*m_pPage), [this](int address) {
    const QTreeWidgetItem* row = m_pPage->FindNodeRow(address);
    return row ? row->text(CServiceTab::COL_DEVICE) : QString();
  });
  if (t.titles.isEmpty()) return;
  const QFontMetrics fm(list->font());
  for (int c = 0; c < t.titles.size(); ++c) list->InsertColumn(c, t.titles[c], CListCtrl::LVCFMT_LEFT);
  for (const QStringList& cells : t.rows) {
    const int r = list->InsertItem(list->GetItemCount(), cells.value(0));
    for (int c = 1; c < cells.size(); ++c) list->SetItemText(r, c, cells[c]);
  }
  // Each column as wide as its widest text, title or cell, and 20 pixels.
  for (int c = 0; c < t.titles.size(); ++c) {
    int w = fm.horizontalAdvance(t.titles[c]);
    for (const QStringList& cells : t.rows) w = std::max(w, fm.horizontalAdvance(cells.value(c)));
    list->setColumnWidth(c, w + 20);
  }
}

void CNodeLayoutDlg::Close() {
  m_open = false;
  CDialog::OnCancel();
}

void CNodeLayoutDlg::OnMove(int, int) {
  if (m_open) SaveWindowPos(kSection, this);
}

void CNodeLayoutDlg::OnSize(int, int) {
  if (m_open) SaveWindowPos(kSection, this);
}

void OpenNodeLayout(CServiceTab* page) {
  if (!page) return;
  if (auto* open = dynamic_cast<CNodeLayoutDlg*>(page->NodeLayoutWnd()); open && open->IsOpen()) {
    open->raise();
    open->activateWindow();
    return;
  }
  auto dlg = std::make_unique<CNodeLayoutDlg>(page->Index(), page->NetFamily(), page);
  CNodeLayoutDlg* raw = dlg.get();
  // The page owns its window; a closed one is replaced (and deleted) here.
  page->SetNodeLayoutWnd(std::move(dlg));
  raw->Open();
}
