#include "vistrel/model/PntNameTables.h"

#include <initializer_list>
#include <vector>

namespace {
// Builds a table item by item, in the order the device numbers its points.
class Tb {
public:
  // A plain text.
  Tb& P(int id) { return Add(id, PNTNAME_PLAIN, 0, 0); }
  // An empty descriptor: a point without a name.
  Tb& E() { return Add(0, PNTNAME_PLAIN, 0, 0); }
  // Pattern id with the integers a..b.
  Tb& I(int id, int a, int b) {
    for (int n = a; n <= b; ++n) Add(id, PNTNAME_INT, n, 0);
    return *this;
  }
  // Pattern id with each string id.
  Tb& S(int id, std::initializer_list<int> strs) {
    for (int s : strs) Add(id, PNTNAME_STRID, s, 0);
    return *this;
  }
  // Pattern id for a..b, each with every string id.
  Tb& IS(int id, int a, int b, std::initializer_list<int> strs) {
    for (int n = a; n <= b; ++n)
      for (int s : strs) Add(id, PNTNAME_INT_STRID, n, s);
    return *this;
  }
  // Pattern id for each string id, each with a..b (the number running fastest).
  Tb& SI(int id, std::initializer_list<int> strs, int a, int b) {
    for (int s : strs)
      for (int n = a; n <= b; ++n) Add(id, PNTNAME_INT_STRID, n, s);
    return *this;
  }
  // Pattern id for a1..b1, each with a2..b2 (the second running fastest).
  Tb& II(int id, int a1, int b1, int a2, int b2) {
    for (int n = a1; n <= b1; ++n)
      for (int k = a2; k <= b2; ++k) Add(id, PNTNAME_INT_INT, n, k);
    return *this;
  }
  // For n = a..b: pattern idA with n, then pattern idB with n.
  Tb& Pairs(int idA, int idB, int a, int b) {
    for (int n = a; n <= b; ++n) {
      Add(idA, PNTNAME_INT, n, 0);
      Add(idB, PNTNAME_INT, n, 0);
    }
    return *this;
  }
  // Every item of another table.
  Tb& T(const std::vector<PntNameDesc>& t) {
    m_v.insert(m_v.end(), t.begin(), t.end());
    return *this;
  }
  std::vector<PntNameDesc> Done() { return std::move(m_v); }

private:
  Tb& Add(int id, int kind, int p1, int p2) {
    m_v.push_back({id, kind, p1, p2});
    return *this;
  }
  std::vector<PntNameDesc> m_v;
};

// Inserted strings.
enum : int {
  BLANK = 126, SIDE_A = 320, SIDE_B = 321, COMM_FAIL = 322, X_SIDE = 332, Y_SIDE = 333, CRIT_DIAG = 336,
  WARN_DIAG = 337, GSM_RCVR = 539, LIGHT1 = 546, LIGHT2 = 547, LIGHT_ALARM = 548, LIGHT_OFF = 549, AUX = 550,
  ENCL = 551, FLASH_ERR = 552, RAM_ERR = 553, F3V3 = 557, PWR_FAIL = 561, F5V = 566, TX_LINK = 569,
  TX_MISMATCH = 570, F5V5 = 571, CARD_FAIL = 572, CARD_MISMATCH = 573, I2C = 580, F2V7 = 581, LOW_POWER = 582,
};

using Tables = std::vector<std::vector<PntNameDesc>>;

Tables Build() {
  Tables t(PNT_TBL_COUNT);

  const auto smry = Tb().P(334).P(335).P(336).P(337).P(338).Done();
  const auto vmComm = Tb().P(322).S(324, {SIDE_A, SIDE_B}).P(323).Done();
  const auto sideComm = Tb().P(322).S(324, {SIDE_A, SIDE_B}).Done();
  const auto gsmDiag = Tb().IS(540, 1, 4, {COMM_FAIL, ENCL, FLASH_ERR, I2C, F2V7, LOW_POWER}).Done();
  t[PNT_TBL_SMRY] = smry;
  t[PNT_TBL_VM_COMM] = vmComm;
  t[PNT_TBL_SIDE_COMM] = sideComm;
  t[PNT_TBL_PX_COMM] = Tb().P(322).S(324, {X_SIDE, Y_SIDE}).Done();
  t[PNT_TBL_SHORT_COMM] = Tb().P(322).P(323).Done();
  t[PNT_TBL_SINGLE_COMM] = Tb().P(322).Done();
  t[PNT_TBL_HVK_DIAG] = Tb().P(551).P(552).P(553).P(554).P(556).P(575).P(576).P(567).P(561)
                            .S(577, {SIDE_A, SIDE_B}).S(562, {SIDE_A, SIDE_B}).S(563, {SIDE_A, SIDE_B})
                            .P(578).S(579, {GSM_RCVR}).S(563, {GSM_RCVR}).T(gsmDiag).P(555).Done();

  // Velmor
  t[PNT_TBL_RNVX_DIAG] = Tb().P(551).P(552).P(553).P(554).P(555).P(556).P(557).P(558).P(559).P(560).P(561)
                             .S(562, {SIDE_A, SIDE_B}).S(563, {SIDE_A, SIDE_B}).Done();
  t[PNT_TBL_RNVX_INPT] = Tb().I(524, 1, 2).I(527, 1, 8).I(521, 1, 50).Done();
  t[PNT_TBL_RNVX_OUTPT] = Tb().I(528, 1, 4).I(531, 1, 8).Done();
  t[PNT_TBL_ZNDR_DIAG] = Tb().P(551).P(552).P(553).P(554).P(555).P(556).P(557).P(558).P(559).P(560).P(561)
                             .S(562, {SIDE_A, SIDE_B}).S(564, {SIDE_A, SIDE_B}).P(565)
                             .S(574, {SIDE_A, SIDE_B}).Done();
  t[PNT_TBL_ZNDR_INPT] = Tb().I(524, 1, 2).I(527, 1, 8).P(SIDE_A).P(SIDE_B).Done();
  t[PNT_TBL_ZNDR_OUTPT] = Tb().I(528, 1, 4).I(531, 1, 8).S(532, {SIDE_A, SIDE_B}).Done();
  t[PNT_TBL_IO16_DIAG] = Tb().P(551).P(552).P(553).P(554).P(557).P(566).P(560).P(561).Done();
  t[PNT_TBL_IO16_INPT] = Tb().I(524, 1, 16).Done();
  t[PNT_TBL_IO16_OUTPT] = Tb().I(528, 1, 16).Done();
  t[PNT_TBL_VM6300_INPT] = Tb().I(523, 1, 2).Done();
  t[PNT_TBL_VM6300_OUTPT] = Tb().I(533, 1, 2).S(532, {BLANK}).Done();
  t[PNT_TBL_MRN_DIAG] = Tb().P(551).P(552).P(553).P(556).P(557).P(560).P(561).Done();
  t[PNT_TBL_MRN_INPT] = Tb().I(524, 1, 2).P(SIDE_A).P(SIDE_B).Done();
  t[PNT_TBL_MRN_OUTPT] = Tb().I(528, 1, 4).S(534, {SIDE_A, SIDE_B}).S(532, {SIDE_A, SIDE_B}).Done();
  t[PNT_TBL_CLV_DIAG] = Tb().S(535, {ENCL, FLASH_ERR, RAM_ERR, TX_LINK, TX_MISMATCH, F5V5, F3V3, F5V, PWR_FAIL})
                            .S(536, {ENCL, FLASH_ERR, RAM_ERR, F5V5, F3V3, F5V, PWR_FAIL}).Done();
  t[PNT_TBL_CLV_INPT] = Tb().I(524, 1, 1).P(522).Done();
  t[PNT_TBL_CLV_OUTPT] = Tb().I(528, 1, 2).S(532, {BLANK}).Done();
  t[PNT_TBL_BTIO_DIAG] = Tb().P(552).P(553).P(571).P(557)
                             .IS(537, 1, 8, {CARD_FAIL, CARD_MISMATCH, FLASH_ERR, RAM_ERR, F3V3}).Done();
  t[PNT_TBL_BTIO_INPT] = Tb().I(525, 1, 8).II(526, 1, 8, 1, 32).Done();
  t[PNT_TBL_BTIO_OUTPT] = Tb().I(529, 1, 8).II(530, 1, 8, 1, 32).Done();
  t[PNT_TBL_HVK20_INPT] = Tb().I(524, 1, 2).I(521, 1, 20).Pairs(541, 542, 1, 4).I(527, 1, 4).Done();
  t[PNT_TBL_HVK4_INPT] = Tb().I(524, 1, 2).I(521, 1, 4).Pairs(541, 542, 1, 4).I(527, 1, 4).Done();
  t[PNT_TBL_HVKN_INPT] = Tb().I(524, 1, 2).I(521, 1, 60).Pairs(541, 542, 1, 4).I(527, 1, 4).Done();
  t[PNT_TBL_HVK_OUTPT] = Tb().I(528, 1, 4).I(531, 1, 4).Done();
  t[PNT_TBL_AMUX_OUTPT] = Tb().I(538, 1, 100).Done();
  t[PNT_TBL_TPD730_INPT] = Tb().I(524, 1, 8).Done();
  t[PNT_TBL_TPD730_OUTPT] = Tb().I(528, 1, 8).Done();
  t[PNT_TBL_ALE_INPT] = Tb().I(543, 1, 400).Done();
  t[PNT_TBL_ALE_OUTPT] = Tb().I(544, 1, 400).Done();
  t[PNT_TBL_KD300_DIAG] = Tb().P(551).P(552).P(553).P(583).P(555).P(556).P(575).P(584).P(561)
                              .IS(545, 1, 50, {CRIT_DIAG, WARN_DIAG}).S(579, {GSM_RCVR}).S(563, {GSM_RCVR})
                              .T(gsmDiag).Done();
  t[PNT_TBL_KD300_INPT] = Tb().I(524, 1, 10).I(527, 1, 4).I(521, 1, 50).Pairs(541, 542, 1, 4)
                              .IS(545, 1, 50, {AUX}).Done();
  t[PNT_TBL_KD300_OUTPT] = Tb().I(528, 1, 10).I(531, 1, 4)
                               .SI(545, {LIGHT1, LIGHT2, LIGHT_ALARM, LIGHT_OFF}, 1, 50).Done();
  t[PNT_TBL_RV800_DIAG] = Tb().P(552).P(580).P(589).P(555).P(590).P(557).P(561).Done();
  t[PNT_TBL_RV800_INPT] = Tb().I(524, 1, 2).I(527, 1, 4).I(521, 1, 4).Done();
  t[PNT_TBL_RV800_OUTPT] = Tb().I(528, 1, 6).I(531, 1, 4).Done();
  t[PNT_TBL_GX200_DIAG] = Tb().P(551).P(552).P(591).P(580).P(585).P(557).P(586).P(587)
                              .S(588, {SIDE_A, SIDE_B}).P(561).E().Done();
  t[PNT_TBL_GX200_INPT] = Tb().I(524, 1, 1).P(522).Done();
  t[PNT_TBL_GX200_OUTPT] = Tb().I(528, 1, 2).S(532, {BLANK}).Done();
  t[PNT_TBL_W9000_INPT] = Tb().I(524, 1, 8).Done();
  t[PNT_TBL_W9000_OUTPT] = Tb().I(528, 1, 8).Done();

  // TRL
  t[PNT_TBL_PAVK_DIAG] = Tb().P(651).Done();
  t[PNT_TBL_PAVK_INPT] = Tb().I(621, 1, 2).I(624, 1, 2).Done();
  t[PNT_TBL_PAVK_OUTPT] = Tb().P(623).Done();
  t[PNT_TBL_JTKA_INPT] = Tb().I(621, 1, 8).Done();
  t[PNT_TBL_JTKA_OUTPT] = Tb().I(622, 1, 9).P(623).Done();
  t[PNT_TBL_MXNA_DIAG] = Tb().P(651).Done();
  t[PNT_TBL_MXNA_INPT] = Tb().I(625, 1, 5).I(626, 1, 1).Done();
  t[PNT_TBL_MXNA_OUTPT] = Tb().P(623).Done();
  t[PNT_TBL_ZLTO_DIAG] = Tb().P(651).P(652).Done();
  t[PNT_TBL_ZLTO_INPT] = Tb().I(627, 1, 4).Done();
  t[PNT_TBL_ZLTO_OUTPT] = Tb().I(622, 1, 2).P(623).Done();
  t[PNT_TBL_TIRZ_DIAG] = Tb().P(651).P(652).P(653).P(654).Done();
  t[PNT_TBL_TIRZ_INPT] = Tb().P(628).Done();
  t[PNT_TBL_TIRZ_OUTPT] = Tb().I(622, 1, 3).P(623).Done();

  // Ostrel
  t[PNT_TBL_OS510_INPT] = Tb().I(711, 1, 64).Done();
  t[PNT_TBL_OS510_OUTPT] = Tb().I(713, 1, 128).Done();
  t[PNT_TBL_OS520_INPT] = Tb().I(711, 1, 64).Done();
  t[PNT_TBL_OS520_OUTPT] = Tb().I(713, 1, 64).Done();
  t[PNT_TBL_OS530_INPT] = Tb().I(711, 1, 8).Done();
  t[PNT_TBL_OS530_OUTPT] = Tb().I(713, 1, 8).Done();
  t[PNT_TBL_OS6300_INPT] = Tb().I(712, 1, 2).Done();
  t[PNT_TBL_OS6300_OUTPT] = Tb().I(714, 1, 2).Done();
  t[PNT_TBL_OS6300_NET_OUTPT] = Tb().I(714, 1, 2).S(716, {BLANK}).Done();
  t[PNT_TBL_SBRX_DIAG] = Tb().P(721).P(722).Done();
  t[PNT_TBL_SBRX_INPT] = Tb().I(711, 1, 2).P(SIDE_A).P(SIDE_B).Done();
  t[PNT_TBL_SBRX_OUTPT] = Tb().I(713, 1, 2).S(715, {SIDE_A, SIDE_B}).S(716, {SIDE_A, SIDE_B}).Done();
  t[PNT_TBL_SBRD_DIAG] = Tb().P(721).Done();
  t[PNT_TBL_SBRD_INPT] = Tb().I(711, 1, 2).P(SIDE_A).P(SIDE_B).Done();
  t[PNT_TBL_SBRD_OUTPT] = Tb().I(713, 1, 6).S(716, {SIDE_A, SIDE_B}).Done();

  // Pellix
  t[PNT_TBL_TU_DIAG] = Tb().P(1031).P(1032).P(1033).P(1040).Done();
  t[PNT_TBL_TU_INPT] = Tb().I(1021, 1, 16).Done();
  t[PNT_TBL_TU_OUTPT] = Tb().I(1023, 1, 8).Done();
  t[PNT_TBL_LTU_DIAG] = Tb().P(1031).P(1032).P(1033).Done();
  t[PNT_TBL_LTU_INPT] = Tb().I(1021, 1, 256).Done();
  t[PNT_TBL_LTU_OUTPT] = Tb().I(1023, 1, 256).Done();
  t[PNT_TBL_SM_DIAG] = Tb().P(1031).P(1032).P(1033).P(1034).P(1035).P(1036).P(1037).P(1038).P(1039).Done();
  t[PNT_TBL_SM_INPT] = Tb().I(1022, 1, 8).P(SIDE_A).P(SIDE_B).Done();
  t[PNT_TBL_SM_OUTPT] = Tb().I(1023, 1, 4).S(1025, {SIDE_A, SIDE_B}).Done();
  t[PNT_TBL_IF_DIAG] = Tb().P(1032).P(1033).P(1041).Done();
  t[PNT_TBL_IF_INPT] = Tb().I(1022, 1, 2).P(SIDE_A).P(SIDE_B).Done();
  t[PNT_TBL_IF_OUTPT] = Tb().I(1023, 1, 2).S(1024, {SIDE_A, SIDE_B}).S(1025, {SIDE_A, SIDE_B}).Done();
  t[PNT_TBL_NC_DIAG] = Tb().P(1031).P(1032).P(1033).P(1040).Done();

  // Snv
  t[PNT_TBL_VXLT_DIAG] = Tb().P(851).P(852).P(853).P(854).Done();
  t[PNT_TBL_VXLT_INPT] = Tb().I(821, 1, 4).Done();
  t[PNT_TBL_VXLT_OUTPT] = Tb().I(822, 1, 4).I(823, 1, 4).Pairs(824, 825, 1, 5).Done();

  // Lumeda
  t[PNT_TBL_LD_DIAG] = Tb().P(771).P(772).P(773).P(774).P(775).P(776).P(777).P(778).P(779).P(780).Done();
  t[PNT_TBL_LD_INPT] = Tb().I(763, 1, 1440).Done();

  // Dorvin
  t[PNT_TBL_DNG1_DIAG] = Tb().P(931).P(932).P(933).P(934).P(935).P(936).P(937).P(938).P(939).P(940).Done();
  t[PNT_TBL_DNG1_INPT] = Tb().P(921).Done();
  t[PNT_TBL_DNG1_OUTPT] = Tb().I(922, 1, 1).P(923).Done();
  t[PNT_TBL_DNG2_DIAG] = Tb().P(931).P(932).P(933).P(941).P(935).P(936).P(937).P(939).Done();
  t[PNT_TBL_DNG2_INPT] = Tb().P(921).Done();
  t[PNT_TBL_DNG2_OUTPT] = Tb().P(127).P(923).Done();

  // Brannic
  t[PNT_TBL_BN_DIAG] = Tb().P(745).P(746).P(747).P(748).P(749).Done();
  t[PNT_TBL_BN_INPT] = Tb().I(741, 1, 1024).Done();
  t[PNT_TBL_BN_OUTPT] = Tb().I(742, 1, 1024).Done();

  // Kavra
  t[PNT_TBL_KV_DIAG] = Tb().P(931).P(932).P(933).P(941).P(935).Done();
  t[PNT_TBL_KV_INPT] = Tb().P(947).Done();
  return t;
}

const Tables& AllTables() {
  static const Tables tables = Build();  // thread-safe, filled once
  return tables;
}
}  // namespace

PntTable PntNameTable(int id) {
  if (id <= PNT_TBL_NONE || id >= PNT_TBL_COUNT) return {nullptr, 0};
  const auto& t = AllTables()[size_t(id)];
  return {t.empty() ? nullptr : t.data(), int(t.size())};
}

void FillPntNameTables() { (void)AllTables(); }
