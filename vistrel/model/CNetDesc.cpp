#include "vistrel/model/CNetDesc.h"

#include "vistrel/model/CNode.h"
#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/core/ValueMeaning.h"
#include "vistrel/framework/ipv4/Ipv4Text.h"

namespace {
struct Geometry {
  int netType, capacity, firstAddr, nameId;
};
// Each capacity equals the slot count of the family's node page.
const Geometry kGeometry[] = {
    {NETTYPE_VM, 60, 1, 491},   {NETTYPE_OS, 128, 0, 701}, {NETTYPE_TL, 128, 0, 601},
    {NETTYPE_LD, 10, 1, 751},   {NETTYPE_SNV, 200, 1, 801}, {NETTYPE_DN, 200, 1, 901},
    {NETTYPE_BN, 1, 0, 731},    {NETTYPE_PX, 63, 0, 1001}, {NETTYPE_KV, 32, 1, 811},
};
}  // namespace

bool CNetDesc::NetGeometry(int netType, int* capacity, int* firstAddr, int* nameId) {
  for (const Geometry& g : kGeometry) {
    if (g.netType != netType) continue;
    if (capacity) *capacity = g.capacity;
    if (firstAddr) *firstAddr = g.firstAddr;
    if (nameId) *nameId = g.nameId;
    return true;
  }
  return false;
}

QString CNetDesc::GetTitle() const { return QString::number(m_nSvc) + QStringLiteral(" : ") + LoadString(unsigned(m_nNameId)); }

CNodeDesc* CNetDesc::GetNode(int slot) const {
  if (slot < 0 || slot >= m_nCapacity) return nullptr;
  if (m_ppNodes) return m_ppNodes[slot];
  if (m_ppOwnNodes) return m_ppOwnNodes[slot];
  return nullptr;
}

CNodeDesc* CNetDesc::GetNodeByAddr(int addr) const {
  // An address from a document may lie anywhere in the int range: the slot is taken in a wider type.
  const long long slot = static_cast<long long>(addr) - m_nFirstAddr;
  return slot < 0 || slot >= m_nCapacity ? nullptr : GetNode(static_cast<int>(slot));
}

void CNetDesc::SetNone() {
  m_nNetType = NETTYPE_NONE;
  m_nNameId = 126;
  m_nCapacity = 0;
  m_ppNodes = nullptr;
  m_ppOwnNodes = nullptr;
  m_nFirstAddr = 0;
}

void CNetDesc::Set(int netType, CNodeDesc** descs, CNode** nodes) {
  int capacity = 0, first = 0, nameId = 126;
  if (!NetGeometry(netType, &capacity, &first, &nameId)) {
    SetNone();
    return;
  }
  m_nNetType = netType;
  m_nNameId = nameId;
  m_nCapacity = capacity;
  m_nFirstAddr = first;
  m_ppNodes = descs;
  m_ppOwnNodes = descs ? nullptr : nodes;
}

void CNetDesc::SetNet(int netType, CNodeDesc** nodes) { Set(netType, nodes, nullptr); }
void CNetDesc::SetNet(int netType, CNode** nodes) { Set(netType, nullptr, nodes); }

CNodeDesc* LookupNetNode(const CNetDesc* descs, int net, int addr) {
  if (!descs || net < 1 || net > 10) return nullptr;
  return descs[net - 1].GetNodeByAddr(addr);
}

uint32_t IpTextToDword(const QString& text) {
  // The rows' reader: an octet beyond 255, a missing one or text after the fourth is no address, never
  // another one.
  uint32_t address = 0;
  return ParseIpv4Address(text, address) ? address : 0;
}

QString IpDwordToText(uint32_t address) { return QString::fromStdString(Ipv4AddressText(address)); }
