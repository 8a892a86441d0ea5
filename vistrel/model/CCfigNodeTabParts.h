#pragma once
// Helpers that more than one of the engine's rooms needs; not for use outside the engine.
#include <QString>

#include "vistrel/model/NodeRecords.h"

namespace cfignodetab {

// An output's record as a point's (no QV output, no Genetec number), and back.
PntAsgn ToPntAsgn(const OutptAsgn& o);
OutptAsgn ToOutptAsgn(const PntAsgn& a);

}  // namespace cfignodetab
