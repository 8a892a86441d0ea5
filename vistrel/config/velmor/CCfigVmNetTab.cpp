#include "vistrel/config/velmor/CCfigVmNetTab.h"

#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CXmlStream.h"

namespace {
enum { IDC_SERIAL = 1000, IDC_TIMEOUT = 1100, IDC_TIMEOUT_SPIN = 1101, IDC_STARTUP = 1102, IDC_STARTUP_SPIN = 1103,
       IDC_NOTE = 1074, IDC_ACK = 1288 };

constexpr const ValueMeaning& kVmCommType = ValueNamed(kVmNiuValues, u"comm_type");
constexpr const ValueMeaning& kVmTimeout = ValueNamed(kVmNiuValues, u"timeout");
constexpr const ValueMeaning& kVmStartup = ValueNamed(kVmNiuValues, u"startup");
constexpr const ValueMeaning& kVmAck = ValueNamed(kVmNiuValues, u"ack");
}  // namespace

const NiuChannelForm CCfigVmNetTab::kForm = {ValueRange(u"id", 1, kChannels), true, true, false};

CCfigVmNetTab::CCfigVmNetTab(ICfigOwner* owner) : CCfigLoopNetTab(137, owner, 1, IDC_NOTE, kForm)
{
    SetDefaults();
}

void CCfigVmNetTab::SetDefaults()
{
    m_commType = 1;
    m_timeout = 15;
    m_startup = 5;
    SetChannelDefaults();
}

void CCfigVmNetTab::ForgetKeptValues()
{
    m_ack = 0;
}

bool CCfigVmNetTab::OnInitDialog()
{
    CCfigNetTab::OnInitDialog();
    Item<CSpinButtonCtrl>(IDC_TIMEOUT_SPIN)->SetRange(int(kVmTimeout.lo), int(kVmTimeout.hi));
    Item<CSpinButtonCtrl>(IDC_STARTUP_SPIN)->SetRange(int(kVmStartup.lo), int(kVmStartup.hi));
    InitChannelControls();
    UpdateAll(false);
    OnCommType();
    return true;
}

void CCfigVmNetTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_SERIAL, m_commType);
    DDX_Text(pDX, IDC_TIMEOUT, m_timeout);
    DDV_Meaning(pDX, kVmTimeout, m_timeout);
    DDX_Text(pDX, IDC_STARTUP, m_startup);
    DDV_Meaning(pDX, kVmStartup, m_startup);
    for (int k = 0; k < kChannels; ++k)
        ExchangeChannel(pDX, k, false);
    DDX_Check(pDX, IDC_ACK, m_ack);
}

int CCfigVmNetTab::ReadXml(CXmlStream& xml)
{
    xml.TakeAttribute(kVmCommType, m_commType);
    // Times out of range: the old values stay.
    xml.TakeAttribute(kVmTimeout, m_timeout);
    xml.TakeAttribute(kVmStartup, m_startup);
    // Outside its row the box keeps what it shows, which Save writes and the finding names.
    bool ack = m_ack == BST_CHECKED;
    xml.TakeAttribute(kVmAck, ack);
    m_ack = ack ? BST_CHECKED : BST_UNCHECKED;
    ReadChannels(xml);
    UpdateAll(false);
    OnCommType();
    return 0;
}

void CCfigVmNetTab::WriteXml(CXmlStream& xml)
{
    xml.StartSection(u"NIU");
    xml.Attr(kVmCommType.name, m_commType);
    xml.Attr(kVmTimeout.name, m_timeout);
    xml.Attr(kVmStartup.name, m_startup);
    xml.Attr(kVmAck.name, m_ack == BST_CHECKED ? 1 : 0);
    xml.EndStartTag();
    WriteChannels(xml);
}
