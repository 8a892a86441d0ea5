#pragma once
// The Ostrel node classes. The model row of each type code (DevModels) fixes counts, names, mask and
// the per-point answers; the classes exist for the type codes and for what a family adds.
#include "vistrel/model/CNode.h"
#include "vistrel/model/DevTypes.h"

class COsNode : public CNode {
public:
  // " (loop=%d)": the Ostrel node page appends it to node titles.
  QString GetLoopText() const;

  int m_nLoop = 1;

protected:
  COsNode(int addr, int type);
};

class COs510Node : public COsNode {
public:
  explicit COs510Node(int addr) : COsNode(addr, DEVTYPE_OS_510) {}
};

class COs520Node : public COsNode {
public:
  explicit COs520Node(int addr) : COsNode(addr, DEVTYPE_OS_520) {}
};

class COs530Node : public COsNode {
public:
  explicit COs530Node(int addr) : COsNode(addr, DEVTYPE_OS_530) {}
};

class COs6300Node : public COsNode {
public:
  explicit COs6300Node(int addr) : COsNode(addr, DEVTYPE_OS_6300) {}
};

class COsSbrxNode : public COsNode {
public:
  explicit COsSbrxNode(int addr) : COsNode(addr, DEVTYPE_OS_SBRX) {}
};

class COsSbrdNode : public COsNode {
public:
  explicit COsSbrdNode(int addr) : COsNode(addr, DEVTYPE_OS_SBRD) {}
};
