#pragma once
// The Velmor node classes. The model row of each type code (DevModels) fixes counts, names, mask and
// the per-point answers; the classes exist for the type codes and for what a family adds.
#include "vistrel/model/CNode.h"
#include "vistrel/model/DevTypes.h"

class CVmNode : public CNode {
protected:
  CVmNode(int addr, int type);
};

class CVmRnvxNode : public CVmNode {
public:
  explicit CVmRnvxNode(int addr) : CVmNode(addr, DEVTYPE_VM_RNVX) {}
};

class CVmRnvxLTNode : public CVmNode {
public:
  explicit CVmRnvxLTNode(int addr) : CVmNode(addr, DEVTYPE_VM_RNVX_LT) {}
};

class CVmZndrNode : public CVmNode {
public:
  explicit CVmZndrNode(int addr) : CVmNode(addr, DEVTYPE_VM_ZNDR) {}

protected:
  // Zendra LT: the same tables under its own type code and name.
  CVmZndrNode(int addr, int type) : CVmNode(addr, type) {}
};

class CVmZndrLTNode : public CVmZndrNode {
public:
  explicit CVmZndrLTNode(int addr) : CVmZndrNode(addr, DEVTYPE_VM_ZNDR_LT) {}
};

class CVmIO16Node : public CVmNode {
public:
  explicit CVmIO16Node(int addr) : CVmNode(addr, DEVTYPE_VM_IO16) {}
};

class CVm6300Node : public CVmNode {
public:
  explicit CVm6300Node(int addr) : CVmNode(addr, DEVTYPE_VM_6300) {}
};

class CVmMrnNode : public CVmNode {
public:
  explicit CVmMrnNode(int addr) : CVmNode(addr, DEVTYPE_VM_MRN) {}
};

class CVmMrnSCNode : public CVmNode {
public:
  explicit CVmMrnSCNode(int addr) : CVmNode(addr, DEVTYPE_VM_MRN_SC) {}
};

class CVmClvNode : public CVmNode {
public:
  explicit CVmClvNode(int addr) : CVmNode(addr, DEVTYPE_VM_CLV) {}
};

class CVmBTIONode : public CVmNode {
public:
  explicit CVmBTIONode(int addr) : CVmNode(addr, DEVTYPE_VM_BTIO) {}
};

class CVmHvknNode : public CVmNode {
public:
  explicit CVmHvknNode(int addr) : CVmNode(addr, DEVTYPE_VM_HVKN) {}
  // Horvik-20 (34 inputs) and Horvik-4 (18 inputs): the Horvik-60 diagnostic and output tables with their
  // own input tables, names and input counts.
  CVmHvknNode(int addr, int type, int /*nInpt*/) : CVmNode(addr, type) {}
};

class CVmHvk20Node : public CVmHvknNode {
public:
  explicit CVmHvk20Node(int addr) : CVmHvknNode(addr, DEVTYPE_VM_HVK20, 34) {}
};

class CVmHvk4Node : public CVmHvknNode {
public:
  explicit CVmHvk4Node(int addr) : CVmHvknNode(addr, DEVTYPE_VM_HVK4, 18) {}
};

class CVmAMuxNode : public CVmNode {
public:
  explicit CVmAMuxNode(int addr) : CVmNode(addr, DEVTYPE_VM_AMUX) {}
};

class CVmTPD730Node : public CVmNode {
public:
  explicit CVmTPD730Node(int addr) : CVmNode(addr, DEVTYPE_VM_TPD730) {}
};

class CVmAleNode : public CVmNode {
public:
  explicit CVmAleNode(int addr) : CVmNode(addr, DEVTYPE_VM_ALE) {}
};

class CVmKD300Node : public CVmNode {
public:
  explicit CVmKD300Node(int addr) : CVmNode(addr, DEVTYPE_VM_KD300) {}
};

class CVmRV800Node : public CVmNode {
public:
  explicit CVmRV800Node(int addr) : CVmNode(addr, DEVTYPE_VM_RV800) {}
};

class CVmGX200Node : public CVmNode {
public:
  explicit CVmGX200Node(int addr) : CVmNode(addr, DEVTYPE_VM_GX200) {}
};

class CVmW9000Node : public CVmNode {
public:
  explicit CVmW9000Node(int addr) : CVmNode(addr, DEVTYPE_VM_W9000) {}
};
