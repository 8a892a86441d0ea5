#include "vistrel/model/CCfigNodeTab.h"

#include <algorithm>

#include "vistrel/common/core/Strings.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/DevTypes.h"
#include "vistrel/model/NodeFactory.h"
#include "vistrel/model/NodeRecords.h"

namespace {

// The dialogs' OK, as the framework numbers it.
constexpr int kIdOk = 1;

// C's decimal text-to-int: leading blanks, a sign, the digits that follow; no digits give 0.
int AtoI(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool neg = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        neg = text[i] == u'-';
        ++i;
    }
    qint64 v = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        v = v * 10 + (text[i].unicode() - u'0');
        if (v > qint64(1) << 32)
            break;
        ++i;
    }
    if (neg)
        v = -v;
    return int(uint32_t(v));  // wraps as a 32-bit value would
}

// The node tree's texts (ids 300 to 331) in the screen language, loaded again after it changed: every
// point row's text is made of them.
const QString& TreeText(unsigned id)
{
    struct Cache {
        unsigned generation = 0;
        bool loaded = false;
        QString text[32];
    };
    thread_local Cache cache;
    const unsigned generation = LanguageGeneration();
    if (!cache.loaded || cache.generation != generation) {
        for (unsigned i = 0; i < 32; ++i)
            cache.text[i] = LoadString(300 + i);
        cache.generation = generation;
        cache.loaded = true;
    }
    return cache.text[id - 300];
}

bool IsCommonKind(int kind)
{
    return kind >= TREEITEM_SMRY && kind <= TREEITEM_OUTPT;
}

PntAsgn ToPntAsgn(const OutptAsgn& o)
{
    PntAsgn a;
    a.bnPnt = o.bnPnt;
    a.bnType = o.bnType;
    a.onGPnl = o.onGPnl;
    a.onGPnt = o.onGPnt;
    a.onGType = o.onGType;
    a.onText = o.onText;
    a.offText = o.offText;
    return a;
}

OutptAsgn ToOutptAsgn(const PntAsgn& a)
{
    OutptAsgn o;
    o.bnPnt = a.bnPnt;
    o.bnType = a.bnType;
    o.onGPnl = a.onGPnl;
    o.onGPnt = a.onGPnt;
    o.onGType = a.onGType;
    o.onText = a.onText;
    o.offText = a.offText;
    return o;
}

// The pieces of one condition set in a point row's text, joined by ", ", appended to out: a table of
// points formats tens of thousands of them, so they are written in place.
void AppendAsgnPieces(QString& out, const PntAsgn& a, int kind, bool textsBeforeBrannic)
{
    const qsizetype first = out.size();
    // One piece after a separator; a piece that comes out empty leaves nothing behind.
    auto piece = [&](auto&& write) {
        const qsizetype mark = out.size();
        if (mark > first)
            out += QStringLiteral(", ");
        const qsizetype start = out.size();
        write();
        if (out.size() == start)
            out.truncate(mark);
    };
    static const QString none;
    auto typeWord = [](unsigned base, int type) -> const QString& {
        return type == 1 || type == 2 ? TreeText(base + unsigned(type)) : none;
    };
    const bool output = kind == TREEITEM_OUTPT;
    auto brannic = [&] {
        if (a.bnType != 0)
            piece([&] { AppendFormatMessage(out, TreeText(307), {a.bnPnt + 1, typeWord(324, a.bnType)}); });
    };
    auto texts = [&] {
        if (!a.onText.IsEmpty())
            piece([&] { AppendFormatMessage(out, TreeText(output ? 309 : 308), {a.onText.Str()}); });
        if (!a.offText.IsEmpty())
            piece([&] { AppendFormatMessage(out, TreeText(output ? 311 : 310), {a.offText.Str()}); });
    };
    if (!output && a.qv.pnt >= 1)
        piece([&] { AppendFormatMessage(out, TreeText(316), {a.qv.net, a.qv.node, a.qv.pnt}); });
    if (textsBeforeBrannic) {
        texts();
        brannic();
    } else {
        brannic();
        texts();
    }
    if (a.onGPnt != 0) {
        piece([&] {
            AppendFormatMessage(out, TreeText(312), {a.onGPnl, a.onGPnt});
            if (a.onGType != 0 && !output) {
                const QString& word = typeWord(kind == TREEITEM_INPT ? 329 : 327, a.onGType);
                if (!word.isEmpty()) {
                    out += u' ';
                    out += word;
                }
            }
        });
    }
    if (a.gtecPnt != 0 && !output)
        piece([&] { AppendFormatMessage(out, TreeText(313), {a.gtecPnt}); });
}

// What follows a point's label: one " (...)" per condition set with something in it, the set's name
// leading when the point has more than one set.
void AppendAsgnGroups(QString& out, const CCfigNodeTraits& traits, const CNode& node, int kind, int point)
{
    // Most points hold nothing: they keep their label without any formatting.
    auto empty = [](const PntAsgn& a) {
        return a.qv.pnt < 1 && a.bnType == 0 && a.onText.IsEmpty() && a.offText.IsEmpty() && a.onGPnt == 0 &&
               a.gtecPnt == 0;
    };
    const PntAsgn* sets[3] = {nullptr, nullptr, nullptr};
    int count = 0;
    PntAsgn output;
    switch (kind) {
    case TREEITEM_SMRY: sets[0] = node.SmryAsgn(point); break;
    case TREEITEM_COMM: sets[0] = node.CommAsgn(point); break;
    case TREEITEM_DIAG: sets[0] = node.DiagAsgn(point); break;
    case TREEITEM_INPT:
        // The sets this node has, in order.
        for (int set = 0; set < std::min(3, traits.m_inputSets); ++set)
            sets[set] = node.InptAsgn(point, set);
        break;
    case TREEITEM_OUTPT:
        if (const OutptAsgn* o = node.OutptAsgnRec(point)) {
            output = ToPntAsgn(*o);
            sets[0] = &output;
        }
        break;
    default:
        break;
    }
    for (const PntAsgn* a : sets)
        count += a ? 1 : 0;
    for (int set = 0; set < 3; ++set) {
        if (!sets[set] || empty(*sets[set]))
            continue;
        const qsizetype mark = out.size();
        out += QStringLiteral(" (");
        if (count > 1) {
            out += TreeText(unsigned(325 + set));
            out += QStringLiteral(": ");
        }
        const qsizetype start = out.size();
        AppendAsgnPieces(out, *sets[set], kind, traits.m_textsBeforeBrannic);
        if (out.size() == start) {
            out.truncate(mark);
            continue;
        }
        out += u')';
    }
}

const char16_t* PointElemName(int group)
{
    switch (group) {
    case TREEITEM_SMRY: return u"SMRY";
    case TREEITEM_COMM: return u"COMM";
    case TREEITEM_DIAG: return u"DIAG";
    case TREEITEM_INPT: return u"INPT";
    case TREEITEM_OUTPT: return u"OUTPT";
    default: return u"";
    }
}

int PointElemGroup(const QString& name)
{
    for (int g = TREEITEM_SMRY; g <= TREEITEM_OUTPT; ++g)
        if (name == QStringView(PointElemName(g)))
            return g;
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TreeItemData

TreeItemData TreeItemData::Make(int type, int address, int group, int point)
{
    const uint32_t t = type < 0 ? kEmptyType : (uint32_t((type >> 8) & 0xF) | (uint32_t(type & 0x3F) << 4));
    return TreeItemData(t | (uint32_t(address & 0xFF) << 10) | (uint32_t(group & 0x7) << 18) |
                        (uint32_t(point & 0x7FF) << 21));
}

int TreeItemData::Type() const
{
    if (IsEmptySlot())
        return -1;
    return int(((value & 0xF) << 8) | ((value >> 4) & 0x3F));
}

int GetTreeItemKind(const TreeItemData& data)
{
    const int group = data.Group();
    const int type = data.Type();
    if (type == 526 && group == TREEITEM_OUTPT)
        return TREEITEM_AUDIO;
    if (type == 529 && group == TREEITEM_INPT)
        return TREEITEM_LOGIC;
    if (type == 529 && group == TREEITEM_OUTPT)
        return TREEITEM_FANOUT;
    return group;
}

// ---------------------------------------------------------------------------------------------------
// ICfigTree, CCfigMemTree

void ICfigTree::InsertRows(CfigTreeItem parent, const std::vector<Row>& rows)
{
    for (const Row& r : rows) {
        CfigTreeItem item = InsertItem(parent, r.text, r.data, true);
        if (!r.children.empty())
            InsertRows(item, r.children);
    }
}

struct CCfigMemTree::Item {
    QString text;
    uint32_t data = 0;
    bool bold = false;
    Item* parent = nullptr;
    std::vector<std::unique_ptr<Item>> children;
};

CCfigMemTree::CCfigMemTree() : m_root(std::make_unique<Item>()) {}
CCfigMemTree::~CCfigMemTree() = default;

namespace {
template <class T>
T* AsItem(CfigTreeItem item)
{
    return static_cast<T*>(item);
}
}  // namespace

CfigTreeItem CCfigMemTree::InsertItem(CfigTreeItem parent, const QString& text, uint32_t data, bool bold)
{
    Item* p = parent ? AsItem<Item>(parent) : m_root.get();
    auto item = std::make_unique<Item>();
    item->text = text;
    item->data = data;
    item->bold = bold;
    item->parent = p;
    p->children.push_back(std::move(item));
    return p->children.back().get();
}

void CCfigMemTree::DeleteItem(CfigTreeItem item)
{
    if (!item) {
        DeleteAllItems();
        return;
    }
    Item* it = AsItem<Item>(item);
    Item* p = it->parent;
    if (!p)
        return;
    auto& c = p->children;
    c.erase(std::remove_if(c.begin(), c.end(), [it](const std::unique_ptr<Item>& x) { return x.get() == it; }),
            c.end());
    m_selected = nullptr;
}

void CCfigMemTree::DeleteChildren(CfigTreeItem item)
{
    Item* it = item ? AsItem<Item>(item) : m_root.get();
    it->children.clear();
    m_selected = nullptr;
}

void CCfigMemTree::DeleteAllItems()
{
    m_root->children.clear();
    m_selected = nullptr;
}

void CCfigMemTree::SetItemText(CfigTreeItem item, const QString& text)
{
    if (item)
        AsItem<Item>(item)->text = text;
}

QString CCfigMemTree::GetItemText(CfigTreeItem item) const
{
    return item ? AsItem<Item>(item)->text : QString();
}

void CCfigMemTree::SetItemData(CfigTreeItem item, uint32_t data)
{
    if (item)
        AsItem<Item>(item)->data = data;
}

uint32_t CCfigMemTree::GetItemData(CfigTreeItem item) const
{
    return item ? AsItem<Item>(item)->data : 0;
}

bool CCfigMemTree::IsBold(CfigTreeItem item) const
{
    return item && AsItem<Item>(item)->bold;
}

int CCfigMemTree::ChildCount(CfigTreeItem parent) const
{
    const Item* p = parent ? AsItem<Item>(parent) : m_root.get();
    return int(p->children.size());
}

CfigTreeItem CCfigMemTree::Child(CfigTreeItem parent, int index) const
{
    const Item* p = parent ? AsItem<Item>(parent) : m_root.get();
    return index >= 0 && index < int(p->children.size()) ? p->children[size_t(index)].get() : nullptr;
}

CfigTreeItem CCfigMemTree::Parent(CfigTreeItem item) const
{
    if (!item)
        return nullptr;
    Item* p = AsItem<Item>(item)->parent;
    return p == m_root.get() ? nullptr : p;
}

// ---------------------------------------------------------------------------------------------------
// CCfigNodeTraits: the common rules

CCfigNodeTraits::CCfigNodeTraits(int netType) : m_netType(netType), m_capacity(0), m_firstAddr(0)
{
    CNetDesc::NetGeometry(netType, &m_capacity, &m_firstAddr, nullptr);
}

CCfigNodeTraits::CCfigNodeTraits(int netType, int capacity, int firstAddr)
    : m_netType(netType), m_capacity(capacity), m_firstAddr(firstAddr)
{
}

std::unique_ptr<CNode> CCfigNodeTraits::CreateNode(int type, int address) const
{
    return ::CreateNode(type, address, m_netType);
}

void CCfigNodeTraits::ApplyNodeValues(CNode& node, const CfigNodeValues& values) const
{
    node.m_ip = values.ip;
    node.SetUserDesc(values.desc);
}

CfigNodeValues CCfigNodeTraits::NodeValues(const CNode& node) const
{
    CfigNodeValues v;
    v.type = node.m_nType;
    v.desc = node.GetUserDesc();
    v.ip = node.m_ip;
    v.port = node.m_port;
    return v;
}

QString CCfigNodeTraits::RowSuffix(const CNode& node, bool showIp) const
{
    return showIp ? node.GetIpText() : QString();
}

bool CCfigNodeTraits::DroppedNodeValues(const CNode* source, CfigNodeValues& copy) const
{
    copy.desc.clear();
    copy.ip = source && source->m_ip != 0 ? source->m_ip + 1 : 0;
    return true;
}

bool CCfigNodeTraits::AcceptsNodeDrop(const CCfigNodeTab& /*page*/, int /*draggedType*/, int /*targetAddress*/) const
{
    return true;
}

unsigned CCfigNodeTraits::NodeRowRefusal(const CCfigNodeTab& /*page*/, int /*address*/) const
{
    return 0;
}

int CCfigNodeTraits::ShownPoints(const CNode& node, int group) const
{
    switch (group) {
    case TREEITEM_SMRY: return 5;
    case TREEITEM_COMM: return node.m_nComm;
    case TREEITEM_DIAG: return node.m_nDiag;
    case TREEITEM_INPT: return node.m_nInpt;
    case TREEITEM_OUTPT: return node.m_nOutpt;
    default: return 0;
    }
}

QString CCfigNodeTraits::NodesStartAttrs(const CCfigNodeTab& page) const
{
    return QStringLiteral(" db_ver=\"%1\"").arg(int32_t(uint32_t(page.m_dbVer)));
}

void CCfigNodeTraits::ReadNodesAttr(CCfigNodeTab& page, const QString& name, const QString& value) const
{
    if (name == u"db_ver")
        page.m_dbVer = int64_t(int32_t(AtoI(value)));
}

void CCfigNodeTraits::WriteEmptySection(CCfigNodeTab& /*page*/, CXmlStream& /*xml*/) const {}
void CCfigNodeTraits::WriteSectionTail(CCfigNodeTab& /*page*/, CXmlStream& /*xml*/) const {}

bool CCfigNodeTraits::ReadSectionChild(CCfigNodeTab& /*page*/, CXmlStream& /*xml*/, const QString& /*name*/,
                                       int /*kind*/) const
{
    return false;
}

void CCfigNodeTraits::ReadNodeAttr(CfigNodeValues& /*values*/, const QString& /*name*/,
                                   const QString& /*value*/) const
{
}

QString CCfigNodeTraits::NodeLineTail(const CNode& /*node*/) const
{
    return QStringLiteral(">");
}

void CCfigNodeTraits::WriteNodeElements(const CNode& /*node*/, CXmlStream& /*xml*/) const {}

bool CCfigNodeTraits::ReadNodeChild(CCfigNodeTab& /*page*/, CNode& /*node*/, CXmlStream& /*xml*/,
                                    const QString& /*name*/, int /*kind*/) const
{
    return false;
}

QString CCfigNodeTraits::PointChildren(const CNode& /*node*/, int /*group*/, int /*point*/, int /*set*/) const
{
    return QString();
}

void CCfigNodeTraits::BeginPointElem(int /*group*/, int /*point*/, int /*set*/) {}

bool CCfigNodeTraits::ReadPointChild(CCfigNodeTab& /*page*/, CXmlStream& /*xml*/, const QString& /*name*/,
                                     int /*kind*/)
{
    return false;
}

bool CCfigNodeTraits::EndPointElem(CNode& /*node*/, int /*group*/, int /*point*/, int /*set*/)
{
    return true;
}

void CCfigNodeTraits::AppendFamilyRows(CCfigNodeTab& /*page*/, CNode& /*node*/, CfigTreeItem /*nodeRow*/) const {}

bool CCfigNodeTraits::FamilyPointText(const CCfigNodeTab& /*page*/, const CNode& /*node*/, int /*kind*/,
                                      int /*point*/, QString& /*text*/) const
{
    return false;
}

int CCfigNodeTraits::PointDlgKind(const CNode& node, int kind, int point) const
{
    switch (kind) {
    case TREEITEM_SMRY:
    case TREEITEM_COMM:
    case TREEITEM_DIAG: return CFIG_NODEPT_DIAG;
    case TREEITEM_INPT: return node.HasPreAlarm(point) ? CFIG_NODEPT_INPT2 : CFIG_NODEPT_INPT;
    case TREEITEM_OUTPT: return CFIG_NODEPT_OUTPT;
    case TREEITEM_AUDIO: return CFIG_NODEPT_CHAN;
    case TREEITEM_LOGIC: return CFIG_NODEPT_LOGIC;
    case TREEITEM_FANOUT: return CFIG_NODEPT_FANOUT;
    default: return CFIG_NODEPT_NONE;
    }
}

bool CCfigNodeTraits::DropFamilyPoint(CCfigNodeTab& /*page*/, CNode& /*node*/, int /*kind*/, int /*fromPoint*/,
                                      int /*toPoint*/, bool /*countOn*/) const
{
    return false;
}

// ---------------------------------------------------------------------------------------------------
// CCfigNodeTab

CCfigNodeTab::CCfigNodeTab(std::unique_ptr<CCfigNodeTraits> traits, ICfigOwner* owner)
    : CCfigTab(owner), m_nodeCapacity(traits ? traits->m_capacity : 0), m_dbVer(0), m_traits(std::move(traits)),
      m_tree(&m_memTree)
{
    if (!m_traits)
        m_traits = std::make_unique<CCfigNodeTraits>(NETTYPE_NONE, 0, 0);
    m_nodeCapacity = std::max(0, m_traits->m_capacity);
    m_rowCount = m_nodeCapacity;
    m_nodes.assign(size_t(m_nodeCapacity), nullptr);
    StampDbVer();
    InsertAddressRows();
}

CCfigNodeTab::CCfigNodeTab(int nodeCapacity, ICfigOwner* owner)
    : CCfigNodeTab(std::make_unique<CCfigNodeTraits>(NETTYPE_NONE, nodeCapacity, 0), owner)
{
}

CCfigNodeTab::~CCfigNodeTab()
{
    m_tree = &m_memTree;
    for (CNode*& n : m_nodes) {
        delete n;
        n = nullptr;
    }
}

void CCfigNodeTab::StampDbVer()
{
    m_dbVer = CurrentLocalTime().toSecsSinceEpoch();
}

int CCfigNodeTab::SlotOf(int address) const
{
    const int slot = address - m_traits->m_firstAddr;
    return slot >= 0 && slot < m_nodeCapacity ? slot : -1;
}

CNode** CCfigNodeTab::GetNodeArray()
{
    return m_nodes.data();
}

CNode* CCfigNodeTab::GetNode(int slot)
{
    return slot >= 0 && slot < m_nodeCapacity ? m_nodes[size_t(slot)] : nullptr;
}

// ---- tree

void CCfigNodeTab::AttachTree(ICfigTree* tree)
{
    m_tree = tree ? tree : &m_memTree;
    m_dragItem = m_dropItem = nullptr;
    m_dragging = m_dragCopy = false;
    m_tree->DeleteAllItems();
    InsertAddressRows();
    for (int slot = 0; slot < m_rowCount; ++slot) {
        if (CNode* node = m_nodes[size_t(slot)]) {
            CfigTreeItem row = NodeRow(slot);
            m_tree->SetItemText(row, NodeRowText(node->m_nAddr));
            m_tree->SetItemData(row, TreeItemData::Make(node->m_nType, node->m_nAddr).value);
            InsertNodeRows(row, *node);
        }
    }
}

void CCfigNodeTab::ReleaseTree()
{
    m_tree = &m_memTree;
    m_memTree.DeleteAllItems();
    m_dragItem = m_dropItem = nullptr;
    m_dragging = m_dragCopy = false;
}

void CCfigNodeTab::InsertAddressRows()
{
    for (int slot = m_tree->ChildCount(nullptr); slot < m_rowCount; ++slot) {
        const int address = slot + m_traits->m_firstAddr;
        m_tree->InsertItem(nullptr, QStringLiteral("%1 :").arg(address), TreeItemData::Make(-1, address).value, true);
    }
}

void CCfigNodeTab::SetRowCount(int n)
{
    n = std::clamp(n, 0, m_nodeCapacity);
    if (n >= m_rowCount) {
        m_rowCount = n;
        InsertAddressRows();
        return;
    }
    // The nodes beyond go as a removal would take them, so that no reference to them survives.
    for (int slot = n; slot < m_rowCount; ++slot)
        if (m_nodes[size_t(slot)])
            SetNodeType(NodeRow(slot), slot + m_traits->m_firstAddr, -1, CfigNodeValues());
    m_dragItem = m_dropItem = nullptr;
    m_dragging = false;
    while (m_tree->ChildCount(nullptr) > n)
        m_tree->DeleteItem(m_tree->Child(nullptr, m_tree->ChildCount(nullptr) - 1));
    m_rowCount = n;
}

void CCfigNodeTab::SetReadRowCount(int n)
{
    m_rowCount = std::clamp(n, 0, m_nodeCapacity);
}

void CCfigNodeTab::RebuildPointRows(CfigTreeItem nodeRow, int group)
{
    const CNode* node = nodeRow ? GetNode(SlotOf(TreeItemData(m_tree->GetItemData(nodeRow)).Address())) : nullptr;
    if (!node)
        return;
    const int groups = m_tree->ChildCount(nodeRow);
    for (int g = 0; g < groups; ++g) {
        CfigTreeItem groupRow = m_tree->Child(nodeRow, g);
        const TreeItemData gdata(m_tree->GetItemData(groupRow));
        if (gdata.Group() != group)
            continue;
        if (m_dragItem && m_tree->Parent(m_dragItem) == groupRow)
            m_dragItem = nullptr;
        m_dropItem = nullptr;
        m_tree->DeleteChildren(groupRow);
        const int count = m_traits->ShownPoints(*node, group);
        for (int p = 1; p <= count; ++p) {
            const TreeItemData pdata(gdata.value | (uint32_t(p & 0x7FF) << 21));
            m_tree->InsertItem(groupRow, PointText(*node, GetTreeItemKind(pdata), p), pdata.value, true);
        }
        return;
    }
}

CfigTreeItem CCfigNodeTab::NodeRow(int slot) const
{
    return m_tree->Child(nullptr, slot);
}

CfigTreeItem CCfigNodeTab::FindPointRow(int address, int group, int point) const
{
    const int slot = SlotOf(address);
    CfigTreeItem row = slot < 0 ? nullptr : NodeRow(slot);
    if (!row)
        return nullptr;
    const int groups = m_tree->ChildCount(row);
    for (int g = 0; g < groups; ++g) {
        CfigTreeItem groupRow = m_tree->Child(row, g);
        if (TreeItemData(m_tree->GetItemData(groupRow)).Group() != group)
            continue;
        // Points stand in order, the summary group with gaps: try the point's own place first.
        CfigTreeItem guess = m_tree->Child(groupRow, point - 1);
        if (guess && TreeItemData(m_tree->GetItemData(guess)).Point() == point)
            return guess;
        const int n = m_tree->ChildCount(groupRow);
        for (int i = 0; i < n; ++i) {
            CfigTreeItem p = m_tree->Child(groupRow, i);
            if (TreeItemData(m_tree->GetItemData(p)).Point() == point)
                return p;
        }
        return nullptr;
    }
    return nullptr;
}

QString CCfigNodeTab::NodeRowText(int address) const
{
    const int slot = SlotOf(address);
    const CNode* node = slot < 0 ? nullptr : m_nodes[size_t(slot)];
    if (!node)
        return QStringLiteral("%1:").arg(address);
    return node->GetTitle() + m_traits->RowSuffix(*node, m_showIp);
}

void CCfigNodeTab::InsertNodeRows(CfigTreeItem row, CNode& node)
{
    const uint32_t base = TreeItemData::Make(node.m_nType, node.m_nAddr).value;
    std::vector<ICfigTree::Row> groups;
    auto group = [&](int g, unsigned nameId) {
        ICfigTree::Row groupRow{TreeText(nameId), base | (uint32_t(g) << 18), {}};
        const int shown = m_traits->ShownPoints(node, g);
        groupRow.children.reserve(size_t(std::max(0, shown)));
        for (int p = 1; p <= shown; ++p) {
            if (g == TREEITEM_SMRY && node.GetSmryName(p).isEmpty())
                continue;  // outside the summary mask
            const TreeItemData pdata(groupRow.data | (uint32_t(p & 0x7FF) << 21));
            groupRow.children.push_back({PointText(node, GetTreeItemKind(pdata), p), pdata.value, {}});
        }
        groups.push_back(std::move(groupRow));
    };
    if (node.m_smryMask != 0)
        group(TREEITEM_SMRY, 300);
    if (node.m_nComm > 0)
        group(TREEITEM_COMM, 301);
    if (node.m_nDiag > 0)
        group(TREEITEM_DIAG, 302);
    if (node.m_nInpt > 0)
        group(TREEITEM_INPT, 303);
    if (node.m_nOutpt > 0)
        group(TREEITEM_OUTPT, node.m_nType == 526 ? 305 : 304);
    m_tree->InsertRows(row, groups);
    m_traits->AppendFamilyRows(*this, node, row);
}

// ---- nodes

void CCfigNodeTab::SetNodeType(CfigTreeItem row, int address, int type, const CfigNodeValues& values)
{
    const int slot = SlotOf(address);
    if (!row || slot < 0)
        return;
    if (m_dragItem && m_tree->Parent(m_dragItem) != nullptr)
        m_dragItem = nullptr;  // a point row may be among the children that go
    m_dropItem = nullptr;
    m_tree->DeleteChildren(row);
    if (CNode* old = m_nodes[size_t(slot)]) {
        m_nodes[size_t(slot)] = nullptr;
        delete old;
        NodeRemoved(address);
    }
    std::unique_ptr<CNode> made = type == -1 ? nullptr : m_traits->CreateNode(type, address);
    CNode* node = made.get();
    if (node) {
        node->m_nSvc = m_pOwner ? m_pOwner->ServiceNo() : 0;  // the node's own service
        m_traits->ApplyNodeValues(*node, values);
        m_nodes[size_t(slot)] = made.release();
    }
    m_tree->SetItemText(row, NodeRowText(address));
    m_tree->SetItemData(row, TreeItemData::Make(node ? node->m_nType : -1, address).value);
    if (node && !m_deferRows)
        InsertNodeRows(row, *node);
}

void CCfigNodeTab::NodeRemoved(int address)
{
    const int service = m_pOwner ? m_pOwner->ServiceNo() : 0;
    if (m_pOwner) {
        // Clearing the references leaves the lists to be refilled as well.
        if (m_traits->m_removalAction == CCfigNodeTraits::REMOVAL_CLEAR_OUTPUTS)
            m_pOwner->ClearQVOutputsTo(service, address);
        m_pOwner->RefreshAfterNodeRemoved();
    }
    bool changed = false;
    for (CNode* n : m_nodes)
        if (n && n->PurgeAsgnTo(service, address))
            changed = true;
    if (changed)
        RefreshAllItems();
}

void CCfigNodeTab::DeleteAllNodes()
{
    for (CNode*& n : m_nodes) {
        delete n;
        n = nullptr;
    }
    m_dragItem = m_dropItem = nullptr;
    m_dragging = m_dragCopy = false;
}

void CCfigNodeTab::RefreshNodeItem(CfigTreeItem row)
{
    if (row)
        m_tree->SetItemText(row, NodeRowText(TreeItemData(m_tree->GetItemData(row)).Address()));
}

void CCfigNodeTab::RefreshNodeItems()
{
    const int rows = m_tree->ChildCount(nullptr);
    for (int i = 0; i < rows; ++i)
        RefreshNodeItem(m_tree->Child(nullptr, i));
}

void CCfigNodeTab::RefreshAllItems()
{
    const int rows = m_tree->ChildCount(nullptr);
    for (int i = 0; i < rows; ++i) {
        CfigTreeItem row = m_tree->Child(nullptr, i);
        RefreshNodeItem(row);
        const int groups = m_tree->ChildCount(row);
        for (int g = 0; g < groups; ++g) {
            CfigTreeItem groupRow = m_tree->Child(row, g);
            const int points = m_tree->ChildCount(groupRow);
            for (int p = 0; p < points; ++p) {
                CfigTreeItem pointRow = m_tree->Child(groupRow, p);
                const TreeItemData d(m_tree->GetItemData(pointRow));
                UpdatePointItem(pointRow, d.Address(), GetTreeItemKind(d), d.Point());
            }
        }
    }
}

void CCfigNodeTab::UpdatePointItem(CfigTreeItem row, int address, int kind, int point)
{
    const CNode* node = GetNode(SlotOf(address));
    if (row && node)
        m_tree->SetItemText(row, PointText(*node, kind, point));
}

QString CCfigNodeTab::PointLabel(const CNode& node, int kind, int point) const
{
    switch (kind) {
    case TREEITEM_SMRY: return node.GetSmryName(point);
    case TREEITEM_COMM: return node.GetCommName(point);
    case TREEITEM_DIAG: return QString::number(point) + QStringLiteral(" : ") + node.GetDiagName(point);
    case TREEITEM_INPT: return QString::number(point) + QStringLiteral(" : ") + node.GetInptName(point);
    default: return QString::number(point) + QStringLiteral(" : ") + node.GetOutptName(point);
    }
}

QString CCfigNodeTab::AsgnPieces(const PntAsgn& a, int kind) const
{
    QString out;
    AppendAsgnPieces(out, a, kind, m_traits->m_textsBeforeBrannic);
    return out;
}

QString CCfigNodeTab::PointText(const CNode& node, int kind, int point) const
{
    if (!IsCommonKind(kind)) {
        QString text;
        if (m_traits->FamilyPointText(*this, node, kind, point, text))
            return text;
    }
    // Built in a buffer that keeps its room, then copied once at its size: growing each row's text
    // piece by piece cost more than formatting it.
    thread_local QString scratch;
    scratch.truncate(0);
    scratch += PointLabel(node, kind, point);
    AppendAsgnGroups(scratch, *m_traits, node, kind, point);
    return QString(scratch.constData(), scratch.size());
}

QString CCfigNodeTab::AsgnGroups(const CNode& node, int kind, int point) const
{
    QString text;
    AppendAsgnGroups(text, *m_traits, node, kind, point);
    return text;
}

// ---- what the page does

void CCfigNodeTab::OnShow()
{
    switch (m_traits->m_showRule) {
    case CCfigNodeTraits::SHOW_IP_BY_COMMTYPE:
        m_showIp = m_pOwner && m_pOwner->NetCommType() == 3;
        RefreshNodeItems();
        break;
    case CCfigNodeTraits::SHOW_REFRESH:
        RefreshNodeItems();
        break;
    default:
        break;
    }
}

int CCfigNodeTab::RunNodeDlg(int /*slot*/, int /*address*/, CfigNodeValues& /*values*/)
{
    return 2;
}

int CCfigNodeTab::RunPointDlg(int /*dlgKind*/, int /*slot*/, int /*group*/, int /*point*/)
{
    return 2;
}

int CCfigNodeTab::OnDblClk(CfigTreeItem item)
{
    if (!item)
        return 0;
    const TreeItemData d(m_tree->GetItemData(item));
    const int address = d.Address();
    const int slot = SlotOf(address);
    if (slot < 0)
        return 0;
    if (d.IsNodeRow()) {
        if (const unsigned refusal = m_traits->NodeRowRefusal(*this, address)) {
            ShowRefusal(refusal);
            return 0;
        }
        CNode* current = m_nodes[size_t(slot)];
        const int rowType = d.Type();
        CfigNodeValues values = current ? m_traits->NodeValues(*current) : CfigNodeValues();
        values.type = rowType;
        if (RunNodeDlg(slot, address, values) == kIdOk) {
            if (values.type == rowType) {
                if (current && m_traits->m_sameTypeRule == CCfigNodeTraits::SAME_TYPE_TAKES_VALUES) {
                    const int inputs = m_traits->ShownPoints(*current, TREEITEM_INPT);
                    const int outputs = m_traits->ShownPoints(*current, TREEITEM_OUTPT);
                    m_traits->ApplyNodeValues(*current, values);
                    // Counts of shown points may have changed; assignments beyond them stay in the node.
                    if (m_traits->ShownPoints(*current, TREEITEM_INPT) != inputs)
                        RebuildPointRows(item, TREEITEM_INPT);
                    if (m_traits->ShownPoints(*current, TREEITEM_OUTPT) != outputs)
                        RebuildPointRows(item, TREEITEM_OUTPT);
                    RefreshNodeItem(item);
                }
                if (m_traits->m_stampSameType)
                    StampDbVer();
            } else {
                SetNodeType(item, address, values.type, values);
                StampDbVer();
            }
        }
        return 1;
    }
    if (!d.IsPointRow())
        return 0;  // a group row expands or collapses
    CNode* node = m_nodes[size_t(slot)];
    if (!node)
        return 0;
    const int kind = GetTreeItemKind(d);
    const int dlg = m_traits->PointDlgKind(*node, kind, d.Point());
    if (dlg == CFIG_NODEPT_NONE)
        return 0;
    if (RunPointDlg(dlg, slot, d.Group(), d.Point()) == kIdOk) {
        UpdatePointItem(item, address, kind, d.Point());
        StampDbVer();
    }
    return 0;
}

bool CCfigNodeTab::BeginDrag(CfigTreeItem item, bool ctrlDown)
{
    if (!item)
        return false;
    const TreeItemData d(m_tree->GetItemData(item));
    if (!d.IsNodeRow() && !d.IsPointRow())
        return false;
    m_dragItem = item;
    m_dropItem = nullptr;
    m_dragCopy = ctrlDown;
    m_dragging = true;
    return true;
}

CfigTreeItem CCfigNodeTab::DragOver(CfigTreeItem over)
{
    if (!m_dragging)
        return nullptr;
    // Over no item, or over the dragged one, the last target stays.
    if (!over || over == m_dragItem)
        return m_dropItem;
    const TreeItemData dragged(m_tree->GetItemData(m_dragItem));
    const TreeItemData hovered(m_tree->GetItemData(over));
    bool target = IsDropTarget(dragged, hovered);
    if (target && dragged.IsNodeRow())
        target = m_traits->AcceptsNodeDrop(*this, dragged.Type(), hovered.Address());
    m_dropItem = target ? over : nullptr;
    return m_dropItem;
}

void CCfigNodeTab::CancelDrag()
{
    m_dragging = false;
    m_dragItem = m_dropItem = nullptr;
    m_dragCopy = false;
}

bool CCfigNodeTab::Drop()
{
    if (!m_dragging)
        return false;
    m_dragging = false;
    CfigTreeItem target = m_dropItem;
    bool changed = false;
    if (target && m_dragItem) {
        m_tree->SelectItem(target);
        if (TreeItemData(m_tree->GetItemData(m_dragItem)).IsNodeRow())
            changed = DropNode(target);
        else
            changed = DropPoint(target);
    }
    m_dropItem = nullptr;
    m_dragItem = nullptr;
    m_dragCopy = false;
    return changed;
}

bool CCfigNodeTab::DropNode(CfigTreeItem target)
{
    const TreeItemData src(m_tree->GetItemData(m_dragItem));
    const TreeItemData dst(m_tree->GetItemData(target));
    if (src.Type() == dst.Type())
        return false;
    const CNode* source = GetNode(SlotOf(src.Address()));
    CfigNodeValues copy = source ? m_traits->NodeValues(*source) : CfigNodeValues();
    copy.type = src.Type();
    if (!m_traits->DroppedNodeValues(source, copy))
        return false;
    SetNodeType(target, dst.Address(), src.Type(), copy);
    StampDbVer();
    return true;
}

bool CCfigNodeTab::DropPoint(CfigTreeItem target)
{
    const TreeItemData src(m_tree->GetItemData(m_dragItem));
    const TreeItemData dst(m_tree->GetItemData(target));
    CNode* node = GetNode(SlotOf(dst.Address()));
    if (!node)
        return false;
    const int kind = GetTreeItemKind(dst);
    const int from = src.Point();
    const int to = dst.Point();
    bool copied = false;
    switch (kind) {
    case TREEITEM_SMRY:
        if (const PntAsgn* s = node->SmryAsgn(from); s && node->SmryAsgn(to)) {
            PntAsgn a = *s;
            if (m_dragCopy)
                CountOnAsgn(a);
            a.onGType = SmryOnGuardType(to);
            *node->SmryAsgn(to) = a;
            copied = true;
        }
        break;
    case TREEITEM_COMM:
    case TREEITEM_DIAG: {
        const PntAsgn* s = kind == TREEITEM_COMM ? node->CommAsgn(from) : node->DiagAsgn(from);
        PntAsgn* t = kind == TREEITEM_COMM ? node->CommAsgn(to) : node->DiagAsgn(to);
        if (s && t) {
            PntAsgn a = *s;
            if (m_dragCopy)
                CountOnAsgn(a);
            a.gtecPnt = t->gtecPnt;  // these points carry no Genetec number
            *t = a;
            copied = true;
        }
        break;
    }
    case TREEITEM_INPT:
        for (int set = 0; set < std::min(3, m_traits->m_inputSets); ++set) {
            PntAsgn* t = node->InptAsgn(to, set);
            if (!t)
                continue;
            const bool has = set == INPT_ALARM ||
                             (set == INPT_SUPRV ? m_traits->m_dropAllInputSets || node->HasSuprv(to) : node->HasPreAlarm(to));
            const PntAsgn* s = node->InptAsgn(from, set);
            if (!has || !s) {
                t->Clear();
                continue;
            }
            PntAsgn a = *s;
            if (m_dragCopy)
                CountOnAsgn(a);
            *t = a;
        }
        copied = node->InptAsgn(to, INPT_ALARM) != nullptr;
        break;
    case TREEITEM_OUTPT:
        if (const OutptAsgn* s = node->OutptAsgnRec(from); s && node->OutptAsgnRec(to)) {
            OutptAsgn a = *s;
            if (m_dragCopy)
                CountOnAsgn(a);
            *node->OutptAsgnRec(to) = a;
            copied = true;
        }
        break;
    default:
        copied = m_traits->DropFamilyPoint(*this, *node, kind, from, to, m_dragCopy);
        break;
    }
    if (!copied)
        return false;
    UpdatePointItem(target, dst.Address(), kind, to);
    StampDbVer();
    return true;
}

// ---- the section

void CCfigNodeTab::SetDefaults()
{
    StampDbVer();
    DeleteAllNodes();
    m_tree->DeleteAllItems();
    InsertAddressRows();
}

int CCfigNodeTab::ReadXml(CXmlStream& xml)
{
    QString name, value;
    while (xml.NextAttribute(name, value))
        m_traits->ReadNodesAttr(*this, name, value);
    // The page holds exactly what the document gives it.
    DeleteAllNodes();
    m_tree->DeleteAllItems();
    InsertAddressRows();
    m_refDropped = false;
    int result = 0;
    for (;;) {
        const int kind = xml.NextTag(name);
        if (kind == XMLTAG_EOF || (kind == XMLTAG_END && name == u"NODES"))
            break;
        if (kind != XMLTAG_START && kind != XMLTAG_EMPTY)
            continue;
        if (name == u"NODE") {
            if (ReadNode(xml, kind == XMLTAG_EMPTY) != 0)
                result = 148;
        } else if (!m_traits->ReadSectionChild(*this, xml, name, kind) && kind == XMLTAG_START) {
            xml.SkipElement();
        }
    }
    if (m_refDropped)
        result = 148;
    OnSectionRead();
    return result;
}

int CCfigNodeTab::ReadNode(CXmlStream& xml, bool emptyTag)
{
    QString name, value;
    int id = 0;
    int type = -1;
    CfigNodeValues values;
    while (xml.NextAttribute(name, value)) {
        if (name == u"id")
            id = AtoI(value);
        else if (name == u"type")
            type = AtoI(value);
        else
            m_traits->ReadNodeAttr(values, name, value);
    }
    values.type = type;
    const int slot = SlotOf(id);
    CNode* node = nullptr;
    if (slot >= 0 && type != -1) {
        m_deferRows = !emptyTag;
        SetNodeType(NodeRow(slot), id, type, values);
        m_deferRows = false;
        node = m_nodes[size_t(slot)];
    }
    if (emptyTag)
        return 0;
    if (!node) {
        // An address outside the page, no type, or a type the family has not: nothing to store into.
        xml.SkipElement();
        return 0;
    }
    int result = 0;
    for (;;) {
        const int kind = xml.NextTag(name);
        if (kind == XMLTAG_EOF || kind == XMLTAG_END)
            break;  // the end tag of NODE (the point elements take their own)
        if (kind != XMLTAG_START && kind != XMLTAG_EMPTY)
            continue;
        const int group = kind == XMLTAG_START ? PointElemGroup(name) : 0;
        if (group) {
            if (ReadPointElem(xml, *node, group))
                result = 148;
        } else if (!m_traits->ReadNodeChild(*this, *node, xml, name, kind) && kind == XMLTAG_START) {
            xml.SkipElement();
        }
    }
    InsertNodeRows(NodeRow(slot), *node);
    return result;
}

bool CCfigNodeTab::ReadAsgnChild(CXmlStream& xml, const QString& name, int kind, PntAsgn& rec, int& qvType) const
{
    QString attr, value;
    if (kind == XMLTAG_START) {
        if (name != u"GTXT_ON" && name != u"GTXT_OFF")
            return false;
        QString text;
        xml.ReadText(text);
        (name == u"GTXT_ON" ? rec.onText : rec.offText) = text;  // cut at 64
        return true;
    }
    if (kind != XMLTAG_EMPTY)
        return false;
    while (xml.NextAttribute(attr, value)) {
        const int v = AtoI(value);
        if (name == u"QV_PNT") {
            if (attr == u"net")
                rec.qv.net = v;
            else if (attr == u"node")
                rec.qv.node = v;
            else if (attr == u"type")
                qvType = v;
            else if (attr == u"pnt")
                rec.qv.pnt = v;
        } else if (name == u"BRANNIC") {
            if (attr == u"pnt")
                rec.bnPnt = v;
            else if (attr == u"type")
                rec.bnType = v;
        } else if (name == u"OnG") {
            if (attr == u"pnl")
                rec.onGPnl = v;
            else if (attr == u"pnt")
                rec.onGPnt = v;
            else if (attr == u"type")
                rec.onGType = v;
        } else if (name == u"GENETEC") {
            if (attr == u"pnt")
                rec.gtecPnt = v;
        }
    }
    return true;
}

bool CCfigNodeTab::ReadPointElem(CXmlStream& xml, CNode& node, int group)
{
    QString name, attr, value;
    int id = 0;
    bool hasId = false;
    int cond = 1;  // an INPT without type is an alarm
    while (xml.NextAttribute(attr, value)) {
        if (attr == u"id") {
            id = AtoI(value);
            hasId = true;
        } else if (attr == u"type" && group == TREEITEM_INPT) {
            cond = AtoI(value);
        }
    }
    const int set = cond - 1;
    PntAsgn rec;
    int qvType = -1;
    m_traits->BeginPointElem(group, id, set);
    for (;;) {
        const int kind = xml.NextTag(name);
        if (kind == XMLTAG_EOF || kind == XMLTAG_END)
            break;  // the point element's end tag
        if (kind != XMLTAG_START && kind != XMLTAG_EMPTY)
            continue;
        if (m_traits->ReadPointChild(*this, xml, name, kind))
            continue;
        if (!ReadAsgnChild(xml, name, kind, rec, qvType) && kind == XMLTAG_START)
            xml.SkipElement();
    }

    // A reference to another service must name a node of that type there; the own service's nodes may
    // not all be read yet.
    const bool dropped = !CheckReadRef(rec.qv, qvType);
    if (!hasId)
        return dropped;
    // The family's records go first; one it cannot store takes the whole element with it.
    if (!m_traits->EndPointElem(node, group, id, set))
        return dropped;

    bool stored = false;
    switch (group) {
    case TREEITEM_SMRY:
        if (PntAsgn* t = node.SmryAsgn(id)) {
            *t = rec;
            stored = true;
        }
        break;
    case TREEITEM_COMM:
    case TREEITEM_DIAG:
        if (PntAsgn* t = group == TREEITEM_COMM ? node.CommAsgn(id) : node.DiagAsgn(id)) {
            rec.gtecPnt = 0;
            *t = rec;
            stored = true;
        }
        break;
    case TREEITEM_INPT:
        if (set >= 0 && set < std::min(3, m_traits->m_inputSets))
            if (PntAsgn* t = node.InptAsgn(id, set)) {
                *t = rec;
                stored = true;
            }
        break;
    case TREEITEM_OUTPT:
        if (OutptAsgn* t = node.OutptAsgnRec(id)) {
            *t = ToOutptAsgn(rec);
            stored = true;
        }
        break;
    default:
        break;
    }
    (void)stored;
    if (CfigTreeItem row = FindPointRow(node.m_nAddr, group, id); row && !m_deferRows) {
        const TreeItemData d(m_tree->GetItemData(row));
        UpdatePointItem(row, node.m_nAddr, GetTreeItemKind(d), id);
    }
    return dropped;
}

void CCfigNodeTab::WriteXml(CXmlStream& xml)
{
    const bool any = std::any_of(m_nodes.begin(), m_nodes.end(), [](const CNode* n) { return n != nullptr; });
    if (!any) {
        m_traits->WriteEmptySection(*this, xml);
        return;
    }
    xml.WriteLine(QStringLiteral(" <NODES") + m_traits->NodesStartAttrs(*this) + u'>');
    for (const CNode* node : m_nodes) {
        if (!node)
            continue;
        xml.WriteLine(QStringLiteral("  <NODE id=\"%1\" type=\"%2\" desc=\"%3\"")
                          .arg(node->m_nAddr)
                          .arg(node->m_nType)
                          .arg(node->GetTypeNameBuiltIn()) +
                      m_traits->NodeLineTail(*node));
        WritePointElems(xml, *node);
        m_traits->WriteNodeElements(*node, xml);
        xml.WriteLine(u"  </NODE>");
    }
    m_traits->WriteSectionTail(*this, xml);
    xml.WriteLine(u" </NODES>");
}

bool CCfigNodeTab::CheckReadRef(QVPnt& ref, int type)
{
    if (ref.pnt <= 0)
        return true;
    const int own = m_pOwner ? m_pOwner->ServiceNo() : 0;
    if (ref.net == 0 || ref.net == own) {
        ref.net = own;
        return true;
    }
    const CNodeDesc* target =
        ref.net >= 1 && ref.net <= 10 && m_pOwner ? LookupNetNode(m_pOwner->NetDescs(), ref.net, ref.node) : nullptr;
    if (target && target->m_nType == type)
        return true;
    ref = QVPnt();
    m_refDropped = true;
    return false;
}

const CNodeDesc* CCfigNodeTab::RefTarget(const QVPnt& ref) const
{
    const int own = m_pOwner ? m_pOwner->ServiceNo() : 0;
    if (ref.net == own || ref.net == 0) {
        const int slot = SlotOf(ref.node);
        return slot < 0 ? nullptr : m_nodes[size_t(slot)];
    }
    if (m_pOwner && ref.net >= 1 && ref.net <= 10)
        return LookupNetNode(m_pOwner->NetDescs(), ref.net, ref.node);
    return nullptr;
}

QString CCfigNodeTab::AsgnElems(const PntAsgn& a, int group) const
{
    QString s;
    if (group != TREEITEM_OUTPT && a.qv.pnt > 0) {
        // The type is the target's as it stands; a target that no longer exists is not written.
        if (const CNodeDesc* target = RefTarget(a.qv))
            s += QStringLiteral(" <QV_PNT net=\"%1\" node=\"%2\" type=\"%3\" pnt=\"%4\"/>")
                     .arg(a.qv.net)
                     .arg(a.qv.node)
                     .arg(target->m_nType)
                     .arg(a.qv.pnt);
    }
    if (a.bnType != 0)
        s += QStringLiteral(" <BRANNIC pnt=\"%1\" type=\"%2\"/>").arg(a.bnPnt).arg(a.bnType);
    if (!a.onText.IsEmpty())
        s += QStringLiteral(" <GTXT_ON>") + XmlEscape(a.onText.Str()) + QStringLiteral("</GTXT_ON>");
    if (!a.offText.IsEmpty())
        s += QStringLiteral(" <GTXT_OFF>") + XmlEscape(a.offText.Str()) + QStringLiteral("</GTXT_OFF>");
    if (a.onGPnt != 0) {
        if (group == TREEITEM_OUTPT)
            s += QStringLiteral(" <OnG pnl=\"%1\" pnt=\"%2\"/>").arg(a.onGPnl).arg(a.onGPnt);
        else
            s += QStringLiteral(" <OnG pnl=\"%1\" pnt=\"%2\" type=\"%3\"/>").arg(a.onGPnl).arg(a.onGPnt).arg(a.onGType);
    }
    if (a.gtecPnt != 0 && (group == TREEITEM_SMRY || group == TREEITEM_INPT))
        s += QStringLiteral(" <GENETEC pnt=\"%1\"/>").arg(a.gtecPnt);
    return s;
}

void CCfigNodeTab::WritePointElems(CXmlStream& xml, const CNode& node) const
{
    const bool onScreen = m_traits->m_pointDescOnScreen;
    auto put = [&](int group, int point, int set, const QString& attrs, const PntAsgn* a) {
        const QString children = m_traits->PointChildren(node, group, point, set) + (a ? AsgnElems(*a, group) : QString());
        if (children.isEmpty())
            return;
        const QString tag = QString::fromUtf16(PointElemName(group));
        xml.WriteLine(QStringLiteral("   <") + tag + attrs + u'>' + children + QStringLiteral(" </") + tag + u'>');
    };
    auto idDesc = [](int point, const QString& desc) {
        return QStringLiteral(" id=\"%1\" desc=\"%2\"").arg(point).arg(desc);
    };
    for (int n = 1; n <= 5; ++n)
        put(TREEITEM_SMRY, n, 0, idDesc(n, onScreen ? node.GetSmryName(n) : node.GetSmryNameBuiltIn(n)), node.SmryAsgn(n));
    for (int n = 1; n <= node.m_nComm; ++n)
        put(TREEITEM_COMM, n, 0, idDesc(n, onScreen ? node.GetCommName(n) : node.GetCommNameBuiltIn(n)), node.CommAsgn(n));
    for (int n = 1; n <= node.m_nDiag; ++n)
        put(TREEITEM_DIAG, n, 0, idDesc(n, onScreen ? node.GetDiagName(n) : node.GetDiagNameBuiltIn(n)), node.DiagAsgn(n));
    const int sets = std::min(3, m_traits->m_inputSets);
    for (int n = 1; n <= node.m_nInpt; ++n) {
        const QString name = onScreen ? node.GetInptName(n) : node.GetInptNameBuiltIn(n);
        for (int set = 0; set < sets; ++set) {
            const PntAsgn* a = node.InptAsgn(n, set);
            if (!a)
                continue;
            const QString cond = onScreen ? LoadString(unsigned(325 + set)) : LoadBuiltInString(unsigned(325 + set));
            put(TREEITEM_INPT, n, set,
                QStringLiteral(" id=\"%1\" type=\"%2\" desc=\"%3, %4\"").arg(n).arg(set + 1).arg(name, cond), a);
        }
    }
    for (int n = 1; n <= node.m_nOutpt; ++n) {
        const OutptAsgn* o = node.OutptAsgnRec(n);
        const PntAsgn a = o ? ToPntAsgn(*o) : PntAsgn();
        put(TREEITEM_OUTPT, n, 0, idDesc(n, onScreen ? node.GetOutptName(n) : node.GetOutptNameBuiltIn(n)), o ? &a : nullptr);
    }
}

CNodeDesc* CCfigNodeTab::GetNetNode(int net, int address)
{
    if (!m_pOwner || net < 1 || net > 10)
        return nullptr;
    return LookupNetNode(m_pOwner->NetDescs(), net, address);
}

int CCfigNodeTab::GetNextOutpt(const QVPnt& ref)
{
    const CNodeDesc* node = GetNetNode(ref.net, ref.node);
    const int p = ref.pnt;
    if (!node)
        return p;
    bool next;
    switch (node->m_nType) {
    case 4: case 518: case 520: case 532:
        next = p < 2;
        break;
    case 5: case 261:
        next = p < 2 || p == 3 || p == 5;
        break;
    case 6:
        next = p < 6 || p == 7;
        break;
    case 519: case 524:
        next = p < 4 || p == 5 || p == 7;
        break;
    case 515: case 522:
        next = p < 12 || p == 13;
        break;
    default:
        next = p < node->m_nOutpt;
        break;
    }
    return next ? p + 1 : p;
}

void CCfigNodeTab::CountOnAsgn(PntAsgn& asgn)
{
    if (asgn.qv.pnt > 0)
        asgn.qv.pnt = GetNextOutpt(asgn.qv);
    // Brannic points are stored one below the point shown (1..1024).
    if (asgn.bnType != 0 && asgn.bnPnt + 1 < 1024)
        ++asgn.bnPnt;
    if (asgn.onGPnt != 0 && asgn.onGPnt < 2048)
        ++asgn.onGPnt;
    if (asgn.gtecPnt != 0 && asgn.gtecPnt < 9999999)
        ++asgn.gtecPnt;
}

void CCfigNodeTab::CountOnAsgn(OutptAsgn& asgn)
{
    if (asgn.bnType != 0 && asgn.bnPnt + 1 < 1024)
        ++asgn.bnPnt;
    if (asgn.onGPnt != 0 && asgn.onGPnt < 512)
        ++asgn.onGPnt;
}

int CCfigNodeTab::SmryOnGuardType(int point)
{
    return (point == 1 || point == 3) ? 1 : 2;
}

bool CCfigNodeTab::IsDropTarget(const TreeItemData& dragged, const TreeItemData& over)
{
    if (dragged == over)
        return false;
    const bool draggedNode = dragged.Group() == TREEITEM_NODE && dragged.Point() == 0;
    const bool overNode = over.Group() == TREEITEM_NODE && over.Point() == 0;
    if (draggedNode || overNode)
        return draggedNode && overNode;
    if (dragged.Point() < 1 || over.Point() < 1)
        return false;  // group rows are neither dragged nor dropped on
    return dragged.Address() == over.Address() && GetTreeItemKind(dragged) == GetTreeItemKind(over);
}

void CCfigNodeTab::FillNodeCombos(ICfigCombo& nodeCombo, ICfigCombo& outptCombo, int address, int output)
{
    nodeCombo.ResetContent();
    int count = 0;
    int selected = -1;
    CNode* selNode = nullptr;
    for (int slot = 0; slot < m_nodeCapacity; ++slot) {
        CNode* node = GetNode(slot);
        if (!node)
            continue;
        const int index = nodeCombo.AddString(node->GetTitle());
        nodeCombo.SetItemData(index, node->m_nAddr);
        ++count;
        if (node->m_nAddr == address) {
            selected = index;
            selNode = node;
        }
    }
    if (count == 0) {
        // Clears the edit part as well.
        nodeCombo.AddString(QString());
        nodeCombo.ResetContent();
    }
    nodeCombo.SetCurSel(selected);

    outptCombo.ResetContent();
    int outCount = 0;
    if (selNode) {
        for (int n = 1; n <= selNode->m_nOutpt; ++n) {
            const int index = outptCombo.AddString(QStringLiteral("%1 : %2").arg(n).arg(selNode->GetOutptName(n)));
            outptCombo.SetItemData(index, n);
            ++outCount;
        }
        if (output <= selNode->m_nOutpt)
            outptCombo.SetCurSel(output - 1 >= 0 ? output - 1 : -1);
    }
    if (outCount == 0) {
        outptCombo.AddString(QString());
        outptCombo.ResetContent();
    }
}
