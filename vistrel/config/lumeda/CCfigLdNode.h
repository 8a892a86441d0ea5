#pragma once
// The Lumeda node dialog (166): a sensor unit's IP address, TCP port, topology and zone count, or a
// redundant sensor unit's primary and alternate sources (chosen among the page's sensor units) and zone
// count. The fields follow the type chosen.
#include <cstdint>

#include "vistrel/config/CCfigNode.h"

class CCfigLdNode : public CCfigNode
{
public:
    enum {
        IDD = 166, IDC_LABEL1 = 1217, IDC_LABEL2 = 1218, IDC_PRIMARY = 1219, IDC_ALTERNATE = 1220,
        IDC_PORT = 1089, IDC_PORT_SPIN = 1090, IDC_TOPOLOGY = 1091, IDC_TOPOLOGY_LABEL = 1092,
        IDC_ZONES = 1227, IDC_ZONES_SPIN = 1228, IDC_ZONES_LABEL = 1229,
    };

    // node = nodes[address - 1]; type: the row's current type (-1 when empty). The second argument is not
    // read: the page always has ten slots.
    CCfigLdNode(CNode** nodes, int capacity, int address, int type, QWidget* parent = nullptr);

    uint32_t m_ip = 0;
    int m_port = 4122;
    int m_topology = 1;     // list index: 0 linear, 1 loop (-1 none)
    int m_primarySu = 0;    // sensor-unit address, 0 = none
    int m_alternateSu = 0;
    int m_zones = 100;
    int m_capacity = 10;
    CNode** m_nodes = nullptr;

protected:
    std::vector<int> OfferedTypes() const override;
    void PrepareControls() override;
    void OnInitFields() override;
    void OnTypeChange() override;
    void OnClear() override;
    void TakeType() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void FillSourceList(int id, int selected);
    int SourceOf(int id) const;
};
