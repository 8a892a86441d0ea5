#include "vistrel/assign/sms/CCfigSmsGTxtItf.h"

#include <QRegularExpression>

#include "vistrel/assign/sms/CCfigSmsHttp.h"
#include "vistrel/common/core/SerialPorts.h"
#include "vistrel/config/CCfigPageWnd.h"
#include "vistrel/config/CfigNetPorts.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/DataExchange.h"

namespace {
constexpr const ValueMeaning& kSmsPort = ValueNamed(kSmsLinkValues, u"port");

// The serial lists in the order of the document's indexes.
constexpr const char* kSmsBits[] = {"7", "8"};
constexpr const char* kSmsFlow[] = {"None", "XON/XOFF", "DTR/DSR", "RTS/CTS"};
constexpr const char* kSmsParity[] = {"None", "Odd", "Even", "Mark", "Space"};
constexpr const char* kSmsStop[] = {"1", "1.5", "2"};
static_assert(std::size(kSmsBits) == ValueNamed(kGTextSerialValues, u"bits").hi + 1);
static_assert(std::size(kSmsFlow) == ValueNamed(kGTextSerialValues, u"flow").hi + 1);
static_assert(std::size(kSmsParity) == ValueNamed(kGTextSerialValues, u"parity").hi + 1);
static_assert(std::size(kSmsStop) == ValueNamed(kGTextSerialValues, u"stop").hi + 1);
}  // namespace

void DDX_SmsPort(CDataExchange* pDX, int id, int& port)
{
    unsigned value = unsigned(port);
    DDX_Text(pDX, id, value);
    DDV_Meaning(pDX, kSmsPort, value);
    if (pDX->m_bSaveAndValidate && !pDX->Failed())
        port = int(value);
}

bool CCfigSmsGTxtItf::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetCfigBackground(this);
    return true;
}

void CCfigSmsGTxtItf::SetPortSpins(std::initializer_list<int> spins)
{
    for (int id : spins)
        if (auto* spin = Item<CSpinButtonCtrl>(id))
            spin->SetRange(int(kSmsPort.lo), int(kSmsPort.hi));
}

// ---------------------------------------------------------------------------------------------- serial

CCfigSmsGTxtSerial::CCfigSmsGTxtSerial(GTxtSettings& settings) : CCfigSmsGTxtItf(IDD, settings)
{
    OnNotify(IDC_PORT, CBN_DROPDOWN, [this] { RefreshComBox(Item<CComboBox>(IDC_PORT), true, m_s.port); });
}

bool CCfigSmsGTxtSerial::OnInitDialog()
{
    const auto fill = [this](int id, std::span<const char* const> items) {
        if (auto* box = Item<CComboBox>(id))
            for (const char* item : items)
                box->AddString(QString::fromLatin1(item));
    };
    static constexpr const char* kBauds[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
    fill(IDC_BAUD, kBauds);
    fill(IDC_BITS, kSmsBits);
    fill(IDC_FLOW, kSmsFlow);
    fill(IDC_PARITY, kSmsParity);
    fill(IDC_STOP, kSmsStop);
    // The rate is a number: the box takes digits only.
    if (auto* baud = Item<CComboBox>(IDC_BAUD); baud && baud->lineEdit()) {
        baud->setLineEdit(new CDigitsEdit(baud));
        baud->setCompleter(nullptr);  // the text stays as typed
    }
    CCfigSmsGTxtItf::OnInitDialog();
    FillComBox(Item<CComboBox>(IDC_PORT), true, EnumSerialPorts());
    return true;
}

void CCfigSmsGTxtSerial::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBStringExact(pDX, IDC_PORT, m_s.port);
    DDX_CBStringExact(pDX, IDC_BAUD, m_s.baud);
    if (pDX->m_bSaveAndValidate && !pDX->Failed()) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        if (!digits.match(m_s.baud).hasMatch()) {
            pDX->PrepareEditCtrl(IDC_BAUD);
            pDX->Fail(QStringLiteral("Enter a positive integer."));
            return;
        }
    }
    DDX_CBIndex(pDX, IDC_BITS, m_s.bits);
    DDX_CBIndex(pDX, IDC_FLOW, m_s.flow);
    DDX_CBIndex(pDX, IDC_PARITY, m_s.parity);
    DDX_CBIndex(pDX, IDC_STOP, m_s.stop);
}

// --------------------------------------------------------------------------------------------- IP pages

void CCfigSmsGTxtIp::DoDataExchange(CDataExchange* pDX)
{
    DDX_IPAddress(pDX, IDC_IP1, m_ip[0]);
    DDX_IPAddress(pDX, IDC_IP2, m_ip[1]);
}

bool CCfigSmsGTxtClient::OnInitDialog()
{
    CCfigSmsGTxtItf::OnInitDialog();
    SetPortSpins({IDC_SPIN1, IDC_SPIN2});
    return true;
}

void CCfigSmsGTxtClient::DoDataExchange(CDataExchange* pDX)
{
    DDX_IPAddress(pDX, IDC_IP1, m_ip[0]);
    DDX_SmsPort(pDX, IDC_PORT1, m_s.client.port[0]);
    DDX_IPAddress(pDX, IDC_IP2, m_ip[1]);
    DDX_SmsPort(pDX, IDC_PORT2, m_s.client.port[1]);
}

bool CCfigSmsGTxtServer::OnInitDialog()
{
    CCfigSmsGTxtItf::OnInitDialog();
    SetPortSpins({IDC_SPIN1});
    return true;
}

void CCfigSmsGTxtServer::DoDataExchange(CDataExchange* pDX)
{
    DDX_SmsPort(pDX, IDC_PORT1, m_s.serverPort);
    CCfigSmsGTxtIp::DoDataExchange(pDX);
}

bool CCfigSmsGTxtUdp::OnInitDialog()
{
    CCfigSmsGTxtItf::OnInitDialog();
    SetPortSpins({IDC_UDP_SPIN1, IDC_UDP_SPIN2, IDC_LISTEN_SPIN});
    return true;
}

void CCfigSmsGTxtUdp::DoDataExchange(CDataExchange* pDX)
{
    DDX_SmsPort(pDX, IDC_LISTEN, m_s.udpListen);
    DDX_IPAddress(pDX, IDC_IP1, m_ip[0]);
    DDX_SmsPort(pDX, IDC_UDP1, m_s.udp.port[0]);
    DDX_IPAddress(pDX, IDC_IP2, m_ip[1]);
    DDX_SmsPort(pDX, IDC_UDP2, m_s.udp.port[1]);
}

CCfigSmsGTxtHttp::CCfigSmsGTxtHttp(GTxtSettings& settings) : CCfigSmsGTxtIp(IDD, settings, settings.http.ip)
{
    OnCommand(IDC_OPTIONS, [this] { OnOptions(); });
}

bool CCfigSmsGTxtHttp::OnInitDialog()
{
    CCfigSmsGTxtItf::OnInitDialog();
    SetPortSpins({IDC_SPIN1, IDC_SPIN2});
    return true;
}

void CCfigSmsGTxtHttp::DoDataExchange(CDataExchange* pDX)
{
    DDX_IPAddress(pDX, IDC_IP1, m_ip[0]);
    DDX_SmsPort(pDX, IDC_PORT1, m_s.http.port[0]);
    DDX_IPAddress(pDX, IDC_IP2, m_ip[1]);
    DDX_SmsPort(pDX, IDC_PORT2, m_s.http.port[1]);
    DDX_Text(pDX, IDC_URI, m_s.uri);
    DDV_Meaning(pDX, ValueNamed(kHttpValues, u"URI"), m_s.uri);
}

void CCfigSmsGTxtHttp::OnOptions()
{
    CCfigSmsHttp dlg(this);
    dlg.m_cred = m_s.cred;
    dlg.m_pswd = m_s.pswd;
    dlg.m_sndTimeout = m_s.sndTimeout;
    dlg.m_rcvTimeout = m_s.rcvTimeout;
    dlg.m_retries = m_s.retries;
    if (dlg.DoModal() != IDOK)
        return;
    m_s.cred = dlg.m_cred;
    m_s.pswd = dlg.m_pswd;
    m_s.sndTimeout = dlg.m_sndTimeout;
    m_s.rcvTimeout = dlg.m_rcvTimeout;
    m_s.retries = dlg.m_retries;
}
