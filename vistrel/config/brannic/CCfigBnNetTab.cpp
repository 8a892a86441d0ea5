#include "vistrel/config/brannic/CCfigBnNetTab.h"

#include "vistrel/common/core/Strings.h"
#include "vistrel/config/NiuSection.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CXmlStream.h"

namespace {
enum { IDC_SERIAL = 1000, IDC_USB = 1001, IDC_TCP = 1014, IDC_CLIENT = 1110, IDC_SERVER = 1016,
       IDC_TIMEOUT = 1100, IDC_TIMEOUT_SPIN = 1101, IDC_FRAME = 1140 };
}

CCfigBnNetTab::CCfigBnNetTab(ICfigOwner* owner) : CCfigNetTab(173, owner, 0)
{
    SetDefaults();
    for (int id : {IDC_SERIAL, IDC_USB, IDC_TCP, IDC_CLIENT, IDC_SERVER})
        OnCommand(id, [this] { OnCommType(); });
}

void CCfigBnNetTab::SetDefaults()
{
    m_commType = BNITF_SERIAL;
    m_timeout = 15;
    m_itf.SetDefaults();
}

bool CCfigBnNetTab::OnInitDialog()
{
    m_itf.Create(this);
    CCfigNetTab::OnInitDialog();
    m_itf.PlaceIn(*this, IDC_FRAME);
    Item<CSpinButtonCtrl>(IDC_TIMEOUT_SPIN)->SetRange(0, 30);
    UpdateAll(false);
    return true;
}

void CCfigBnNetTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_SERIAL, m_commType);
    DDX_Text(pDX, IDC_TIMEOUT, m_timeout);
    DDV_MinMaxInt(pDX, m_timeout, 0, 30);
}

bool CCfigBnNetTab::UpdateAll(bool saveAndValidate)
{
    return UpdateData(saveAndValidate) && m_itf.UpdateAll(saveAndValidate);
}

void CCfigBnNetTab::OnCommType()
{
    UpdateAll(true);
    ShowItfPage();
    UpdateAll(false);
}

int CCfigBnNetTab::ReadXml(CXmlStream& xml)
{
    QString name, value;
    while (xml.NextAttribute(name, value)) {
        const bool known = name == u"comm_type" || name == u"timeout";
        const int n = known ? xml.Number(value) : 0;
        if (name == u"comm_type")
            m_commType = n;
        else if (name == u"timeout" && n >= 0 && n <= 30)
            m_timeout = n;
    }
    int lastSerialCom = 0;
    // An unknown element's start is passed over: its children read as if they stood here.
    for (const XmlPlace niu = xml.Element(); xml.NextChild(niu, name);)
        if (m_itf.ReadItfElement(name, xml, lastSerialCom))
            xml.SkipElement();
    if (m_commType == BNITF_SERIAL && lastSerialCom != 0 && !m_itf.SerialPortListed())
        MessageBox(LoadString(139), QString(), MB_OK | MB_ICONEXCLAMATION);
    UpdateAll(false);
    ShowItfPage();
    return 0;
}

void CCfigBnNetTab::WriteXml(CXmlStream& xml)
{
    xml.StartSection(u"NIU");
    xml.Attr(u"comm_type", m_commType);
    xml.Attr(u"timeout", m_timeout);
    xml.EndStartTag();
    m_itf.WriteItfElements(xml);
    xml.EndTag(u"NIU");
}
