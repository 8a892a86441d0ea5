// Every device type code against the model constants, written out here a second time so that a slip in
// the model rows shows as a difference.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "vistrel/model/CBnNode.h"
#include "vistrel/model/COsNode.h"
#include "vistrel/model/CVmNode.h"
#include "vistrel/model/DevModels.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/model/NodeFactory.h"

namespace {

struct Expected {
  int type;
  const char* cls;
  int nameId;
  int comm, diag, inpt, outpt;
  int mask;
  bool ip;
  int port;
  bool pre;
  int audio, logic, fanout;
};

const Expected kExpected[] = {
    {1, "COs510Node", 702, 3, 0, 64, 128, 0x03, false, 0, false, 0, 0, 0},
    {2, "COs520Node", 703, 3, 0, 64, 64, 0x03, false, 0, false, 0, 0, 0},
    {3, "COs530Node", 704, 3, 0, 8, 8, 0x03, false, 0, false, 0, 0, 0},
    {4, "COs6300Node", 705, 3, 0, 2, 2, 0x03, false, 0, false, 0, 0, 0},
    {5, "COsSbrxNode", 706, 3, 2, 4, 6, 0x1B, false, 0, false, 0, 0, 0},
    {6, "COsSbrdNode", 707, 3, 1, 4, 8, 0x13, false, 0, false, 0, 0, 0},
    {256, "CPxTuNode", 1002, 3, 4, 16, 8, 0x1F, false, 0, false, 0, 0, 0},
    {257, "CPxLtuNode", 1003, 3, 3, 256, 256, 0x17, false, 0, false, 0, 0, 0},
    {259, "CPxSmNode", 1004, 3, 9, 10, 6, 0x1F, false, 0, false, 0, 0, 0},
    {261, "CPxIfNode", 1005, 3, 3, 4, 6, 0x1F, false, 0, false, 0, 0, 0},
    {262, "CPxNcNode", 1006, 1, 4, 0, 0, 0x1D, false, 0, false, 0, 0, 0},
    {513, "CVmRnvxNode", 494, 4, 15, 60, 12, 0x1F, true, 0, false, 0, 0, 0},
    {514, "CVmRnvxLTNode", 495, 0, 0, 0, 0, 0x00, true, 0, false, 0, 0, 0},
    {515, "CVmZndrNode", 496, 4, 18, 12, 14, 0x1F, true, 0, false, 0, 0, 0},
    {516, "CVmIO16Node", 497, 4, 8, 16, 16, 0x1F, true, 0, false, 0, 0, 0},
    {518, "CVm6300Node", 499, 4, 0, 2, 3, 0x03, true, 0, false, 0, 0, 0},
    {519, "CVmMrnNode", 500, 4, 7, 4, 8, 0x1F, true, 0, false, 0, 0, 0},
    {520, "CVmClvNode", 501, 4, 16, 2, 3, 0x1F, true, 0, false, 0, 0, 0},
    {521, "CVmBTIONode", 502, 4, 44, 264, 264, 0x1F, true, 0, false, 0, 0, 0},
    {522, "CVmZndrLTNode", 503, 4, 18, 12, 14, 0x1F, true, 0, false, 0, 0, 0},
    {523, "CVmHvk20Node", 508, 4, 43, 34, 8, 0x1F, true, 0, true, 0, 0, 0},
    {524, "CVmMrnSCNode", 506, 0, 0, 0, 0, 0x00, true, 0, false, 0, 0, 0},
    {525, "CVmHvk4Node", 505, 4, 43, 18, 8, 0x1F, true, 0, true, 0, 0, 0},
    {526, "CVmAMuxNode", 507, 0, 0, 0, 100, 0x00, false, 0, false, 100, 0, 0},
    {527, "CVmHvknNode", 504, 4, 43, 74, 8, 0x1F, true, 0, true, 0, 0, 0},
    {528, "CVmTPD730Node", 509, 2, 0, 8, 8, 0x01, false, 0, false, 0, 0, 0},
    {529, "CVmAleNode", 510, 0, 0, 400, 400, 0x00, false, 0, false, 0, 400, 400},
    {530, "CVmKD300Node", 511, 4, 135, 122, 214, 0x1F, true, 0, true, 0, 0, 0},
    {531, "CVmRV800Node", 512, 4, 7, 10, 10, 0x1F, true, 0, false, 0, 0, 0},
    {532, "CVmGX200Node", 513, 4, 12, 2, 3, 0x1F, true, 0, false, 0, 0, 0},
    {533, "CVmW9000Node", 514, 2, 0, 8, 8, 0x01, false, 0, false, 0, 0, 0},
    {1024, "CSvVxltNode", 802, 2, 4, 4, 18, 0x1F, false, 0, false, 0, 0, 0},
    {1536, "CTlPavkNode", 602, 3, 1, 4, 1, 0x13, false, 0, false, 0, 0, 0},
    {1537, "CTlJtkaNode", 603, 3, 0, 8, 10, 0x03, false, 0, false, 0, 0, 0},
    {1538, "CTlMxnaNode", 604, 3, 1, 6, 1, 0x13, false, 0, false, 0, 0, 0},
    {1539, "CTlZltoNode", 605, 3, 2, 4, 3, 0x1B, false, 0, false, 0, 0, 0},
    {1540, "CTlTirzNode", 606, 3, 4, 1, 4, 0x1F, false, 0, false, 0, 0, 0},
    {1792, "CLdSuNode", 752, 1, 10, 1440, 0, 0x0D, true, 4122, true, 0, 0, 0},
    {1793, "CLdRSuNode", 753, 0, 0, 1440, 0, 0x00, true, 4122, true, 0, 0, 0},
    {2048, "CDnSuG1Node", 902, 2, 10, 1, 2, 0x1F, true, 0, false, 0, 0, 0},
    {2049, "CDnSuG2Node", 903, 2, 8, 1, 2, 0x1F, true, 0, false, 0, 0, 0},
    {2304, "CBnDevNode", 732, 1, 5, 1024, 1024, 0x0D, false, 0, false, 0, 0, 0},
    {2560, "CKvKavraNode", 1100, 2, 5, 1, 0, 0x1F, true, 0, false, 0, 0, 0},
};

}  // namespace

TEST(DeviceModels, EveryTypeCodeHasItsRowAndNoOther) {
  int count = 0;
  const DevModelInfo* rows = DevModels(&count);
  ASSERT_EQ(count, int(std::size(kExpected)));
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(rows[i].type);
    EXPECT_EQ(rows[i].type, kExpected[i].type);
    EXPECT_STREQ(rows[i].className, kExpected[i].cls);
    EXPECT_EQ(rows[i].devFam, rows[i].type >> 8);
  }
  // The NIU has a name in the service's node list but no node class; unknown codes have neither.
  EXPECT_EQ(FindDevModel(DEVTYPE_VM_NIU), nullptr);
  for (int t : {0, 7, 258, 260, 263, 517, 534, 1025, 1541, 1794, 2050, 2305, 2561, 0xB00})
    EXPECT_EQ(FindDevModel(t), nullptr) << t;
  EXPECT_EQ(DevModelNameId(517, 1), 126);
}

TEST(DeviceModels, RowsMatchTheModelConstants) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.cls);
    const DevModelInfo* m = FindDevModel(e.type);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->nameId, e.nameId);
    EXPECT_EQ(m->nComm, e.comm);
    EXPECT_EQ(m->nDiag, e.diag);
    EXPECT_EQ(m->nInpt, e.inpt);
    EXPECT_EQ(m->nOutpt, e.outpt);
    EXPECT_EQ(m->smryMask, e.mask);
    EXPECT_EQ(m->hasIp, e.ip);
    EXPECT_EQ(m->port, e.port);
    EXPECT_EQ(m->preAlarmSet, e.pre);
    EXPECT_EQ(m->nAudio, e.audio);
    EXPECT_EQ(m->nLogic, e.logic);
    EXPECT_EQ(m->nFanout, e.fanout);
    // Every table is as long as its group, so no name is ever read past a table.
    EXPECT_EQ(PntNameTable(m->commTbl).count >= e.comm, true);
    EXPECT_EQ(PntNameTable(m->diagTbl).count, e.diag);
    EXPECT_EQ(PntNameTable(m->inptTbl).count, e.inpt);
    EXPECT_EQ(PntNameTable(m->outptTbl).count, e.outpt);
  }
}

TEST(DeviceModels, BuiltNodesCarryTheirCountsRecordsAndFlags) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.cls);
    std::unique_ptr<CNode> n = CreateNode(e.type, 5);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->m_nType, e.type);
    EXPECT_EQ(n->m_nAddr, 5);
    EXPECT_EQ(n->m_nNameId, e.type == DEVTYPE_BN_DEV ? 733 : e.nameId);
    EXPECT_EQ(n->m_nComm, e.comm);
    EXPECT_EQ(n->m_nDiag, e.diag);
    EXPECT_EQ(n->m_nInpt, e.inpt);
    EXPECT_EQ(n->m_nOutpt, e.outpt);
    EXPECT_EQ(n->m_smryMask, e.mask);
    EXPECT_EQ(n->m_bHasIp, e.ip ? 1 : 0);
    EXPECT_EQ(n->m_port, e.port);
    EXPECT_EQ(n->m_ip, 0u);
    EXPECT_EQ(n->m_pCommAsgn.size(), size_t(e.comm));
    EXPECT_EQ(n->m_pDiagAsgn.size(), size_t(e.diag));
    EXPECT_EQ(n->m_pInptAsgn[0].size(), size_t(e.inpt));
    EXPECT_EQ(n->m_pInptAsgn[1].size(), size_t(e.inpt));
    EXPECT_EQ(n->m_pInptAsgn[2].size(), size_t(e.pre ? e.inpt : 0));
    EXPECT_EQ(n->m_pOutptAsgn.size(), size_t(e.outpt));
    EXPECT_EQ(n->m_nAudio, e.audio);
    EXPECT_EQ(n->m_pAudio.size(), size_t(e.audio));
    EXPECT_EQ(n->m_nLogic, e.logic);
    EXPECT_EQ(n->m_pLogic.size(), size_t(e.logic));
    EXPECT_EQ(n->m_nFanout, e.fanout);
    EXPECT_EQ(n->m_pFanout.size(), size_t(e.fanout));
    EXPECT_EQ(n->m_pSmryNames, CNodeDesc::CommonSmryNames());
    EXPECT_EQ(n->m_nSvc, 0);
    EXPECT_TRUE(n->m_userDesc.isEmpty());
    // Groups with points have their tables; groups without none are read.
    EXPECT_EQ(n->m_pInptNames != nullptr, e.inpt > 0);
    EXPECT_EQ(n->m_pOutptNames != nullptr, e.outpt > 0);
  }
}

TEST(DeviceModels, FactoryKeepsToTheFamilyOfItsPage) {
  EXPECT_NE(CreateNode(DEVTYPE_VM_RNVX, 1, NETTYPE_VM), nullptr);
  EXPECT_EQ(CreateNode(DEVTYPE_VM_RNVX, 1, NETTYPE_TL), nullptr);
  EXPECT_EQ(CreateNode(DEVTYPE_TL_PAVK, 1, NETTYPE_VM), nullptr);
  EXPECT_EQ(CreateNode(DEVTYPE_VM_NIU, 1), nullptr);
  EXPECT_EQ(CreateNode(0x777, 1), nullptr);
  EXPECT_EQ(CreateNode(-1, 1), nullptr);
  std::unique_ptr<CNode> su = CreateNode(DEVTYPE_LD_SU, 3, NETTYPE_LD, 200);
  ASSERT_NE(su, nullptr);
  EXPECT_EQ(su->m_nZones, 200);
  EXPECT_EQ(su->m_nInpt, 1440);
}

namespace {
// The per-input and per-output answers of each model, as the model constants state them.
struct Overrides {
  std::function<bool(int)> audioSrcInpt = [](int) { return false; };
  bool audioSrc = false;
  std::function<bool(int)> preAlarm = [](int) { return false; };
  std::function<bool(int)> suprv = [](int) { return true; };
  std::function<int(int, int)> mapInpt = [](int n, int) { return n; };
  std::function<int(int, int)> mapOutpt = [](int n, int count) { return n < count ? n + 1 : n; };
};

std::function<int(int, int)> UnlessEndsAt(std::initializer_list<int> ends, int last) {
  std::vector<int> e(ends);
  return [e, last](int n, int) {
    for (int x : e)
      if (n == x) return n;
    return n >= last ? n : n + 1;
  };
}

Overrides Horvik(int lo, int hi) {
  Overrides o;
  o.audioSrcInpt = [=](int n) { return n >= lo && n <= hi; };
  o.audioSrc = true;
  o.preAlarm = [=](int n) { return n >= lo && n <= hi; };
  o.suprv = [=](int n) { return n < lo || n > hi; };
  o.mapInpt = [](int n, int count) { return n < 3 ? n : (n < count - 12 ? n + 1 : n); };
  return o;
}

Overrides OverridesOf(int type) {
  Overrides o;
  auto noSuprv = [](int) { return false; };
  switch (type) {
    case DEVTYPE_VM_HVKN: return Horvik(3, 62);
    case DEVTYPE_VM_HVK20: return Horvik(3, 22);
    case DEVTYPE_VM_HVK4: return Horvik(3, 6);
    case DEVTYPE_VM_RNVX: o.suprv = [](int n) { return n <= 10; }; break;
    case DEVTYPE_VM_ZNDR:
    case DEVTYPE_VM_ZNDR_LT:
      o.suprv = [](int n) { return n <= 10; };
      o.mapOutpt = UnlessEndsAt({12}, 14);
      break;
    case DEVTYPE_VM_CLV:
      o.suprv = [](int n) { return n < 2; };
      o.mapOutpt = [](int n, int) { return n < 2 ? n + 1 : n; };
      break;
    case DEVTYPE_VM_6300:
    case DEVTYPE_VM_GX200:
    case DEVTYPE_OS_6300: o.mapOutpt = [](int n, int) { return n < 2 ? n + 1 : n; }; break;
    case DEVTYPE_VM_MRN: o.mapOutpt = UnlessEndsAt({4, 6}, 8); break;
    case DEVTYPE_VM_RV800: o.mapOutpt = [](int n, int) { return n < 10 ? n + 1 : n; }; break;
    case DEVTYPE_VM_KD300: o.mapOutpt = UnlessEndsAt({14}, 214); break;
    case DEVTYPE_PX_IF:
    case DEVTYPE_OS_SBRX: o.mapOutpt = UnlessEndsAt({2, 4}, 6); break;
    case DEVTYPE_OS_SBRD: o.mapOutpt = UnlessEndsAt({6}, 8); break;
    case DEVTYPE_TL_PAVK: o.suprv = [](int n) { return n > 2; }; break;
    case DEVTYPE_VM_W9000:
    case DEVTYPE_VM_TPD730:
    case DEVTYPE_TL_JTKA:
    case DEVTYPE_TL_MXNA:
    case DEVTYPE_DN_SU_G1:
    case DEVTYPE_DN_SU_G2:
    case DEVTYPE_KV_KAVRA: o.suprv = noSuprv; break;
    case DEVTYPE_LD_SU:
    case DEVTYPE_LD_RSU: o.preAlarm = [](int) { return true; }; break;
    default: break;
  }
  return o;
}
}  // namespace

TEST(DeviceModels, PerPointAnswersFollowEachModel) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.cls);
    std::unique_ptr<CNode> node = CreateNode(e.type, 1);
    ASSERT_NE(node, nullptr);
    const Overrides o = OverridesOf(e.type);
    EXPECT_EQ(node->IsAudioSrc(), o.audioSrc);
    for (int n = 0; n <= e.inpt + 1; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(node->IsAudioSrcInpt(n), o.audioSrcInpt(n));
      EXPECT_EQ(node->HasPreAlarm(n), o.preAlarm(n));
      EXPECT_EQ(node->HasSuprv(n), o.suprv(n));
      EXPECT_EQ(node->MapInptNum(n), o.mapInpt(n, e.inpt));
    }
    for (int n = 0; n <= e.outpt + 1; ++n) EXPECT_EQ(node->MapOutptNum(n), o.mapOutpt(n, e.outpt)) << n;
  }
}

TEST(DeviceModels, EdgeCasesOfTheOverrides) {
  CVmHvknNode hvk(1);
  EXPECT_TRUE(hvk.IsAudioSrcInpt(3));
  EXPECT_TRUE(hvk.HasPreAlarm(3));
  EXPECT_FALSE(hvk.HasSuprv(3));
  EXPECT_TRUE(hvk.HasSuprv(1));
  EXPECT_FALSE(hvk.HasPreAlarm(1));
  // Zones move on to the next zone; the last twelve inputs (GSM and option inputs) stay.
  EXPECT_EQ(hvk.MapInptNum(2), 2);
  EXPECT_EQ(hvk.MapInptNum(61), 62);
  EXPECT_EQ(hvk.MapInptNum(62), 62);

  CVmKD300Node kd(1);
  EXPECT_EQ(kd.m_pInptAsgn[INPT_PREALARM].size(), 122u);
  for (int n = 1; n <= kd.m_nInpt; ++n) ASSERT_FALSE(kd.HasPreAlarm(n)) << n;

  // Horvik-20 and Horvik-4 share the Horvik-60 diagnostic and output tables.
  CVmHvk20Node h20(1);
  CVmHvk4Node h4(1);
  EXPECT_EQ(h20.m_pDiagNames, hvk.m_pDiagNames);
  EXPECT_EQ(h4.m_pOutptNames, hvk.m_pOutptNames);
  EXPECT_NE(h20.m_pInptNames, hvk.m_pInptNames);

  // Zendra LT is a Zendra under its own code and name, with the same tables.
  CVmZndrLTNode zlt(1);
  CVmZndrNode z(1);
  EXPECT_EQ(zlt.m_nType, DEVTYPE_VM_ZNDR_LT);
  EXPECT_EQ(zlt.m_nNameId, 503);
  EXPECT_EQ(zlt.m_pInptNames, z.m_pInptNames);
  EXPECT_NE(dynamic_cast<CVmZndrNode*>(&zlt), nullptr);
}

TEST(DeviceModels, OstrelLoopAndBrannicCounts) {
  COsSbrxNode os(4);
  EXPECT_EQ(os.m_nLoop, 1);
  os.m_nLoop = 3;
  EXPECT_EQ(os.GetLoopText(), QStringLiteral(" (loop=3)"));

  CBnDevNode bn(0);
  EXPECT_EQ(bn.m_nInptUsed, 1024);
  EXPECT_EQ(bn.m_nOutptUsed, 1024);
}

TEST(DeviceModels, FamilyNumberingsMeetOnlyThroughTheTable) {
  struct Row {
    int devFam, netType;
    const char* doc;
    int nameId;
  } rows[] = {{0, 1, "Os", 701}, {1, 5, "Px", 1001}, {2, 7, "Vm", 491}, {4, 9, "Snv", 801}, {6, 0, "Tl", 601},
              {7, 2, "Ld", 751}, {8, 3, "Dn", 901},  {9, 8, "Bn", 731}, {10, 10, "Kv", 811}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.doc);
    const NetFamilyInfo* f = FamilyByDevFam(r.devFam);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->netType, r.netType);
    EXPECT_EQ(f->nameId, r.nameId);
    EXPECT_EQ(FamilyByNetType(r.netType), f);
    EXPECT_EQ(FamilyByDocText(QString::fromLatin1(r.doc)), f);
    EXPECT_EQ(NetTypeOfDevType(r.devFam << 8), r.netType);
  }
  EXPECT_EQ(FamilyByDocText(QStringLiteral("Lmd")), FamilyByNetType(NETTYPE_LD));
  EXPECT_EQ(FamilyByDocText(QStringLiteral("vm")), nullptr);
  EXPECT_EQ(FamilyByNetType(4), nullptr);
  EXPECT_EQ(FamilyByNetType(6), nullptr);
  EXPECT_EQ(FamilyByNetType(NETTYPE_NONE), nullptr);
  EXPECT_EQ(NetTypeOfDevType(0x300), NETTYPE_NONE);
}
