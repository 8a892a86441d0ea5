#include "vistrel/config/CCfigNodePage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>

#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/config/CfigPointDlgs.h"
#include "vistrel/framework/ResPixmaps.h"
#include "vistrel/framework/TreeCtrlEx.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/common/core/Strings.h"

static_assert(int(CFIG_NODEPT_DIAG) == int(CFIG_PTDLG_DIAG) && int(CFIG_NODEPT_INPT) == int(CFIG_PTDLG_INPT) &&
                  int(CFIG_NODEPT_INPT2) == int(CFIG_PTDLG_INPT2) && int(CFIG_NODEPT_OUTPT) == int(CFIG_PTDLG_OUTPT) &&
                  int(CFIG_NODEPT_CHAN) == int(CFIG_PTDLG_CHAN) && int(CFIG_NODEPT_LOGIC) == int(CFIG_PTDLG_LOGIC) &&
                  int(CFIG_NODEPT_FANOUT) == int(CFIG_PTDLG_FANOUT),
              "the engine's point-dialog choices are the runner's kinds");

namespace {

HTREEITEM H(CfigTreeItem item)
{
    return static_cast<HTREEITEM>(item);
}

// The two drag images of bitmap 158; drawn here when the bitmap is missing.
std::vector<QPixmap> LoadDragImages()
{
    std::vector<QPixmap> images;
    for (const QIcon& icon : LoadImageList(CCfigNodePage::IDB_DRAG, 16))
        images.push_back(icon.pixmap(16, 16));
    while (images.size() < 2) {
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(0, 0, 15, 15);
        if (images.size() == 1) {
            QFont f = painter.font();
            f.setPixelSize(8);
            painter.setFont(f);
            painter.drawText(QRect(6, 7, 10, 9), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("+1"));
        }
        painter.end();
        images.push_back(p);
    }
    return images;
}

}  // namespace

// ---- CCfigTreeAdapter

CCfigTreeAdapter::CCfigTreeAdapter(CTreeCtrl* tree) : m_tree(tree) {}

void CCfigTreeAdapter::SetTextSource(std::function<QString(uint32_t data)> source)
{
    if (!source) {
        m_tree->SetGetDispInfo(nullptr);
        return;
    }
    CTreeCtrl* tree = m_tree;
    m_tree->SetGetDispInfo([tree, source = std::move(source)](HTREEITEM item) { return source(tree->GetItemData(item)); });
}

// The pages' rows are bold; the points below a group wait in the control until the group is first
// opened or walked.
CTreeCtrlRow CCfigTreeAdapter::Build(const Row& row)
{
    CTreeCtrlRow r{row.data, true, row.text, {}};
    r.children.reserve(row.children.size());
    for (const Row& c : row.children)
        r.children.push_back(Build(c));
    return r;
}

void CCfigTreeAdapter::InsertRows(CfigTreeItem parent, const std::vector<Row>& rows)
{
    std::vector<CTreeCtrlRow> built;
    built.reserve(rows.size());
    for (const Row& r : rows)
        built.push_back(Build(r));
    m_tree->AddRows(H(parent), std::move(built));
}

CfigTreeItem CCfigTreeAdapter::InsertItem(CfigTreeItem parent, const QString& text, uint32_t data, bool bold)
{
    HTREEITEM item = m_tree->InsertItem(text, -1, -1, H(parent), TVI_LAST);
    m_tree->SetItemData(item, data);
    SetTreeItemBold(item, bold);
    return item;
}

void CCfigTreeAdapter::SetItemTextCallback(CfigTreeItem item)
{
    m_tree->SetItemText(H(item), LPSTR_TEXTCALLBACK);
}

void CCfigTreeAdapter::DeleteItem(CfigTreeItem item)
{
    m_tree->DeleteItem(H(item));
}

void CCfigTreeAdapter::DeleteChildren(CfigTreeItem item)
{
    m_tree->DeleteChildren(H(item));
}

void CCfigTreeAdapter::DeleteAllItems()
{
    m_tree->DeleteAllItems();
}

void CCfigTreeAdapter::SetItemText(CfigTreeItem item, const QString& text)
{
    m_tree->SetItemText(H(item), text);
}

QString CCfigTreeAdapter::GetItemText(CfigTreeItem item) const
{
    return m_tree->GetItemText(H(item));
}

void CCfigTreeAdapter::SetItemData(CfigTreeItem item, uint32_t data)
{
    m_tree->SetItemData(H(item), data);
}

uint32_t CCfigTreeAdapter::GetItemData(CfigTreeItem item) const
{
    return m_tree->GetItemData(H(item));
}

bool CCfigTreeAdapter::IsBold(CfigTreeItem item) const
{
    return IsTreeItemBold(H(item));
}

int CCfigTreeAdapter::ChildCount(CfigTreeItem parent) const
{
    if (!parent)
        return m_tree->topLevelItemCount();
    CTreeCtrl::MakeChildren(H(parent));
    return H(parent)->childCount();
}

bool CCfigTreeAdapter::ChildrenPending(CfigTreeItem item) const
{
    return CTreeCtrl::HasPendingChildren(H(item));
}

CfigTreeItem CCfigTreeAdapter::Child(CfigTreeItem parent, int index) const
{
    if (index < 0 || index >= ChildCount(parent))
        return nullptr;
    return parent ? H(parent)->child(index) : m_tree->topLevelItem(index);
}

CfigTreeItem CCfigTreeAdapter::Parent(CfigTreeItem item) const
{
    return item ? H(item)->parent() : nullptr;
}

void CCfigTreeAdapter::SelectItem(CfigTreeItem item)
{
    m_tree->SelectItem(H(item));
}

CfigTreeItem CCfigTreeAdapter::SelectedItem() const
{
    return m_tree->GetSelectedItem();
}

// ---- CCfigNodePage

CCfigNodePage::CCfigNodePage(unsigned templateId, std::unique_ptr<CCfigNodeTraits> traits, ICfigOwner* owner,
                             QWidget* parent)
    : CDialog(templateId, parent), CCfigNodeTab(std::move(traits), owner)
{
    Init();
}

CCfigNodePage::CCfigNodePage(const CDlgTemplate& tmpl, std::unique_ptr<CCfigNodeTraits> traits, ICfigOwner* owner,
                             QWidget* parent)
    : CDialog(tmpl, parent), CCfigNodeTab(std::move(traits), owner)
{
    Init();
}

CCfigNodePage::~CCfigNodePage()
{
    if (m_dragging)
        releaseMouse();
    // The rows go with the control; the engine keeps its nodes until its own end.
    ReleaseTree();
}

void CCfigNodePage::Init()
{
    m_dragImages = LoadDragImages();
    m_dragImage = std::make_unique<CDragImage>();
}

bool CCfigNodePage::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetCfigBackground(this);
    m_treeCtrl = Item<CTreeCtrl>(IDC_TREE);
    if (m_treeCtrl) {
        m_adapter = std::make_unique<CCfigTreeAdapter>(m_treeCtrl);
        auto* hooks = new CTreeCtrlHooks(m_treeCtrl);
        hooks->onDblClk = [this](const QPoint& p) { return OnDblClkTree(p); };
        hooks->onBeginDrag = [this](HTREEITEM item, const QPoint& global) { OnBeginDragTree(item, global); };
        m_hooks = hooks;
        AttachTree(m_adapter.get());
    }
    return true;
}

bool CCfigNodePage::UpdateAll(bool saveAndValidate)
{
    return UpdateData(saveAndValidate);
}

void CCfigNodePage::OnSectionRead()
{
    if (IsCreated())
        UpdateAll(false);
}

void CCfigNodePage::ShowRefusal(unsigned stringId)
{
    AfxMessageBox(LoadString(stringId));
}

int CCfigNodePage::RunPointDlg(int dlgKind, int slot, int group, int point)
{
    CfigPointDlgArgs args;
    args.kind = dlgKind;
    args.nodes = GetNodeArray();
    args.capacity = m_nodeCapacity;
    args.slot = slot;
    args.group = group;
    args.point = point;
    args.owner = Owner();
    args.parent = this;
    return RunCfigPointDlg(args);
}

int CCfigNodePage::OnDblClkTree(const QPoint& viewportPos)
{
    return OnDblClk(TreeHitTest(m_treeCtrl, viewportPos));
}

void CCfigNodePage::OnBeginDragTree(CfigTreeItem item, const QPoint& globalPos)
{
    if (!BeginDrag(item, IsCtrlKeyDown()))
        return;
    const QPixmap& image = m_dragImages[m_dragCopy ? 1 : 0];
    m_dragImage->Begin(image, QPoint(-4, -15), globalPos);
    grabMouse();
}

void CCfigNodePage::OnDragMouseMove(const QPoint& globalPos)
{
    if (!m_dragging)
        return;
    m_dragImage->Move(globalPos);
    if (!m_treeCtrl)
        return;
    QWidget* vp = m_treeCtrl->viewport();
    const QPoint local = vp->mapFromGlobal(globalPos);
    if (!vp->rect().contains(local))
        return;
    HTREEITEM over = TreeHitTest(m_treeCtrl, local);
    if (!over || over == m_dragItem)
        return;
    m_dragImage->Show(false);
    DragOver(over);
    if (m_hooks)
        m_hooks->SelectDropTarget(H(m_dropItem));
    m_dragImage->Show(true);
}

void CCfigNodePage::OnDragLButtonUp()
{
    if (!m_dragging)
        return;
    m_dragImage->End();
    releaseMouse();
    if (m_hooks)
        m_hooks->SelectDropTarget(nullptr);
    Drop();
}

void CCfigNodePage::showEvent(QShowEvent* e)
{
    CDialog::showEvent(e);
    if (!e->spontaneous())
        OnShow();
}

void CCfigNodePage::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && !m_dragging)
        setFocus(Qt::MouseFocusReason);
    CDialog::mousePressEvent(e);
}

void CCfigNodePage::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragging)
        OnDragMouseMove(e->globalPosition().toPoint());
    CDialog::mouseMoveEvent(e);
}

void CCfigNodePage::mouseReleaseEvent(QMouseEvent* e)
{
    CDialog::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && m_dragging)
        OnDragLButtonUp();
}
