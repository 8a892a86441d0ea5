#pragma once
// The configuration dialog as the pages see it: ten descriptors, each over an array of real nodes owned
// here; the service being configured is m_service.
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

#include "vistrel/model/CCfigTab.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/NodeFactory.h"

class TestCfigOwner : public ICfigOwner
{
public:
    TestCfigOwner()
    {
        for (int i = 0; i < 10; ++i)
            m_desc[size_t(i)].m_nSvc = i + 1;
    }
    int ServiceNo() const override { return m_service; }
    int NetType() const override { return m_desc[size_t(m_service - 1)].m_nNetType; }
    const CNetDesc* NetDescs() const override { return m_desc.data(); }
    CCfigNodeTab* NodeTab() const override { return nullptr; }

    // Service svc runs netType with nodes (type, address); returns the array.
    CNode** SetNet(int svc, int netType, const std::vector<std::pair<int, int>>& nodes)
    {
        CNetDesc& d = m_desc[size_t(svc - 1)];
        d.SetNet(netType, static_cast<CNode**>(nullptr));
        auto& arr = m_arrays[size_t(svc - 1)];
        arr.assign(size_t(d.m_nCapacity), nullptr);
        for (auto [type, addr] : nodes) {
            m_nodes.push_back(CreateNode(type, addr));
            EXPECT_TRUE(m_nodes.back()) << type;
            arr[size_t(addr - d.m_nFirstAddr)] = m_nodes.back().get();
        }
        d.SetNet(netType, arr.data());
        return arr.data();
    }
    CNode* Node(int svc, int addr) const
    {
        const CNetDesc& d = m_desc[size_t(svc - 1)];
        return m_arrays[size_t(svc - 1)][size_t(addr - d.m_nFirstAddr)];
    }
    int Slot(int svc, int addr) const { return addr - m_desc[size_t(svc - 1)].m_nFirstAddr; }
    CNode** Array(int svc) { return m_arrays[size_t(svc - 1)].data(); }
    int Capacity(int svc) const { return m_desc[size_t(svc - 1)].m_nCapacity; }

    int m_service = 3;
    std::array<CNetDesc, 10> m_desc;
    std::array<std::vector<CNode*>, 10> m_arrays;
    std::vector<std::unique_ptr<CNode>> m_nodes;
};
