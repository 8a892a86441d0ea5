#pragma once
// The "Redundancy" page (dialog 136): the addresses of the primary and the alternate service, the mate
// timeout, and on five assignment pages what the service drives while its mate is offline; the REDUN
// section and the "Mate Offline" report lines.
//
// The QV Output page's current reference is the output the page stands for between reads and writes;
// a choice the user made on screen is taken into it before the page is refilled, so that a tab or node
// change does not throw it away. Without windows (documents read and written by tools) the page works
// on m_data alone.
#include "vistrel/assign/CAsgnPageSets.h"
#include "vistrel/assign/redun/RedunSection.h"
#include "vistrel/common/CTabCtrlEx.h"
#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/ConfigReports.h"
#include "vistrel/model/CfigPages.h"

class CCfigRedunTab : public CCfigTabWnd, public ICfigRedunPage
{
    Q_OBJECT
public:
    enum {
        IDD = 136,
        IDC_PRIMARY = 1020,
        IDC_ALTERNATE = 1019,
        IDC_MATE_TIME = 1187,
        IDC_MATE_SPIN = 1188,
        IDC_TABS = 1131,
        IDC_PAGE_FRAME = 1132,
    };

    explicit CCfigRedunTab(ICfigOwner* owner, QWidget* parent = nullptr);

    // ---- CCfigTab
    // The page's fields, then the QV Output, Brannic, Text, OnGuard and Genetec pages; false at the first
    // that fails.
    bool UpdateAll(bool saveAndValidate) override;
    // Addresses 0, timeout 10, no Mate Offline assignment; the five pages show it too, so that a
    // document without REDUN does not leave the previous assignment to be saved with the next address.
    void SetDefaults() override;
    int ReadXml(CXmlStream& xml) override { return ReadXml(xml, XMLTAG_START); }
    // Nothing while both addresses are 0; stamps the node page's version when a page was changed.
    void WriteXml(CXmlStream& xml) override;
    void ExportQVOutputs(QIODevice& file) override { Export(file, REPORT_QV_OUTPUTS); }
    void ExportBrannic(QIODevice& file) override { Export(file, REPORT_BRANNIC); }
    void ExportOnGuard(QIODevice& file) override { Export(file, REPORT_ONGUARD); }
    void ExportText(QIODevice& file) override { Export(file, REPORT_TEXT); }

    // ---- ICfigRedunPage
    int ReadXml(CXmlStream& xml, int tagKind) override;
    void UpdateOnGuardPage() override;
    void ClearQVOutputsToNet(int service) override;
    QVPnt QVOutputSelection() const override;
    void SetQVOutputSelection(int net, int node) override;
    void RefillQVOutput() override;
    void ExportGenetec(QIODevice& file) override { Export(file, REPORT_GENETEC); }

    // The page number shown (ASGNPAGE_*).
    int ShownPage() const { return m_shownPage; }
    CTabCtrlEx& Tabs() { return m_tab; }

    RedunData m_data;
    CAlrmPageSet m_pages;

protected:
    using CCfigTab::DoDataExchange;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // Save's questions on the partners' addresses.
    void AddAddressPairs();
    bool PagesUp() const { return m_pages.m_qv.IsCreated(); }
    int ServiceNo() const { return m_pOwner ? m_pOwner->ServiceNo() : 0; }
    const CNetDesc* NetDescs() const { return m_pOwner ? m_pOwner->NetDescs() : nullptr; }
    void OnSelchangeTab();
    void ShowPage(int page);
    // The five pages show m_data's assignment.
    void ShowAssignment();
    // The output the QV Output page shows now ({0,0,0} unless enabled with all three lists chosen).
    QVPnt ShownQVOutput() const;
    // A choice the user made on the QV Output page becomes its reference.
    void TakeShownQVOutput();
    // The assignment as the pages give it (parts cleared first); m_data's without pages.
    RedunAsgn Collect();
    bool AnyPageModified() const;
    // One report's part of the assignment as its page gives it now, the rest cleared.
    RedunAsgn CollectForReport(int report);
    void Export(QIODevice& file, int report);

    CTabCtrlEx m_tab;
    int m_shownPage = ASGNPAGE_QV;
    // The user changed the QV Output page at some time (its flag is folded in here when taken).
    bool m_qvChanged = false;
};

// Registers the Redundancy page as the dialog's fixed page.
void RegisterRedunPage();
