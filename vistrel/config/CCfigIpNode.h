#pragma once
// The node dialogs whose only field beside the type is the node's IP address, shown when the page's
// network reaches its nodes over IP (Dorvin, Snv; Kavra adds its switches).
#include <cstdint>

#include "vistrel/config/CCfigNode.h"

class CCfigIpNode : public CCfigNode
{
public:
    bool m_showIp = false;
    uint32_t m_ip = 0;  // first octet in the high byte
    // The dialog opens with the focus in the shown address box (Save asked about the address).
    bool m_focusIp = false;

protected:
    // The node of the address in a family's node array gives the type and the IP address.
    CCfigIpNode(unsigned templateId, CNode** nodes, int netType, int address, bool showIp, QWidget* parent);

    void OnInitFields() override { ShowIpField(m_showIp); }
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    const CNode* m_node = nullptr;  // the node opened on, read only
};
