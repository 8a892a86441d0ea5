#pragma once
// CTreeCtrl: the tree control, its rows asked for their text (LPSTR_TEXTCALLBACK) and made when first
// needed (AddRows), with a 32-bit item data and a bold state per row.
#include <QFont>
#include <QIcon>
#include <QString>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <vector>

// Tree: items are QTreeWidgetItem pointers (HTREEITEM); a 32-bit item data per item.
using HTREEITEM = QTreeWidgetItem*;
inline HTREEITEM const TVI_ROOT = nullptr;
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(~uintptr_t(0));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(~uintptr_t(0) - 1);

// The text of an item that keeps none: the tree asks its owner (CTreeCtrl::SetGetDispInfo) each time the
// text is painted, measured or read, so that tens of thousands of rows cost nothing until they are seen.
struct TreeTextCallback {};
inline constexpr TreeTextCallback LPSTR_TEXTCALLBACK{};

class CTreeCtrl;

// A row for CTreeCtrl::AddRows: its item data, bold state and text (null: asked of the owner, as
// LPSTR_TEXTCALLBACK), and the rows below it.
struct CTreeCtrlRow {
  uint32_t data = 0;
  bool bold = false;
  QString text;
  std::vector<CTreeCtrlRow> children;
};

// An item of CTreeCtrl: its item data and bold state in fields, its text its own or the owner's answer;
// the rows below it that are not made yet (CTreeCtrl::AddRows).
class CTreeCtrlItem final : public QTreeWidgetItem {
 public:
  static constexpr int Type = QTreeWidgetItem::UserType + 1012;
  CTreeCtrlItem() : QTreeWidgetItem(Type) {}
  // The base's copy would be a plain item: clone() makes copies.
  CTreeCtrlItem(const CTreeCtrlItem&) = delete;
  CTreeCtrlItem& operator=(const CTreeCtrlItem&) = delete;
  QVariant data(int column, int role) const override;
  void setData(int column, int role, const QVariant& value) override;
  QTreeWidgetItem* clone() const override;

 private:
  friend class CTreeCtrl;
  void Changed() { emitDataChanged(); }
  uint32_t m_data = 0;
  bool m_callback = false;
  bool m_bold = false;
  std::vector<CTreeCtrlRow> m_pending;
};

class CTreeCtrl : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CTreeCtrl(QWidget* parent = nullptr);
  HTREEITEM InsertItem(const QString& text, int image = -1, int selImage = -1, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(TreeTextCallback, int image = -1, int selImage = -1, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  // An item outside the tree, for building many rows apart and adding them at once (addChildren).
  static HTREEITEM NewItem(TreeTextCallback, uint32_t data, bool bold);
  static HTREEITEM NewItem(const QString& text, uint32_t data, bool bold);
  // Appends rows under parent (TVI_ROOT: the top level) in one step. The rows are made; the rows below
  // each of them wait as data, its expand button shown, until the tree first needs them: the row
  // expanded (by the user or the program), or any call of this class that walks or reports them. So tens
  // of thousands of rows in collapsed branches cost nothing until they are opened. Qt's own accessors of
  // an item (child, childCount, takeChildren) see only what is made: MakeChildren first. expandAll and
  // expandToDepth tell nobody what they open and make nothing: use Expand.
  void AddRows(HTREEITEM parent, std::vector<CTreeCtrlRow> rows);
  // Makes the rows waiting below item, if any (they then stand as its children, in their order).
  static void MakeChildren(HTREEITEM item);
  static bool HasPendingChildren(HTREEITEM item);
  // The children of item go, made or waiting (TVI_ROOT: every item).
  void DeleteChildren(HTREEITEM item);
  bool DeleteItem(HTREEITEM item);
  void DeleteAllItems() { clear(); }
  bool SetItemText(HTREEITEM item, const QString& text);
  // The item's text is asked for from now on; on an item that already asks, its row is painted again
  // (a refresh marks rows instead of formatting them).
  bool SetItemText(HTREEITEM item, TreeTextCallback);
  bool IsItemTextCallback(HTREEITEM item) const;
  QString GetItemText(HTREEITEM item) const { return item ? item->text(0) : QString(); }
  // TVN_GETDISPINFO: the owner's answer for an item inserted or set with LPSTR_TEXTCALLBACK.
  void SetGetDispInfo(std::function<QString(HTREEITEM item)> handler) { m_getDispInfo = std::move(handler); }
  bool SetItemData(HTREEITEM item, uint32_t data);
  uint32_t GetItemData(HTREEITEM item) const;
  // TVIS_BOLD.
  static void SetItemBold(HTREEITEM item, bool bold);
  bool SetItemImage(HTREEITEM item, int image, int selImage);
  HTREEITEM GetRootItem() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }
  HTREEITEM GetParentItem(HTREEITEM item) const { return item ? item->parent() : nullptr; }
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  HTREEITEM GetSelectedItem() const { return currentItem(); }
  bool SelectItem(HTREEITEM item);
  bool Expand(HTREEITEM item, bool expand = true);
  bool ItemHasChildren(HTREEITEM item) const { return item && (item->childCount() > 0 || HasPendingChildren(item)); }
  // Every item, those still waiting counted.
  int GetCount() const;
  void SetImageList(const std::vector<QIcon>& images) { m_images = images; }

 protected:
  void changeEvent(QEvent* e) override;
  // "*" opens every row below the current one, which on a large tree takes a while: the wait cursor.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  friend class CTreeCtrlItem;
  QString DispInfoText(const QTreeWidgetItem* item) const;
  const QFont& BoldFont() const;
  static QTreeWidgetItem* MakeItem(CTreeCtrlRow&& row);

  std::vector<QIcon> m_images;
  std::function<QString(HTREEITEM)> m_getDispInfo;
  mutable QFont m_boldFont;
  mutable bool m_boldFontValid = false;
};
