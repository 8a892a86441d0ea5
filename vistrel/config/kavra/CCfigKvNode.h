#pragma once
// The Kavra node dialog (287): the node, its IP address on a network reached over IP, and its logging
// and image-saving switches.
#include "vistrel/config/CCfigIpNode.h"

class CCfigKvNode : public CCfigIpNode
{
public:
    enum { IDD = 287, IDC_LOGGING = 1292, IDC_IMAGE_SAVE = 1293 };

    // node = nodes[address - 1], addresses 1 to 32.
    CCfigKvNode(CNode** nodes, int address, bool showIp, QWidget* parent = nullptr);

    int m_logging = 0;    // 0 or 1
    int m_imageSave = 0;  // 0 or 1

protected:
    std::vector<int> OfferedTypes() const override { return {DEVTYPE_KV_KAVRA}; }
    void DoDataExchange(CDataExchange* pDX) override;
};
