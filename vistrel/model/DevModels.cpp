#include "vistrel/model/DevModels.h"

#include <iterator>

#include "vistrel/model/DevTypes.h"

namespace {
#define T(x) PNT_TBL_##x
constexpr bool IP = true, NOIP = false, PRE = true, NOPRE = false;
constexpr auto S_ALL = SuprvRule::SUPRV_ALL, S_NONE = SuprvRule::SUPRV_NONE;

// One row per model; columns as DevModelInfo declares them.
const DevModelInfo kModels[] = {
    // Ostrel
    {DEVTYPE_OS_510, DEVFAM_OS, "COs510Node", 702, 0, 3, 0, 64, 128, 0x03, NOIP, 0, NOPRE, 0, 0, 0,
     T(SIDE_COMM), T(NONE), T(OS510_INPT), T(OS510_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_OS_520, DEVFAM_OS, "COs520Node", 703, 0, 3, 0, 64, 64, 0x03, NOIP, 0, NOPRE, 0, 0, 0,
     T(SIDE_COMM), T(NONE), T(OS520_INPT), T(OS520_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_OS_530, DEVFAM_OS, "COs530Node", 704, 0, 3, 0, 8, 8, 0x03, NOIP, 0, NOPRE, 0, 0, 0,
     T(SIDE_COMM), T(NONE), T(OS530_INPT), T(OS530_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_OS_6300, DEVFAM_OS, "COs6300Node", 705, 0, 3, 0, 2, 2, 0x03, NOIP, 0, NOPRE, 0, 0, 0,
     T(SIDE_COMM), T(NONE), T(OS6300_INPT), T(OS6300_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {2}},
    {DEVTYPE_OS_SBRX, DEVFAM_OS, "COsSbrxNode", 706, 0, 3, 2, 4, 6, 0x1B, NOIP, 0, NOPRE, 0, 0, 0,
     T(SIDE_COMM), T(SBRX_DIAG), T(SBRX_INPT), T(SBRX_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {2, 4, 6}},
    {DEVTYPE_OS_SBRD, DEVFAM_OS, "COsSbrdNode", 707, 0, 3, 1, 4, 8, 0x13, NOIP, 0, NOPRE, 0, 0, 0,
     T(SIDE_COMM), T(SBRD_DIAG), T(SBRD_INPT), T(SBRD_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {6, 8}},
    // Pellix
    {DEVTYPE_PX_TU, DEVFAM_PX, "CPxTuNode", 1002, 0, 3, 4, 16, 8, 0x1F, NOIP, 0, NOPRE, 0, 0, 0,
     T(PX_COMM), T(TU_DIAG), T(TU_INPT), T(TU_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_PX_LTU, DEVFAM_PX, "CPxLtuNode", 1003, 0, 3, 3, 256, 256, 0x17, NOIP, 0, NOPRE, 0, 0, 0,
     T(PX_COMM), T(LTU_DIAG), T(LTU_INPT), T(LTU_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_PX_SM, DEVFAM_PX, "CPxSmNode", 1004, 0, 3, 9, 10, 6, 0x1F, NOIP, 0, NOPRE, 0, 0, 0,
     T(PX_COMM), T(SM_DIAG), T(SM_INPT), T(SM_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_PX_IF, DEVFAM_PX, "CPxIfNode", 1005, 0, 3, 3, 4, 6, 0x1F, NOIP, 0, NOPRE, 0, 0, 0,
     T(PX_COMM), T(IF_DIAG), T(IF_INPT), T(IF_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {2, 4, 6}},
    // The NC's one communication point is the first entry of the Pellix table.
    {DEVTYPE_PX_NC, DEVFAM_PX, "CPxNcNode", 1006, 0, 1, 4, 0, 0, 0x1D, NOIP, 0, NOPRE, 0, 0, 0,
     T(PX_COMM), T(NC_DIAG), T(NONE), T(NONE), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    // Velmor
    {DEVTYPE_VM_RNVX, DEVFAM_VM, "CVmRnvxNode", 494, 0, 4, 15, 60, 12, 0x1F, IP, 0, NOPRE, 0, 0, 0,
     T(VM_COMM), T(RNVX_DIAG), T(RNVX_INPT), T(RNVX_OUTPT), {SUPRV_UPTO, 10, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_VM_RNVX_LT, DEVFAM_VM, "CVmRnvxLTNode", 495, 0, 0, 0, 0, 0, 0x00, IP, 0, NOPRE, 0, 0, 0,
     T(NONE), T(NONE), T(NONE), T(NONE), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_VM_ZNDR, DEVFAM_VM, "CVmZndrNode", 496, 0, 4, 18, 12, 14, 0x1F, IP, 0, NOPRE, 0, 0, 0,
     T(VM_COMM), T(ZNDR_DIAG), T(ZNDR_INPT), T(ZNDR_OUTPT), {SUPRV_UPTO, 10, 0}, {}, {}, INPTMAP_SAME, {12, 14}},
    {DEVTYPE_VM_IO16, DEVFAM_VM, "CVmIO16Node", 497, 0, 4, 8, 16, 16, 0x1F, IP, 0, NOPRE, 0, 0, 0,
     T(VM_COMM), T(IO16_DIAG), T(IO16_INPT), T(IO16_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_VM_6300, DEVFAM_VM, "CVm6300Node", 499, 0, 4, 0, 2, 3, 0x03, IP, 0, NOPRE, 0, 0, 0,
     T(VM_COMM), T(NONE), T(VM6300_INPT), T(VM6300_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {2}},
    {DEVTYPE_VM_MRN, DEVFAM_VM, "CVmMrnNode", 500, 0, 4, 7, 4, 8, 0x1F, IP, 0, NOPRE, 0, 0, 0,
     T(VM_COMM), T(MRN_DIAG), T(MRN_INPT), T(MRN_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {4, 6, 8}},
    {DEVTYPE_VM_CLV, DEVFAM_VM, "CVmClvNode", 501, 0, 4, 16, 2, 3, 0x1F, IP, 0, NOPRE, 0, 0, 0,
     T(VM_COMM), T(CLV_DIAG), T(CLV_INPT), T(CLV_OUTPT), {SUPRV_BELOW, 2, 0}, {}, {}, INPTMAP_SAME, {2}},
    {DEVTYPE_VM_BTIO, DEVFAM_VM, "CVmBTIONode", 502, 0, 4, 44, 264, 264, 0x1F, IP, 0, NOPRE, 0, 0, 0,
     T(VM_COMM), T(BTIO_DIAG), T(BTIO_INPT), T(BTIO_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_VM_ZNDR_LT, DEVFAM_VM, "CVmZndrLTNode", 503, 0, 4, 18, 12, 14, 0x1F, IP, 0, NOPRE, 0, 0, 0,
     T(VM_COMM), T(ZNDR_DIAG), T(ZNDR_INPT), T(ZNDR_OUTPT), {SUPRV_UPTO, 10, 0}, {}, {}, INPTMAP_SAME, {12, 14}},
    {DEVTYPE_VM_HVK20, DEVFAM_VM, "CVmHvk20Node", 508, 0, 4, 43, 34, 8, 0x1F, IP, 0, PRE, 0, 0, 0,
     T(VM_COMM), T(HVK_DIAG), T(HVK20_INPT), T(HVK_OUTPT), {SUPRV_OUTSIDE, 3, 22}, {RANGE_INSIDE, 3, 22},
     {RANGE_INSIDE, 3, 22}, INPTMAP_HORVIK, {}},
    {DEVTYPE_VM_MRN_SC, DEVFAM_VM, "CVmMrnSCNode", 506, 0, 0, 0, 0, 0, 0x00, IP, 0, NOPRE, 0, 0, 0,
     T(NONE), T(NONE), T(NONE), T(NONE), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_VM_HVK4, DEVFAM_VM, "CVmHvk4Node", 505, 0, 4, 43, 18, 8, 0x1F, IP, 0, PRE, 0, 0, 0,
     T(VM_COMM), T(HVK_DIAG), T(HVK4_INPT), T(HVK_OUTPT), {SUPRV_OUTSIDE, 3, 6}, {RANGE_INSIDE, 3, 6},
     {RANGE_INSIDE, 3, 6}, INPTMAP_HORVIK, {}},
    {DEVTYPE_VM_AMUX, DEVFAM_VM, "CVmAMuxNode", 507, 0, 0, 0, 0, 100, 0x00, NOIP, 0, NOPRE, 100, 0, 0,
     T(NONE), T(NONE), T(NONE), T(AMUX_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_VM_HVKN, DEVFAM_VM, "CVmHvknNode", 504, 0, 4, 43, 74, 8, 0x1F, IP, 0, PRE, 0, 0, 0,
     T(VM_COMM), T(HVK_DIAG), T(HVKN_INPT), T(HVK_OUTPT), {SUPRV_OUTSIDE, 3, 62}, {RANGE_INSIDE, 3, 62},
     {RANGE_INSIDE, 3, 62}, INPTMAP_HORVIK, {}},
    {DEVTYPE_VM_TPD730, DEVFAM_VM, "CVmTPD730Node", 509, 0, 2, 0, 8, 8, 0x01, NOIP, 0, NOPRE, 0, 0, 0,
     T(SHORT_COMM), T(NONE), T(TPD730_INPT), T(TPD730_OUTPT), {S_NONE, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_VM_ALE, DEVFAM_VM, "CVmAleNode", 510, 0, 0, 0, 400, 400, 0x00, NOIP, 0, NOPRE, 0, 400, 400,
     T(NONE), T(NONE), T(ALE_INPT), T(ALE_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    // The KD300 has a pre-alarm set, yet no input reports a pre-alarm condition.
    {DEVTYPE_VM_KD300, DEVFAM_VM, "CVmKD300Node", 511, 0, 4, 135, 122, 214, 0x1F, IP, 0, PRE, 0, 0, 0,
     T(VM_COMM), T(KD300_DIAG), T(KD300_INPT), T(KD300_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {14, 214}},
    {DEVTYPE_VM_RV800, DEVFAM_VM, "CVmRV800Node", 512, 0, 4, 7, 10, 10, 0x1F, IP, 0, NOPRE, 0, 0, 0,
     T(VM_COMM), T(RV800_DIAG), T(RV800_INPT), T(RV800_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {10}},
    {DEVTYPE_VM_GX200, DEVFAM_VM, "CVmGX200Node", 513, 0, 4, 12, 2, 3, 0x1F, IP, 0, NOPRE, 0, 0, 0,
     T(VM_COMM), T(GX200_DIAG), T(GX200_INPT), T(GX200_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {2}},
    {DEVTYPE_VM_W9000, DEVFAM_VM, "CVmW9000Node", 514, 0, 2, 0, 8, 8, 0x01, NOIP, 0, NOPRE, 0, 0, 0,
     T(SHORT_COMM), T(NONE), T(W9000_INPT), T(W9000_OUTPT), {S_NONE, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    // Snv
    {DEVTYPE_SV_VXLT, DEVFAM_SV, "CSvVxltNode", 802, 0, 2, 4, 4, 18, 0x1F, NOIP, 0, NOPRE, 0, 0, 0,
     T(SHORT_COMM), T(VXLT_DIAG), T(VXLT_INPT), T(VXLT_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    // TRL
    {DEVTYPE_TL_PAVK, DEVFAM_TL, "CTlPavkNode", 602, 0, 3, 1, 4, 1, 0x13, NOIP, 0, NOPRE, 0, 0, 0,
     T(SIDE_COMM), T(PAVK_DIAG), T(PAVK_INPT), T(PAVK_OUTPT), {SUPRV_ABOVE, 2, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_TL_JTKA, DEVFAM_TL, "CTlJtkaNode", 603, 0, 3, 0, 8, 10, 0x03, NOIP, 0, NOPRE, 0, 0, 0,
     T(SIDE_COMM), T(NONE), T(JTKA_INPT), T(JTKA_OUTPT), {S_NONE, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_TL_MXNA, DEVFAM_TL, "CTlMxnaNode", 604, 0, 3, 1, 6, 1, 0x13, NOIP, 0, NOPRE, 0, 0, 0,
     T(SIDE_COMM), T(MXNA_DIAG), T(MXNA_INPT), T(MXNA_OUTPT), {S_NONE, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_TL_ZLTO, DEVFAM_TL, "CTlZltoNode", 605, 0, 3, 2, 4, 3, 0x1B, NOIP, 0, NOPRE, 0, 0, 0,
     T(SIDE_COMM), T(ZLTO_DIAG), T(ZLTO_INPT), T(ZLTO_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_TL_TIRZ, DEVFAM_TL, "CTlTirzNode", 606, 0, 3, 4, 1, 4, 0x1F, NOIP, 0, NOPRE, 0, 0, 0,
     T(SIDE_COMM), T(TIRZ_DIAG), T(TIRZ_INPT), T(TIRZ_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    // Lumeda (the classes themselves live with the zone file)
    {DEVTYPE_LD_SU, DEVFAM_LD, "CLdSuNode", 752, 0, 1, 10, 1440, 0, 0x0D, IP, 4122, PRE, 0, 0, 0,
     T(SINGLE_COMM), T(LD_DIAG), T(LD_INPT), T(NONE), {S_ALL, 0, 0}, {RANGE_ALL, 0, 0}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_LD_RSU, DEVFAM_LD, "CLdRSuNode", 753, 0, 0, 0, 1440, 0, 0x00, IP, 4122, PRE, 0, 0, 0,
     T(NONE), T(NONE), T(LD_INPT), T(NONE), {S_ALL, 0, 0}, {RANGE_ALL, 0, 0}, {}, INPTMAP_SAME, {}},
    // Dorvin
    {DEVTYPE_DN_SU_G1, DEVFAM_DN, "CDnSuG1Node", 902, 0, 2, 10, 1, 2, 0x1F, IP, 0, NOPRE, 0, 0, 0,
     T(SHORT_COMM), T(DNG1_DIAG), T(DNG1_INPT), T(DNG1_OUTPT), {S_NONE, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    {DEVTYPE_DN_SU_G2, DEVFAM_DN, "CDnSuG2Node", 903, 0, 2, 8, 1, 2, 0x1F, IP, 0, NOPRE, 0, 0, 0,
     T(SHORT_COMM), T(DNG2_DIAG), T(DNG2_INPT), T(DNG2_OUTPT), {S_NONE, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    // Brannic
    {DEVTYPE_BN_DEV, DEVFAM_BN, "CBnDevNode", 732, 733, 1, 5, 1024, 1024, 0x0D, NOIP, 0, NOPRE, 0, 0, 0,
     T(SINGLE_COMM), T(BN_DIAG), T(BN_INPT), T(BN_OUTPT), {S_ALL, 0, 0}, {}, {}, INPTMAP_SAME, {}},
    // Kavra
    {DEVTYPE_KV_KAVRA, DEVFAM_KV, "CKvKavraNode", 1100, 0, 2, 5, 1, 0, 0x1F, IP, 0, NOPRE, 0, 0, 0,
     T(SHORT_COMM), T(KV_DIAG), T(KV_INPT), T(NONE), {S_NONE, 0, 0}, {}, {}, INPTMAP_SAME, {}},
};
#undef T

bool InRange(const decltype(DevModelInfo::preAlarm)& r, int n) {
  switch (r.rule) {
    case RANGE_ALL: return true;
    case RANGE_INSIDE: return n >= r.a && n <= r.b;
    case RANGE_NONE: break;
  }
  return false;
}
}  // namespace

const DevModelInfo* DevModels(int* count) {
  if (count) *count = int(std::size(kModels));
  return kModels;
}

const DevModelInfo* FindDevModel(int type) {
  for (const auto& m : kModels)
    if (m.type == type) return &m;
  return nullptr;
}

int DevModelNameId(int type, int addr) {
  const DevModelInfo* m = FindDevModel(type);
  if (!m) return IDS_BLANK;
  return (m->nameIdOther && addr != 0) ? m->nameIdOther : m->nameId;
}

bool ModelHasSuprv(const DevModelInfo& m, int n) {
  switch (m.suprv.rule) {
    case SUPRV_ALL: return true;
    case SUPRV_NONE: return false;
    case SUPRV_UPTO: return n <= m.suprv.a;
    case SUPRV_BELOW: return n < m.suprv.a;
    case SUPRV_ABOVE: return n > m.suprv.a;
    case SUPRV_OUTSIDE: return n < m.suprv.a || n > m.suprv.b;
  }
  return true;
}

bool ModelHasPreAlarm(const DevModelInfo& m, int n) { return InRange(m.preAlarm, n); }
bool ModelIsAudioSrcInpt(const DevModelInfo& m, int n) { return InRange(m.audioSrc, n); }
bool ModelIsAudioSrc(const DevModelInfo& m) { return m.audioSrc.rule != RANGE_NONE; }

int ModelMapInptNum(const DevModelInfo& m, int nInpt, int n) {
  if (m.inptMap == INPTMAP_HORVIK) {
    if (n < 3) return n;
    return n < nInpt - 12 ? n + 1 : n;
  }
  return n;
}

int ModelMapOutptNum(const DevModelInfo& m, int nOutpt, int n) {
  int last = 0;
  for (int end : m.outptBlockEnds) {
    if (end == 0) break;
    if (n == end) return n;
    last = end;
  }
  if (last == 0) last = nOutpt;
  return n < last ? n + 1 : n;
}
