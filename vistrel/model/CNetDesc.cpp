#include "vistrel/model/CNetDesc.h"

#include "vistrel/model/CNode.h"
#include "vistrel/common/core/Strings.h"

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
  const auto blank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
  uint32_t result = 0;
  QStringView rest(text);
  // Blanks around the address are nothing: left standing, they would stop the removal of the first
  // octet, and every pass would read it again.
  while (!rest.isEmpty() && blank(rest.front())) rest = rest.mid(1);
  for (int pass = 0; pass < 4; ++pass) {
    // The number at the start as wcstol reads it: blanks and a sign first; no digits give 0.
    qsizetype i = 0;
    while (i < rest.size() && blank(rest[i])) ++i;
    bool neg = false;
    if (i < rest.size() && (rest[i] == u'+' || rest[i] == u'-')) neg = rest[i++] == u'-';
    uint64_t value = 0;
    bool any = false;
    for (qsizetype j = i; j < rest.size() && rest[j] >= u'0' && rest[j] <= u'9'; ++j) {
      any = true;
      if (value <= 0xFFFFFFFFull) value = value * 10 + uint64_t(rest[j].unicode() - u'0');
    }
    // An out-of-range number saturates like the standard conversion does.
    int64_t v = 0;
    if (any) {
      if (value > 0x7FFFFFFFull) v = neg ? INT32_MIN : INT32_MAX;
      else v = neg ? -int64_t(value) : int64_t(value);
    }
    // Only leading digits, then leading dots, are removed: blanks or a sign stop the rest.
    qsizetype k = 0;
    while (k < rest.size() && rest[k] >= u'0' && rest[k] <= u'9') ++k;
    while (k < rest.size() && rest[k] == u'.') ++k;
    rest = rest.mid(k);
    result = (result << 8) | (uint32_t(v) & 0xFFu);
  }
  return result;
}

QString IpDwordToText(uint32_t address) {
  return QStringLiteral("%1.%2.%3.%4")
      .arg((address >> 24) & 0xFF)
      .arg((address >> 16) & 0xFF)
      .arg((address >> 8) & 0xFF)
      .arg(address & 0xFF);
}
