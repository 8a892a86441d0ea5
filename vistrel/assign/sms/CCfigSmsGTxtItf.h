#pragma once
// The interface pages of the generic text sub-page, shown one at a time in its frame: serial (190),
// TCP client (191), TCP server (192), UDP (207) and HTTP (285). Child dialogs without a frame on the
// pages' background; each binds its controls to the generic text settings of the SMS page.
#include "vistrel/assign/sms/SmsSettings.h"
#include "vistrel/framework/Dialog.h"

class CCfigSmsGTxtItf : public CDialog
{
    Q_OBJECT
public:
    CCfigSmsGTxtItf(unsigned templateId, GTxtSettings& settings) : CDialog(templateId), m_s(settings) {}

protected:
    bool OnInitDialog() override;
    // Every port spin of the page gets 0 to 65535.
    void SetPortSpins(std::initializer_list<int> spins);

    GTxtSettings& m_s;
};

// Port, baud rate (digits only), data bits, parity, stop bits and flow control.
class CCfigSmsGTxtSerial : public CCfigSmsGTxtItf
{
    Q_OBJECT
public:
    enum { IDD = 190, IDC_PORT = 1036, IDC_BAUD = 1037, IDC_BITS = 1038, IDC_PARITY = 1039, IDC_STOP = 1040, IDC_FLOW = 1041 };
    explicit CCfigSmsGTxtSerial(GTxtSettings& settings);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// The common part of the four IP pages: primary address 1002 and alternate 1015.
class CCfigSmsGTxtIp : public CCfigSmsGTxtItf
{
    Q_OBJECT
public:
    enum { IDC_IP1 = 1002, IDC_IP2 = 1015, IDC_PORT1 = 1020, IDC_SPIN1 = 1021, IDC_PORT2 = 1023, IDC_SPIN2 = 1024 };
    CCfigSmsGTxtIp(unsigned templateId, GTxtSettings& settings, std::array<uint32_t, 2>& ip)
        : CCfigSmsGTxtItf(templateId, settings), m_ip(ip)
    {
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    std::array<uint32_t, 2>& m_ip;
};

// The servers the service connects to.
class CCfigSmsGTxtClient : public CCfigSmsGTxtIp
{
    Q_OBJECT
public:
    enum { IDD = 191 };
    explicit CCfigSmsGTxtClient(GTxtSettings& settings) : CCfigSmsGTxtIp(IDD, settings, settings.client.ip) {}

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// The port the service listens on and the peers it accepts.
class CCfigSmsGTxtServer : public CCfigSmsGTxtIp
{
    Q_OBJECT
public:
    enum { IDD = 192 };
    explicit CCfigSmsGTxtServer(GTxtSettings& settings) : CCfigSmsGTxtIp(IDD, settings, settings.serverIp) {}

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

class CCfigSmsGTxtUdp : public CCfigSmsGTxtIp
{
    Q_OBJECT
public:
    enum { IDD = 207, IDC_UDP1 = 1181, IDC_UDP_SPIN1 = 1182, IDC_UDP2 = 1183, IDC_UDP_SPIN2 = 1184, IDC_LISTEN = 1185, IDC_LISTEN_SPIN = 1186 };
    explicit CCfigSmsGTxtUdp(GTxtSettings& settings) : CCfigSmsGTxtIp(IDD, settings, settings.udp.ip) {}

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// The HTTP servers and base URI; "Options" edits the credentials, password, timeouts and retries.
class CCfigSmsGTxtHttp : public CCfigSmsGTxtIp
{
    Q_OBJECT
public:
    enum { IDD = 285, IDC_URI = 1004, IDC_OPTIONS = 1289 };
    explicit CCfigSmsGTxtHttp(GTxtSettings& settings);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnOptions();
};

// A TCP or UDP port field, 0 to 65535 ("Enter a positive integer." for text that is no number).
void DDX_SmsPort(CDataExchange* pDX, int id, int& port);
