#include "vistrel/config/brannic/CCfigBnNetTab.h"

#include "vistrel/common/core/Strings.h"
#include "vistrel/config/NiuSection.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/XmlIdOnce.h"

namespace {
enum { IDC_SERIAL = 1000, IDC_USB = 1001, IDC_TCP = 1014, IDC_CLIENT = 1110, IDC_SERVER = 1016,
       IDC_TIMEOUT = 1100, IDC_TIMEOUT_SPIN = 1101, IDC_FRAME = 1140 };
constexpr const ValueMeaning& kBnCommType = ValueNamed(kBnNiuValues, u"comm_type");
constexpr const ValueMeaning& kBnTimeout = ValueNamed(kBnNiuValues, u"timeout");
}  // namespace

CCfigBnNetTab::CCfigBnNetTab(ICfigOwner* owner) : CCfigNetTab(173, owner, 0)
{
    SetDefaults();
    for (int id : {IDC_SERIAL, IDC_USB, IDC_TCP, IDC_CLIENT, IDC_SERVER})
        OnCommand(id, [this] { OnCommType(); });
    m_itf.AddAddressPairs(*this, LoadString(203), [this] { return m_itf.Addresses(m_commType); });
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
    Item<CSpinButtonCtrl>(IDC_TIMEOUT_SPIN)->SetRange(int(kBnTimeout.lo), int(kBnTimeout.hi));
    UpdateAll(false);
    return true;
}

void CCfigBnNetTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_SERIAL, m_commType);
    DDX_Text(pDX, IDC_TIMEOUT, m_timeout);
    DDV_Meaning(pDX, kBnTimeout, m_timeout);
}

bool CCfigBnNetTab::UpdateAll(bool saveAndValidate)
{
    return UpdateData(saveAndValidate) && m_itf.UpdateAll(saveAndValidate);
}

void CCfigBnNetTab::OnCommType()
{
    // The interface first: the pages of the others are then out of use.
    CDataExchange choice(this, true);
    DDX_Radio(&choice, IDC_SERIAL, m_commType);
    ShowItfPage();
    UpdateAll(true);
    UpdateAll(false);
}

int CCfigBnNetTab::ReadXml(CXmlStream& xml)
{
    xml.TakeAttribute(kBnCommType, m_commType);
    // A timeout out of range: the old value stays.
    xml.TakeAttribute(kBnTimeout, m_timeout);
    QString name;
    int lastSerialCom = 0;
    CXmlIdOnce clientsRead;
    // An unknown element's start is passed over: its children read as if they stood here.
    for (const XmlPlace niu = xml.Element(); xml.NextChild(niu, name);)
        if (m_itf.ReadItfElement(name, xml, lastSerialCom, clientsRead))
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
    xml.Attr(kBnCommType.name, m_commType);
    xml.Attr(kBnTimeout.name, m_timeout);
    xml.EndStartTag();
    m_itf.WriteItfElements(xml);
    xml.EndTag(u"NIU");
}
