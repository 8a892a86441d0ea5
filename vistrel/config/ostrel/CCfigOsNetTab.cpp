#include "vistrel/config/ostrel/CCfigOsNetTab.h"

#include "vistrel/config/CfigNetPorts.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CXmlStream.h"

namespace {
enum { IDC_SERIAL = 1000, IDC_BAUD = 1007, IDC_REPLY = 1074, IDC_REPLY_SPIN = 1075, IDC_NOTE = 1207 };
}

const NiuChannelForm CCfigOsNetTab::kForm = {kChannels, true, false, true};

CCfigOsNetTab::CCfigOsNetTab(ICfigOwner* owner) : CCfigLoopNetTab(161, owner, 0, IDC_NOTE, kForm)
{
    SetDefaults();
}

void CCfigOsNetTab::SetDefaults()
{
    m_commType = 0;
    m_baud = 19200;
    m_replyTime = 75;
    SetChannelDefaults();
}

bool CCfigOsNetTab::OnInitDialog()
{
    CCfigNetTab::OnInitDialog();
    FillNiuBaudBox(Item<CComboBox>(IDC_BAUD), 19200);
    Item<CSpinButtonCtrl>(IDC_REPLY_SPIN)->SetRange(50, 500);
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
    DDV_MinMaxInt(pDX, m_replyTime, 50, 500);
    for (int k = 0; k < kChannels; ++k)
        ExchangeChannel(pDX, k, true);
}

int CCfigOsNetTab::ReadXml(CXmlStream& xml)
{
    QString name, value;
    while (xml.NextAttribute(name, value)) {
        const bool known = name == u"comm_type" || name == u"rply_time" || name == u"baud";
        const int n = known ? xml.Number(value) : 0;
        if (name == u"comm_type")
            m_commType = n;
        else if (name == u"rply_time")
            m_replyTime = n;
        else if (name == u"baud")
            m_baud = IsNiuBaudRate(n) ? n : 19200;
    }
    ReadChannels(xml);
    m_baudText = QString::number(m_baud);
    UpdateAll(false);
    OnCommType();
    return 0;
}

void CCfigOsNetTab::WriteXml(CXmlStream& xml)
{
    xml.StartSection(u"NIU");
    xml.Attr(u"comm_type", m_commType);
    xml.Attr(u"baud", XmlDecimal(m_baudText));
    xml.Attr(u"rply_time", m_replyTime);
    xml.EndStartTag();
    WriteChannels(xml);
}
