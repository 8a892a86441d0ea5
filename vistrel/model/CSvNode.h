#pragma once
// The Snv node classes. The model row of each type code (DevModels) fixes counts, names, mask and
// the per-point answers; the classes exist for the type codes and for what a family adds.
#include "vistrel/model/CNode.h"
#include "vistrel/model/DevTypes.h"

class CSvNode : public CNode {
protected:
  CSvNode(int addr, int type);
};

class CSvVxltNode : public CSvNode {
public:
  explicit CSvVxltNode(int addr) : CSvNode(addr, DEVTYPE_SV_VXLT) {}
};
