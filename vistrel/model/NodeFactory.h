#pragma once
// Nodes by type code: the node pages' readers and type changes, and the descriptors of other services.
#include <memory>

#include "vistrel/model/CNode.h"

// A new node of the model class of a type code; null for a code without a class here (the NIU, the
// Lumeda units, which need their zone count, and unknown codes). familyNetType, when not NETTYPE_NONE,
// restricts the codes to one family, as each node page lists only its own.
std::unique_ptr<CNode> CreateNode(int type, int addr, int familyNetType = -1);

// A descriptor of a node of another service: the model name and the input and output groups of its
// model (custom name arrays for the Audio Mux outputs and the Alarm Logic Engine inputs and outputs);
// the common summary group, no communication or diagnostic points. Unknown codes stay bare.
std::unique_ptr<CNodeDesc> CreateNetNodeDesc(int addr, int type);
