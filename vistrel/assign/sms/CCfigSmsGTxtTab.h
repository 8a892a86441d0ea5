#pragma once
// The "Text" sub-page of the SMS page (dialog 179): the generic text interface with its page, the
// encoding, the prefix and delimiter bytes, the minimum block with its fill and the keep-alive.
#include "vistrel/assign/sms/CCfigSmsGTxtItf.h"
#include "vistrel/config/CCfigPageWnd.h"

class CHexEdit;

class CCfigSmsGTxtTab : public CCfigTabWnd
{
    Q_OBJECT
public:
    enum {
        IDD = 179,
        IDC_SERIAL = 1000, IDC_USB = 1001, IDC_CLIENT = 1110, IDC_SERVER = 1016, IDC_UDP = 1017, IDC_HTTP = 1018,
        IDC_FRAME = 1140,
        IDC_PREFIX1 = 1141, IDC_DELIM1 = 1136,
        IDC_ASCII = 1114, IDC_UNICODE = 1115,
        IDC_MIN_SIZE = 1122, IDC_SIZE = 1123, IDC_SIZE_SPIN = 1124, IDC_FILL = 1145,
        IDC_KEEP_ALIVE = 1120, IDC_KA_MSG = 1117, IDC_KA_PERIOD = 1118, IDC_KA_SPIN = 1119,
        IDC_EXPORT = 1149,
    };

    CCfigSmsGTxtTab(GTxtSettings& settings, ICfigOwner* owner, QWidget* parent = nullptr);

    // The page's exchange, then the serial, TCP client, TCP server, UDP and HTTP pages'.
    bool UpdateAll(bool saveAndValidate) override;
    void SetDefaults() override;
    // The page of the interface shown (1 and unknown values leave the pages as they are); the
    // keep-alive and minimum-size fields follow their boxes.
    void ShowItfPage();
    // The interface page of a comm_type (0 serial, 2 client, 3 server, 4 UDP, 5 HTTP); null otherwise.
    CDialog* ItfPage(int commType);
    const CCfigSmsGTxtSerial& ItfPageSerial() const { return m_serial; }

protected:
    bool OnInitDialog() override;
    using CCfigTab::DoDataExchange;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // Save's questions on the interfaces' addresses: the ports each takes with it.
    void AddAddressPairs();
    void OnInterface();
    void OnEncoding(int encoding);

    GTxtSettings& m_s;
    CCfigSmsGTxtSerial m_serial;
    CCfigSmsGTxtClient m_client;
    CCfigSmsGTxtServer m_server;
    CCfigSmsGTxtUdp m_udp;
    CCfigSmsGTxtHttp m_http;
};
