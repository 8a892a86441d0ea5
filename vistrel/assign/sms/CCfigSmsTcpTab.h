#pragma once
// The "TCP/IP" sub-page of the SMS page (dialog 177): four SMS clients shown two at a time, each with
// its address, TLS and the QV output it drives while offline; the options of all clients and the TLS
// key file. The settings are the SMS page's.
#include "vistrel/assign/sms/SmsSettings.h"
#include "vistrel/config/CCfigPageWnd.h"

class CComboBox;

class CCfigSmsTcpTab : public CCfigTabWnd
{
    Q_OBJECT
public:
    enum {
        IDD = 177,
        IDC_GROUP1 = 1098, IDC_GROUP2 = 1099,
        IDC_IP1 = 1008, IDC_IP2 = 1009,
        IDC_TLS1 = 1221, IDC_TLS2 = 1222,
        IDC_QV1 = 1043, IDC_QV2 = 1053,
        IDC_NET1 = 1141, IDC_NET2 = 1142,
        IDC_NODE1 = 1045, IDC_NODE2 = 1054,
        IDC_PNT1 = 1046, IDC_PNT2 = 1055,
        IDC_LOCN_RPRT = 1164, IDC_LOCN_TRACK = 1165, IDC_ALARM_FILTER = 1162, IDC_PRE_ALARM = 1163,
        IDC_ADVANCED = 1150, IDC_TLS_FILE = 1225, IDC_BROWSE = 2280, IDC_EXPORT = 1149, IDC_FLIP = 1097,
    };

    CCfigSmsTcpTab(SmsTcpSettings& settings, ICfigOwner* owner, QWidget* parent = nullptr);

    void SetDefaults() override;
    // Refills the output lists of all four clients, the hidden pair first, and takes each client's
    // choice back from them: a choice that no longer exists becomes -1.
    void RefreshQVOutputs();
    // The shown rows' lists follow their QV Output boxes; "Advanced" only on a Lumeda network.
    void UpdateControls();

    // Shows the pair that holds a client (0 to 3), the page brought forward, and gives its address box
    // the focus.
    void FocusClientAddress(int client);

    // The client shown in the left column (0 or 2).
    int FirstShown() const { return m_first; }
    // Set by every change of an output choice, a QV Output box or a TLS box; stays set.
    bool m_modified = false;

protected:
    bool OnInitDialog() override;
    using CCfigTab::DoDataExchange;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    struct Column {
        int group, net, node, pnt, qv;
    };
    static const Column kColumns[2];

    // Fills a column's lists for a client and reads the client's choice back from them.
    void FillRow(int column, int client);
    void EnableRow(int column);
    void OnFlip();
    void OnQVOutput(int column);
    void OnNetChange(int column);
    void OnNodeChange(int column);
    void OnPointChange(int column);
    void OnLocnRprt();
    void OnAdvanced();
    void OnBrowse();

    SmsTcpSettings& m_s;
    int m_first = 0;
};
