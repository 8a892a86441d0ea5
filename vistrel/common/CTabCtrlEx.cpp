#include "vistrel/common/CTabCtrlEx.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

namespace {
constexpr int kEdgeHeight = 2;   // the height of a window edge
constexpr int kImageSize = 12;   // the images of the tabs' image list
constexpr int kImageGap = 3;
}  // namespace

CTabCtrlEx::CTabCtrlEx() = default;
CTabCtrlEx::~CTabCtrlEx() = default;

CTabCtrl* CTabCtrlEx::Create(QWidget* parent)
{
    auto* ctrl = new CTabCtrl(parent);
    Attach(ctrl);
    return ctrl;
}

bool CTabCtrlEx::Attach(CTabCtrl* ctrl)
{
    if (!ctrl || m_ctrl)
        return false;
    m_ctrl = ctrl;
    m_highlighted = QVector<bool>(ctrl->GetItemCount(), false);
    m_images = QVector<int>(ctrl->GetItemCount(), -1);
    Bar()->setIconSize(QSize(kImageSize, kImageSize));
    ctrl->setAutoFillBackground(true);
    QPalette pal = ctrl->palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(kBkColour));
    ctrl->setPalette(pal);
    Bar()->setDrawBase(false);
    Bar()->installEventFilter(this);
    connect(ctrl, &CTabCtrl::selChanged, this, [this](int index) {
        if (index >= 0)
            emit selChanged(index);
    });
    return true;
}

int CTabCtrlEx::InsertItem(int index, const QString& caption, intptr_t data)
{
    if (!m_ctrl)
        return -1;
    const int at = m_ctrl->InsertItem(index, caption, data);
    if (at >= 0) {
        m_highlighted.insert(std::min<qsizetype>(at, m_highlighted.size()), false);
        m_images.insert(std::min<qsizetype>(at, m_images.size()), -1);
    }
    return at;
}

bool CTabCtrlEx::DeleteItem(int index)
{
    if (!m_ctrl || !m_ctrl->DeleteItem(index))
        return false;
    if (index < m_highlighted.size())
        m_highlighted.remove(index);
    if (index < m_images.size())
        m_images.remove(index);
    return true;
}

void CTabCtrlEx::DeleteAllItems()
{
    if (m_ctrl)
        m_ctrl->DeleteAllItems();
    m_highlighted.clear();
    m_images.clear();
}

int CTabCtrlEx::GetItemCount() const { return m_ctrl ? m_ctrl->GetItemCount() : 0; }
int CTabCtrlEx::GetCurSel() const { return m_ctrl ? m_ctrl->GetCurSel() : -1; }

int CTabCtrlEx::SetCurSel(int index)
{
    if (!m_ctrl)
        return -1;
    const int old = m_ctrl->SetCurSel(index);
    Bar()->update();
    return old;
}

intptr_t CTabCtrlEx::GetItemData(int index) const
{
    if (!m_ctrl || index < 0 || index >= m_ctrl->GetItemCount())
        return 0;
    return m_ctrl->GetItemParam(index);
}

QString CTabCtrlEx::GetItemText(int index) const { return m_ctrl ? m_ctrl->GetItemText(index) : QString(); }

void CTabCtrlEx::SetHighlighted(int index, bool on)
{
    if (index < 0 || index >= m_highlighted.size())
        return;
    m_highlighted[index] = on;
    Bar()->update();
}

bool CTabCtrlEx::IsHighlighted(int index) const
{
    return index >= 0 && index < m_highlighted.size() && m_highlighted[index];
}

void CTabCtrlEx::SetImageList(const std::vector<QIcon>& images)
{
    m_imageList = images;
    for (int i = 0; i < m_images.size(); ++i)
        SetItemImage(i, m_images[i]);
}

bool CTabCtrlEx::SetItemImage(int index, int image)
{
    if (!m_ctrl || index < 0 || index >= m_images.size())
        return false;
    m_images[index] = image;
    // The bar sizes the tab for its image; the image itself is drawn with the caption.
    const bool has = image >= 0 && image < int(m_imageList.size());
    Bar()->setTabIcon(index, has ? m_imageList[size_t(image)] : QIcon());
    Bar()->update();
    return true;
}

int CTabCtrlEx::GetItemImage(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images[index] : -1;
}

int CTabCtrlEx::HitTest(const QPoint& pos) const
{
    return m_ctrl ? Bar()->tabAt(Bar()->mapFrom(m_ctrl.data(), pos)) : -1;
}

QRect CTabCtrlEx::GetItemRect(int index) const
{
    if (!m_ctrl)
        return {};
    const QRect r = Bar()->tabRect(index);
    return r.isValid() ? r.translated(Bar()->pos()) : QRect();
}

int CTabCtrlEx::SelectByData(intptr_t key)
{
    int found = 0;
    for (int i = GetItemCount() - 1; i >= 1; --i) {
        if (GetItemData(i) == key) {
            found = i;
            break;
        }
    }
    if (GetItemCount() == 0)
        return -1;
    SetCurSel(found);
    return found;
}

QRect CTabCtrlEx::DisplayRect() const { return m_ctrl ? m_ctrl->DisplayRect() : QRect(); }

CTabCtrlEx::DrawSpec CTabCtrlEx::ItemDrawSpec(int index, const QRect& rect) const
{
    DrawSpec spec;
    if (index < 0 || index >= GetItemCount())
        return spec;
    spec.draw = true;
    spec.text = GetItemText(index).left(kCaptionMax);
    if (index == GetCurSel()) {
        // The selected tab stands out of the row: its caption is centred in the full rectangle.
        spec.colour = QColor::fromRgb(kSelectedText);
        spec.textRect = rect;
        spec.align = Qt::AlignHCenter | Qt::AlignVCenter;
    } else {
        spec.colour = QColor::fromRgb(IsHighlighted(index) ? kHighlightedText : kNormalText);
        spec.textRect = rect.adjusted(0, kEdgeHeight, 0, 0);
        spec.align = Qt::AlignHCenter | Qt::AlignBottom;
    }
    const int image = GetItemImage(index);
    if (image >= 0 && image < int(m_imageList.size())) {
        spec.icon = m_imageList[size_t(image)];
        // Image and caption fit the narrowest tab the bar gives a squeezed row.
        spec.iconRect = QRect(spec.textRect.left() + kImageGap,
                              spec.textRect.center().y() - kImageSize / 2, kImageSize, kImageSize);
        spec.textRect.setLeft(spec.iconRect.right() + 1);
    }
    return spec;
}

void CTabCtrlEx::DrawItem(QPainter& p, int index, const QRect& rect) const
{
    const DrawSpec spec = ItemDrawSpec(index, rect);
    if (!spec.draw)
        return;
    p.save();
    p.fillRect(rect.adjusted(2, kEdgeHeight, -2, -1), QColor::fromRgb(kBkColour));
    if (!spec.icon.isNull())
        spec.icon.paint(&p, spec.iconRect);
    p.setPen(spec.colour);
    p.drawText(spec.textRect.adjusted(4, 0, -4, -3), spec.align | Qt::TextSingleLine, spec.text);
    p.restore();
}

void CTabCtrlEx::PaintBar()
{
    QTabBar* bar = Bar();
    QStylePainter p(bar);
    p.fillRect(bar->rect(), QColor::fromRgb(kBkColour));
    for (int i = 0; i < bar->count(); ++i) {
        QStyleOptionTab opt;
        opt.initFrom(bar);
        opt.rect = bar->tabRect(i);
        opt.shape = bar->shape();
        if (i == bar->currentIndex())
            opt.state |= QStyle::State_Selected;
        p.drawControl(QStyle::CE_TabBarTabShape, opt);
        DrawItem(p, i, bar->tabRect(i));
    }
}

bool CTabCtrlEx::eventFilter(QObject* o, QEvent* e)
{
    if (!m_ctrl || o != Bar())
        return QObject::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::Paint:
        PaintBar();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const int hit = Bar()->tabAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        return hit >= 0 && hit != GetCurSel() && Refuse();
    }
    case QEvent::KeyPress:
    case QEvent::Wheel:
        return Refuse();
    default:
        return QObject::eventFilter(o, e);
    }
}
