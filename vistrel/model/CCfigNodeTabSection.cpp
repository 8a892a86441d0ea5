// The NODES section: the reader that turns a document into nodes, rows and checked references, and the
// writer that prints the section's lines with every point element and its children. What a family adds
// comes through its traits.
#include "vistrel/model/CCfigNodeTab.h"

#include <algorithm>
#include <limits>

#include "vistrel/common/core/Strings.h"
#include "vistrel/model/SectionElems.h"
#include "vistrel/model/CCfigNodeTabParts.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNode.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/NodeRecords.h"

using cfignodetab::ToOutptAsgn;
using cfignodetab::ToPntAsgn;

PntAsgn cfignodetab::ToPntAsgn(const OutptAsgn& o)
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

OutptAsgn cfignodetab::ToOutptAsgn(const PntAsgn& a)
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

namespace {

// A text as a message names what Save writes.
QString Quoted(const QString& text)
{
    return QStringLiteral("\"%1\"").arg(XmlFindingElided(text));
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

int PointElemGroup(QStringView name)
{
    if (name.size() == 4) {
        if (XmlNameIs(name, u"INPT"))
            return TREEITEM_INPT;
        if (XmlNameIs(name, u"SMRY"))
            return TREEITEM_SMRY;
        if (XmlNameIs(name, u"COMM"))
            return TREEITEM_COMM;
        if (XmlNameIs(name, u"DIAG"))
            return TREEITEM_DIAG;
    } else if (XmlNameIs(name, u"OUTPT")) {
        return TREEITEM_OUTPT;
    }
    return 0;
}

constexpr const ValueMeaning& kOnText = ValueNamed(kGTxtValues, u"GTXT_ON");
constexpr const ValueMeaning& kOffText = ValueNamed(kGTxtValues, u"GTXT_OFF");

// The empty children of an assignment.
enum AsgnChild : int { ASGN_OTHER = 0, ASGN_QV_PNT, ASGN_BRANNIC, ASGN_ONG, ASGN_GENETEC };

int AsgnChildOf(QStringView name)
{
    if (XmlNameIs(name, u"BRANNIC"))
        return ASGN_BRANNIC;
    if (XmlNameIs(name, u"QV_PNT"))
        return ASGN_QV_PNT;
    if (XmlNameIs(name, u"OnG"))
        return ASGN_ONG;
    if (XmlNameIs(name, u"GENETEC"))
        return ASGN_GENETEC;
    return ASGN_OTHER;
}

}  // namespace

// ---- points read once

void CfigPointsRead::Begin(const CNode& node)
{
    m_nComm = std::max(0, node.m_nComm);
    m_nDiag = std::max(0, node.m_nDiag);
    m_nInpt = std::max(0, node.m_nInpt);
    m_nOutpt = std::max(0, node.m_nOutpt);
    // Five summary records, the comm and diagnostic ones, three sets per input, the outputs, and the
    // family's one per input and output.
    m_read.Begin(size_t(5 + m_nComm + m_nDiag + 4 * m_nInpt + 2 * m_nOutpt));
}

qint64 CfigPointsRead::Key(int group, int point, int set) const
{
    const qint64 inputs = 5 + m_nComm + m_nDiag;
    switch (group) {
    case TREEITEM_SMRY: return point >= 1 && point <= 5 ? point - 1 : -1;
    case TREEITEM_COMM: return point >= 1 && point <= m_nComm ? 5 + point - 1 : -1;
    case TREEITEM_DIAG: return point >= 1 && point <= m_nDiag ? 5 + m_nComm + point - 1 : -1;
    case TREEITEM_INPT:
        return point >= 1 && point <= m_nInpt && set >= 0 && set < 3 ? inputs + qint64(point - 1) * 3 + set : -1;
    case TREEITEM_OUTPT: return point >= 1 && point <= m_nOutpt ? inputs + 3 * m_nInpt + point - 1 : -1;
    case 0: return point >= 0 && point < m_nInpt + m_nOutpt ? inputs + 3 * m_nInpt + m_nOutpt + point : -1;
    default: return -1;
    }
}

void CfigPointsRead::Stored(CXmlStream& xml, int group, int point, int set, int familyKey)
{
    m_read.Once(xml, {Key(group, point, set), familyKey >= 0 ? Key(0, familyKey, 0) : -1});
}

// ---- the section

void CCfigNodeTab::SetDefaults()
{
    StampDbVer();
    m_sectionAttrsKept = false;
    DeleteAllNodes();
    m_tree->DeleteAllItems();
    InsertAddressRows();
}

int CCfigNodeTab::ReadXml(CXmlStream& xml)
{
    QString name, value;
    m_sectionAttrsKept = false;
    while (xml.NextAttribute(name, value)) {
        m_traits->ReadNodesAttr(*this, xml, name, value);
        m_sectionAttrsKept = m_sectionAttrsKept || !m_traits->EmptySectionWrites(name);
    }
    // The page holds exactly what the document gives it.
    DeleteAllNodes();
    m_tree->DeleteAllItems();
    InsertAddressRows();
    m_refDropped = false;
    m_nodesRead.Begin();
    // A node replaced while the section is read goes without the removal steps: the other pages'
    // references to this service wait for the whole section (they are refreshed once it is read).
    m_readingSection = true;
    int result = 0;
    for (const XmlPlace section = xml.Element(); xml.NextChild(section, name);) {
        if (name == u"NODE") {
            if (ReadNode(xml) != 0)
                result = 148;
        } else if (!m_traits->ReadSectionChild(*this, xml, name)) {
            xml.SkipElement();
        }
    }
    m_readingSection = false;
    if (m_refDropped)
        result = 148;
    OnSectionRead();
    return result;
}

int CCfigNodeTab::ReadNode(CXmlStream& xml)
{
    QString name, value;
    // The address and the type wherever they stand; a node without an address takes the family's.
    int id = m_traits->m_missingNodeId;
    int type = -1;
    bool keys = !xml.CheckNames({u"id", u"type"});
    if (xml.Attribute(u"id", value))
        keys = xml.KeyAttribute(u"id", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), id) && keys;
    if (xml.Attribute(u"type", value))
        keys = xml.KeyAttribute(u"type", 0, std::numeric_limits<int>::max(), type) && keys;
    CfigNodeValues values = m_traits->ReadNodeDefaults();
    while (xml.NextAttribute(name, value))
        if (name != u"id" && name != u"type")
            m_traits->ReadNodeAttr(values, xml, name, value);
    values.type = type;
    const int slot = SlotOf(id);
    CNode* node = nullptr;
    if (keys && slot >= 0 && type != -1) {
        m_deferRows = true;
        SetNodeType(NodeRow(slot), id, type, values);
        m_deferRows = false;
        node = m_nodes[size_t(slot)];
    }
    if (!node) {
        // An address outside the page, no type, or a type the family has not: nothing to store into,
        // and the node with its points is lost to Save.
        xml.MarkDropped();
        xml.SkipElement();
        return 0;
    }
    // A node is read once by its address; its model's name is the writer's, not the document's.
    m_nodesRead.Once(xml, id);
    if (xml.Attribute(u"desc", value) && value != node->GetTypeNameBuiltIn())
        xml.TellValueWhy(XMLWHY_NOT_BUILT_IN, u"desc", value, XMLOUT_WRITES, Quoted(node->GetTypeNameBuiltIn()));
    int result = 0;
    m_pointsRead.Begin(*node);
    for (const XmlPlace in = xml.Element(); xml.NextChild(in, name);) {
        const int group = PointElemGroup(name);
        if (group) {
            if (ReadPointElem(xml, *node, group))
                result = 148;
        } else if (!m_traits->ReadNodeChild(*this, *node, xml, name) && !m_traits->m_readWrappedNodeChildren) {
            xml.SkipElement();
        }
        // Otherwise the unknown element's own tags are passed over and its children read as the node's;
        // its end tag is one more end tag passed over.
    }
    InsertNodeRows(NodeRow(slot), *node);
    return result;
}

bool CCfigNodeTab::ReadAsgnChild(CXmlStream& xml, const QString& name, PntAsgn& rec, int& qvType, int group) const
{
    const bool on = XmlNameIs(name, u"GTXT_ON");
    if (on || XmlNameIs(name, u"GTXT_OFF")) {
        xml.ReadText(m_readText);
        // A text beyond its limit is told, and cut where no character is parted.
        if (m_readText.size() > Text64::kMax) {
            QString cut;
            xml.TakeText(on ? kOnText : kOffText, m_readText, cut);
            m_readText = cut;
        }
        // Sites give many points the same texts: those share one string.
        Text64& last = on ? m_lastOnText : m_lastOffText;
        Text64& text = on ? rec.onText : rec.offText;
        if (last.Holds(m_readText)) {
            text = last;
        } else {
            text = m_readText;  // cut at 64
            last = text;
        }
        return true;
    }
    // An output drives no QV output and raises no Genetec alarm, and neither has a comm or diagnostic
    // point: the element is read, but its point does not keep it and Save cannot write it back.
    const bool kept = group == TREEITEM_SMRY || group == TREEITEM_INPT;
    switch (AsgnChildOf(name)) {
    case ASGN_QV_PNT:
        m_readRefAt = xml.TagPlace();
        rec.qv = ReadQvPnt(xml, &qvType);
        if (group == TREEITEM_OUTPT)
            xml.MarkDropped();
        break;
    case ASGN_BRANNIC: ReadBrannic(xml, rec.bnPnt, rec.bnType); break;
    case ASGN_ONG: ReadOnG(xml, rec.onGPnl, rec.onGPnt, rec.onGType); break;
    case ASGN_GENETEC:
        ReadGenetec(xml, rec.gtecPnt);
        if (!kept)
            xml.MarkDropped();
        break;
    default: return false;
    }
    xml.SkipElement();
    return true;
}

bool CCfigNodeTab::ReadPointElem(CXmlStream& xml, CNode& node, int group)
{
    // The scratch strings of the page keep their buffers from element to element.
    QString& name = m_readName;
    int id = 0;
    bool hasId = false;
    int cond = 1;  // an INPT without type is an alarm
    // A point element whose number or condition cannot be read stores nothing: told at its line.
    bool keys = !xml.CheckNames({u"id", u"type"});
    hasId = xml.KeyAttribute(u"id", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), id);
    if (group == TREEITEM_INPT && xml.NumberAttribute(u"type", cond))
        xml.KeyAttribute(u"type", 1, 3, cond);  // any other condition stores into no set
    // Only the three conditions name a set; any other value stores into nothing.
    const int set = cond >= 1 && cond <= 3 ? cond - 1 : -1;
    QString& desc = m_readDesc;
    const bool described = xml.Attribute(u"desc", desc);
    const qsizetype tagAt = xml.TagPlace();
    PntAsgn rec;
    int qvType = -1;
    m_traits->BeginPointElem(group, id, set);
    for (const XmlPlace in = xml.Element(); xml.NextChild(in, name);) {
        if (m_traits->ReadPointChild(*this, xml, name))
            continue;
        if (!ReadAsgnChild(xml, name, rec, qvType, group))
            xml.SkipElement();
    }
    // A reference to another service must name a node of that type there; the own service's nodes may
    // not all be read yet.
    const bool dropped = !CheckReadRef(xml, rec.qv, qvType);
    if (!hasId || !keys) {
        xml.MarkDropped();
        return dropped;
    }
    // The family's records go first; one it cannot store takes the whole element with it.
    if (!m_traits->EndPointElem(node, group, id, set)) {
        xml.MarkDropped();
        return dropped;
    }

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
    if (!stored) {
        xml.MarkDropped();  // a number or condition the node has not
    } else {
        // A point is read once: written a second time in its node it is told, the later one kept.
        m_pointsRead.Stored(xml, group, id, group == TREEITEM_INPT ? set : 0, m_traits->FamilyRecordKey(node, group, id));
        // Its name is the writer's: one edited by hand is told (as the screen shows it, or as built in,
        // which a document saved in another language has).
        const bool onScreen = m_traits->m_pointDescOnScreen;
        if (described && desc != PointElemDesc(node, group, id, set, false) &&
            !(onScreen && desc == PointElemDesc(node, group, id, set, true)))
            xml.DeferValue(u"desc", XMLWHY_NOT_BUILT_IN,
                           [writes = Quoted(PointElemDesc(node, group, id, set, onScreen))] { return writes; }, tagAt);
    }
    if (CfigTreeItem row = FindPointRow(node.m_nAddr, group, id); row && !m_deferRows) {
        const TreeItemData d(m_tree->GetItemData(row));
        UpdatePointItem(row, node.m_nAddr, GetTreeItemKind(d), id);
    }
    return dropped;
}

void CCfigNodeTab::WriteXml(CXmlStream& xml)
{
    const bool any = std::any_of(m_nodes.begin(), m_nodes.end(), [](const CNode* n) { return n != nullptr; });
    // A section whose attributes outlive its last node (deleted by hand, or by the user) keeps them.
    if (!any && !m_sectionAttrsKept) {
        m_traits->WriteEmptySection(*this, xml);
        return;
    }
    xml.StartSection(u"NODES");
    m_traits->WriteNodesAttrs(*this, xml);
    xml.EndStartTag();
    for (const CNode* node : m_nodes) {
        if (!node)
            continue;
        xml.StartTag(u"NODE");
        xml.Attr(u"id", node->m_nAddr);
        xml.Attr(u"type", node->m_nType);
        xml.Attr(u"desc", node->GetTypeNameBuiltIn());
        m_traits->WriteNodeAttrs(*node, xml);
        xml.EndStartTag();
        m_traits->WriteNodeElements(*node, xml);
        WritePointElems(xml, *node);
        xml.EndTag(u"NODE");
    }
    m_traits->WriteSectionTail(*this, xml);
    xml.EndTag(u"NODES");
}

bool CCfigNodeTab::CheckReadRef(CXmlStream& xml, QVPnt& ref, int type, bool current)
{
    const qsizetype at = current ? -1 : m_readRefAt;
    if (!current)
        m_readRefAt = -1;
    if (ref.pnt <= 0)
        return true;
    const int own = m_pOwner ? m_pOwner->ServiceNo() : 0;
    if (ref.net == 0 || ref.net == own) {
        ref.net = own;
        ref.docType = type;
        // Kept as read; Save writes the type of the node it names, so a type that is not that node's is
        // told once every node is read.
        if (type >= 0)
            xml.DeferValue(u"type", XMLWHY_NOT_NODES, [this, address = ref.node, type] {
                const int slot = SlotOf(address);
                const CNode* target = slot < 0 ? nullptr : m_nodes[size_t(slot)];
                return !target || target->m_nType == type ? QString() : QString::number(target->m_nType);
            }, at);
        return true;
    }
    const CNodeDesc* target =
        ref.net >= 1 && ref.net <= 10 && m_pOwner ? LookupNetNode(m_pOwner->NetDescs(), ref.net, ref.node) : nullptr;
    if (target && target->m_nType == type)
        return true;
    ref = QVPnt();
    m_refDropped = true;
    xml.MarkLeftOut(at, u"QV_PNT");
    return false;
}

bool CCfigNodeTab::RefWrittenType(const QVPnt& ref, int& type) const
{
    const int own = m_pOwner ? m_pOwner->ServiceNo() : 0;
    const CNodeDesc* target = nullptr;
    if (ref.net == own || ref.net == 0) {
        const int slot = SlotOf(ref.node);
        target = slot < 0 ? nullptr : m_nodes[size_t(slot)];
        if (!target) {
            // Read from the document while no node stands there: written back as it was read.
            if (!ref.docType)
                return false;
            type = *ref.docType;
            return true;
        }
    } else if (m_pOwner && ref.net >= 1 && ref.net <= 10) {
        target = LookupNetNode(m_pOwner->NetDescs(), ref.net, ref.node);
    }
    if (!target)
        return false;
    type = target->m_nType;
    return true;
}

void CCfigNodeTab::WriteAsgnElems(CXmlStream& xml, const PntAsgn& a, int group) const
{
    if (group != TREEITEM_OUTPT && a.qv.pnt > 0) {
        // The type is the target's as it stands; a target that no longer exists is not written.
        if (int type; RefWrittenType(a.qv, type))
            WriteQvPntElem(xml, a.qv, type);
    }
    if (a.bnType != 0)
        WriteBrannicElem(xml, a.bnPnt, a.bnType);
    if (!a.onText.IsEmpty())
        xml.TextElement(u"GTXT_ON", a.onText.Str());
    if (!a.offText.IsEmpty())
        xml.TextElement(u"GTXT_OFF", a.offText.Str());
    if (a.onGPnt != 0)
        WriteOnGElem(xml, a.onGPnl, a.onGPnt, group == TREEITEM_OUTPT ? nullptr : &a.onGType);
    if (a.gtecPnt != 0 && (group == TREEITEM_SMRY || group == TREEITEM_INPT))
        WriteGenetecElem(xml, a.gtecPnt);
}

bool CCfigNodeTab::AsgnMayWrite(const PntAsgn& a, int group)
{
    // The guards of WriteAsgnElems, each as loose as there.
    return (group != TREEITEM_OUTPT && a.qv.pnt > 0) || a.bnType != 0 || !a.onText.IsEmpty() ||
           !a.offText.IsEmpty() || a.onGPnt != 0 ||
           (a.gtecPnt != 0 && (group == TREEITEM_SMRY || group == TREEITEM_INPT));
}

QString CCfigNodeTab::PointElemDesc(const CNode& node, int group, int point, int set, bool onScreen)
{
    switch (group) {
    case TREEITEM_SMRY: return onScreen ? node.GetSmryName(point) : node.GetSmryNameBuiltIn(point);
    case TREEITEM_COMM: return onScreen ? node.GetCommName(point) : node.GetCommNameBuiltIn(point);
    case TREEITEM_DIAG: return onScreen ? node.GetDiagName(point) : node.GetDiagNameBuiltIn(point);
    case TREEITEM_INPT:
        return (onScreen ? node.GetInptName(point) : node.GetInptNameBuiltIn(point)) + QStringLiteral(", ") +
               (onScreen ? LoadString(unsigned(325 + set)) : LoadBuiltInString(unsigned(325 + set)));
    case TREEITEM_OUTPT: return onScreen ? node.GetOutptName(point) : node.GetOutptNameBuiltIn(point);
    default: return QString();
    }
}

void CCfigNodeTab::WritePointElems(CXmlStream& xml, const CNode& node) const
{
    const bool onScreen = m_traits->m_pointDescOnScreen;
    // An element is written only when it holds something, as most points hold nothing.
    auto put = [&](int group, int point, int set, const PntAsgn* a) {
        // An element without children would be dropped at its end: most records of a unit of 1440 zones
        // hold nothing, and their descriptions are the most of a save's time.
        if (!(a && AsgnMayWrite(*a, group)) && !m_traits->MayWritePointChildren(group, set))
            return;
        const char16_t* tag = PointElemName(group);
        xml.StartTag(tag);
        xml.Attr(u"id", point);
        if (group == TREEITEM_INPT)
            xml.Attr(u"type", set + 1);
        xml.Attr(u"desc", PointElemDesc(node, group, point, set, onScreen));
        xml.EndStartTag(XMLCHILDREN_ONE_LINE);
        m_traits->WritePointChildren(node, group, point, set, xml);
        if (a)
            WriteAsgnElems(xml, *a, group);
        xml.EndTagOrDrop(tag);
    };
    for (int n = 1; n <= 5; ++n)
        put(TREEITEM_SMRY, n, 0, node.SmryAsgn(n));
    for (int n = 1; n <= node.m_nComm; ++n)
        put(TREEITEM_COMM, n, 0, node.CommAsgn(n));
    for (int n = 1; n <= node.m_nDiag; ++n)
        put(TREEITEM_DIAG, n, 0, node.DiagAsgn(n));
    const int sets = std::min(3, m_traits->m_inputSets);
    for (int n = 1; n <= node.m_nInpt; ++n)
        for (int set = 0; set < sets; ++set)
            if (const PntAsgn* a = node.InptAsgn(n, set))
                put(TREEITEM_INPT, n, set, a);
    for (int n = 1; n <= node.m_nOutpt; ++n) {
        const OutptAsgn* o = node.OutptAsgnRec(n);
        const PntAsgn a = o ? ToPntAsgn(*o) : PntAsgn();
        put(TREEITEM_OUTPT, n, 0, o ? &a : nullptr);
    }
}
