#include "vistrel/config/velmor/CCfigVmNode.h"

#include "vistrel/framework/DataExchange.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/DevModels.h"

namespace {
bool IsTpodType(int type)
{
    return type == DEVTYPE_VM_TPD730 || type == DEVTYPE_VM_W9000;
}
}  // namespace

CCfigVmNode::CCfigVmNode(CNode** nodes, int address, bool showIp, QWidget* parent)
    : CCfigNode(IDD, address, -1, parent), m_showIp(showIp)
{
    if (const CNode* node = StartFromNode(nodes, NETTYPE_VM)) {
        m_ip = node->m_ip;
        m_desc = node->GetUserDesc();
    }
    int capacity = 0, first = 0;
    CNetDesc::NetGeometry(NETTYPE_VM, &capacity, &first, nullptr);
    for (int slot = 0; nodes && slot < capacity; ++slot) {
        if (slot + first != address && nodes[slot] && IsTpodType(nodes[slot]->m_nType))
            m_tpodInUse = true;
    }
}

std::vector<int> CCfigVmNode::OfferedTypes() const
{
    // Every type the Velmor page can create, in type-code order.
    std::vector<int> types;
    int count = 0;
    const DevModelInfo* models = DevModels(&count);
    for (int i = 0; i < count; ++i) {
        const int type = models[i].type;
        if (models[i].devFam != DEVFAM_VM)
            continue;
        if (IsTpodType(type) && m_tpodInUse && type != m_type)
            continue;
        types.push_back(type);
    }
    return types;
}

void CCfigVmNode::ShowIpForType()
{
    const int type = SelectedType();
    const bool noIp = type == DEVTYPE_VM_AMUX || type == DEVTYPE_VM_TPD730 || type == DEVTYPE_VM_ALE ||
                      type == DEVTYPE_VM_W9000;
    ShowIpField(m_showIp && !noIp);
}

void CCfigVmNode::DoDataExchange(CDataExchange* pDX)
{
    CCfigNode::DoDataExchange(pDX);
    DDX_IPAddress(pDX, IDC_IP, m_ip);
    DDX_Text(pDX, IDC_DESC, m_desc);
}
