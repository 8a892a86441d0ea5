// Stored texts as document readers hand them to the model: dotted addresses, assignment texts and custom
// point names of any length and content.
#include <cstddef>
#include <cstdint>

#include <QString>

#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/NodeFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data), qsizetype(size / 2));
  const uint32_t ip = IpTextToDword(text);

  static std::unique_ptr<CNode> node = CreateNode(DEVTYPE_VM_RNVX, 1);
  node->m_ip = ip;
  node->m_port = uint16_t(ip);
  if (node->GetIpText().size() > 40) __builtin_trap();

  const int n = size ? int(data[0]) - 8 : 0;  // also numbers outside the groups
  node->SetSmryAsgn(n, {1, 2, n}, {n, 1}, {text, text.left(3)}, {1, n, 2}, n);
  node->SetInptAsgn(n, n & 3, {1, 2, n}, {n, 1}, {text, text}, {1, n, 2}, n);
  node->SetOutptAsgn(n, {n, 1}, {text, text}, {1, n, 2});
  for (const PntAsgn& r : node->m_pSmryAsgn)
    if (r.onText.Length() > 64 || r.offText.Length() > 64) __builtin_trap();

  static std::unique_ptr<CNodeDesc> ale = CreateNetNodeDesc(2, DEVTYPE_VM_ALE);
  ale->SetInptCustom(n, text);
  (void)ale->GetInptName(n);
  node->PurgeAsgnTo(1, 2);
  return 0;
}
