#include "vistrel/model/DevTypes.h"

#include <iterator>

namespace {
const NetFamilyInfo kFamilies[] = {
    {DEVFAM_OS, NETTYPE_OS, "Os", 701},  {DEVFAM_PX, NETTYPE_PX, "Px", 1001},
    {DEVFAM_VM, NETTYPE_VM, "Vm", 491},  {DEVFAM_SV, NETTYPE_SNV, "Snv", 801},
    {DEVFAM_TL, NETTYPE_TL, "Tl", 601},  {DEVFAM_LD, NETTYPE_LD, "Ld", 751},
    {DEVFAM_DN, NETTYPE_DN, "Dn", 901},  {DEVFAM_BN, NETTYPE_BN, "Bn", 731},
    {DEVFAM_KV, NETTYPE_KV, "Kv", 811},
};
}  // namespace

const NetFamilyInfo* NetFamilies(int* count) {
  if (count) *count = int(std::size(kFamilies));
  return kFamilies;
}

const NetFamilyInfo* FamilyByDevFam(int devFam) {
  for (const auto& f : kFamilies)
    if (f.devFam == devFam) return &f;
  return nullptr;
}

const NetFamilyInfo* FamilyByNetType(int netType) {
  for (const auto& f : kFamilies)
    if (f.netType == netType) return &f;
  return nullptr;
}

const NetFamilyInfo* FamilyByDocText(const QString& text) {
  if (text == QLatin1String("Lmd")) return FamilyByNetType(NETTYPE_LD);
  for (const auto& f : kFamilies)
    if (text == QLatin1String(f.docText)) return &f;
  return nullptr;
}

int NetTypeOfDevType(int typeCode) {
  const NetFamilyInfo* f = FamilyByDevFam(DevFamOfType(typeCode));
  return f ? f->netType : NETTYPE_NONE;
}
