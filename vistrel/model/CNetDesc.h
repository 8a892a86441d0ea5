#pragma once
// One service's network as the configuration dialog sees it. The descriptor never owns its node array
// or the nodes: the edited service's array belongs to its node page, the others to the dialog.
#include <QString>
#include <cstdint>

#include "vistrel/model/DevTypes.h"

class CNodeDesc;
class CNode;

class CNetDesc {
public:
  CNetDesc() = default;
  virtual ~CNetDesc() = default;

  // "%d : %s": service number and network name (screen language).
  virtual QString GetTitle() const;

  // The node in a slot; null without an array or outside 0..capacity-1.
  CNodeDesc* GetNode(int slot) const;
  // The node with a network address (slot = address - first address); null as GetNode.
  CNodeDesc* GetNodeByAddr(int addr) const;
  bool HasNodeArray() const { return m_ppNodes || m_ppOwnNodes; }

  // The family setters; all but SetNone take the node array (m_nCapacity entries, or null) and keep
  // m_nSvc. The array may be of bare descriptors (other services) or of a node page's nodes.
  void SetNone();
  void SetVmNet(CNodeDesc** nodes) { Set(NETTYPE_VM, nodes, nullptr); }
  void SetVmNet(CNode** nodes) { Set(NETTYPE_VM, nullptr, nodes); }
  void SetOsNet(CNodeDesc** nodes) { Set(NETTYPE_OS, nodes, nullptr); }
  void SetOsNet(CNode** nodes) { Set(NETTYPE_OS, nullptr, nodes); }
  void SetTlNet(CNodeDesc** nodes) { Set(NETTYPE_TL, nodes, nullptr); }
  void SetTlNet(CNode** nodes) { Set(NETTYPE_TL, nullptr, nodes); }
  void SetLdNet(CNodeDesc** nodes) { Set(NETTYPE_LD, nodes, nullptr); }
  void SetLdNet(CNode** nodes) { Set(NETTYPE_LD, nullptr, nodes); }
  void SetSnvNet(CNodeDesc** nodes) { Set(NETTYPE_SNV, nodes, nullptr); }
  void SetSnvNet(CNode** nodes) { Set(NETTYPE_SNV, nullptr, nodes); }
  void SetDnNet(CNodeDesc** nodes) { Set(NETTYPE_DN, nodes, nullptr); }
  void SetDnNet(CNode** nodes) { Set(NETTYPE_DN, nullptr, nodes); }
  void SetBnNet(CNodeDesc** nodes) { Set(NETTYPE_BN, nodes, nullptr); }
  void SetBnNet(CNode** nodes) { Set(NETTYPE_BN, nullptr, nodes); }
  void SetPxNet(CNodeDesc** nodes) { Set(NETTYPE_PX, nodes, nullptr); }
  void SetPxNet(CNode** nodes) { Set(NETTYPE_PX, nullptr, nodes); }
  void SetKvNet(CNodeDesc** nodes) { Set(NETTYPE_KV, nodes, nullptr); }
  void SetKvNet(CNode** nodes) { Set(NETTYPE_KV, nullptr, nodes); }
  // The setter of a configuration network type; SetNone for NETTYPE_NONE or a type not known.
  void SetNet(int netType, CNodeDesc** nodes);
  void SetNet(int netType, CNode** nodes);

  // Slot count and first address of a family's network; false for a type not known.
  static bool NetGeometry(int netType, int* capacity, int* firstAddr, int* nameId);

  int m_nSvc = 0;
  int m_nNetType = NETTYPE_NONE;
  int m_nNameId = 126;
  int m_nCapacity = 0;
  CNodeDesc** m_ppNodes = nullptr;  // an array of bare descriptors, or null
  int m_nFirstAddr = 0;

private:
  void Set(int netType, CNodeDesc** descs, CNode** nodes);

  CNode** m_ppOwnNodes = nullptr;  // or the node page's array of nodes
};

// Node (net, address) through the ten descriptors (index = service number - 1); null for net 0 or
// outside 1..10, without an array, or outside the slots.
CNodeDesc* LookupNetNode(const CNetDesc* descs, int net, int addr);

// Dotted IPv4 text to a number, first octet in the high byte, read as every address is read
// (ParseIpv4Address); 0, no address, for a text that is not exactly one.
uint32_t IpTextToDword(const QString& text);
// The reverse: "%d.%d.%d.%d", the first octet from the high byte.
QString IpDwordToText(uint32_t address);
