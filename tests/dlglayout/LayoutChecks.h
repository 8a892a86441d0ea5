#pragma once
// What the layout tests check on a dialog shown as the program shows it: whole texts, pages in their
// frames, the face colour.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStringList>
#include <vector>

#include "vistrel/common/ProgramLook.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/framework/StaticControls.h"


inline QString Where(const CDialog& dlg, const QWidget* w)
{
    const int id = w->property("vistrelDlgId").toInt();
    return QStringLiteral("%1 (%2) control %3").arg(dlg.TemplateId()).arg(dlg.Template().file).arg(id);
}

inline QString Size(const QRect& r)
{
    return QStringLiteral("%1x%2").arg(r.width()).arg(r.height());
}

// The rectangle a button's style gives its text, or an empty one for buttons without a text.
inline QRect ButtonTextArea(const QAbstractButton* b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle* style = b->style();
    if (qobject_cast<const QCheckBox*>(b))
        return style->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
    if (qobject_cast<const QRadioButton*>(b))
        return style->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
    return style->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
}

// The rectangle a one-line edit shows its text in, as QLineEdit lays it out.
inline QRect EditTextArea(const QLineEdit* e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    opt.features = QStyleOptionFrame::None;
    const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    return contents.adjusted(2, 1, -2, -1);  // the edit's own margins around its text
}

// Empty when the control shows its whole text, else what it needs and has.
inline QString TextCut(const QWidget* w)
{
    if (auto* p = qobject_cast<const CPathText*>(w)) {
        // One line at its whole height; where the path is shortened, an ellipsis shows it.
        const QString shown = p->ShownText();
        const QRect area = p->contentsRect();
        const QRect need = p->fontMetrics().boundingRect(area, int(p->alignment()) | Qt::TextSingleLine, shown);
        if (area.contains(need) && (shown == p->text() || shown.contains(QStringLiteral("..."))))
            return {};
        return QStringLiteral("\"%1\" shows \"%2\", needs %3, has %4").arg(p->text(), shown, Size(need), Size(area));
    }
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        if (e->text().isEmpty())
            return {};
        const QRect area = EditTextArea(e);
        const QFontMetrics fm = e->fontMetrics();
        const QSize need(fm.horizontalAdvance(e->displayText()) + 1, fm.height());  // and the cursor
        if (need.width() <= area.width() && need.height() <= area.height())
            return {};
        return QStringLiteral("\"%1\" needs %2x%3, has %4").arg(e->text()).arg(need.width()).arg(need.height()).arg(Size(area));
    }
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull())
            return {};
        const QRect area = l->contentsRect();
        const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect need = l->fontMetrics().boundingRect(area, flags, l->text());
        if (area.contains(need))
            return {};
        return QStringLiteral("\"%1\" needs %2, has %3").arg(l->text(), Size(need), Size(area));
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->text().isEmpty())
            return {};  // a bitmap or push-like button without a text
        const QRect area = ButtonTextArea(b);
        const int align = qobject_cast<const QPushButton*>(b) ? Qt::AlignCenter : int(Qt::AlignLeft | Qt::AlignVCenter);
        const QRect need = b->fontMetrics().boundingRect(area, align | Qt::TextShowMnemonic, b->text());
        if (area.contains(need))
            return {};
        return QStringLiteral("\"%1\" needs %2, has %3").arg(b->text(), Size(need), Size(area));
    }
    return {};
}

// The template's controls, in template order.
inline std::vector<QWidget*> Controls(const CDialog& dlg)
{
    std::vector<QWidget*> out;
    for (QObject* o : dlg.children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->property("vistrelDlgId").isValid() && !dynamic_cast<CDialog*>(w))
            out.push_back(w);
    return out;
}

// A point of the dialog's own background (under no control), or an invalid point.
inline QPoint FreePoint(const CDialog& dlg)
{
    for (int y = 1; y < dlg.height() - 1; y += 3)
        for (int x = 1; x < dlg.width() - 1; x += 3) {
            bool covered = false;
            for (QObject* o : dlg.children())
                if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !w->isHidden() && w->geometry().contains(x, y))
                    covered = true;
            if (!covered)
                return QPoint(x, y);
        }
    return QPoint(-1, -1);
}

// Where a group box draws its lines (their outer edge) and its title, in its own coordinates.
inline QRect GroupStyleRect(const QGroupBox* g, QStyle::SubControl part)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | (g->title().isEmpty() ? QStyle::SC_None : QStyle::SC_GroupBoxLabel);
    return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, part, g);
}
inline QRect GroupLineRect(const QGroupBox* g)
{
    auto* cg = qobject_cast<const CGroupBox*>(g);
    return cg ? cg->LineRect() : GroupStyleRect(g, QStyle::SC_GroupBoxFrame);
}
inline QRect GroupTitleRect(const QGroupBox* g)
{
    auto* cg = qobject_cast<const CGroupBox*>(g);
    return cg ? cg->TitleRect() : g->title().isEmpty() ? QRect() : GroupStyleRect(g, QStyle::SC_GroupBoxLabel);
}

// Inside a group box's lines, where its contents belong; in its parent's coordinates.
inline QRect GroupInside(const QGroupBox* g)
{
    return GroupLineRect(g).adjusted(2, 2, -2, -2).translated(g->pos());
}

// The frame a page was placed in: the tab control's display area or the hidden frame control under the
// page's top-left corner (the smallest when several are).
inline QRect FrameOf(const CDialog& host, const QWidget* page)
{
    QRect best;
    for (QWidget* w : Controls(host)) {
        QRect r;
        if (auto* tab = qobject_cast<CTabCtrl*>(w))
            r = tab->DisplayRect();
        else if (w->isHidden() && (qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w)))
            r = w->geometry();
        if (r.contains(page->pos()) && (best.isNull() || r.width() * r.height() < best.width() * best.height()))
            best = r;
    }
    return best;
}

// Every page hosted in dlg (and in its pages, and so on): in its frame, with its controls inside it,
// inside the lines of the host's groups it overlaps, clear of the host's buttons.
inline void ExpectPagesInTheirFrames(const CDialog& host)
{
    for (QObject* o : host.children()) {
        auto* page = dynamic_cast<CDialog*>(o);
        if (!page || !page->Template().Has("child"))
            continue;
        const QString what = QStringLiteral("page %1 in %2").arg(page->TemplateId()).arg(host.TemplateId());
        const QRect at = page->geometry();
        const QRect frame = FrameOf(host, page);
        EXPECT_TRUE(!frame.isNull() && frame.contains(at))
            << what.toStdString() << " at " << at.x() << "," << at.y() << " " << Size(at).toStdString() << ", frame "
            << frame.x() << "," << frame.y() << " " << Size(frame).toStdString();
        for (QWidget* c : Controls(*page)) {
            EXPECT_TRUE(page->rect().contains(c->geometry())) << what.toStdString() << ": " << Where(*page, c).toStdString()
                                                              << " reaches past the page";
        }
        for (QWidget* w : Controls(host)) {
            if (w->isHidden())
                continue;
            if (qobject_cast<QPushButton*>(w)) {
                EXPECT_FALSE(at.intersects(w->geometry())) << what.toStdString() << " covers " << Where(host, w).toStdString();
            }
            if (auto* g = qobject_cast<QGroupBox*>(w); g && at.intersects(g->geometry())) {
                EXPECT_TRUE(GroupInside(g).contains(at)) << what.toStdString() << " covers the lines of " << Where(host, w).toStdString();
            }
        }
        ExpectPagesInTheirFrames(*page);
    }
}

// What a control paints, in its parent's coordinates: a static text without a frame paints only its
// text; every other control its whole rectangle.
inline QRect PaintedRect(const QWidget* w)
{
    auto* l = qobject_cast<const QLabel*>(w);
    if (!l || l->frameWidth() > 0 || l->autoFillBackground() || !l->pixmap().isNull())
        return w->geometry();
    if (l->text().isEmpty())
        return {};
    const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
    return l->fontMetrics().boundingRect(l->contentsRect(), flags, l->text()).translated(l->pos());
}

// Every shown control of dlg that paints over a line or the title of one of its shown group boxes:
// "<control> over <group>". A control under the whole group (a tab control the group stands on) is not.
inline QStringList ControlsOverGroupLines(const CDialog& dlg)
{
    QStringList out;
    const std::vector<QWidget*> controls = Controls(dlg);
    for (QWidget* w : controls) {
        auto* g = qobject_cast<QGroupBox*>(w);
        if (!g || g->isHidden())
            continue;
        const QRect line = GroupLineRect(g).translated(g->pos());
        const int t = 2;  // the etched line's width
        const QRect bands[] = {QRect(line.left(), line.top(), line.width(), t), QRect(line.left(), line.bottom() - t + 1, line.width(), t),
                               QRect(line.left(), line.top(), t, line.height()), QRect(line.right() - t + 1, line.top(), t, line.height()),
                               GroupTitleRect(g).translated(g->pos())};
        for (QWidget* c : controls) {
            if (c == g || c->isHidden() || qobject_cast<QGroupBox*>(c) || c->geometry().contains(line))
                continue;
            const QRect painted = PaintedRect(c);
            for (const QRect& band : bands)
                if (!band.isEmpty() && painted.intersects(band)) {
                    out << QStringLiteral("%1 over group %2 \"%3\"").arg(Where(dlg, c)).arg(g->property("vistrelDlgId").toInt()).arg(g->title());
                    break;
                }
        }
    }
    return out;
}

// A point inside g's lines (in its parent's coordinates) under no other shown control of the parent (but
// one the whole group stands on) nor the rectangle avoid; invalid when there is none.
inline QPoint PointInsideGroup(const QWidget& parent, const QGroupBox* g, const QRect& avoid)
{
    const QRect inside = GroupInside(g);
    for (int y = inside.bottom() - 1; y > inside.top(); y -= 2)  // from the bottom right, away from the title
        for (int x = inside.right() - 1; x > inside.left(); x -= 2) {
            bool covered = avoid.contains(x, y);
            for (QObject* o : parent.children())
                if (auto* w = qobject_cast<QWidget*>(o); w && w != g && !w->isWindow() && !w->isHidden() && w->geometry().contains(x, y) &&
                                                         !w->geometry().contains(g->geometry()))
                    covered = true;
            if (!covered)
                return QPoint(x, y);
        }
    return QPoint(-1, -1);
}
