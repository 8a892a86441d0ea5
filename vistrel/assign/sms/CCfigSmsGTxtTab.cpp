#include "vistrel/assign/sms/CCfigSmsGTxtTab.h"

#include <QLineEdit>

#include "vistrel/common/CHexEdit.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/config/CfigAddressPairs.h"
#include "vistrel/framework/Controls.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/framework/EditLimit.h"
#include "vistrel/model/ConfigReports.h"

namespace {
// Prefix k is 1141 + k, delimiter k is 1136 + k.
int PrefixId(int k) { return CCfigSmsGTxtTab::IDC_PREFIX1 + k; }
int DelimId(int k) { return CCfigSmsGTxtTab::IDC_DELIM1 + k; }

// The interface radios in the order of the document's comm_type; the encoding radios in its order.
constexpr int kGTxtInterfaceRadios[] = {CCfigSmsGTxtTab::IDC_SERIAL, CCfigSmsGTxtTab::IDC_USB,
                                        CCfigSmsGTxtTab::IDC_CLIENT, CCfigSmsGTxtTab::IDC_SERVER,
                                        CCfigSmsGTxtTab::IDC_UDP,    CCfigSmsGTxtTab::IDC_HTTP};
constexpr int kGTxtEncodingRadios[] = {CCfigSmsGTxtTab::IDC_ASCII, CCfigSmsGTxtTab::IDC_UNICODE};
static_assert(std::size(kGTxtInterfaceRadios) == ValueNamed(kGTextValues, u"comm_type").hi + 1);
static_assert(std::size(kGTxtEncodingRadios) == ValueNamed(kGTextValues, u"encoding").hi + 1);

constexpr const ValueMeaning& kGTxtPeriod = ValueNamed(kKeepAliveValues, u"period");
constexpr const ValueMeaning& kGTxtSize = ValueNamed(kGTextValues, u"msg_size");

// A prefix or delimiter byte's width in the encoding.
const ValueMeaning& HexByte(int encoding)
{
    return ValueNamed(kGTextValues, encoding == 1 ? u"unicode" : u"ascii");
}
}  // namespace

CCfigSmsGTxtTab::CCfigSmsGTxtTab(GTxtSettings& settings, ICfigOwner* owner, QWidget* parent)
    : CCfigTabWnd(IDD, owner, parent), m_s(settings), m_serial(settings), m_client(settings), m_server(settings),
      m_udp(settings), m_http(settings)
{
    for (int id : kGTxtInterfaceRadios)
        OnCommand(id, [this] { OnInterface(); });
    for (int id : {int(IDC_KEEP_ALIVE), int(IDC_MIN_SIZE)})
        OnCommand(id, [this] {
            // The check boxes first: the fields they turn off are then neither read nor checked.
            CDataExchange choice(this, true);
            DDX_Check(&choice, IDC_KEEP_ALIVE, m_s.keepAlive);
            DDX_Check(&choice, IDC_MIN_SIZE, m_s.minSize);
            ShowItfPage();
            UpdateAll(true);
        });
    OnCommand(IDC_ASCII, [this] { OnEncoding(0); });
    OnCommand(IDC_UNICODE, [this] { OnEncoding(1); });
    OnCommand(IDC_EXPORT, [this] {
        if (Owner())
            Owner()->ExportCsvReport(REPORT_TEXT);
    });
    AddAddressPairs();
}

void CCfigSmsGTxtTab::AddAddressPairs()
{
    const QString page = LoadString(208);
    const auto focus = [](CDialog& itf, size_t k) {
        return [&itf, k] { FocusAddressBox(itf, k == 0 ? CCfigSmsGTxtIp::IDC_IP1 : CCfigSmsGTxtIp::IDC_IP2); };
    };
    // A primary and an alternate peer of an interface, each written with its port.
    const auto peers = [&](const QString& entry, int commType, SmsIpPair& pair, const QString& what, CDialog& itf) {
        for (size_t k = 0; k < 2; ++k)
            AddAddressPair(AddressWithPorts(
                EntryOnPage(entry.arg(k == 0 ? QStringLiteral("primary") : QStringLiteral("alternate")), page),
                [this, commType, &pair, k] { return m_s.commType == commType && pair.ip[k] == 0; },
                {{what, [&pair, k] { return pair.port[k]; }, [k] { return SmsIpPair().port[k]; }}}, focus(itf, k)));
    };
    const QString tcp = QStringLiteral("TCP port");
    peers(QStringLiteral("The %1 TCP/IP client"), 2, m_s.client, tcp, m_client);
    // The server is written with either address; its port goes when both are empty.
    AddAddressPair(AddressWithPorts(
        EntryOnPage(QStringLiteral("The TCP/IP server"), page),
        [this] { return m_s.commType == 3 && m_s.serverIp[0] == 0 && m_s.serverIp[1] == 0; },
        {{tcp, [this] { return m_s.serverPort; },
          [this] {
              GTxtSettings reload;
              reload.SetDefaults(Owner() ? Owner()->ServiceNo() : 0);
              return reload.serverPort;
          }}},
        focus(m_server, 0)));
    peers(QStringLiteral("The %1 UDP peer"), 4, m_s.udp, QStringLiteral("UDP port"), m_udp);
    // The listen port is written with either peer.
    AddAddressPair(AddressWithPorts(
        EntryOnPage(QStringLiteral("The UDP interface"), page),
        [this] { return m_s.commType == 4 && m_s.udp.ip[0] == 0 && m_s.udp.ip[1] == 0; },
        {{QStringLiteral("listen port"), [this] { return m_s.udpListen; }, [] { return GTxtSettings().udpListen; }}},
        focus(m_udp, 0)));
    peers(QStringLiteral("The %1 HTTP server"), 5, m_s.http, tcp, m_http);
}

bool CCfigSmsGTxtTab::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetCfigBackground(this);
    QRect frame;
    if (QWidget* f = GetDlgItem(IDC_FRAME))
        frame = f->geometry();
    for (CDialog* page : {static_cast<CDialog*>(&m_serial), static_cast<CDialog*>(&m_client),
                          static_cast<CDialog*>(&m_server), static_cast<CDialog*>(&m_udp), static_cast<CDialog*>(&m_http)}) {
        page->Create(this);
        PlacePage(page, frame);
        page->hide();
    }
    ShowDlgItem(IDC_HTTP, false);
    ShowItfPage();
    if (auto* spin = Item<CSpinButtonCtrl>(IDC_KA_SPIN))
        spin->SetRange(int(kGTxtPeriod.lo), int(kGTxtPeriod.hi));
    if (auto* spin = Item<CSpinButtonCtrl>(IDC_SIZE_SPIN)) {
        spin->SetRange(int(kGTxtSize.lo), int(kGTxtSize.hi));
        spin->SetAccel({{0, 1}, {2, 5}, {5, 10}, {8, 20}});
    }
    for (int k = 0; k < 4; ++k) {
        CHexEdit::Attach(*this, PrefixId(k));
        CHexEdit::Attach(*this, DelimId(k));
    }
    CHexEdit::Attach(*this, IDC_FILL);
    UpdateAll(false);
    return true;
}

void CCfigSmsGTxtTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_SERIAL, m_s.commType);
    DDX_Check(pDX, IDC_KEEP_ALIVE, m_s.keepAlive);
    DDX_Text(pDX, IDC_KA_MSG, m_s.keepAliveMsg);
    DDV_Meaning(pDX, ValueNamed(kKeepAliveValues, u"KEEP_ALIVE"), m_s.keepAliveMsg);
    DDX_Text(pDX, IDC_KA_PERIOD, m_s.period);
    DDV_Meaning(pDX, kGTxtPeriod, m_s.period);
    DDX_Radio(pDX, IDC_ASCII, m_s.encoding);
    const ValueMeaning& width = HexByte(m_s.encoding);
    for (int k = 0; k < 4; ++k) {
        DDX_Text(pDX, PrefixId(k), m_s.prefix[size_t(k)]);
        DDV_Meaning(pDX, width, m_s.prefix[size_t(k)]);
    }
    for (int k = 0; k < 4; ++k) {
        DDX_Text(pDX, DelimId(k), m_s.delim[size_t(k)]);
        DDV_Meaning(pDX, width, m_s.delim[size_t(k)]);
    }
    DDX_Check(pDX, IDC_MIN_SIZE, m_s.minSize);
    DDX_Text(pDX, IDC_SIZE, m_s.size);
    DDV_Meaning(pDX, kGTxtSize, m_s.size);
    DDX_Text(pDX, IDC_FILL, m_s.fill);
    DDV_Meaning(pDX, ValueNamed(kGTextValues, u"msg_fill"), m_s.fill);
}

bool CCfigSmsGTxtTab::UpdateAll(bool saveAndValidate)
{
    if (!IsCreated())
        return true;
    if (!UpdateData(saveAndValidate))
        return false;
    for (CDialog* page : {static_cast<CDialog*>(&m_serial), static_cast<CDialog*>(&m_client),
                          static_cast<CDialog*>(&m_server), static_cast<CDialog*>(&m_udp), static_cast<CDialog*>(&m_http)})
        if (!UpdatePageInUse(page, saveAndValidate))
            return false;
    return true;
}

void CCfigSmsGTxtTab::SetDefaults()
{
    m_s.SetDefaults(Owner() ? Owner()->ServiceNo() : 0);
    if (IsCreated()) {
        UpdateAll(false);
        ShowItfPage();
    }
}

CDialog* CCfigSmsGTxtTab::ItfPage(int commType)
{
    switch (commType) {
    case 0: return &m_serial;
    case 2: return &m_client;
    case 3: return &m_server;
    case 4: return &m_udp;
    case 5: return &m_http;
    default: return nullptr;
    }
}

void CCfigSmsGTxtTab::ShowItfPage()
{
    if (!IsCreated())
        return;
    if (CDialog* shown = ItfPage(m_s.commType))
        for (int t : {0, 2, 3, 4, 5})
            ItfPage(t)->setVisible(ItfPage(t) == shown);
    for (int id : {int(IDC_KA_MSG), int(IDC_KA_PERIOD), int(IDC_KA_SPIN)})
        EnableDlgItem(id, m_s.keepAlive);
    for (int id : {int(IDC_SIZE), int(IDC_SIZE_SPIN)})
        EnableDlgItem(id, m_s.minSize);
}

void CCfigSmsGTxtTab::OnInterface()
{
    // The interface first: the pages of the others are then out of use.
    CDataExchange choice(this, true);
    DDX_Radio(&choice, IDC_SERIAL, m_s.commType);
    ShowItfPage();
    UpdateAll(true);
    UpdateAll(false);
}

void CCfigSmsGTxtTab::OnEncoding(int encoding)
{
    for (int k = 0; k < 4; ++k) {
        for (int id : {PrefixId(k), DelimId(k)}) {
            const QString text = GetDlgItemText(id);
            if (auto* edit = Item<QLineEdit>(id))
                SetEditLimit(edit, int(HexByte(encoding).hi));
            if (!text.trimmed().isEmpty())
                SetDlgItemText(id, RecodeHexField(text, encoding));
        }
    }
    m_s.encoding = encoding;
}
