#include "vistrel/model/NodeFactory.h"

#include "vistrel/model/CBnNode.h"
#include "vistrel/model/CDnNode.h"
#include "vistrel/model/CKvNode.h"
#include "vistrel/model/CLdRSuNode.h"
#include "vistrel/model/CLdSuNode.h"
#include "vistrel/model/COsNode.h"
#include "vistrel/model/CPxNode.h"
#include "vistrel/model/CSvNode.h"
#include "vistrel/model/CTlNode.h"
#include "vistrel/model/CVmNode.h"
#include "vistrel/model/DevModels.h"

namespace {
using Maker = std::unique_ptr<CNode> (*)(int addr);

template <typename T>
std::unique_ptr<CNode> Make(int addr) {
  return std::make_unique<T>(addr);
}

struct Entry {
  int type;
  Maker make;
};

const Entry kMakers[] = {
    {DEVTYPE_OS_510, Make<COs510Node>},       {DEVTYPE_OS_520, Make<COs520Node>},
    {DEVTYPE_OS_530, Make<COs530Node>},       {DEVTYPE_OS_6300, Make<COs6300Node>},
    {DEVTYPE_OS_SBRX, Make<COsSbrxNode>},     {DEVTYPE_OS_SBRD, Make<COsSbrdNode>},
    {DEVTYPE_PX_TU, Make<CPxTuNode>},         {DEVTYPE_PX_LTU, Make<CPxLtuNode>},
    {DEVTYPE_PX_SM, Make<CPxSmNode>},         {DEVTYPE_PX_IF, Make<CPxIfNode>},
    {DEVTYPE_PX_NC, Make<CPxNcNode>},         {DEVTYPE_VM_RNVX, Make<CVmRnvxNode>},
    {DEVTYPE_VM_RNVX_LT, Make<CVmRnvxLTNode>}, {DEVTYPE_VM_ZNDR, Make<CVmZndrNode>},
    {DEVTYPE_VM_IO16, Make<CVmIO16Node>},     {DEVTYPE_VM_6300, Make<CVm6300Node>},
    {DEVTYPE_VM_MRN, Make<CVmMrnNode>},       {DEVTYPE_VM_CLV, Make<CVmClvNode>},
    {DEVTYPE_VM_BTIO, Make<CVmBTIONode>},     {DEVTYPE_VM_ZNDR_LT, Make<CVmZndrLTNode>},
    {DEVTYPE_VM_HVK20, Make<CVmHvk20Node>},   {DEVTYPE_VM_MRN_SC, Make<CVmMrnSCNode>},
    {DEVTYPE_VM_HVK4, Make<CVmHvk4Node>},     {DEVTYPE_VM_AMUX, Make<CVmAMuxNode>},
    {DEVTYPE_VM_HVKN, Make<CVmHvknNode>},     {DEVTYPE_VM_TPD730, Make<CVmTPD730Node>},
    {DEVTYPE_VM_ALE, Make<CVmAleNode>},       {DEVTYPE_VM_KD300, Make<CVmKD300Node>},
    {DEVTYPE_VM_RV800, Make<CVmRV800Node>},   {DEVTYPE_VM_GX200, Make<CVmGX200Node>},
    {DEVTYPE_VM_W9000, Make<CVmW9000Node>},   {DEVTYPE_SV_VXLT, Make<CSvVxltNode>},
    {DEVTYPE_TL_PAVK, Make<CTlPavkNode>},     {DEVTYPE_TL_JTKA, Make<CTlJtkaNode>},
    {DEVTYPE_TL_MXNA, Make<CTlMxnaNode>},     {DEVTYPE_TL_ZLTO, Make<CTlZltoNode>},
    {DEVTYPE_TL_TIRZ, Make<CTlTirzNode>},     {DEVTYPE_DN_SU_G1, Make<CDnSuG1Node>},
    {DEVTYPE_DN_SU_G2, Make<CDnSuG2Node>},     {DEVTYPE_BN_DEV, Make<CBnDevNode>},
    {DEVTYPE_KV_KAVRA, Make<CKvKavraNode>},
};
}  // namespace

std::unique_ptr<CNode> CreateNode(int type, int addr, int familyNetType, int ldZones) {
  if (familyNetType != NETTYPE_NONE && NetTypeOfDevType(type) != familyNetType) return nullptr;
  if (type == DEVTYPE_LD_SU) return std::make_unique<CLdSuNode>(addr, ldZones);
  if (type == DEVTYPE_LD_RSU) return std::make_unique<CLdRSuNode>(addr, ldZones);
  for (const Entry& e : kMakers)
    if (e.type == type) return e.make(addr);
  return nullptr;
}

std::unique_ptr<CNodeDesc> CreateNetNodeDesc(int addr, int type) {
  auto d = std::make_unique<CNodeDesc>(addr, type);
  const DevModelInfo* m = FindDevModel(type);
  // Only the models with groups seen from other services get them; a Kavra is not among them and, as
  // every type not known, keeps the bare descriptor (the blank name, no points).
  if (!m || type == DEVTYPE_KV_KAVRA) return d;
  // Another service's descriptor takes the name a model has away from address 0: its Brannic device
  // is "Device" at every address (only the own network's controller at 0 is "Device Controller").
  d->m_nNameId = m->nameIdOther ? m->nameIdOther : m->nameId;
  d->m_nInpt = m->nInpt;
  d->m_pInptNames = PntNameTable(m->inptTbl).data;
  d->m_nOutpt = m->nOutpt;
  d->m_pOutptNames = PntNameTable(m->outptTbl).data;
  if (type == DEVTYPE_OS_6300) {
    // Seen from another service an Ostrel Drom-6300 has a third output, its self test.
    d->m_nOutpt = 3;
    d->m_pOutptNames = PntNameTable(PNT_TBL_OS6300_NET_OUTPT).data;
  }
  if (m->nLogic > 0) d->AllocInptCustom();
  if (m->nLogic > 0 || m->nAudio > 0) d->AllocOutptCustom();
  return d;
}
