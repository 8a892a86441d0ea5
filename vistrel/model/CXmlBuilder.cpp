#include "vistrel/model/CXmlBuilder.h"

#include <algorithm>
#include <atomic>

#include "vistrel/framework/core/FileReader.h"
#include "vistrel/model/CXmlStream.h"

namespace {
std::atomic<uint64_t> g_rulesOff{0};
static_assert(XMLRULE_COUNT <= 64);
}  // namespace

void CXmlBuilder::SetRuleOff(XmlRule rule, bool off)
{
    const uint64_t bit = uint64_t(1) << rule;
    if (off)
        g_rulesOff.fetch_or(bit, std::memory_order_relaxed);
    else
        g_rulesOff.fetch_and(~bit, std::memory_order_relaxed);
}

bool CXmlBuilder::RuleOn(XmlRule rule)
{
    return !(g_rulesOff.load(std::memory_order_relaxed) & (uint64_t(1) << rule));
}

CXmlBuilder::CXmlBuilder(const CXmlLexer& lex, const XmlStructure* structure)
    : m_lex(lex), m_t(lex.Tokens().data()), m_count(uint32_t(lex.Tokens().size())), m_structure(nullptr)
{
    // One element a start or empty tag, and the file's own: reserved once, never grown.
    size_t tags = 2;
    for (uint32_t i = 0; i < m_count; ++i)
        tags += (m_t[i].bits & XMLTOK_KIND) != XMLTAG_END;
    m_steps += m_count;
    m_elems.reserve(tags);
    AdviseHugePages(m_elems.data(), qint64(m_elems.capacity() * sizeof(XmlElem)));
    m_elems.push_back(XmlElem{kXmlNone, kXmlNone, kXmlNone, -1, -1, -1, -1, int16_t(structure ? 0 : -1), 0, 0});
    m_topOfName.assign(size_t(lex.NameCount()) + 1, -1);
    SetStructure(structure);
    m_frames.reserve(32);
    m_frames.push_back(Frame{0, int16_t(m_structure ? 0 : -1), 0, 0, kXmlNone, 0, -1, -1});
}

void CXmlBuilder::SetStructure(const XmlStructure* structure)
{
    if (structure && structure->count <= 0)
        structure = nullptr;
    if (m_structure && !structure)
        return;  // a structure once given stays
    m_structure = structure;
    m_sidx.assign(m_lex.NameCount(), -1);
    m_child.clear();
    m_structNames = 0;
    if (!m_structure)
        return;
    // The structure's distinct names, numbered; each name of the file looked up once.
    std::vector<std::u16string_view> names;
    for (int t = 0; t < m_structure->count; ++t)
        for (int c = 0; c < m_structure->types[t].count; ++c) {
            const std::u16string_view n = m_structure->types[t].children[c].name;
            // The structure's own loops cost the same whatever the file: they are not the read's work.
            if (std::find(names.begin(), names.end(), n) == names.end())
                names.push_back(n);
        }
    m_structNames = int(names.size());
    const std::u16string_view rootName =
        m_structure->types[0].count > 0 ? m_structure->types[0].children[0].name : std::u16string_view();
    for (uint32_t id = 0; id < m_lex.NameCount(); ++id) {
        const QStringView n = m_lex.Name(id);
        m_steps += qint64(names.size());
        if (rootName.size() == size_t(n.size()) &&
            std::equal(rootName.begin(), rootName.end(), reinterpret_cast<const char16_t*>(n.utf16())))
            m_rootName = id;
        for (size_t k = 0; k < names.size(); ++k)
            if (names[k].size() == size_t(n.size()) &&
                std::equal(names[k].begin(), names[k].end(), reinterpret_cast<const char16_t*>(n.utf16()))) {
                m_sidx[id] = int16_t(k);
                break;
            }
    }
    m_child.assign(size_t(m_structure->count) * size_t(m_structNames), -1);
    for (int t = 0; t < m_structure->count; ++t)
        for (int c = 0; c < m_structure->types[t].count; ++c) {
            const XmlChildType& ch = m_structure->types[t].children[c];
            const auto k = std::find(names.begin(), names.end(), ch.name) - names.begin();
            int16_t& slot = m_child[size_t(t) * size_t(m_structNames) + size_t(k)];
            if (slot < 0)
                slot = int16_t(ch.type);
        }
}

int CXmlBuilder::ChildType(int type, uint32_t name) const
{
    if (type < 0 || !m_structure || type >= m_structure->count)
        return -1;
    const int k = m_sidx[name];
    return k < 0 ? -1 : m_child[size_t(type) * size_t(m_structNames) + size_t(k)];
}

bool CXmlBuilder::HasChildren(int type) const
{
    return m_structure && type >= 0 && type < m_structure->count && m_structure->types[type].count > 0;
}

bool CXmlBuilder::IsOnce(int type) const
{
    return m_structure && type >= 0 && type < m_structure->count && m_structure->types[type].key &&
           !m_structure->types[type].key[0];
}

bool CXmlBuilder::IsKeyed(int type) const
{
    return m_structure && type >= 0 && type < m_structure->count && m_structure->types[type].key &&
           m_structure->types[type].key[0];
}

bool CXmlBuilder::IsText(int type) const
{
    return m_structure && type >= 0 && type < m_structure->count && m_structure->types[type].text;
}

void CXmlBuilder::Damage(qsizetype at, int kind, qsizetype other)
{
    // A notice gives way to anything lost or guessed, wherever that stands: the one message of a
    // document must tell the slip (an end tag missing inside the noticed wrapper).
    const bool notice = m_damageKind == XMLDAMAGE_NOTICE;
    if (kind == XMLDAMAGE_NOTICE && m_damageAt >= 0 && !notice)
        return;
    if (m_damageAt < 0 || at < m_damageAt || (notice && kind != XMLDAMAGE_NOTICE)) {
        m_damageAt = at;
        m_damageKind = kind;
        m_damageOther = other;
    }
}

// ---------------------------------------------------------------- placing

void CXmlBuilder::BuildRoot()
{
    Run(true);
}

void CXmlBuilder::BuildRest()
{
    Run(false);
}

void CXmlBuilder::Run(bool untilRoot)
{
    // Each row that leaves the tag to be placed still has ended or opened an element, or looked at the
    // text before it: the tag is placed after a few rows. The end of the file is a place of its own
    // (m_count), whose last row builds the tree.
    while (!m_built) {
        const uint32_t i = m_next;
        ++m_steps;
        if (Apply(i, Pick(i)) && m_next == i && i < m_count)
            m_next = i + 1;
        if (untilRoot && m_rootPlaced)
            return;
    }
}

void CXmlBuilder::TextDamage(uint32_t i)
{
    const auto& texts = m_lex.Texts();
    while (m_textAt < texts.size() && texts[m_textAt].first < i) {
        ++m_textAt;
        ++m_steps;
    }
    const qsizetype from = m_textAt < texts.size() && texts[m_textAt].first == i ? qsizetype(texts[m_textAt].second)
                                                                                  : qsizetype(i < m_count ? m_t[i].off : m_lex.Size());
    Damage(from);
}

const CXmlAttrList& CXmlBuilder::AttrsOf(uint32_t i)
{
    if (m_attrs.Tag() != i)
        m_attrs.Read(m_lex, i);
    return m_attrs;
}

bool CXmlBuilder::HasId(uint32_t i)
{
    AttrsOf(i);
    const bool has = m_attrs.FindFirst(u"id") >= 0;
    m_steps += m_attrs.TakeSteps();
    return has;
}

void CXmlBuilder::CheckDuplicate(int32_t node)
{
    XmlElem& e = m_elems[size_t(node)];
    const XmlElemType& et = m_structure->types[e.type];
    if (!et.key)
        return;
    int32_t* earlier = nullptr;
    int32_t earlierByName = -1;
    if (!et.key[0]) {
        // Once by its name. Most parents hold a few children: their list is looked over, which costs
        // neither memory nor an allocation for the many points. A parent found holding more has its
        // children that stand once by name noted in a table from then on, so that no file makes the
        // look-ups quadratic.
        const uint32_t name = m_t[e.nameTok].name;
        XmlElem& p = m_elems[size_t(e.parent)];
        const auto keyOf = [&](int32_t parent, uint32_t n) { return (uint64_t(uint32_t(parent)) << 32) | n; };
        const auto standsOnce = [&](const XmlElem& c) {
            return c.type >= 0 && m_structure->types[c.type].key && !m_structure->types[c.type].key[0];
        };
        if (!p.spare) {
            int looked = 0;
            int32_t c = p.first;
            for (; c >= 0 && c != node && looked < kOnceLookedOver; c = m_elems[size_t(c)].next, ++looked) {
                const XmlElem& ce = m_elems[size_t(c)];
                if (!(ce.flags & XMLELEM_SUPERSEDED) && m_t[ce.nameTok].name == name && standsOnce(ce))
                    earlierByName = c;
            }
            m_steps += looked;
            if (c == node) {
                if (earlierByName < 0)
                    return;
                earlier = &earlierByName;
            } else {
                p.spare = 1;
                for (c = p.first; c >= 0 && c != node; c = m_elems[size_t(c)].next) {
                    const XmlElem& ce = m_elems[size_t(c)];
                    if (!(ce.flags & XMLELEM_SUPERSEDED) && standsOnce(ce))
                        m_onceByName[keyOf(e.parent, m_t[ce.nameTok].name)] = c;
                    ++m_steps;
                }
            }
        }
        if (!earlier) {
            const auto [it, added] = m_onceByName.try_emplace(keyOf(e.parent, name), node);
            if (added)
                return;
            earlier = &it->second;
        }
    } else {
        std::u16string key;
        key.reserve(24);
        key.append(reinterpret_cast<const char16_t*>(&e.parent), 2);
        key.push_back(char16_t(e.type));
        // Keyed by an attribute's value: the tag's attributes are read for it (once, with HasId's).
        AttrsOf(e.start);
        const int k = m_attrs.FindFirst(et.key);
        m_steps += m_attrs.TakeSteps();
        if (k < 0)
            return;
        const QStringView v = m_attrs.RawValue(k);
        key.append(v.utf16(), size_t(v.size()));
        const auto [it, added] = m_once.try_emplace(std::move(key), node);
        if (added)
            return;
        earlier = &it->second;
    }
    XmlElem& first = m_elems[size_t(*earlier)];
    Damage(qsizetype(m_t[e.start].off), XMLDAMAGE_DUPLICATE, qsizetype(m_t[first.start].off));
    if (m_structure->laterCopyAlone) {
        first.flags |= XMLELEM_SUPERSEDED;
        m_superseded = true;
    }
    *earlier = node;
}

void CXmlBuilder::DropSuperseded()
{
    if (!m_superseded)
        return;
    for (XmlElem& p : m_elems) {
        int32_t* link = &p.first;
        int32_t last = -1;
        while (*link >= 0) {
            ++m_steps;
            XmlElem& c = m_elems[size_t(*link)];
            if (c.flags & XMLELEM_SUPERSEDED) {
                *link = c.next;
                continue;
            }
            last = *link;
            link = &c.next;
        }
        p.last = last;
    }
}
