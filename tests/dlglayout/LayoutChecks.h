#pragma once
// What the layout tests check on a dialog shown as the program shows it: whole texts, pages in their
// frames, the face colour.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <vector>

#include "vistrel/common/ProgramLook.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/Dialog.h"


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

// Empty when the control shows its whole text, else what it needs and has.
inline QString TextCut(const QWidget* w)
{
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

// Where a group box draws its lines, inside which its contents belong; in its parent's coordinates.
inline QRect GroupInside(const QGroupBox* g)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | (g->title().isEmpty() ? QStyle::SC_None : QStyle::SC_GroupBoxLabel);
    const QRect frame = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, g);
    return frame.adjusted(1, 1, -1, -1).translated(g->pos());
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
