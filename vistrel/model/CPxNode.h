#pragma once
// The Pellix node classes. The model row of each type code (DevModels) fixes counts, names, mask and
// the per-point answers; the classes exist for the type codes and for what a family adds.
#include "vistrel/model/CNode.h"
#include "vistrel/model/DevTypes.h"

class CPxNode : public CNode {
protected:
  CPxNode(int addr, int type);
};

class CPxTuNode : public CPxNode {
public:
  explicit CPxTuNode(int addr) : CPxNode(addr, DEVTYPE_PX_TU) {}
};

class CPxLtuNode : public CPxNode {
public:
  explicit CPxLtuNode(int addr) : CPxNode(addr, DEVTYPE_PX_LTU) {}
};

class CPxSmNode : public CPxNode {
public:
  explicit CPxSmNode(int addr) : CPxNode(addr, DEVTYPE_PX_SM) {}
};

class CPxIfNode : public CPxNode {
public:
  explicit CPxIfNode(int addr) : CPxNode(addr, DEVTYPE_PX_IF) {}
};

class CPxNcNode : public CPxNode {
public:
  explicit CPxNcNode(int addr) : CPxNode(addr, DEVTYPE_PX_NC) {}
};
