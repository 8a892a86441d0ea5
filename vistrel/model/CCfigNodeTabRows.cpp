// Rows and their texts: the address rows, a node's group and point rows, and the text of every row as
// the string table and the node's assignments make it. Every refresh after an edit ends here.
#include "vistrel/model/CCfigNodeTab.h"

#include <algorithm>

#include "vistrel/common/core/Strings.h"
#include "vistrel/model/CCfigNodeTabParts.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/NodeRecords.h"

using cfignodetab::ToPntAsgn;

namespace {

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
            piece([&] { AppendFormatMessage(out, TreeText(307), {qint64(a.bnPnt) + 1, typeWord(324, a.bnType)}); });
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

}  // namespace

void CCfigNodeTab::InsertAddressRows()
{
    std::vector<ICfigTree::Row> rows;
    for (int slot = m_tree->ChildCount(nullptr); slot < m_rowCount; ++slot) {
        const int address = slot + m_traits->m_firstAddr;
        rows.push_back({TreeItemData::Make(-1, address).value, {}, QStringLiteral("%1 :").arg(address)});
    }
    if (!rows.empty())
        m_tree->InsertRows(nullptr, rows);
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
        std::vector<ICfigTree::Row> points;
        points.reserve(size_t(std::max(0, count)));
        for (int p = 1; p <= count; ++p)
            points.push_back({gdata.value | (uint32_t(p & 0x7FF) << 21), {}, {}});
        m_tree->InsertRows(groupRow, points);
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

QString CCfigNodeTab::RowText(const TreeItemData& d)
{
    if (d.IsNodeRow())
        return NodeRowText(d.Address());
    if (!d.IsPointRow()) {
        const int group = d.Group();
        if (group < TREEITEM_SMRY || group > TREEITEM_OUTPT)
            return QString();
        return TreeText(group == TREEITEM_OUTPT && d.Type() == 526 ? 305 : unsigned(300 + group - 1));
    }
    const CNode* node = GetNode(SlotOf(d.Address()));
    return node ? PointText(*node, GetTreeItemKind(d), d.Point()) : QString();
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
    auto group = [&](int g) {
        ICfigTree::Row groupRow{base | (uint32_t(g) << 18), {}, {}};
        const int shown = m_traits->ShownPoints(node, g);
        groupRow.children.reserve(size_t(std::max(0, shown)));
        for (int p = 1; p <= shown; ++p) {
            if (g == TREEITEM_SMRY && node.GetSmryName(p).isEmpty())
                continue;  // outside the summary mask
            const TreeItemData pdata(groupRow.data | (uint32_t(p & 0x7FF) << 21));
            groupRow.children.push_back({pdata.value, {}, {}});
        }
        groups.push_back(std::move(groupRow));
    };
    if (node.m_smryMask != 0)
        group(TREEITEM_SMRY);
    if (node.m_nComm > 0)
        group(TREEITEM_COMM);
    if (node.m_nDiag > 0)
        group(TREEITEM_DIAG);
    if (node.m_nInpt > 0)
        group(TREEITEM_INPT);
    if (node.m_nOutpt > 0)
        group(TREEITEM_OUTPT);
    m_tree->InsertRows(row, groups);
    m_traits->AppendFamilyRows(*this, node, row);
}

void CCfigNodeTab::RefreshNodeItem(CfigTreeItem row)
{
    if (row)
        m_tree->SetItemTextCallback(row);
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
            if (m_tree->ChildrenPending(groupRow))
                continue;  // made with the texts as they then stand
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
    // The row is asked for its text when it is next painted or read (the kind and point are its data's).
    (void)kind;
    (void)point;
    if (row && GetNode(SlotOf(address)))
        m_tree->SetItemTextCallback(row);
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
