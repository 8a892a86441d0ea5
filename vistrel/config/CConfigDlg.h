#pragma once
// The configuration dialog of one service (dialog 133): the network type, the Disable box, the seven
// tabs with the fixed pages and the current family's network and node pages, Save and Restart behind the
// configuration lock, Archive, Load and the five CSV reports. The document logic is CConfigDoc's; the
// pages come from the page registry.
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "vistrel/common/CTabCtrlEx.h"
#include "vistrel/framework/Dialog.h"
#include "vistrel/model/CConfigDoc.h"

class CComboBox;

class CConfigDlg : public CDialog, public CConfigDoc
{
    Q_OBJECT
public:
    enum {
        IDD = 133,
        IDC_NET_TYPE = 1011,
        IDC_DISABLE = 1089,
        IDC_TABS = 1008,
        IDC_ARCHIVE = 1006,
        IDC_LOAD = 1007,
    };
    // Tabs 0..6: SMS, Redundancy, DRK, Network, Nodes, QVS Link, Logging.
    enum { TAB_SMS = 0, TAB_REDUN = 1, TAB_DRK = 2, TAB_NET = 3, TAB_NODES = 4, TAB_XBAR = 5, TAB_ELOG = 6 };

    // The pages are built here (their windows when the dialog initialises).
    explicit CConfigDlg(int serviceNo, QWidget* parent = nullptr);
    ~CConfigDlg() override;

    // The three cascading combos with which a page chooses an output of any service.
    void FillNetCombos(CComboBox* netCombo, CComboBox* nodeCombo, CComboBox* outptCombo, int service, int node,
                       int output);
    void FillNodeCombos(CComboBox* nodeCombo, CComboBox* outptCombo, int service, int node, int output);
    using CConfigDoc::FillNetCombos;
    using CConfigDoc::FillNodeCombos;

    // The report commands (the Export buttons of the SMS pages call them).
    void ExportQVOutputsCsv() { ExportCsv(0); }
    void ExportBrannicCsv() { ExportCsv(1); }
    void ExportTextCsv() { ExportCsv(2); }
    void ExportOnGuardCsv() { ExportCsv(3); }
    void ExportGenetecCsv() { ExportCsv(4); }
    void ExportCsvReport(int report) override { ExportCsv(report); }

    // What Save writes, to a path of the caller's, without the lock, the rights, the work after the write
    // or the restart: false when a page refused (the user was told) or the file could not be written
    // (error says why).
    bool SaveTo(const QString& path, QString* error);
    // What Load reads, from a path of the caller's: the pages from their defaults, then the document,
    // whatever the dialog held before.
    void LoadDocument(const QString& path);
    // The pages' work once a document has been written in full, which Save and Archive run after the
    // write: the Kavra page rewrites the relay's feed list and restarts the relay. False when that failed
    // (the user was told).
    bool AfterDocumentWritten();
    // After a save: the note on the services' account that the save found, once a dialog (it is about
    // this computer's accounts, not the document).
    void TellRightsNote();

    // The window of a page held here, null for none.
    CDialog* PageWindow(const CCfigTab* page) const;
    // True for a blank stand-in that holds a role no page was registered for.
    bool IsStandIn(const CCfigTab* page) const;
    CTabCtrlEx& TabCtrl() { return m_tabCtrl; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void ShowLoadProblem(int stringId, int line, const QString& detail) override;
    void ShowLoadDamage(int line) override;
    void ShowLoadNote(int stringId, int line, int otherLine, const QString& what) override;
    void OnDocumentRead() override;
    bool ConfirmOverwriteChanged(const QString& path, QString* why) override;
    void OnCurrentPagesChanged(CCfigTab* oldNetTab, CCfigNodeTab* oldNodeTab) override;
    void OnFamilyPagesNeeded(int netType) override;

private:
    struct Page {
        std::unique_ptr<CDialog> wnd;
        CCfigTab* tab = nullptr;
        bool standIn = false;
    };

    void OnSelchangeNetType();
    void OnSelchangeTab();
    void OnSaveAndRestart();
    void OnArchive();
    void OnLoad();
    void ExportCsv(int report);

    CCfigTab* AddPage(int role, int key);
    // Makes a page's window, hidden in the tab's display area, unless it has one.
    void CreatePageWindow(Page& page);
    // Shows the page of a tab and hides every other page.
    void ShowTabPage(int tab);
    CCfigTab* TabPage(int tab) const;
    // The network-type list selects m_netType (from the last entry down to entry 1, else entry 0).
    void SelectNetTypeEntry();
    int SelectedNetType() const;
    // False (with a message) when a page that would write its section is a stand-in.
    bool PagesCanWrite();
    // Writes a document and gives it the service's rights; false after telling the user.
    bool WriteDocument(const QString& path);
    // A refused save, with the way out: the edits stay here, and Archive can write them elsewhere.
    void ShowSaveRefusal(const QString& why);
    // Each address pair of the pages to be written whose address stands empty is asked about (Save leaves
    // it out with what stands beside it, or writes 0.0.0.0); false (its box shown) at the first No. A pair
    // as noted after the last read or write is not asked about.
    bool EntriesMayGo();
    // The pages whose sections are written, a page not there as null.
    std::array<CCfigTab*, 7> WrittenPages();

    std::vector<Page> m_pages;  // in creation order
    // Set once the dialog's own window stands: from then on a family's page windows are made when the
    // family is first needed, not all of them with the dialog.
    bool m_pagesCanBeMade = false;
    CTabCtrlEx m_tabCtrl;
    bool m_rightsNoteTold = false;
};

// Runs the configuration dialog of service serviceNo (1 to 10) modally; true when it saved the service's
// document (Save and Restart), so the caller restarts the service.
bool RunConfigDialog(int serviceNo, QWidget* parent);
