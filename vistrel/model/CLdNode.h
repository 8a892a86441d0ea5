#pragma once
// The Lumeda family base: a sensor unit on a fibre, its topology and the units a redundant unit watches.
#include <QString>

#include "vistrel/model/CNode.h"

enum : int {
    LD_MAX_ZONES = 1440,
    LD_TOPOLOGY_NONE = -1,
    LD_TOPOLOGY_LINEAR = 0,
    LD_TOPOLOGY_LOOP = 1,
};

class CLdNode : public CNode
{
public:
    // Every input of a unit is a zone with a pre-alarm.
    bool HasPreAlarm(int n) const override;

    // " (Linear)", " (Loop)"; " ()" without a topology.
    QString GetTopologyText() const;
    // " (SU p, SU a)" with the primary and the alternate unit.
    QString GetSrcText() const;

    int m_nTopology = LD_TOPOLOGY_NONE;
    int m_nPrimSu = 0;  // address of the primary sensor unit; 0 = none
    int m_nAltSu = 0;   // address of the alternate sensor unit; 0 = none

protected:
    CLdNode(int addr, int type, int zones);
};
