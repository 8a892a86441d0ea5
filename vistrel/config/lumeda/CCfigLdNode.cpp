#include "vistrel/config/lumeda/CCfigLdNode.h"

#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/DataExchange.h"
#include "vistrel/config/lumeda/CCfigLdNodeTab.h"
#include "vistrel/model/CLdNode.h"

namespace {
constexpr const ValueMeaning& kLdZones = ValueNamed(kLdNodeValues, u"zones");
// The port typed: the reader keeps the document's 16-bit number, 0 included, but the field takes a port.
constexpr ValueMeaning kLdPort = ValueRange(u"tcp", 1, 65535);
}  // namespace

CCfigLdNode::CCfigLdNode(CNode** nodes, int /*capacity*/, int address, int type, QWidget* parent)
    : CCfigNode(IDD, address, type, parent), m_nodes(nodes)
{
    if (const auto* node = dynamic_cast<const CLdNode*>(FamilyNode(nodes, NETTYPE_LD, address))) {
        m_ip = node->m_ip;
        m_port = node->m_port;
        m_topology = node->m_nTopology;
        m_primarySu = node->m_nPrimSu;
        m_alternateSu = node->m_nAltSu;
        m_zones = node->m_nZones;
    }
}

std::vector<int> CCfigLdNode::OfferedTypes() const
{
    return {DEVTYPE_LD_SU, DEVTYPE_LD_RSU};
}

void CCfigLdNode::PrepareControls()
{
    if (auto* topology = Item<CComboBox>(IDC_TOPOLOGY)) {
        // The list's items, as the template gives them.
        topology->ResetContent();
        topology->AddString(QStringLiteral("Linear"));
        topology->AddString(QStringLiteral("Loop"));
    }
    if (auto* spin = Item<CSpinButtonCtrl>(IDC_PORT_SPIN))
        spin->SetRange(int(kLdPort.lo), int(kLdPort.hi));
    if (auto* spin = Item<CSpinButtonCtrl>(IDC_ZONES_SPIN))
        spin->SetRange(int(kLdZones.lo), int(kLdZones.hi));
}

void CCfigLdNode::OnInitFields()
{
    FillSourceList(IDC_PRIMARY, m_primarySu);
    FillSourceList(IDC_ALTERNATE, m_alternateSu);
    // The fields of the current type from the start, as a change of type arranges them.
    OnTypeChange();
}

void CCfigLdNode::FillSourceList(int id, int selected)
{
    auto* list = Item<CComboBox>(id);
    if (!list)
        return;
    list->ResetContent();
    int sel = -1;
    for (int address = 1; m_nodes && address <= m_capacity; ++address) {
        const CNode* node = m_nodes[address - 1];
        if (!node || node->m_nType != DEVTYPE_LD_SU)
            continue;
        const int index = list->AddString(QString::number(address));
        list->SetItemData(index, uintptr_t(address));
        if (address == selected)
            sel = index;
    }
    list->SetCurSel(sel);
}

int CCfigLdNode::SourceOf(int id) const
{
    const auto* list = Item<CComboBox>(id);
    const int sel = list ? list->GetCurSel() : -1;
    return sel < 0 ? 0 : int(list->GetItemData(sel));
}

void CCfigLdNode::OnTypeChange()
{
    m_type = SelectedType();
    const bool su = m_type == DEVTYPE_LD_SU;
    const bool rsu = m_type == DEVTYPE_LD_RSU;
    if (su || rsu) {
        SetDlgItemText(IDC_LABEL1, LoadString(su ? 785 : 786));
        SetDlgItemText(IDC_LABEL2, LoadString(su ? 787 : 788));
        ShowDlgItem(IDC_PRIMARY, rsu);
        ShowDlgItem(IDC_ALTERNATE, rsu);
        for (int id : {IDC_ZONES_LABEL, IDC_ZONES, IDC_ZONES_SPIN})
            ShowDlgItem(id, true);
    }
    ShowDlgItem(IDC_LABEL1, su || rsu);
    ShowDlgItem(IDC_LABEL2, su || rsu);
    for (int id : {int(IDC_IP), int(IDC_PORT), int(IDC_PORT_SPIN), int(IDC_TOPOLOGY_LABEL), int(IDC_TOPOLOGY)})
        ShowDlgItem(id, su);
}

void CCfigLdNode::OnClear()
{
    CCfigNode::OnClear();
    OnTypeChange();
}

void CCfigLdNode::TakeType()
{
    m_primarySu = SourceOf(IDC_PRIMARY);
    m_alternateSu = SourceOf(IDC_ALTERNATE);
    CCfigNode::TakeType();
}

void CCfigLdNode::DoDataExchange(CDataExchange* pDX)
{
    CCfigNode::DoDataExchange(pDX);
    DDX_IPAddress(pDX, IDC_IP, m_ip);
    ExchangeMeaning(pDX, IDC_PORT, m_port, kLdPort);
    ExchangeMeaning(pDX, IDC_ZONES, m_zones, kLdZones);
    DDX_CBIndex(pDX, IDC_TOPOLOGY, m_topology);
}
