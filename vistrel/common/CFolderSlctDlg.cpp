#include "vistrel/common/CFolderSlctDlg.h"

#include "vistrel/framework/DataExchange.h"
#include "vistrel/framework/WaitCursor.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDir>
#include <QTimer>

CFolderSlctDlg::CFolderSlctDlg(QWidget* parent) : CDialog(IDD, parent) {
  OnCommand(ID_NEW_FOLDER, [this] { m_tree.NewFolder(); });
}

bool CFolderSlctDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (QWidget* p = parentWidget()) {
    const QRect pr = p->frameGeometry();
    move(pr.center() - QPoint(width() / 2, height() / 2));
  }
  auto* tree = Item<CTreeCtrl>(IDC_TREE);
  m_tree.Attach(tree);
  if (tree) {
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { OnItemClicked(it); });
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { OnContextMenu(p); });
    connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int) {
      if (it == m_tree.NewItem() && !it->text(0).isEmpty()) OnEndLabelEdit(it->text(0));
    });
    // An edit left without a text: the empty item goes again.
    connect(tree->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
      if (m_tree.NewItem() && m_tree.NewItem()->text(0).isEmpty())
        QTimer::singleShot(0, this, [this] { ShowChosenPath(); });
    });
  }
  m_tree.ShowPath(m_path);
  UpdateData(false);
  return true;
}

void CFolderSlctDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_PATH, m_path); }

void CFolderSlctDlg::ShowChosenPath() {
  if (!m_tree.ShowPath(m_path) && m_tree.NewItem()) delete m_tree.NewItem();
}

void CFolderSlctDlg::OnItemClicked(HTREEITEM item) {
  if (!item) return;
  const CWaitCursor wait;
  m_tree.Tree()->SelectItem(item);
  m_path = m_tree.GetItemPath(item);
  if (!m_path.endsWith(QLatin1Char('/'))) m_path += QLatin1Char('/');
  // The click's item goes with the old chain; the tree is rebuilt after this notification.
  QTimer::singleShot(0, this, [this] { m_tree.ShowPath(m_path); });
  SetDlgItemText(IDC_PATH, m_path);
}

void CFolderSlctDlg::OnContextMenu(const QPoint& pos) {
  // Menu 140: "New" sends ID_NEW_FOLDER.
  TrackPopupMenu(IDM_FOLDER, 0, m_tree.Tree()->viewport()->mapToGlobal(pos));
}

bool CFolderSlctDlg::IsSingleFolderName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) &&
         name != QLatin1String(".") && name != QLatin1String("..");
}

void CFolderSlctDlg::OnEndLabelEdit(const QString& text) {
  // The new folder goes into the current folder, where its item was added.
  const QString parent = m_tree.GetItemPath(m_tree.CurrentFolder());
  if (IsSingleFolderName(text)) {
    QDir dir(parent);
    if (!dir.exists(text) && dir.mkdir(text)) {
      m_path = dir.filePath(text) + QLatin1Char('/');
      SetDlgItemText(IDC_PATH, m_path);
    }
  }
  // The edited item never keeps the text: the tree is shown again from the chosen path.
  QTimer::singleShot(0, this, [this] { ShowChosenPath(); });
}
