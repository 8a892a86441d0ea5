// The service page's window part: the event list, the layout and the commands on the page.
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidgetItem>
#include <algorithm>

#include "vistrel/app/CExportEvADDlg.h"
#include "vistrel/app/CNodeLayoutDlg.h"
#include "vistrel/app/CQVSocket.h"
#include "vistrel/app/CServiceTab.h"
#include "vistrel/app/EventFrame.h"
#include "vistrel/common/CPasswordDlg.h"
#include "vistrel/common/WindowPos.h"
#include "vistrel/common/core/Scramble.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/common/core/Trace.h"
#include "vistrel/config/CConfigDlg.h"
#include "vistrel/simul/CSimulDlg.h"

extern bool g_TargetIsLocal;  // the main window's choice of computer

namespace {

constexpr unsigned kEventHeadings[5] = {183, 184, 185, 186, 187};   // Time, Device, Point, Status, Description
constexpr int kEventFormats[5] = {CListCtrl::LVCFMT_LEFT, CListCtrl::LVCFMT_CENTER, CListCtrl::LVCFMT_CENTER,
                                  CListCtrl::LVCFMT_LEFT, CListCtrl::LVCFMT_LEFT};
// Where the arrival number sits in a row besides the list's own item data, for the sort.
constexpr int kArrivalRole = Qt::UserRole + 40;

CServiceTab::ConfigRunner& ConfigRunnerSlot()
{
    static CServiceTab::ConfigRunner runner = [](int serviceNo, QWidget* parent) {
        return RunConfigDialog(serviceNo, parent);
    };
    return runner;
}

}  // namespace

void CServiceTab::SetConfigRunner(ConfigRunner runner)
{
    ConfigRunnerSlot() = runner ? std::move(runner) : [](int serviceNo, QWidget* parent) {
        return RunConfigDialog(serviceNo, parent);
    };
}

void CServiceTab::InitEventsPart()
{
    m_pEventList = Item<CListCtrl>(IDC_EVENT_LIST);
    if (m_pEventList) {
        m_pEventList->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_pEventList->setSortingEnabled(false);
        const QFontMetrics fm(m_pEventList->header()->font());
        for (int c = 0; c < 5; ++c) {
            const QString heading = LoadString(kEventHeadings[c]);
            m_pEventList->InsertColumn(c, heading, kEventFormats[c], fm.horizontalAdvance(heading) + 20);
        }
    }
    CheckDlgButton(IDC_AUTO_SCROLL, m_bAutoScroll ? BST_CHECKED : BST_UNCHECKED);
    OnCommand(IDC_AUTO_SCROLL, [this] { OnAutoScroll(); });
    OnCommand(IDC_TRANSFER, [this] { OnTransfer(); });
    m_nInitWidth = width();
    if (m_pNodeList)
        m_nInitNodeListWidth = m_pNodeList->width();
}

void CServiceTab::OnAutoScroll()
{
    m_bAutoScroll = IsDlgButtonChecked(IDC_AUTO_SCROLL) == BST_CHECKED ? 1 : 0;
}

void CServiceTab::AddEvents(const QString& text)
{
    if (!m_pEventList)
        return;
    const std::vector<EventRow> rows = SplitEventText(text);
    m_pEventList->setUpdatesEnabled(false);
    // The limit takes rows from the front only, so trimming row by row (the 100 oldest each time a
    // new row's index passes 5000) leaves the same rows as dropping them all at once, which keeps a
    // long text from costing a widget call per dropped row.
    const int existing = m_pEventList->GetItemCount();
    int count = existing, drop = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int index = count++;
        if (index > kEventRowsMax - 1) {
            count -= kEventTrim;
            drop += kEventTrim;
        }
    }
    const int dropExisting = std::min(drop, existing);
    const size_t dropNew = static_cast<size_t>(drop - dropExisting);

    // The columns only widen; a text measured once (statuses repeat) need not be measured again.
    const QFontMetrics fm = m_pEventList->fontMetrics();
    QString measured[3];
    int widths[3] = {m_pEventList->columnWidth(EVC_TIME), m_pEventList->columnWidth(EVC_STATUS),
                     m_pEventList->columnWidth(EVC_DESCRIPTION)};
    auto widen = [&](int slot, int column, const QString& t) {
        if (t.isEmpty() || t == measured[slot])
            return;
        measured[slot] = t;
        const int want = fm.horizontalAdvance(t) + 20;
        if (want > widths[slot]) {
            widths[slot] = want;
            m_pEventList->setColumnWidth(column, want);
        }
    };
    QTreeWidgetItem* header = m_pEventList->headerItem();
    QList<QTreeWidgetItem*> added;
    added.reserve(static_cast<qsizetype>(rows.size() - std::min(dropNew, rows.size())));
    for (size_t i = 0; i < rows.size(); ++i) {
        const EventRow& r = rows[i];
        widen(0, EVC_TIME, r.time);
        widen(1, EVC_STATUS, r.status);
        widen(2, EVC_DESCRIPTION, r.description);
        const auto arrival = static_cast<uintptr_t>(static_cast<unsigned>(m_nArrival++));
        if (i < dropNew)
            continue;   // added and trimmed again within this text
        auto* item = new QTreeWidgetItem();
        const QString* texts[5] = {&r.time, &r.device, &r.point, &r.status, &r.description};
        for (int c = 0; c < 5; ++c) {
            item->setText(c, *texts[c]);
            item->setTextAlignment(c, Qt::Alignment(header->textAlignment(c)));
        }
        item->setData(0, kArrivalRole, QVariant::fromValue<qulonglong>(arrival));
        m_eventRows.insert(arrival, item);
        added.append(item);
    }
    QTreeWidgetItem* root = m_pEventList->invisibleRootItem();
    if (dropExisting > 0) {
        QList<QTreeWidgetItem*> kept = root->takeChildren();
        for (int i = 0; i < dropExisting; ++i) {
            m_eventRows.remove(static_cast<uintptr_t>(kept[i]->data(0, kArrivalRole).toULongLong()));
            delete kept[i];
        }
        kept.remove(0, dropExisting);
        kept.append(added);
        root->addChildren(kept);
    } else {
        root->addChildren(added);
    }
    const int first = m_pEventList->GetItemCount() - static_cast<int>(added.size());
    for (int i = 0; i < added.size(); ++i)
        m_pEventList->SetItemData(first + i, static_cast<uintptr_t>(added[i]->data(0, kArrivalRole).toULongLong()));
    // Scrolling to every new row in turn ends where scrolling to the last one does.
    if (m_bAutoScroll && !added.isEmpty())
        m_pEventList->EnsureVisible(m_pEventList->GetItemCount() - 1);
    m_bRowsAdded = true;
    m_pEventList->setUpdatesEnabled(true);
    SetTimer(SortTimerId(), kSortDelayMs);
}

int CServiceTab::CompareEvents(uintptr_t a, uintptr_t b) const
{
    const QTreeWidgetItem* ra = m_eventRows.value(a);
    const QTreeWidgetItem* rb = m_eventRows.value(b);
    if (ra && rb) {
        const QString ta = ra->text(EVC_TIME);
        const QString tb = rb->text(EVC_TIME);
        if (!ta.isEmpty() && !tb.isEmpty()) {
            const int c = QString::compare(ta, tb, Qt::CaseSensitive);
            if (c != 0)
                return c;
        }
    }
    // Equal or missing times keep the order in which the rows arrived (numbers wrap like int).
    const int d = static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
    return d;
}

void CServiceTab::SortEvents()
{
    // Taking all rows out at once and putting them back in one call keeps the sort of 5001 rows well
    // under a frame, where row-by-row moves would not be.
    QTreeWidgetItem* root = m_pEventList->invisibleRootItem();
    QList<QTreeWidgetItem*> rows = root->takeChildren();
    std::vector<std::pair<uintptr_t, QTreeWidgetItem*>> keyed;
    keyed.reserve(static_cast<size_t>(rows.size()));
    for (QTreeWidgetItem* r : rows)
        keyed.emplace_back(static_cast<uintptr_t>(r->data(0, kArrivalRole).toULongLong()), r);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [this](const auto& x, const auto& y) { return CompareEvents(x.first, y.first) < 0; });
    rows.clear();
    for (const auto& k : keyed)
        rows.append(k.second);
    root->addChildren(rows);
}

void CServiceTab::OnTimer(uint32_t id)
{
    if (id != SortTimerId())
        return;
    if (m_bRowsAdded && m_pEventList) {
        TracePrint("Sorting listbox");
        m_pEventList->setUpdatesEnabled(false);
        SortEvents();
        m_pEventList->setUpdatesEnabled(true);
        TracePrint("Sort complete");
        m_bRowsAdded = false;
    }
    KillTimer(id);
}

bool CServiceTab::Configure()
{
    if (!ConfigRunnerSlot()(ServiceNumber(), this))
        return false;
    Send({QVMSG_RESTART});
    PumpMessages500();
    return true;
}

void CServiceTab::OnTransfer()
{
    // Bit 0 of the run status: this service is the active one.
    // The marker's bit 0 as it stands: -1 (no status yet) counts as active, -2 (busy) as standby.
    if (m_nRunStatus & 0x01)
        Send({QVMSG_TRANSFER_FROM_ACTIVE});
    else
        Send({QVMSG_TRANSFER_FROM_STANDBY});
}

void CServiceTab::ExportEvAD()
{
    Send({QVMSG_EVAD_EXPORT});
    StartEvadExport(m_nIndex, m_evadFolder);
}

void CServiceTab::OpenNodeLayout()
{
    ::OpenNodeLayout(this);
}

bool CServiceTab::TargetIsLocal() const
{
    return g_TargetIsLocal;
}

void CServiceTab::OpenSimulation()
{
    if (m_pSimulDlg) {
        if (m_pSimulDlg->IsOpen()) {
            m_pSimulDlg->raise();   // the window is up already; no second password
            m_pSimulDlg->activateWindow();
            return;
        }
        m_pSimulDlg.reset();
    }
    if (!PasswordLockPasses("Password_Simul", ScrambleKeySimul(), this))
        return;
    m_pSimulDlg.reset(new CSimulDlg(m_nIndex, m_nNodes, m_nodeType, m_nodeAddr, m_nodeName, this));
    m_pSimulDlg->Open(this);
}

void CServiceTab::OnSize(int cx, int cy)
{
    QWidget* autoScroll = GetDlgItem(IDC_AUTO_SCROLL);
    QWidget* transfer = GetDlgItem(IDC_TRANSFER);
    QWidget* lastLed = GetDlgItem(kDrkLedIds[7]);
    if (!m_pNodeList || !m_pEventList || !autoScroll || !transfer || !lastLed)
        return;
    const QRect inner(2, 2, std::max(0, cx - 4), std::max(0, cy - 4));
    autoScroll->move(inner.right() + 1 - autoScroll->width(), transfer->y() + 1);
    // The node list takes a fifth of any change of the page's width, the event list the rest.
    const int nodeWidth = std::max(40, m_nInitNodeListWidth + (cx - m_nInitWidth) / 5);
    const int nodeTop = lastLed->geometry().bottom() + 1 + 3;
    m_pNodeList->setGeometry(inner.left(), nodeTop, nodeWidth, std::max(0, inner.bottom() + 1 - nodeTop));
    const int eventLeft = m_pNodeList->geometry().right() + 1 + 3;
    const int eventTop = transfer->geometry().bottom() + 1 + 3;
    m_pEventList->setGeometry(eventLeft, eventTop, std::max(0, inner.right() + 1 - eventLeft),
                              std::max(0, inner.bottom() + 1 - eventTop));
    update();
}
