// Network descriptors: family geometry, slot and address lookup at the ends of each range, titles, and
// the dotted-address parser of stored texts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNodeDesc.h"
#include "vistrel/model/NodeFactory.h"

namespace {
struct Family {
  int netType;
  void (CNetDesc::*set)(CNodeDesc**);
  int capacity, first, nameId;
  const char* title;  // of service 3
};
const Family kFamilies[] = {
    {NETTYPE_VM, &CNetDesc::SetVmNet, 60, 1, 491, "3 : Velmor Network"},
    {NETTYPE_OS, &CNetDesc::SetOsNet, 128, 0, 701, "3 : Ostrel Network"},
    {NETTYPE_TL, &CNetDesc::SetTlNet, 128, 0, 601, "3 : TRL Network"},
    {NETTYPE_LD, &CNetDesc::SetLdNet, 10, 1, 751, "3 : Lumeda"},
    {NETTYPE_SNV, &CNetDesc::SetSnvNet, 200, 1, 801, "3 : Snv Network"},
    {NETTYPE_DN, &CNetDesc::SetDnNet, 200, 1, 901, "3 : Dorvin Network"},
    {NETTYPE_BN, &CNetDesc::SetBnNet, 1, 0, 731, "3 : Brannic"},
    {NETTYPE_PX, &CNetDesc::SetPxNet, 63, 0, 1001, "3 : Pellix Network"},
    {NETTYPE_KV, &CNetDesc::SetKvNet, 32, 1, 811, "3 : Kavra Network"},
};

// A full array of bare descriptors, each at its slot's address.
struct Nodes {
  std::vector<std::unique_ptr<CNodeDesc>> own;
  std::vector<CNodeDesc*> ptrs;
  Nodes(int capacity, int first) {
    for (int s = 0; s < capacity; ++s) {
      own.push_back(std::make_unique<CNodeDesc>(first + s, 0));
      ptrs.push_back(own.back().get());
    }
  }
};
}  // namespace

TEST(NetDesc, EachFamilyReachesExactlyTheEndsOfItsAddressRange) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.title);
    Nodes nodes(f.capacity, f.first);
    CNetDesc d;
    d.m_nSvc = 3;
    (d.*f.set)(nodes.ptrs.data());
    EXPECT_EQ(d.m_nNetType, f.netType);
    EXPECT_EQ(d.m_nNameId, f.nameId);
    EXPECT_EQ(d.m_nCapacity, f.capacity);
    EXPECT_EQ(d.m_nFirstAddr, f.first);
    EXPECT_EQ(d.m_nSvc, 3) << "setters keep the service number";
    EXPECT_EQ(d.GetTitle(), QString::fromUtf8(f.title));

    const int last = f.first + f.capacity - 1;
    ASSERT_NE(d.GetNodeByAddr(f.first), nullptr);
    EXPECT_EQ(d.GetNodeByAddr(f.first)->m_nAddr, f.first);
    ASSERT_NE(d.GetNodeByAddr(last), nullptr);
    EXPECT_EQ(d.GetNodeByAddr(last)->m_nAddr, last);
    EXPECT_EQ(d.GetNode(f.capacity - 1), d.GetNodeByAddr(last));
    EXPECT_EQ(d.GetNodeByAddr(f.first - 1), nullptr);
    EXPECT_EQ(d.GetNodeByAddr(last + 1), nullptr);
    EXPECT_EQ(d.GetNode(-1), nullptr);
    EXPECT_EQ(d.GetNode(f.capacity), nullptr);

    // The same geometry through the setter by type.
    CNetDesc byType;
    byType.SetNet(f.netType, nodes.ptrs.data());
    EXPECT_EQ(byType.m_nCapacity, f.capacity);
    EXPECT_EQ(byType.GetNodeByAddr(last), d.GetNodeByAddr(last));
  }
}

TEST(NetDesc, VelmorAndPellixEdges) {
  Nodes vm(60, 1);
  CNetDesc d;
  d.SetVmNet(vm.ptrs.data());
  EXPECT_EQ(d.GetNodeByAddr(60), vm.ptrs[59]);
  EXPECT_EQ(d.GetNodeByAddr(0), nullptr);
  EXPECT_EQ(d.GetNodeByAddr(61), nullptr);

  Nodes px(63, 0);
  d.SetPxNet(px.ptrs.data());
  EXPECT_EQ(d.GetNodeByAddr(62), px.ptrs[62]);
  EXPECT_EQ(d.GetNode(62), px.ptrs[62]);
}

TEST(NetDesc, NoArrayEmptySlotsAndNoNetwork) {
  CNetDesc fresh;
  EXPECT_EQ(fresh.m_nSvc, 0);
  EXPECT_EQ(fresh.m_nNetType, NETTYPE_NONE);
  EXPECT_EQ(fresh.m_nNameId, 126);
  EXPECT_EQ(fresh.m_nCapacity, 0);
  EXPECT_EQ(fresh.GetNode(0), nullptr);

  CNetDesc d;
  d.m_nSvc = 4;
  d.SetVmNet(static_cast<CNodeDesc**>(nullptr));  // a network without a node list
  EXPECT_EQ(d.m_nCapacity, 60);
  EXPECT_FALSE(d.HasNodeArray());
  EXPECT_EQ(d.GetNode(0), nullptr);

  std::vector<CNodeDesc*> holes(60, nullptr);
  auto only = std::make_unique<CNodeDesc>(30, 0);
  holes[29] = only.get();
  d.SetVmNet(holes.data());
  EXPECT_EQ(d.GetNodeByAddr(30), only.get());
  EXPECT_EQ(d.GetNodeByAddr(31), nullptr);

  d.SetNone();
  EXPECT_EQ(d.m_nNetType, NETTYPE_NONE);
  EXPECT_EQ(d.m_nCapacity, 0);
  EXPECT_EQ(d.m_nSvc, 4);
  EXPECT_EQ(d.m_nNameId, 126);
  for (int s : {-1, 0, 29, 59}) EXPECT_EQ(d.GetNode(s), nullptr) << s;

  // A type the system does not know is no network.
  d.SetNet(4, holes.data());
  EXPECT_EQ(d.m_nNetType, NETTYPE_NONE);
  EXPECT_EQ(d.GetNode(29), nullptr);
}

TEST(NetDesc, NodePageArraysOfNodesServeAsWell) {
  std::vector<std::unique_ptr<CNode>> own;
  std::vector<CNode*> pageSlots(32, nullptr);
  own.push_back(CreateNode(DEVTYPE_KV_KAVRA, 32));
  pageSlots[31] = own.back().get();
  CNetDesc d;
  d.SetKvNet(pageSlots.data());
  EXPECT_EQ(d.GetNodeByAddr(32), pageSlots[31]);
  EXPECT_EQ(d.GetNodeByAddr(1), nullptr);
  // Switching back to an array of descriptors forgets the node array.
  std::vector<CNodeDesc*> descs(32, nullptr);
  d.SetKvNet(descs.data());
  EXPECT_EQ(d.GetNodeByAddr(32), nullptr);
}

TEST(NetDesc, LookupByNetworkAndAddressThroughTheTenDescriptors) {
  CNetDesc descs[10];
  for (int i = 0; i < 10; ++i) descs[i].m_nSvc = i + 1;
  Nodes tl(128, 0);
  descs[1].SetTlNet(tl.ptrs.data());
  EXPECT_EQ(LookupNetNode(descs, 2, 0), tl.ptrs[0]);
  EXPECT_EQ(LookupNetNode(descs, 2, 127), tl.ptrs[127]);
  EXPECT_EQ(LookupNetNode(descs, 2, 128), nullptr);
  EXPECT_EQ(LookupNetNode(descs, 2, -1), nullptr);
  EXPECT_EQ(LookupNetNode(descs, 0, 5), nullptr);
  EXPECT_EQ(LookupNetNode(descs, 11, 5), nullptr);
  EXPECT_EQ(LookupNetNode(descs, 1, 5), nullptr) << "service 1 has no network";
  EXPECT_EQ(LookupNetNode(nullptr, 2, 5), nullptr);
}

// Read as the rows read an address: four numbers 0 to 255 and nothing else, or no address (0); an octet
// past 255 never becomes another one.
TEST(NetDesc, IpTextToDwordReadsAnAddressAsTheRowsDoOrNone) {
  struct Case {
    const char* text;
    uint32_t want;
  } cases[] = {
      {"192.168.1.20", 0xC0A80114},
      {"10.1", 0},
      {"", 0},
      {"1.2.3.4.5", 0},
      {"1.2.3.4", 0x01020304},
      {"0.0.0.0", 0},
      {"255.255.255.255", 0xFFFFFFFF},
      {"256.1.2.3", 0},
      {"300.2.3.4", 0},
      {"1..2.3", 0},
      {"1.2.x.4", 0},
      {"abc", 0},
      {" 7.8.9.10", 0x0708090A},   // blanks around the address are nothing
      {"\t 10.10.0.2 \r\n", 0x0A0A0002},
      {"   ", 0},
      {"-1.2.3.4", 0},
      {"10.0.0.1 ", 0x0A000001},
      {"010.000.0.01", 0x0A000001},  // decimal, as typed
      {"99999999999.1.1.1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IpTextToDword(QString::fromUtf8(c.text)), c.want) << c.text;
}

TEST(NetDesc, IpDwordToTextWritesWhatIpTextToDwordReads) {
  const struct {
    uint32_t ip;
    const char* text;
  } cases[] = {{0xC0A80114, "192.168.1.20"}, {0, "0.0.0.0"}, {0xFFFFFFFF, "255.255.255.255"},
               {0x0A000001, "10.0.0.1"}};
  for (const auto& c : cases) {
    EXPECT_EQ(IpDwordToText(c.ip), QString::fromLatin1(c.text));
    EXPECT_EQ(IpTextToDword(IpDwordToText(c.ip)), c.ip) << c.text;
  }
}
