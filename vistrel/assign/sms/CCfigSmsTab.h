#pragma once
// The SMS page (dialog 134), the first tab of the configuration dialog: alarm hold and queue time, and
// the TCP/IP, Text, Brannic, OnGuard and Genetec sub-pages on a tab control of their own. It holds the
// settings of all of them and reads and writes the SMS section (SmsSettings).
#include "vistrel/assign/sms/CCfigSmsBnTab.h"
#include "vistrel/assign/sms/CCfigSmsGTxtTab.h"
#include "vistrel/assign/sms/CCfigSmsOnGTab.h"
#include "vistrel/assign/sms/CCfigSmsTcpTab.h"
#include "vistrel/assign/sms/SmsSettings.h"
#include "vistrel/common/CTabCtrlEx.h"
#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/model/CfigPages.h"

class CCfigSmsTab : public CCfigTabWnd, public ICfigSmsPage
{
    Q_OBJECT
public:
    enum {
        IDD = 134,
        IDC_ALARM_HOLD = 1070, IDC_ALARM_HOLD_SPIN = 1071,
        IDC_QUEUE_TIME = 1072, IDC_QUEUE_TIME_SPIN = 1073,
        IDC_TABS = 1108,
    };
    // The item data of the sub-pages' tabs.
    enum { SMSTAB_TCP = 0, SMSTAB_TEXT = 1, SMSTAB_BRANNIC = 2, SMSTAB_ONGUARD = 3, SMSTAB_GENETEC = 4 };

    explicit CCfigSmsTab(ICfigOwner* owner, QWidget* parent = nullptr);
    ~CCfigSmsTab() override;

    // ---- CCfigTab
    // The page's exchange, then the TCP/IP, OnGuard, Brannic, Text and Genetec pages'.
    bool UpdateAll(bool saveAndValidate) override;
    void SetDefaults() override;
    int ReadXml(CXmlStream& xml) override;
    void WriteXml(CXmlStream& xml) override;
    void ExportQVOutputs(QIODevice& file) override;
    void ExportText(QIODevice& file) override;

    // ---- ICfigSmsPage
    void UpdateOnGuardPage() override;
    void ClearQVOutputsTo(int service, int node) override;
    void RefreshQVOutputs() override { m_tcpTab.RefreshQVOutputs(); }
    void UpdateControls() override { m_tcpTab.UpdateControls(); }

    CTabCtrlEx& Tabs() { return m_tabs; }
    // The sub-page of a tab's item data (anything else: the TCP/IP page).
    CDialog* SubPage(int data);

    SmsSettings m_s;
    CCfigSmsTcpTab m_tcpTab;
    CCfigSmsGTxtTab m_gtxtTab;
    CCfigSmsBnTab m_bnTab;
    CCfigSmsOnGTab m_onGTab;
    CCfigSmsGtecSCTab m_gtecTab;

protected:
    bool OnInitDialog() override;
    using CCfigTab::DoDataExchange;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(int cx, int cy) override;
    void OnVScroll(int code, int pos, CScrollBar* bar) override;

private:
    void OnSelchangeTabs();
    void ShowSubPage(int data);

    CTabCtrlEx m_tabs;
};

// Registers the SMS page as the configuration dialog's fixed page.
void RegisterSmsPages();
