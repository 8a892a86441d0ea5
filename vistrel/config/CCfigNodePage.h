#pragma once
// The window side of a family's Nodes page: the child dialog of the family's template whose tree
// control 1012 holds the engine's rows (CCfigNodeTab, vistrel/model/CCfigNodeTab.h). It turns the
// tree's double-click, drag start, the mouse moves and the button release into the engine's steps,
// shows the drag image with the mouse captured and the drop highlight, opens point dialogs through
// RunCfigPointDlg and applies the family's show rule when the page is shown.
//
// A family page:
//   class CCfigPxNodeTab : public CCfigNodePage {
//    public:
//     explicit CCfigPxNodeTab(ICfigOwner* owner)
//         : CCfigNodePage(201, std::make_unique<CPxNodeTraits>(), owner) {}
//     int RunNodeDlg(int slot, int address, CfigNodeValues& values) override;  // runs CCfigPxNode
//   };
//   RegisterCfigPageClass<CCfigPxNodeTab>(CFIG_ROLE_NODE, NETTYPE_PX);  // in pellix/CfigPxPages.cpp
#include <QPixmap>
#include <memory>
#include <vector>

#include "vistrel/framework/Dialog.h"
#include "vistrel/model/CCfigNodeTab.h"

class CTreeCtrl;
class CTreeCtrlHooks;
struct CTreeCtrlRow;
class CDragImage;
class QMouseEvent;

// ICfigTree on the framework's tree control: the rows the engine marks ask it for their texts when
// the control paints, measures or reads them. The rows below a row inserted with InsertRows wait in the
// control (CTreeCtrl::AddRows) until that row is opened or anything here walks them.
class CCfigTreeAdapter : public ICfigTree
{
public:
    explicit CCfigTreeAdapter(CTreeCtrl* tree);
    CfigTreeItem InsertItem(CfigTreeItem parent, const QString& text, uint32_t data, bool bold) override;
    void SetItemTextCallback(CfigTreeItem item) override;
    void SetTextSource(std::function<QString(uint32_t data)> source) override;
    void DeleteItem(CfigTreeItem item) override;
    void DeleteChildren(CfigTreeItem item) override;
    void DeleteAllItems() override;
    void SetItemText(CfigTreeItem item, const QString& text) override;
    QString GetItemText(CfigTreeItem item) const override;
    void SetItemData(CfigTreeItem item, uint32_t data) override;
    uint32_t GetItemData(CfigTreeItem item) const override;
    bool IsBold(CfigTreeItem item) const override;
    // Makes the rows waiting below parent: the engine walks what it counts.
    int ChildCount(CfigTreeItem parent) const override;
    bool ChildrenPending(CfigTreeItem item) const override;
    CfigTreeItem Child(CfigTreeItem parent, int index) const override;
    CfigTreeItem Parent(CfigTreeItem item) const override;
    void SelectItem(CfigTreeItem item) override;
    CfigTreeItem SelectedItem() const override;
    void InsertRows(CfigTreeItem parent, const std::vector<Row>& rows) override;

private:
    static CTreeCtrlRow Build(const Row& row);

    CTreeCtrl* m_tree;
};

class CCfigNodePage : public CDialog, public CCfigNodeTab
{
    Q_OBJECT
public:
    enum { IDC_TREE = 1012, IDB_DRAG = 158 };

    CCfigNodePage(unsigned templateId, std::unique_ptr<CCfigNodeTraits> traits, ICfigOwner* owner,
                  QWidget* parent = nullptr);
    CCfigNodePage(const CDlgTemplate& tmpl, std::unique_ptr<CCfigNodeTraits> traits, ICfigOwner* owner,
                  QWidget* parent = nullptr);
    ~CCfigNodePage() override;

    bool UpdateAll(bool saveAndValidate) override;
    // Through the point-dialog runner (vistrel/config/CfigPointDlgs.h), with this page as parent.
    int RunPointDlg(int dlgKind, int slot, int group, int point) override;

    CTreeCtrl* TreeCtrl() const { return m_treeCtrl; }
    // The drag images: 0 plain, 1 with "+1" (copies count on).
    const std::vector<QPixmap>& DragImages() const { return m_dragImages; }
    const CDragImage* DragImage() const { return m_dragImage.get(); }
    // The tree's hooks (drop highlight); null before the window is built.
    CTreeCtrlHooks* TreeHooks() const { return m_hooks; }

    // The handlers, public so that tests drive them as the control would: a double-click at a point of
    // the tree's viewport (its result), a drag of an item starting at a screen point, the mouse moving
    // to a screen point, the button released.
    int OnDblClkTree(const QPoint& viewportPos);
    void OnBeginDragTree(CfigTreeItem item, const QPoint& globalPos);
    void OnDragMouseMove(const QPoint& globalPos);
    void OnDragLButtonUp();

protected:
    using CDialog::DoDataExchange;
    bool OnInitDialog() override;
    void OnSectionRead() override;
    // The message box with the program's title.
    void ShowRefusal(unsigned stringId) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Init();

    CTreeCtrl* m_treeCtrl = nullptr;
    CTreeCtrlHooks* m_hooks = nullptr;  // owned by the tree control
    std::unique_ptr<CCfigTreeAdapter> m_adapter;
    std::vector<QPixmap> m_dragImages;
    std::unique_ptr<CDragImage> m_dragImage;
};
