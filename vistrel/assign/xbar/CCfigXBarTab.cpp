#include "vistrel/assign/xbar/CCfigXBarTab.h"

#include <QFontMetrics>
#include <QHeaderView>

#include "vistrel/assign/CAsgnQVPnt.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/model/CCfigNodeTab.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/CNetDesc.h"

CCfigXBarTab::CCfigXBarTab(ICfigOwner* owner, QWidget* parent) : CCfigTabWnd(IDD, owner, parent)
{
    OnNotify(IDC_LIST, NM_DBLCLK, [this] { OnDblClkList(int(NotifyParam())); });
}

bool CCfigXBarTab::OnInitDialog()
{
    CCfigTabWnd::OnInitDialog();
    auto* list = Item<CListCtrl>(IDC_LIST);
    if (!list)
        return true;
    // The service column centred and as wide as its heading and a margin; the output column takes
    // the rest of the list.
    const QString qvs = LoadString(212);
    const QString offline = LoadString(213);
    const QFontMetrics fm(list->font());
    list->InsertColumn(0, qvs, CListCtrl::LVCFMT_CENTER, fm.horizontalAdvance(qvs) + 30);
    list->InsertColumn(1, offline, CListCtrl::LVCFMT_LEFT,
                       std::max(fm.horizontalAdvance(offline) + 30,
                                list->viewport()->width() - (fm.horizontalAdvance(qvs) + 30)));
    list->header()->setStretchLastSection(true);
    for (int s = 1; s <= 10; ++s) {
        if (s == ServiceNo())
            continue;
        const int row = list->InsertItem(list->GetItemCount(), QString::number(s));
        list->SetItemData(row, uintptr_t(s));
    }
    RefreshList();
    return true;
}

int CCfigXBarTab::RowOf(int service) const
{
    const auto* list = Item<CListCtrl>(IDC_LIST);
    for (int row = list ? list->GetItemCount() - 1 : -1; row >= 0; --row)
        if (int(list->GetItemData(row)) == service)
            return row;
    return -1;
}

void CCfigXBarTab::RefreshList()
{
    // An entry whose node has gone is dropped, so that a node made later at that address does not
    // take it over.
    for (QVPnt& e : m_entries)
        if (e.pnt > 0 && !LookupNetNode(NetDescs(), e.net, e.node))
            e = QVPnt();
    auto* list = Item<CListCtrl>(IDC_LIST);
    if (!list)
        return;
    for (int s = 1; s <= 10; ++s) {
        const int row = RowOf(s);
        if (row >= 0)
            list->SetItemText(row, 1, XBarEntryText(m_entries[size_t(s - 1)]));
    }
}

void CCfigXBarTab::ClearQVOutputsTo(int service, int node)
{
    for (QVPnt& e : m_entries)
        if (e.Targets(service, node))
            e = QVPnt();
}

void CCfigXBarTab::OnDblClkList(int row)
{
    auto* list = Item<CListCtrl>(IDC_LIST);
    if (!list || row < 0 || row >= list->GetItemCount())
        return;
    const int s = int(list->GetItemData(row));
    if (s < 1 || s > 10)
        return;
    // The link drives outputs of the own network only: the network is fixed.
    CAsgnQVPntDlg dlg(this);
    dlg.SetNetTable(NetDescs(), ServiceNo() - 1);
    dlg.m_nKind = ASGNKIND_REDUN;
    dlg.m_bNetChoosable = false;
    dlg.m_qvPnt = m_entries[size_t(s - 1)];
    if (dlg.DoModal() != IDOK)
        return;
    if (dlg.m_bModified)
        m_outputsChanged = true;
    m_entries[size_t(s - 1)] = dlg.m_qvPnt;
    list->SetItemText(row, 1, XBarEntryText(dlg.m_qvPnt));
}

int CCfigXBarTab::ReadXml(CXmlStream& xml)
{
    ReadXBarSection(xml, ServiceNo(), m_entries, m_pOwner ? m_pOwner->NetDescs() : nullptr);
    return 0;
}

void CCfigXBarTab::WriteXml(CXmlStream& xml)
{
    if (m_outputsChanged && m_pOwner)
        if (CCfigNodeTab* nodeTab = m_pOwner->NodeTab())
            nodeTab->StampDbVer();
    WriteXBarSection(xml, m_entries, NetDescs());
}

void CCfigXBarTab::ExportQVOutputs(QIODevice& file)
{
    ExportXBarLines(file, m_entries, NetDescs());
}

void RegisterXBarPage()
{
    RegisterCfigPage(CFIG_ROLE_FIXED, CFIG_XBAR,
                     [](ICfigOwner* owner) { return std::make_unique<CCfigXBarTab>(owner); });
}
