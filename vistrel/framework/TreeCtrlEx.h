#pragma once
// What the node pages need of a tree control beyond CTreeCtrl: bold rows, the item under a point, the
// drop highlight, the start of a drag (with the Ctrl key as it stood then), a double-click whose result
// can stop the row from expanding, and a drag image that follows the cursor while the page holds the
// mouse.
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "vistrel/framework/Controls.h"

class QLabel;

void SetTreeItemBold(HTREEITEM item, bool bold);
bool IsTreeItemBold(HTREEITEM item);
// The item at a point of the tree's viewport; null when there is none.
HTREEITEM TreeHitTest(const CTreeCtrl* tree, const QPoint& viewportPos);

// Whether the Ctrl key is down now; tests set the answer.
bool IsCtrlKeyDown();
// A forced answer for IsCtrlKeyDown; nullopt goes back to the keyboard.
void SetCtrlKeyDownForTest(std::optional<bool> down);

// The tree's double-click and drag start, and its drop highlight.
class CTreeCtrlHooks : public QObject
{
public:
    explicit CTreeCtrlHooks(CTreeCtrl* tree);
    ~CTreeCtrlHooks() override;

    // A double-click at a viewport point: the handler's result, non-zero, keeps the tree from
    // expanding or collapsing the row (the double-click is then not passed on).
    std::function<int(const QPoint& viewportPos)> onDblClk;
    // The left button pressed on an item and moved past the drag distance: the item, the screen point
    // where the press was.
    std::function<void(HTREEITEM item, const QPoint& globalPos)> onBeginDrag;

    // The drop highlight on an item (null removes it).
    void SelectDropTarget(HTREEITEM item);
    HTREEITEM GetDropHilightItem() const { return m_dropHilight; }

    // What the control does on these events (tests send them through here as well).
    bool HandleDblClk(const QPoint& viewportPos);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<CTreeCtrl> m_tree;
    // Compared by address only: the viewport still sends events while the tree is being destroyed,
    // when neither it nor the tree may be looked at as what it was.
    const QObject* m_viewport = nullptr;
    HTREEITEM m_dropHilight = nullptr;
    QPoint m_pressPos;  // viewport
    bool m_pressed = false;
};

// The picture that follows the cursor during a drag: a small window without frame, shown at the
// cursor minus the hot spot.
class CDragImage
{
public:
    CDragImage();
    ~CDragImage();

    CDragImage(const CDragImage&) = delete;
    CDragImage& operator=(const CDragImage&) = delete;

    // Starts showing the picture at a screen point.
    void Begin(const QPixmap& image, const QPoint& hotSpot, const QPoint& globalPos);
    void Move(const QPoint& globalPos);
    // Hidden while the drop highlight changes, shown again after.
    void Show(bool show);
    void End();

    bool IsActive() const { return m_active; }
    bool IsShown() const;
    // The top-left corner on the screen.
    QPoint Pos() const;
    const QPixmap& Image() const { return m_image; }

private:
    std::unique_ptr<QLabel> m_window;
    QPixmap m_image;
    QPoint m_hotSpot;
    bool m_active = false;
};
