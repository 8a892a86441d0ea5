#include "vistrel/config/CCfigLoopNetTab.h"

#include "vistrel/config/CfigAddressPairs.h"
#include "vistrel/config/CfigNetPorts.h"
#include "vistrel/common/core/SerialPorts.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/DataExchange.h"

namespace {
enum { IDC_SERIAL = 1000, IDC_USB = 1001, IDC_TCP_LOOP = 1014, IDC_TCP_STAR = 1019, IDC_LOOP1 = 1070 };
}

const CCfigLoopNetTab::ChannelIds CCfigLoopNetTab::kIds[kChannels] = {
    {1039, 1005, 1016, 1002, 1018, 1020, 1021}, {1040, 1006, 1017, 1015, 1022, 1023, 1024},
    {1041, 1025, 1026, 1027, 1031, 1032, 1033}, {1042, 1028, 1029, 1030, 1034, 1035, 1036},
    {1044, 1037, 1038, 1045, 1050, 1051, 1052}, {1046, 1047, 1048, 1049, 1053, 1054, 1055},
    {1056, 1057, 1058, 1059, 1064, 1065, 1066}, {1060, 1061, 1062, 1063, 1067, 1068, 1069},
};

CCfigLoopNetTab::CCfigLoopNetTab(unsigned templateId, ICfigOwner* owner, int commType, int noteId,
                                 const NiuChannelForm& form)
    : CCfigNetTab(templateId, owner, commType), m_noteId(noteId), m_form(form)
{
    SetChannelDefaults();
    for (int id : {IDC_SERIAL, IDC_USB, IDC_TCP_LOOP, IDC_TCP_STAR})
        OnCommand(id, [this] { OnCommType(); });
    for (int k = 0; k < kChannels; ++k) {
        OnNotify(kIds[k].com, CBN_DROPDOWN, [this, k] {
            RefreshComBox(Item<CComboBox>(kIds[k].com), k != 0, m_chan[size_t(k)].comText);
        });
        OnNotify(kIds[k].usb, CBN_DROPDOWN, [this, k] {
            RefreshUsbBox(Item<CComboBox>(kIds[k].usb), k != 0, m_chan[size_t(k)].usbText);
        });
        // Channel k is side A or B of loop k / 2 + 1.
        const QString entry = QStringLiteral("The converter of Loop %1 side %2").arg(k / 2 + 1).arg(QChar(u'A' + k % 2));
        AddAddressPair(NiuChannelPair(EntryOnPage(entry, LoadString(203)), m_chan[size_t(k)],
                                      [this] { return m_commType == 2; },
                                      [this, k] { FocusAddressBox(*this, kIds[k].ip); }));
    }
}

void CCfigLoopNetTab::InitChannelControls()
{
    const QStringList ports = EnumSerialPorts();
    for (int k = 0; k < kChannels; ++k) {
        FillComBox(Item<CComboBox>(kIds[k].com), k != 0, ports);
        Item<CSpinButtonCtrl>(kIds[k].spin)->SetRange(int(kNiuChannelTcp.lo), int(kNiuChannelTcp.hi));
    }
}

void CCfigLoopNetTab::ExchangeChannel(CDataExchange* pDX, int k, bool signedPort)
{
    NiuChannel& c = m_chan[size_t(k)];
    DDX_Text(pDX, kIds[k].label, m_label[size_t(k)]);
    DDX_CBStringExact(pDX, kIds[k].com, c.comText);
    DDX_CBStringExact(pDX, kIds[k].usb, c.usbText);
    DDX_IPAddress(pDX, kIds[k].ip, c.ip);
    if (signedPort) {
        int port = int(c.tcpPort);
        DDX_Text(pDX, kIds[k].tcp, port);
        DDV_Meaning(pDX, kNiuChannelTcp, port);
        c.tcpPort = unsigned(port);
    } else {
        DDX_Text(pDX, kIds[k].tcp, c.tcpPort);
        DDV_Meaning(pDX, kNiuChannelTcp, c.tcpPort);
    }
}

void CCfigLoopNetTab::OnCommType()
{
    // The interface first: the fields of the others are then out of use.
    CDataExchange choice(this, true);
    DDX_Radio(&choice, IDC_SERIAL, m_commType);
    const int type = m_commType;
    for (int k = 0; k < kChannels; ++k) {
        ShowDlgItem(kIds[k].com, type == 0);
        ShowDlgItem(kIds[k].usb, type == 1);
        for (int id : {kIds[k].ip, kIds[k].tcpLabel, kIds[k].tcp, kIds[k].spin})
            ShowDlgItem(id, type == 2);
    }
    ShowDlgItem(m_noteId, type == 3);
    for (int g = 0; g < 4; ++g)
        ShowDlgItem(IDC_LOOP1 + g, type != 3);
    UpdateAll(true);
    for (int k = 0; k < kChannels; ++k)
        m_label[size_t(k)] = NetInterfaceLabel(type);
    UpdateAll(false);
}

void CCfigLoopNetTab::ReadChannels(CXmlStream& xml)
{
    ReadNiuChannels(xml, m_form, m_chan.data());
    if (m_commType != 0)
        return;
    ComChannel check[kChannels];
    for (int k = 0; k < kChannels; ++k)
        check[k] = {m_chan[size_t(k)].comPort, kIds[k].com, k != 0};
    CheckConfiguredPorts(this, check, kChannels);
}
