#pragma once
// A small fake family for the node-page engine: 32 slots from address 1 (the Kavra geometry, so that
// the dialog's descriptor of the edited service matches), any node type of the model, and a page whose
// node and point dialogs are scripted.
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vistrel/model/CCfigNodeTab.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/model/NodeFactory.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class FakeTraits : public CCfigNodeTraits
{
public:
    FakeTraits() : CCfigNodeTraits(NETTYPE_KV) {}
    std::unique_ptr<CNode> CreateNode(int type, int address) const override
    {
        return ::CreateNode(type, address);  // any family
    }
    void WriteNodeAttrs(const CNode& node, CXmlStream& xml) const override
    {
        xml.Attr(u"ip", node.m_ip);
    }
    void ReadNodeAttr(CfigNodeValues& v, CXmlStream& /*xml*/, const QString& name, const QString& value) const override
    {
        if (name == u"ip")
            v.ip = value.toUInt();
    }
};

// The dialog as a page sees it: ten descriptors; the edited service is 1 and holds the page's array.
class FakeOwner : public ICfigOwner
{
public:
    FakeOwner()
    {
        for (int i = 0; i < 10; ++i)
            m_desc[i].m_nSvc = i + 1;
    }
    int ServiceNo() const override { return 1; }
    int NetType() const override { return NETTYPE_KV; }
    const CNetDesc* NetDescs() const override { return m_desc; }
    CCfigNodeTab* NodeTab() const override { return m_page; }
    void ClearQVOutputsTo(int s, int n) override
    {
        calls.push_back("ClearQVOutputsTo(" + std::to_string(s) + "," + std::to_string(n) + ")");
    }
    void RefreshAfterNodeRemoved() override { calls.push_back("RefreshAfterNodeRemoved"); }
    int NetCommType() const override { return commType; }

    void Attach(CCfigNodeTab* page)
    {
        m_page = page;
        m_desc[0].SetNet(NETTYPE_KV, page->GetNodeArray());
    }
    // Service svc runs a Pellix network with these nodes (type, address).
    void SetOtherNet(int svc, std::vector<std::pair<int, int>> nodes)
    {
        CNetDesc& d = m_desc[svc - 1];
        d.SetNet(NETTYPE_PX, static_cast<CNodeDesc**>(nullptr));
        auto& arr = m_arrays[svc - 1];
        arr.assign(size_t(d.m_nCapacity), nullptr);
        for (auto [type, addr] : nodes) {
            m_nodes.push_back(CreateNetNodeDesc(addr, type));
            arr[size_t(addr - d.m_nFirstAddr)] = m_nodes.back().get();
        }
        d.SetNet(NETTYPE_PX, arr.data());
    }
    ~FakeOwner() override
    {
        for (CNetDesc& d : m_desc)
            d.SetNone();
    }

    std::vector<std::string> calls;
    int commType = -1;
    CNetDesc m_desc[10];
    std::vector<CNodeDesc*> m_arrays[10];
    std::vector<std::unique_ptr<CNodeDesc>> m_nodes;
    CCfigNodeTab* m_page = nullptr;
};

// A page whose dialogs answer as the test says.
class FakePage : public CCfigNodeTab
{
public:
    explicit FakePage(ICfigOwner* owner, std::unique_ptr<CCfigNodeTraits> traits = std::make_unique<FakeTraits>())
        : CCfigNodeTab(std::move(traits), owner)
    {
    }
    int RunNodeDlg(int slot, int address, CfigNodeValues& v) override
    {
        nodeDlgCalls.push_back({slot, address, v.type});
        if (nodeDlg)
            return nodeDlg(v);
        return 2;
    }
    int RunPointDlg(int kind, int slot, int group, int point) override
    {
        pointDlgCalls.push_back({kind, slot, group, point});
        if (pointDlg)
            return pointDlg(GetNode(slot), kind, point);
        return 2;
    }
    // Puts a node of a type at an address, as a double-click with OK would.
    CNode* Put(int address, int type, uint32_t ip = 0)
    {
        CfigNodeValues v;
        v.type = type;
        v.ip = ip;
        SetNodeType(NodeRow(SlotOf(address)), address, type, v);
        return GetNode(SlotOf(address));
    }

    struct NodeCall {
        int slot, address, type;
    };
    struct PointCall {
        int kind, slot, group, point;
    };
    std::function<int(CfigNodeValues&)> nodeDlg;
    std::function<int(CNode*, int, int)> pointDlg;
    std::vector<NodeCall> nodeDlgCalls;
    std::vector<PointCall> pointDlgCalls;
};
