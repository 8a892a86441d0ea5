#pragma once
// The Kavra node classes. The model row of each type code (DevModels) fixes counts, names, mask and
// the per-point answers; the classes exist for the type codes and for what a family adds.
#include "vistrel/model/CNode.h"
#include "vistrel/model/DevTypes.h"

class CKvNode : public CNode {
protected:
  CKvNode(int addr, int type);
};

class CKvKavraNode : public CKvNode {
public:
  explicit CKvKavraNode(int addr) : CKvNode(addr, DEVTYPE_KV_KAVRA) {}
};
