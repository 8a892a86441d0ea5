#pragma once
// The TRL node classes. The model row of each type code (DevModels) fixes counts, names, mask and
// the per-point answers; the classes exist for the type codes and for what a family adds.
#include "vistrel/model/CNode.h"
#include "vistrel/model/DevTypes.h"

class CTlNode : public CNode {
protected:
  CTlNode(int addr, int type);
};

class CTlPavkNode : public CTlNode {
public:
  explicit CTlPavkNode(int addr) : CTlNode(addr, DEVTYPE_TL_PAVK) {}
};

class CTlJtkaNode : public CTlNode {
public:
  explicit CTlJtkaNode(int addr) : CTlNode(addr, DEVTYPE_TL_JTKA) {}
};

class CTlMxnaNode : public CTlNode {
public:
  explicit CTlMxnaNode(int addr) : CTlNode(addr, DEVTYPE_TL_MXNA) {}
};

class CTlZltoNode : public CTlNode {
public:
  explicit CTlZltoNode(int addr) : CTlNode(addr, DEVTYPE_TL_ZLTO) {}
};

class CTlTirzNode : public CTlNode {
public:
  explicit CTlTirzNode(int addr) : CTlNode(addr, DEVTYPE_TL_TIRZ) {}
};
