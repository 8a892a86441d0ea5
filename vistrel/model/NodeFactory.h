#pragma once
// Nodes by type code: the node pages' readers and type changes, and the descriptors of other services.
#include <memory>

#include "vistrel/model/CNode.h"

// A new node of the model class of a type code; null for a code without a class (the NIU, unknown
// codes). familyNetType, when not NETTYPE_NONE, restricts the codes to one family, as each node page
// lists only its own. ldZones is the zone count the Lumeda units take.
std::unique_ptr<CNode> CreateNode(int type, int addr, int familyNetType = -1, int ldZones = 1440);

// A descriptor of a node of another service: the model name and the input and output groups of its
// model (custom name arrays for the Audio Mux outputs and the Alarm Logic Engine inputs and outputs);
// the common summary group, no communication or diagnostic points. Unknown codes stay bare.
std::unique_ptr<CNodeDesc> CreateNetNodeDesc(int addr, int type);
