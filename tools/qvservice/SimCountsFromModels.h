// The point counts of a simulated node from Vistrel's device models (for builds that have them).
#pragma once

#include <algorithm>

#include "QvStandIn.h"
#include "vistrel/model/DevModels.h"

namespace qvs {

inline SimCounts SimCountsFromModels(uint16_t type)
{
    const DevModelInfo* m = FindDevModel(type);
    if (!m) return SimCounts{};
    return SimCounts{std::clamp(m->nComm, 1, 4), m->nDiag, m->nInpt, m->nOutpt};
}

}  // namespace qvs
