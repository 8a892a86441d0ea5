#pragma once
// The "QVS Link" page (dialog 193): for every other service the output of the own network driven while
// that service is offline, edited in the modal QV Output dialog; the XBAR section and its report lines.
#include "vistrel/assign/xbar/XBarSection.h"
#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/model/CfigPages.h"

class CCfigXBarTab : public CCfigTabWnd, public ICfigXBarPage
{
    Q_OBJECT
public:
    enum { IDD = 193, IDC_LIST = 1142 };

    explicit CCfigXBarTab(ICfigOwner* owner, QWidget* parent = nullptr);

    // ---- CCfigTab
    // Only the list; nothing to check.
    bool UpdateAll(bool /*saveAndValidate*/) override { return true; }
    // Every entry none; the changed flag and the list stay.
    void SetDefaults() override { m_entries = XBarEntries{}; }
    int ReadXml(CXmlStream& xml) override;
    void WriteXml(CXmlStream& xml) override;
    void ExportQVOutputs(QIODevice& file) override;

    // ---- ICfigXBarPage
    // Also drops the entries whose target node has gone (the node pages call it after a removal).
    void RefreshList() override;
    // The list is not refreshed here; the next RefreshList shows it.
    void ClearQVOutputsTo(int service, int node) override;

    // The row of the list that belongs to a service, -1 for none (the own service has none).
    int RowOf(int service) const;
    // What a double-click on a row does (the notification's row, -1 for none).
    void OnDblClkList(int row);

    XBarEntries m_entries{};
    // A QV Output dialog of the page was closed with OK after a change; never cleared.
    bool m_outputsChanged = false;

protected:
    bool OnInitDialog() override;

private:
    int ServiceNo() const { return m_pOwner ? m_pOwner->ServiceNo() : 0; }
    const CNetDesc* NetDescs() const { return m_pOwner ? m_pOwner->NetDescs() : nullptr; }
};

// Registers the QVS Link page as the dialog's fixed page.
void RegisterXBarPage();
