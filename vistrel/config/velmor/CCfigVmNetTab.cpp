#include "vistrel/config/velmor/CCfigVmNetTab.h"

#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CXmlStream.h"

namespace {
enum { IDC_SERIAL = 1000, IDC_TIMEOUT = 1100, IDC_TIMEOUT_SPIN = 1101, IDC_STARTUP = 1102, IDC_STARTUP_SPIN = 1103,
       IDC_NOTE = 1074, IDC_ACK = 1288 };
}

const NiuChannelForm CCfigVmNetTab::kForm = {kChannels, true, true, false};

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

bool CCfigVmNetTab::OnInitDialog()
{
    CCfigNetTab::OnInitDialog();
    Item<CSpinButtonCtrl>(IDC_TIMEOUT_SPIN)->SetRange(15, 60);
    Item<CSpinButtonCtrl>(IDC_STARTUP_SPIN)->SetRange(5, 120);
    InitChannelControls();
    UpdateAll(false);
    OnCommType();
    return true;
}

void CCfigVmNetTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_SERIAL, m_commType);
    DDX_Text(pDX, IDC_TIMEOUT, m_timeout);
    DDV_MinMaxInt(pDX, m_timeout, 15, 60);
    DDX_Text(pDX, IDC_STARTUP, m_startup);
    DDV_MinMaxInt(pDX, m_startup, 5, 120);
    for (int k = 0; k < kChannels; ++k)
        ExchangeChannel(pDX, k, false);
    DDX_Check(pDX, IDC_ACK, m_ack);
}

int CCfigVmNetTab::ReadXml(CXmlStream& xml)
{
    QString name, value;
    while (xml.NextAttribute(name, value)) {
        const bool known = name == u"comm_type" || name == u"timeout" || name == u"startup" || name == u"ack";
        const int n = known ? xml.Number(value) : 0;
        if (name == u"comm_type")
            m_commType = n;
        else if (name == u"timeout" && n >= 15 && n <= 60)
            m_timeout = n;
        else if (name == u"startup" && n >= 5 && n <= 120)
            m_startup = n;
        else if (name == u"ack")
            m_ack = n != 0 ? BST_CHECKED : BST_UNCHECKED;
    }
    ReadChannels(xml);
    UpdateAll(false);
    OnCommType();
    return 0;
}

void CCfigVmNetTab::WriteXml(CXmlStream& xml)
{
    xml.StartSection(u"NIU");
    xml.Attr(u"comm_type", m_commType);
    xml.Attr(u"timeout", m_timeout);
    xml.Attr(u"startup", m_startup);
    xml.Attr(u"ack", m_ack == BST_CHECKED ? 1 : 0);
    xml.EndStartTag();
    WriteChannels(xml);
}
