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

void CServiceTab::WidenColumn(int column, const QString& text)
{
    const int want = m_pEventList->fontMetrics().horizontalAdvance(text) + 20;
    if (want > m_pEventList->columnWidth(column))
        m_pEventList->setColumnWidth(column, want);
}

void CServiceTab::AddEvents(const QString& text)
{
    if (!m_pEventList)
        return;
    const std::vector<EventRow> rows = SplitEventText(text);
    m_pEventList->setUpdatesEnabled(false);
    int lastRow = -1;
    for (const EventRow& r : rows) {
        const int row = m_pEventList->InsertItem(m_pEventList->GetItemCount(), r.time);
        WidenColumn(EVC_TIME, r.time);
        WidenColumn(EVC_STATUS, r.status);
        WidenColumn(EVC_DESCRIPTION, r.description);
        m_pEventList->SetItemText(row, EVC_DEVICE, r.device);
        m_pEventList->SetItemText(row, EVC_POINT, r.point);
        m_pEventList->SetItemText(row, EVC_STATUS, r.status);
        m_pEventList->SetItemText(row, EVC_DESCRIPTION, r.description);
        const auto arrival = static_cast<uintptr_t>(static_cast<unsigned>(m_nArrival));
        m_pEventList->SetItemData(row, arrival);
        QTreeWidgetItem* item = m_pEventList->topLevelItem(row);
        item->setData(0, kArrivalRole, QVariant::fromValue<qulonglong>(arrival));
        m_eventRows.insert(arrival, item);
        lastRow = row;
        if (row > kEventRowsMax - 1) {
            for (int i = 0; i < kEventTrim; ++i) {
                QTreeWidgetItem* first = m_pEventList->topLevelItem(0);
                m_eventRows.remove(static_cast<uintptr_t>(first->data(0, kArrivalRole).toULongLong()));
                m_pEventList->DeleteItem(0);
            }
            lastRow -= kEventTrim;
        }
        ++m_nArrival;
    }
    // Scrolling to every new row in turn ends where scrolling to the last one does.
    if (m_bAutoScroll && lastRow >= 0)
        m_pEventList->EnsureVisible(lastRow);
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
    if (m_nRunStatus >= 0 && (m_nRunStatus & 0x01))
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

void CServiceTab::OpenSimulation()
{
    if (m_pSimulDlg) {
        if (m_pSimulDlg->IsOpen())
            return;   // the window is up already; no second password
        m_pSimulDlg.reset();
    }
    if (!PasswordLockPasses("Password_Simul", ScrambleKeySimul(), this))
        return;
    auto dlg = std::make_unique<CSimulDlg>(m_nIndex, m_nNodes, m_nodeType, m_nodeAddr, m_nodeName, this);
    dlg->Create();
    m_pSimulDlg = std::move(dlg);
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
