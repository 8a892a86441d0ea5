#pragma once
// The Dorvin node classes. The model row of each type code (DevModels) fixes counts, names, mask and
// the per-point answers; the classes exist for the type codes and for what a family adds.
#include "vistrel/model/CNode.h"
#include "vistrel/model/DevTypes.h"

class CDnNode : public CNode {
protected:
  CDnNode(int addr, int type);
};

class CDnSuG1Node : public CDnNode {
public:
  explicit CDnSuG1Node(int addr) : CDnNode(addr, DEVTYPE_DN_SU_G1) {}
};

class CDnSuG2Node : public CDnNode {
public:
  explicit CDnSuG2Node(int addr) : CDnNode(addr, DEVTYPE_DN_SU_G2) {}
};
