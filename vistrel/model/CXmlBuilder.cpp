#include "vistrel/model/CXmlBuilder.h"

#include <algorithm>

#include "vistrel/model/CXmlStream.h"

// How each tag is placed. The open elements are a stack; each knows the element it was placed in (its
// level), which is the one below it unless it was placed at another level.
//
// | the tag                                        | what is done                                       |
// | ---------------------------------------------- | -------------------------------------------------- |
// | a start tag the open element holds             | opened inside it                                   |
// | a text element's start tag                     | it ends at the next tag, its own end tag or not    |
// | an empty tag whose lone end tag follows among  | it is that element's start tag                     |
// |   the same siblings                            |                                                    |
// | a start tag an enclosing level holds           | read at that level; the open elements stay open   |
// |                                                |   and go on after it                               |
// | a start tag the last element just ended holds  | that element goes on (its end tag came early)      |
// | an unknown start tag with its own end tag      | an unknown element: its reader decides             |
// | an unknown start tag whose end tag by depth    | that element, misspelt                             |
// |   names an element its level holds             |                                                    |
// | any other unknown start tag                    | passed over alone: what it holds is read where it  |
// |                                                |   belongs                                          |
// | a known start tag no open level holds          | passed over with its content                       |
// | the open element's end tag                     | ends it                                            |
// | an enclosing element's end tag                 | ends the elements up to it, unless the same end    |
// |                                                |   tag comes again before that element's level ends |
// | any other end tag                              | passed over                                        |
//
// Every row but the first two with their own end tags, and the unknown element with its own end tag,
// is damage at the tag's place. Only the last kind of row looks ahead, and never past the end of the
// level that encloses the decision.

CXmlBuilder::CXmlBuilder(const CXmlLexer& lex, const XmlStructure* structure)
    : m_lex(lex), m_t(lex.Tokens().data()), m_count(uint32_t(lex.Tokens().size())), m_structure(nullptr)
{
    m_elems.reserve(m_count / 2 + 2);
    m_elems.push_back(XmlElem{kXmlNone, kXmlNone, kXmlNone, -1, -1, -1, -1, int16_t(structure ? 0 : -1), 0, 0});
    m_topOfName.assign(lex.NameCount(), -1);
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
            if (std::find(names.begin(), names.end(), n) == names.end())
                names.push_back(n);
        }
    m_structNames = int(names.size());
    for (uint32_t id = 0; id < m_lex.NameCount(); ++id) {
        const QStringView n = m_lex.Name(id);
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

bool CXmlBuilder::IsText(int type) const
{
    return m_structure && type >= 0 && type < m_structure->count && m_structure->types[type].text;
}

void CXmlBuilder::Damage(qsizetype at, int kind, qsizetype other)
{
    if (m_damageAt < 0 || at < m_damageAt) {
        m_damageAt = at;
        m_damageKind = kind;
        m_damageOther = other;
    }
}

// ---------------------------------------------------------------- looking ahead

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
    m_steps += 2 * qint64(m_count);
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
    return f == 0 ? kXmlNone : FirstEndAfter(m_frames[f].name, i);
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
    if (m_built)
        return;
    while (m_next < m_count) {
        const uint32_t i = m_next++;
        ++m_steps;
        if (m_t[i].bits & XMLTOK_TEXT_BEFORE) {
            if (!m_skipText)
                TextBefore(i);
        }
        m_skipText = false;
        if ((m_t[i].bits & XMLTOK_KIND) == XMLTAG_END)
            EndTag(i);
        else
            StartTag(i);
        if (untilRoot && m_rootPlaced)
            return;
    }
    if (m_lex.TrailingText() >= 0 && !m_skipText)
        TextBefore(m_count);
    // What went on after its end tag ends with it; what is still open at the end of the file lost its
    // end tag.
    while (m_frames.size() > 1 && m_frames.back().reopened != kXmlNone) {
        const uint32_t oldEnd = m_frames.back().reopened;
        Close(oldEnd, oldEnd == kXmlNone);
    }
    if (m_frames.size() > 1)
        Damage(m_lex.Size());
    while (m_frames.size() > 1)
        Close(kXmlNone, true);
    m_built = true;
}

void CXmlBuilder::TextBefore(uint32_t i)
{
    // Text stands in the open element; where no text belongs it is damage.
    const Frame& top = m_frames.back();
    if (top.closedUnknown || (top.type < 0 && m_frames.size() > 1))
        return;
    if (!m_structure && !m_rootPlaced)
        return;
    if (IsText(top.type))
        return;
    const auto& texts = m_lex.Texts();
    while (m_textAt < texts.size() && texts[m_textAt].first < i)
        ++m_textAt;
    const qsizetype from = m_textAt < texts.size() && texts[m_textAt].first == i ? qsizetype(texts[m_textAt].second)
                                                                                  : qsizetype(i < m_count ? m_t[i].off : m_lex.Size());
    Damage(from);
}

int32_t CXmlBuilder::Open(uint32_t i, int type, size_t parent, uint32_t nameTok, bool asStart)
{
    const int32_t node = int32_t(m_elems.size());
    const int32_t pnode = m_frames[parent].node;
    m_elems.push_back(XmlElem{i, kXmlNone, nameTok, pnode, -1, -1, -1, int16_t(type), 0, 0});
    XmlElem& p = m_elems[size_t(pnode)];
    if (p.last >= 0)
        m_elems[size_t(p.last)].next = node;
    else
        p.first = node;
    p.last = node;
    if (type >= 0)
        CheckDuplicate(i, type, pnode);
    const int kind = m_t[i].bits & XMLTOK_KIND;
    if (kind == XMLTAG_EMPTY && !asStart) {
        m_elems[size_t(node)].flags = XMLELEM_EMPTY;
        return node;
    }
    if (IsText(type)) {
        // A text ends at the next tag: its own end tag, or whatever comes (its own, later, is stray).
        m_skipText = true;
        if (m_next < m_count && (m_t[m_next].bits & XMLTOK_KIND) == XMLTAG_END && m_t[m_next].name == m_t[nameTok].name) {
            m_elems[size_t(node)].end = m_next++;
        } else {
            m_elems[size_t(node)].flags = XMLELEM_MADEUP;
            DamageTok(i);
        }
        return node;
    }
    const uint32_t name = m_t[nameTok].name;
    m_frames.push_back(Frame{node, int16_t(type), 0, 0, kXmlNone, name, int32_t(parent), m_topOfName[name]});
    m_topOfName[name] = int32_t(m_frames.size() - 1);
    return node;
}

void CXmlBuilder::Close(uint32_t endTok, bool madeUp)
{
    const Frame f = m_frames.back();
    m_frames.pop_back();
    m_topOfName[f.name] = f.prevSame;
    XmlElem& e = m_elems[size_t(f.node)];
    e.end = madeUp ? kXmlNone : endTok;
    if (madeUp)
        e.flags |= XMLELEM_MADEUP;
    ++m_steps;
    if (f.closedUnknown && f.knownInside && !m_frames.back().closedUnknown)
        Damage(qsizetype(m_t[e.start].off), XMLDAMAGE_NOTICE);
}

void CXmlBuilder::CheckDuplicate(uint32_t i, int type, int32_t parentNode)
{
    const XmlElemType& et = m_structure->types[type];
    if (!et.key)
        return;
    std::u16string key;
    key.reserve(24);
    key.append(reinterpret_cast<const char16_t*>(&parentNode), 2);
    const char16_t t16 = char16_t(type);
    key.push_back(t16);
    if (et.key[0]) {
        // Keyed by an attribute's value: the tag is looked at for it.
        const char16_t* d = m_lex.Units();
        const XmlToken& t = m_t[i];
        qsizetype p = m_lex.AttrBegin(t);
        const qsizetype end = m_lex.AttrEnd(t);
        const std::u16string_view want(et.key);
        XmlAttrSpan a;
        bool found = false;
        while (CXmlLexer::ScanAttribute(d, p, end, a)) {
            if (std::u16string_view(d + a.nameB, size_t(a.nameE - a.nameB)) == want) {
                key.append(d + a.valB, size_t(a.valE - a.valB));
                found = true;
                break;
            }
        }
        if (!found)
            return;
    }
    const auto [it, added] = m_once.try_emplace(std::move(key), i);
    if (!added)
        Damage(qsizetype(m_t[i].off), XMLDAMAGE_DUPLICATE, qsizetype(m_t[it->second].off));
}

void CXmlBuilder::EndReopened(uint32_t i, bool isEnd)
{
    while (m_frames.size() > 1 && m_frames.back().reopened != kXmlNone) {
        const Frame& f = m_frames.back();
        const uint32_t name = m_t[i].name;
        if (isEnd ? f.name == name : ChildType(f.type, name) >= 0)
            return;
        const uint32_t oldEnd = f.reopened;
        Close(oldEnd, oldEnd == kXmlNone);
    }
}

void CXmlBuilder::StartTag(uint32_t i)
{
    if (m_structure)
        EndReopened(i, false);
    const XmlToken& t = m_t[i];
    const uint32_t name = t.name;
    const size_t top = m_frames.size() - 1;
    Frame& tf = m_frames[top];
    if (!m_structure || tf.closedUnknown) {
        // Without a structure, and inside an element that is not ours, every element is read as it stands.
        if (tf.closedUnknown && Known(name))
            tf.knownInside = 1;
        if (m_structure)
            ++m_unknown;
        Open(i, -1, top, i, false);
        if (m_structure && (t.bits & XMLTOK_KIND) == XMLTAG_START)
            m_frames.back().closedUnknown = 1;
        if (!m_rootPlaced && top == 0)
            m_rootPlaced = true;
        return;
    }
    const bool empty = (t.bits & XMLTOK_KIND) == XMLTAG_EMPTY;
    auto place = [&](int type, size_t level) {
        bool asStart = false;
        if (empty && (HasChildren(type) || IsText(type) ||
                      (m_next < m_count && (m_t[m_next].bits & XMLTOK_KIND) == XMLTAG_END && m_t[m_next].name == name))) {
            // `<GTEXT .../>` with its children and `</GTEXT>` after it: the lone end tag is its own.
            const uint32_t e = FirstEndAfter(name, i);
            const uint32_t levelEnd = FrameEndAfter(level, i);
            asStart = e != kXmlNone && m_pairName[e] == kXmlNone && (levelEnd == kXmlNone || e < levelEnd) &&
                      (HasChildren(type) || e == i + 1);
            if (asStart)
                DamageTok(i);
        }
        if (level == 0 && m_rootPlaced)
            DamageTok(i);  // a second root
        Open(i, type, level, i, asStart);
        if (level == 0)
            m_rootPlaced = true;
    };
    int type = ChildType(tf.type, name);
    if (type >= 0) {
        place(type, top);
        return;
    }
    // An enclosing level that holds it: it is read there, and the open elements go on after it. Before
    // the root, the file holds only the root; after it, another root is not looked for.
    for (int32_t f = tf.logical; f >= 0; f = m_frames[size_t(f)].logical) {
        ++m_steps;
        if (f == 0 && m_rootPlaced)
            break;
        if ((type = ChildType(m_frames[size_t(f)].type, name)) >= 0) {
            DamageTok(i);
            place(type, size_t(f));
            return;
        }
    }
    // The element just ended holds it: its end tag came early, and it goes on.
    {
        int32_t c = m_elems[size_t(tf.node)].last;
        size_t pushed = 0;
        int32_t chain[32];
        while (c >= 0 && pushed < 32) {
            const XmlElem& ce = m_elems[size_t(c)];
            if (ce.type < 0 || (ce.flags & XMLELEM_EMPTY) || IsText(ce.type) || !HasChildren(ce.type))
                break;
            chain[pushed++] = c;
            ++m_steps;
            if ((type = ChildType(ce.type, name)) >= 0) {
                // A lone end tag of another element this level holds, before the level ends, tells that
                // this tag stood in that element, whose start tag is lost: it is not given to this one.
                EnsureAhead();
                const uint32_t lone = m_nextLone[i];
                const uint32_t levelEnd = FrameEndAfter(top, i);
                // One of the element's own name is its own end tag come late only where it stands once.
                if (lone != kXmlNone && (levelEnd == kXmlNone || lone < levelEnd) &&
                    (m_t[lone].name != m_t[ce.nameTok].name || !IsOnce(ce.type))) {
                    const int lostType = ChildType(m_frames[top].type, m_t[lone].name);
                    if (lostType >= 0 && ChildType(lostType, name) >= 0)
                        break;
                }
                const XmlElem& first = m_elems[size_t(chain[0])];
                Damage(first.end != kXmlNone ? qsizetype(m_t[first.end].off) : qsizetype(t.off));
                uint32_t oldEnds[32];
                for (size_t k = 0; k < pushed; ++k) {
                    XmlElem& re = m_elems[size_t(chain[k])];
                    oldEnds[k] = re.end;
                    re.flags &= uint8_t(~XMLELEM_MADEUP);
                    re.end = kXmlNone;
                    const uint32_t rn = m_t[re.nameTok].name;
                    m_frames.push_back(
                        Frame{chain[k], re.type, 0, 0, oldEnds[k], rn, int32_t(m_frames.size() - 1), m_topOfName[rn]});
                    m_topOfName[rn] = int32_t(m_frames.size() - 1);
                }
                place(type, m_frames.size() - 1);
                return;
            }
            c = ce.last;
        }
    }
    if (!Known(name)) {
        Unknown(i, top);
        return;
    }
    // Known elsewhere, held nowhere open: passed over with what it holds.
    DamageTok(i);
    if (!empty) {
        EnsureAhead();
        const uint32_t e = m_pairName[i];
        const uint32_t levelEnd = FrameEndAfter(top, i);
        if (e != kXmlNone && (levelEnd == kXmlNone || e < levelEnd))
            m_next = e + 1;
    }
}

void CXmlBuilder::Unknown(uint32_t i, size_t top)
{
    const XmlToken& t = m_t[i];
    if (top == 0 && !m_rootPlaced) {
        // Before the root: passed over with what it holds.
        DamageTok(i);
        if ((t.bits & XMLTOK_KIND) == XMLTAG_START) {
            EnsureAhead();
            if (m_pairName[i] != kXmlNone)
                m_next = m_pairName[i] + 1;
        }
        return;
    }
    if ((t.bits & XMLTOK_KIND) == XMLTAG_EMPTY) {
        ++m_unknown;
        Open(i, -1, top, i, false);
        if (top == 0)
            Damage(qsizetype(t.off));
        return;
    }
    EnsureAhead();
    const uint32_t levelEnd = FrameEndAfter(top, i);
    const uint32_t own = m_pairName[i];
    if (own != kXmlNone && (levelEnd == kXmlNone || own < levelEnd)) {
        // Closed in its level: not ours; its reader decides.
        ++m_unknown;
        Open(i, -1, top, i, false);
        m_frames.back().closedUnknown = 1;
        if (top == 0)
            Damage(qsizetype(t.off));
        return;
    }
    const uint32_t byDepth = m_pairDepth[i];
    if (byDepth != kXmlNone && (levelEnd == kXmlNone || byDepth < levelEnd)) {
        const int type = ChildType(m_frames[top].type, m_t[byDepth].name);
        if (type >= 0) {
            // `<NUI>` ... `</NIU>`: the start tag of the element whose end tag closes it.
            DamageTok(i);
            Open(i, type, top, byDepth, false);
            return;
        }
    }
    // Left open: passed over alone, so that what it holds is read where it belongs.
    ++m_unknown;
    DamageTok(i);
}

void CXmlBuilder::EndTag(uint32_t i)
{
    if (m_structure)
        EndReopened(i, true);
    const uint32_t name = m_t[i].name;
    const size_t top = m_frames.size() - 1;
    if (top > 0 && m_frames[top].name == name) {
        Close(i, false);
        return;
    }
    const int32_t f = name < m_topOfName.size() ? m_topOfName[name] : -1;
    if (f < 1) {
        DamageTok(i);  // it closes nothing open
        return;
    }
    // An enclosing element's end tag: stray when the same end tag comes again before that element's
    // level ends.
    const uint32_t again = FirstEndAfter(name, i);
    if (again != kXmlNone) {
        const uint32_t levelEnd = FrameEndAfter(size_t(f) - 1, i);
        const uint32_t nextStart = FirstStartAfter(name, i);
        if ((levelEnd == kXmlNone || again < levelEnd) && (nextStart == kXmlNone || again < nextStart)) {
            DamageTok(i);
            return;
        }
    }
    DamageTok(i);
    while (m_frames.size() - 1 > size_t(f))
        Close(kXmlNone, true);
    Close(i, false);
}
