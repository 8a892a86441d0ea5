#include "vistrel/framework/TreeCtrlEx.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>

namespace {

std::optional<bool>& ForcedCtrl()
{
    static std::optional<bool> forced;
    return forced;
}

// The background of the drop target, as the platform's tree shows it.
const QBrush& HilightBrush()
{
    static const QBrush brush(QColor(0, 120, 215));
    return brush;
}

}  // namespace

void SetTreeItemBold(HTREEITEM item, bool bold)
{
    CTreeCtrl::SetItemBold(item, bold);
}

bool IsTreeItemBold(HTREEITEM item)
{
    return item && item->font(0).bold();
}

HTREEITEM TreeHitTest(const CTreeCtrl* tree, const QPoint& viewportPos)
{
    return tree ? tree->itemAt(viewportPos) : nullptr;
}

bool IsCtrlKeyDown()
{
    if (ForcedCtrl())
        return *ForcedCtrl();
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void SetCtrlKeyDownForTest(std::optional<bool> down)
{
    ForcedCtrl() = down;
}

// ---- CTreeCtrlHooks

CTreeCtrlHooks::CTreeCtrlHooks(CTreeCtrl* tree) : QObject(tree), m_tree(tree)
{
    if (tree) {
        m_viewport = tree->viewport();
        tree->viewport()->installEventFilter(this);
        tree->setExpandsOnDoubleClick(false);  // the hooks decide, see HandleDblClk
    }
}

CTreeCtrlHooks::~CTreeCtrlHooks() = default;

void CTreeCtrlHooks::SelectDropTarget(HTREEITEM item)
{
    if (item == m_dropHilight)
        return;
    if (m_dropHilight && m_tree) {
        m_dropHilight->setData(0, Qt::BackgroundRole, QVariant());
        m_dropHilight->setData(0, Qt::ForegroundRole, QVariant());
    }
    m_dropHilight = item;
    if (item) {
        item->setBackground(0, HilightBrush());
        item->setForeground(0, QBrush(Qt::white));
    }
}

bool CTreeCtrlHooks::HandleDblClk(const QPoint& viewportPos)
{
    const int result = onDblClk ? onDblClk(viewportPos) : 0;
    if (result != 0)
        return true;
    // The tree's own handling: expand or collapse the row.
    if (m_tree) {
        if (HTREEITEM item = m_tree->itemAt(viewportPos); m_tree->ItemHasChildren(item))
            item->setExpanded(!item->isExpanded());
    }
    return false;
}

bool CTreeCtrlHooks::eventFilter(QObject* watched, QEvent* e)
{
    // Only mouse events need the tree; others also come while it is being destroyed.
    switch (e->type()) {
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return QObject::eventFilter(watched, e);
    }
    if (watched != m_viewport || !m_tree)
        return QObject::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) {
            m_pressed = false;
            HandleDblClk(me->position().toPoint());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) {
            m_pressPos = me->position().toPoint();
            m_pressed = m_tree->itemAt(m_pressPos) != nullptr;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (m_pressed && (me->buttons() & Qt::LeftButton) &&
            (me->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            m_pressed = false;
            // The item under the press point now: the one pressed may have gone since.
            HTREEITEM item = m_tree->itemAt(m_pressPos);
            if (item && onBeginDrag)
                onBeginDrag(item, m_tree->viewport()->mapToGlobal(m_pressPos));
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}

// ---- CDragImage

CDragImage::CDragImage() = default;

CDragImage::~CDragImage() = default;

void CDragImage::Begin(const QPixmap& image, const QPoint& hotSpot, const QPoint& globalPos)
{
    m_image = image;
    m_hotSpot = hotSpot;
    if (!m_window) {
        m_window = std::make_unique<QLabel>();
        m_window->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
        m_window->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    m_window->setPixmap(image);
    m_window->resize(image.size());
    m_active = true;
    Move(globalPos);
    m_window->show();
}

void CDragImage::Move(const QPoint& globalPos)
{
    if (m_active && m_window)
        m_window->move(globalPos - m_hotSpot);
}

void CDragImage::Show(bool show)
{
    if (m_active && m_window)
        m_window->setVisible(show);
}

void CDragImage::End()
{
    m_active = false;
    if (m_window)
        m_window->hide();
}

bool CDragImage::IsShown() const
{
    return m_active && m_window && m_window->isVisible();
}

QPoint CDragImage::Pos() const
{
    return m_window ? m_window->pos() : QPoint();
}
