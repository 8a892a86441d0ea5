#pragma once
// The tab control of every tabbed window: tabs drawn on the common background, the selected tab's
// caption in blue, highlighted tabs (those that cannot be chosen) in light grey. An owner stores a
// caption and an item data value with each tab.
//
// Like a subclassed control, the object either creates its tab control (Create) or takes over one that
// a dialog template made (Attach); from then on it draws the tabs and the owner works through it. The
// owner may refuse a change of selection by the user from SetSelChanging (return true to refuse), as the
// selection-changing notification does.
#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>
#include <vector>

#include "vistrel/framework/Controls.h"

class QPainter;

class CTabCtrlEx : public QObject
{
    Q_OBJECT
public:
    static constexpr QRgb kBkColour = 0xFFE0E7ED;          // RGB(224,231,237)
    static constexpr QRgb kSelectedText = 0xFF0000FF;      // RGB(0,0,255)
    static constexpr QRgb kHighlightedText = 0xFFB4B4B4;   // RGB(180,180,180)
    static constexpr QRgb kNormalText = 0xFF323232;        // RGB(50,50,50)
    static constexpr int kCaptionMax = 62;

    CTabCtrlEx();
    ~CTabCtrlEx() override;

    // Creates a tab control as a child of parent.
    CTabCtrl* Create(QWidget* parent);
    // Takes over a control of a dialog template; false for null or a second attach.
    bool Attach(CTabCtrl* ctrl);
    CTabCtrl* Ctrl() const { return m_ctrl; }

    int InsertItem(int index, const QString& caption, intptr_t data = 0);
    bool DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const;
    // Selects without a notification; returns the previous selection (-1 for none or a bad index).
    int SetCurSel(int index);
    intptr_t GetItemData(int index) const;
    QString GetItemText(int index) const;
    void SetHighlighted(int index, bool on);
    bool IsHighlighted(int index) const;
    // The tab under a point of the control's coordinates, -1 for none.
    int HitTest(const QPoint& pos) const;
    // A tab's rectangle in the control's coordinates.
    QRect GetItemRect(int index) const;

    // The images tabs can show before their captions (index = position in the list), and each tab's
    // image: -1 (the default) shows none, as does an index the list does not have.
    void SetImageList(const std::vector<QIcon>& images);
    bool SetItemImage(int index, int image);
    int GetItemImage(int index) const;

    // Selects the tab whose item data is key, searching from the last tab down to tab 1; tab 0 when
    // none matches. No notification is sent. Returns the index selected.
    int SelectByData(intptr_t key);

    // Where the owner's pages go, in the coordinates of the control's parent.
    QRect DisplayRect() const;

    // Called before the user changes the selection (mouse, keyboard, wheel); true refuses it.
    void SetSelChanging(std::function<bool()> handler) { m_selChanging = std::move(handler); }

    // How one tab is drawn (draw false: nothing).
    struct DrawSpec {
        bool draw = false;
        QString text;
        QColor colour;
        QRect textRect;
        int align = 0;
        QIcon icon;        // null: no image
        QRect iconRect;
    };
    DrawSpec ItemDrawSpec(int index, const QRect& rect) const;
    void DrawItem(QPainter& p, int index, const QRect& rect) const;

signals:
    // The user chose another tab (not sent for SetCurSel or SelectByData).
    void selChanged(int index);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QTabBar* Bar() const { return m_ctrl ? m_ctrl->TabBar() : nullptr; }
    void PaintBar();
    bool Refuse() const { return m_selChanging && m_selChanging(); }

    QPointer<CTabCtrl> m_ctrl;
    QVector<bool> m_highlighted;
    QVector<int> m_images;
    std::vector<QIcon> m_imageList;
    std::function<bool()> m_selChanging;
};
