#pragma once
// The Kavra node dialog (287): the node, its IP address on a network reached over IP, and its logging
// and image-saving switches.
#include <cstdint>

#include "vistrel/config/CCfigNode.h"

class CCfigKvNode : public CCfigNode
{
public:
    enum { IDD = 287, IDC_LOGGING = 1292, IDC_IMAGE_SAVE = 1293 };

    // node = nodes[address - 1], addresses 1 to 32.
    CCfigKvNode(CNode** nodes, int address, bool showIp, QWidget* parent = nullptr);

    bool m_showIp = false;
    uint32_t m_ip = 0;
    int m_logging = 0;    // 0 or 1
    int m_imageSave = 0;  // 0 or 1

protected:
    std::vector<int> OfferedTypes() const override { return {DEVTYPE_KV_KAVRA}; }
    void OnInitFields() override { ShowIpField(m_showIp); }
    void DoDataExchange(CDataExchange* pDX) override;
};
