#include "vistrel/model/CXmlBuilder.h"

#include "vistrel/model/CXmlStream.h"

// What the builder looks up ahead of the tag it places, and what it asks of the open levels.

void CXmlBuilder::EnsureAhead()
{
    if (m_ahead)
        return;
    m_ahead = true;
    const uint32_t names = m_lex.NameCount();
    // Room for the tags of one kind, grouped by name: where each name's group starts.
    auto group = [&](int kind, std::vector<uint32_t>& starts, std::vector<uint32_t>& tags) {
        starts.assign(size_t(names) + 1, 0);
        for (uint32_t i = 0; i < m_count; ++i)
            if ((m_t[i].bits & XMLTOK_KIND) == kind)
                ++starts[m_t[i].name + 1];
        for (uint32_t k = 0; k < names; ++k)
            starts[k + 1] += starts[k];
        tags.resize(starts[names]);
        return std::vector<uint32_t>(starts.begin(), starts.end() - 1);
    };
    std::vector<uint32_t> fill = group(XMLTAG_END, m_endsStart, m_endsOf);
    std::vector<uint32_t> fillStarts = group(XMLTAG_START, m_startsStart, m_startsOf);
    m_pairName.assign(m_count, kXmlNone);
    m_pairDepth.assign(m_count, kXmlNone);
    std::vector<uint32_t> depth;
    // Starts of each name not yet taken by an end tag: one stack per name, chained through the tags.
    std::vector<uint32_t> openOfName(names, kXmlNone);
    std::vector<uint32_t> below(m_count, kXmlNone);
    for (uint32_t i = 0; i < m_count; ++i) {
        const XmlToken& t = m_t[i];
        const int kind = t.bits & XMLTOK_KIND;
        if (kind == XMLTAG_START) {
            m_startsOf[fillStarts[t.name]++] = i;
            depth.push_back(i);
            below[i] = openOfName[t.name];
            openOfName[t.name] = i;
        } else if (kind == XMLTAG_END) {
            m_endsOf[fill[t.name]++] = i;
            if (!depth.empty()) {
                m_pairDepth[depth.back()] = i;
                depth.pop_back();
            }
            const uint32_t s = openOfName[t.name];
            if (s != kXmlNone) {
                m_pairName[s] = i;
                m_pairName[i] = s;
                openOfName[t.name] = below[s];
            }
        }
    }
    m_endsAt.assign(m_endsStart.begin(), m_endsStart.end() - 1);
    m_startsAt.assign(m_startsStart.begin(), m_startsStart.end() - 1);
    m_nextLone.assign(m_count, kXmlNone);
    uint32_t lone = kXmlNone;
    for (uint32_t i = m_count; i-- > 0;) {
        m_nextLone[i] = lone;
        if ((m_t[i].bits & XMLTOK_KIND) == XMLTAG_END && m_pairName[i] == kXmlNone)
            lone = i;
    }
    m_steps += 6 * qint64(m_count) + 3 * qint64(names);
}

uint32_t CXmlBuilder::FirstAfter(const std::vector<uint32_t>& tags, const std::vector<uint32_t>& starts,
                                 std::vector<uint32_t>& cursors, uint32_t name, uint32_t i)
{
    // The tags are asked about in file order, so each name's cursor only moves on: linear in all.
    uint32_t& at = cursors[name];
    const uint32_t end = starts[name + 1];
    while (at < end && tags[at] <= i) {
        ++at;
        ++m_steps;
    }
    ++m_steps;
    return at == end ? kXmlNone : tags[at];
}

uint32_t CXmlBuilder::FirstEndAfter(uint32_t name, uint32_t i)
{
    EnsureAhead();
    return FirstAfter(m_endsOf, m_endsStart, m_endsAt, name, i);
}

uint32_t CXmlBuilder::FirstStartAfter(uint32_t name, uint32_t i)
{
    EnsureAhead();
    return FirstAfter(m_startsOf, m_startsStart, m_startsAt, name, i);
}

uint32_t CXmlBuilder::FrameEndAfter(size_t f, uint32_t i)
{
    return LevelEndAfter(LevelOf(f), i);
}

uint32_t CXmlBuilder::LevelEndAfter(const Level& level, uint32_t i)
{
    if (level.file)
        return kXmlNone;
    const uint32_t end = FirstEndAfter(level.name, i);
    if (ChildType(level.type, level.name) >= 0 || level.type < 0)
        return end;
    // One that cannot hold its own kind has ended where the next of its name starts.
    const uint32_t next = FirstStartAfter(level.name, i);
    return next != kXmlNone && (end == kXmlNone || next < end) ? next : end;
}

// ---------------------------------------------------------------- the open levels

int32_t CXmlBuilder::LastContainer(size_t f) const
{
    const int32_t c = m_elems[size_t(m_frames[f].node)].last;
    if (c < 0)
        return -1;
    const XmlElem& ce = m_elems[size_t(c)];
    if (ce.type < 0 || (ce.flags & XMLELEM_EMPTY) || IsText(ce.type) || !HasChildren(ce.type))
        return -1;
    return c;
}

bool CXmlBuilder::OpenLevelHolds(uint32_t name)
{
    for (int32_t f = int32_t(m_frames.size() - 1); f > 0; f = m_frames[size_t(f)].logical) {
        ++m_steps;
        if (ChildType(m_frames[size_t(f)].type, name) >= 0)
            return true;
    }
    return false;
}

bool CXmlBuilder::StartLostAfter(uint32_t i, int type, uint32_t nameTok)
{
    // A lone end tag of another element this level holds, before the level ends, tells that tag i
    // stood in that element, whose start tag is lost: it is not given to the element just ended. One
    // of that element's own name is its own end tag come late where it stands once, or where the next
    // of its name lost its end tag (an end tag moved up into this one). One after an element of its
    // name that came between is that element's, doubled.
    if (!RuleOn(XMLRULE_START_LOST))
        return false;
    EnsureAhead();
    const size_t top = m_frames.size() - 1;
    const uint32_t lone = m_nextLone[i];
    if (!Within(lone, FrameEndAfter(top, i)))
        return false;
    const uint32_t loneName = m_t[lone].name;
    const uint32_t next = FirstStartAfter(loneName, i);
    if (loneName == m_t[nameTok].name) {
        if (IsOnce(type))
            return false;
        if (next != kXmlNone && next > lone && m_pairName[next] == kXmlNone)
            return false;
    } else if (next != kXmlNone && next < lone) {
        // An element of that name stands between: the lone end tag is that one's, doubled.
        return false;
    }
    const int lostType = ChildType(m_frames[top].type, loneName);
    return lostType >= 0 && ChildType(lostType, m_t[i].name) >= 0;
}

bool CXmlBuilder::OwnEndComesLate(uint32_t i, uint32_t nameTok)
{
    EnsureAhead();
    const uint32_t lone = m_nextLone[i];
    if (!Within(lone, FrameEndAfter(m_frames.size() - 1, i)) || m_t[lone].name != m_t[nameTok].name)
        return false;
    const uint32_t next = FirstStartAfter(m_t[lone].name, i);
    return next == kXmlNone || next > lone;
}

bool CXmlBuilder::RunBelongsTo(int type, uint32_t i)
{
    // A run found not to be the type's gives a later tag in it the same answer: each run is looked
    // through once for each type.
    if (m_runEnd.size() <= size_t(type))
        m_runEnd.resize(size_t(type) + 1, kXmlNone);
    uint32_t& seen = m_runEnd[size_t(type)];
    if (seen != kXmlNone && i <= seen)
        return false;
    EnsureAhead();
    const uint32_t levelEnd = FrameEndAfter(m_frames.size() - 1, i);
    for (; i < m_count && Within(i, levelEnd); ++m_steps) {
        const XmlToken& t = m_t[i];
        if ((t.bits & XMLTOK_KIND) == XMLTAG_END || ChildType(type, t.name) < 0)
            break;
        if (!OpenLevelHolds(t.name))
            return true;
        i = (t.bits & XMLTOK_KIND) == XMLTAG_START && m_pairName[i] != kXmlNone ? m_pairName[i] + 1 : i + 1;
    }
    seen = i;
    return false;
}
