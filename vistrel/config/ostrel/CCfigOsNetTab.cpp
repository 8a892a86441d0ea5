#include "vistrel/config/ostrel/CCfigOsNetTab.h"

#include "vistrel/config/CfigNetPorts.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CXmlStream.h"

namespace {
enum { IDC_SERIAL = 1000, IDC_BAUD = 1007, IDC_REPLY = 1074, IDC_REPLY_SPIN = 1075, IDC_NOTE = 1207 };
constexpr const ValueMeaning& kOsCommType = ValueNamed(kOsNiuValues, u"comm_type");
constexpr const ValueMeaning& kOsBaud = ValueNamed(kOsNiuValues, u"baud");
constexpr const ValueMeaning& kOsReplyTime = ValueNamed(kOsNiuValues, u"rply_time");
constexpr int kOsDefaultBaud = int(kOsBaud.fallback);
}  // namespace

const NiuChannelForm CCfigOsNetTab::kForm = {ValueRange(u"id", 1, kChannels), true, false, true};

CCfigOsNetTab::CCfigOsNetTab(ICfigOwner* owner) : CCfigLoopNetTab(161, owner, 0, IDC_NOTE, kForm)
{
    SetDefaults();
}

void CCfigOsNetTab::SetDefaults()
{
    m_commType = 0;
    m_baud = kOsDefaultBaud;
    m_replyTime = 75;
    SetChannelDefaults();
}

bool CCfigOsNetTab::OnInitDialog()
{
    CCfigNetTab::OnInitDialog();
    FillNiuBaudBox(Item<CComboBox>(IDC_BAUD), kOsBaud, kOsDefaultBaud);
    Item<CSpinButtonCtrl>(IDC_REPLY_SPIN)->SetRange(int(kOsReplyTime.lo), int(kOsReplyTime.hi));
    InitChannelControls();
    UpdateAll(false);
    OnCommType();
    return true;
}

void CCfigOsNetTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_SERIAL, m_commType);
    DDX_CBStringExact(pDX, IDC_BAUD, m_baudText);
    DDX_Text(pDX, IDC_REPLY, m_replyTime);
    DDV_Meaning(pDX, kOsReplyTime, m_replyTime);
    for (int k = 0; k < kChannels; ++k)
        ExchangeChannel(pDX, k, true);
}

int CCfigOsNetTab::ReadXml(CXmlStream& xml)
{
    xml.TakeAttribute(kOsCommType, m_commType);
    QString text;
    if (xml.Attribute(kOsReplyTime.name, text))
        xml.Take(kOsReplyTime, text, m_replyTime);
    xml.TakeAttribute(kOsBaud, m_baud);
    ReadChannels(xml);
    m_baudText = QString::number(m_baud);
    UpdateAll(false);
    OnCommType();
    return 0;
}

void CCfigOsNetTab::WriteXml(CXmlStream& xml)
{
    xml.StartSection(u"NIU");
    xml.Attr(kOsCommType.name, m_commType);
    xml.Attr(kOsBaud.name, XmlDecimal(m_baudText));
    xml.Attr(kOsReplyTime.name, m_replyTime);
    xml.EndStartTag();
    WriteChannels(xml);
}
