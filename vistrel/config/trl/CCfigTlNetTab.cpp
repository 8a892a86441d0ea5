#include "vistrel/config/trl/CCfigTlNetTab.h"

#include "vistrel/common/core/SerialPorts.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/config/CfigAddressPairs.h"
#include "vistrel/config/CfigNetPorts.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CXmlStream.h"

namespace {
enum { IDC_SERIAL = 1000, IDC_TCP = 1014, IDC_CONVERTER = 1058, IDC_BAUD = 1007 };
struct ChannelIds {
    int label, com, ip, tcpLabel, tcp, spin;
};
constexpr ChannelIds kIds[CCfigTlNetTab::kChannels] = {{1039, 1005, 1002, 1018, 1020, 1021},
                                                       {1040, 1006, 1015, 1022, 1023, 1024}};
constexpr const ValueMeaning& kTlCommType = ValueNamed(kTlNiuValues, u"comm_type");
constexpr const ValueMeaning& kTlBaud = ValueNamed(kTlNiuValues, u"baud");
}  // namespace

const NiuChannelForm CCfigTlNetTab::kForm = {ValueRange(u"id", 1, kChannels), false, false, false};

CCfigTlNetTab::CCfigTlNetTab(ICfigOwner* owner) : CCfigNetTab(160, owner, 0)
{
    SetDefaults();
    for (int id : {IDC_SERIAL, IDC_TCP, IDC_CONVERTER})
        OnCommand(id, [this] { OnCommType(); });
    for (int k = 0; k < kChannels; ++k) {
        OnNotify(kIds[k].com, CBN_DROPDOWN, [this, k] {
            RefreshComBox(Item<CComboBox>(kIds[k].com), k != 0, m_chan[size_t(k)].comText);
        });
        const QString entry = QStringLiteral("The converter of channel %1").arg(QChar(u'A' + k));
        AddAddressPair(NiuChannelPair(EntryOnPage(entry, LoadString(203)), m_chan[size_t(k)],
                                      [this] { return m_commType == 2 || m_commType == 3; },
                                      [this, k] { FocusAddressBox(*this, kIds[k].ip); }));
    }
}

void CCfigTlNetTab::SetDefaults()
{
    m_commType = 0;
    m_baud = 1200;
    m_chan.fill(DefaultNiuChannel());
}

bool CCfigTlNetTab::OnInitDialog()
{
    CCfigNetTab::OnInitDialog();
    FillNiuBaudBox(Item<CComboBox>(IDC_BAUD), kTlBaud, kTlBaudRates[0]);
    const QStringList ports = EnumSerialPorts();
    for (int k = 0; k < kChannels; ++k)
        FillComBox(Item<CComboBox>(kIds[k].com), k != 0, ports);
    UpdateLabels();
    UpdateAll(false);
    return true;
}

void CCfigTlNetTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_SERIAL, m_commType);
    DDX_CBStringExact(pDX, IDC_BAUD, m_baudText);
    for (int k = 0; k < kChannels; ++k) {
        NiuChannel& c = m_chan[size_t(k)];
        DDX_Text(pDX, kIds[k].label, m_label[size_t(k)]);
        DDX_CBStringExact(pDX, kIds[k].com, c.comText);
        DDX_IPAddress(pDX, kIds[k].ip, c.ip);
        DDX_Text(pDX, kIds[k].tcp, c.tcpPort);
        DDV_Meaning(pDX, kNiuChannelTcp, c.tcpPort);
    }
}

void CCfigTlNetTab::ShowChannelFields()
{
    const bool tcp = m_commType == 2 || m_commType == 3;
    for (int k = 0; k < kChannels; ++k) {
        ShowDlgItem(kIds[k].com, m_commType == 0);
        for (int id : {kIds[k].ip, kIds[k].tcpLabel, kIds[k].tcp, kIds[k].spin})
            ShowDlgItem(id, tcp);
    }
}

void CCfigTlNetTab::UpdateLabels()
{
    for (int k = 0; k < kChannels; ++k)
        m_label[size_t(k)] = NetInterfaceLabel(m_commType == 0 ? 0 : 2);
    ShowChannelFields();
}

void CCfigTlNetTab::OnCommType()
{
    // The interface first: the fields of the others are then out of use.
    CDataExchange choice(this, true);
    DDX_Radio(&choice, IDC_SERIAL, m_commType);
    ShowChannelFields();
    UpdateAll(true);
    UpdateLabels();
    UpdateAll(false);
}

int CCfigTlNetTab::ReadXml(CXmlStream& xml)
{
    xml.TakeAttribute(kTlCommType, m_commType);
    // The line's only rate, whatever the document's baud says (another is told).
    xml.TakeAttribute(kTlBaud, m_baud);
    ReadNiuChannels(xml, kForm, m_chan.data());
    if (m_commType == 0) {
        const ComChannel check[kChannels] = {{m_chan[0].comPort, kIds[0].com, false},
                                             {m_chan[1].comPort, kIds[1].com, true}};
        CheckConfiguredPorts(this, check, kChannels);
    }
    UpdateLabels();
    for (const auto& ids : kIds)
        if (auto* spin = Item<CSpinButtonCtrl>(ids.spin))
            spin->SetRange(int(kNiuChannelTcp.lo), int(kNiuChannelTcp.hi));
    if (auto* baud = Item<CComboBox>(IDC_BAUD))
        baud->SelectString(-1, QString::number(m_baud));
    UpdateAll(false);
    return 0;
}

void CCfigTlNetTab::WriteXml(CXmlStream& xml)
{
    xml.StartSection(u"NIU");
    xml.Attr(kTlCommType.name, m_commType);
    xml.Attr(kTlBaud.name, XmlDecimal(m_baudText));
    xml.EndStartTag();
    WriteNiuChannels(xml, kForm, m_chan.data());
}
