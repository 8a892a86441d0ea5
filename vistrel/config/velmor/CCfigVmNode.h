#pragma once
// The Velmor node dialog (206): the device type, the IP address for the types reached over IP, and the
// user description.
#include <QString>
#include <cstdint>

#include "vistrel/config/CCfigNode.h"

class CCfigVmNode : public CCfigNode
{
public:
    enum { IDD = 206, IDC_DESC = 1227 };

    // node = nodes[address - 1]; the page's 60 slots.
    CCfigVmNode(CNode** nodes, int address, bool showIp, QWidget* parent = nullptr);

    bool m_showIp = false;
    uint32_t m_ip = 0;     // first octet in the high byte
    QString m_desc;        // the user description
    // Another slot than this address holds a tPOD730 or a W9000: the network takes one such device, so
    // those two types are offered only to the node that already is one.
    bool m_tpodInUse = false;

protected:
    std::vector<int> OfferedTypes() const override;
    void OnInitFields() override { ShowIpForType(); }
    void OnTypeChange() override { ShowIpForType(); }
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ShowIpForType();
};
