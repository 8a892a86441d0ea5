#include "vistrel/model/CXmlBuilder.h"

#include <algorithm>
#include <atomic>

#include "vistrel/model/CXmlStream.h"

// How each tag is placed. The open elements are a stack; each knows the element it was placed in (its
// level), which is the one below it unless it was placed at another level. Pick tries the rows in this
// order ("..." marks a row reached only within the one above it) and Apply does what the row says; a
// row's look-ahead never passes the end of the level the decision is in (FrameEndAfter).
//
// | row               | the tag                                       | what is done                        |
// | ----------------- | --------------------------------------------- | ----------------------------------- |
// | TEXT_HELD         | text in a text element or an unknown one      | its reader takes it                 |
// | TEXT_MISPLACED    | text anywhere else                            | damage                              |
// | TEXT_ENDS         | the tag after a text element's start tag      | the text ends there; its own end    |
// |                   |                                               |   tag is taken, else damage         |
// | REOPENED_ENDS     | a tag an element that went on, or one read at | that element ends (with its old end |
// |                   |   another level without its end tag, cannot   |   tag, if it had one)               |
// |                   |   hold                                        |                                     |
// | END_OWN           | the open element's end tag                    | ends it                             |
// | END_STRAY         | any other end tag but an enclosing element's  | passed over                         |
// | END_AGAIN         | an enclosing element's end tag that comes     | passed over                         |
// |                   |   again before that element's level ends      |                                     |
// | END_ENCLOSING     | any other enclosing element's end tag         | ends the elements up to it          |
// | SAME_NAME_ENDS    | inside a closed unknown element, a known      | the open one of its name ends       |
// |                   |   start tag of the open element's name        |                                     |
// | AS_IS             | any, without a structure or inside a closed   | read as it stands                   |
// |                   |   unknown element                             |                                     |
// |                   | a start tag placed before it was reached      | the row that placed it: passed      |
// | ROOT_LOST         | a section with no root open (a root's tag     | the root is made up around it       |
// |                   |   stands somewhere in the file)               |                                     |
// | ROOT_START_LATE   | ... the root's start tag below that section   | it is the root's start: passed      |
// |                   |                                               |   where it stands                   |
// | EARLY_END         | a tag right after an element's end tag, held  | that element goes on: its end tag   |
// |                   |   by it and an open level, where the run      |   came early                        |
// |                   |   after it reaches a tag only it holds        |                                     |
// | HELD              | a start tag the open element holds            | opened inside it                    |
// | SELF_CLOSED_START | ... an empty tag whose lone end tag follows,  | it is that element's start tag      |
// |                   |   its children between (right after it, the   |                                     |
// |                   |   end tag is stray and the element stays)     |                                     |
// | SWAPPED           | a tag whose parent's start tag follows it     | the parent opens first              |
// |                   |   (not where the element just ended holds it, |                                     |
// |                   |   unless it has one already and no id)        |                                     |
// | ENCLOSING         | a start tag an enclosing level holds          | read there; the open elements go on |
// |                   |                                               |   after it                          |
// | START_LOST        | a start tag the element just ended holds,     | not given to it: the rows after     |
// |                   |   where a lone end tag of another element of  |   decide                            |
// |                   |   the level follows                           |                                     |
// | KEYED_ENDED       | ... else where that one (or one in it on the  | passed over with its content: it    |
// |                   |   way) stands by its key and held children    |   may be the next sibling's         |
// | GOES_ON           | ... else                                      | that element goes on                |
// | UNKNOWN_CLOSED    | an unknown start tag closed in its level      | an unknown element: its reader      |
// |                   |                                               |   decides                           |
// | MISSPELT          | an unknown start tag whose end tag by depth   | that element, misspelt              |
// |                   |   names an element its level holds            |                                     |
// | BEFORE_ROOT       | any other tag before the root                 | passed over with what it holds      |
// | UNKNOWN_OPEN      | any other unknown start tag (an empty one is  | passed over alone                   |
// |                   |   UNKNOWN_CLOSED)                             |                                     |
// | UNHELD            | a known start tag no open level holds         | passed over with its content        |
//
// Every row but AS_IS, TEXT_HELD, HELD, UNKNOWN_CLOSED, END_OWN and ROOT_START_LATE (told by ROOT_LOST)
// is damage at the tag's place (EARLY_END and GOES_ON at the early end tag's); TEXT_ENDS only where the text has no end tag of its own, HELD only for a
// second root or a self-closed start, UNKNOWN_CLOSED only at the root's level.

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
    if (f == 0)
        return kXmlNone;
    const Frame& fr = m_frames[f];
    const uint32_t end = FirstEndAfter(fr.name, i);
    if (ChildType(fr.type, fr.name) >= 0 || fr.type < 0)
        return end;
    // One that cannot hold its own kind has ended where the next of its name starts.
    const uint32_t next = FirstStartAfter(fr.name, i);
    return next != kXmlNone && (end == kXmlNone || next < end) ? next : end;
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
        const uint32_t i = m_next;
        ++m_steps;
        // Each row that leaves the tag to be placed still has ended or opened an element, or looked at
        // the text before it: the tag is placed after a few rows.
        if (Apply(i, Pick(i)) && m_next == i)
            m_next = i + 1;
        if (untilRoot && m_rootPlaced)
            return;
    }
    if (m_lex.TrailingText() >= 0 && m_textDone != m_count) {
        m_textDone = m_count;
        if (m_openText < 0)
            TextDamage(m_count);
    }
    if (m_openText >= 0) {
        m_elems[size_t(m_openText)].flags = XMLELEM_MADEUP;
        DamageTok(m_elems[size_t(m_openText)].start);
        m_openText = -1;
    }
    // What went on after its end tag ends with it; what is still open at the end of the file lost its
    // end tag.
    while (m_frames.size() > 1 && m_frames.back().reopened != kXmlNone)
        Close(m_frames.back().reopened, false);
    if (m_frames.size() > 1)
        Damage(m_lex.Size());
    while (m_frames.size() > 1)
        Close(kXmlNone, true);
    m_built = true;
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
    // of its name lost its end tag (an end tag moved up into this one).
    if (!RuleOn(XMLRULE_START_LOST))
        return false;
    EnsureAhead();
    const size_t top = m_frames.size() - 1;
    const uint32_t lone = m_nextLone[i];
    if (!Within(lone, FrameEndAfter(top, i)))
        return false;
    const uint32_t loneName = m_t[lone].name;
    if (loneName == m_t[nameTok].name) {
        if (IsOnce(type))
            return false;
        const uint32_t next = FirstStartAfter(loneName, i);
        if (next != kXmlNone && next > lone && m_pairName[next] == kXmlNone)
            return false;
    }
    const int lostType = ChildType(m_frames[top].type, loneName);
    return lostType >= 0 && ChildType(lostType, m_t[i].name) >= 0;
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

void CXmlBuilder::Reopen(const int32_t* chain, size_t n)
{
    for (size_t k = 0; k < n; ++k) {
        XmlElem& re = m_elems[size_t(chain[k])];
        const uint32_t oldEnd = re.end;
        re.flags &= uint8_t(~XMLELEM_MADEUP);
        re.end = kXmlNone;
        const uint32_t rn = m_t[re.nameTok].name;
        m_frames.push_back(Frame{chain[k], re.type, 0, 0, oldEnd, rn, int32_t(m_frames.size() - 1), m_topOfName[rn]});
        m_topOfName[rn] = int32_t(m_frames.size() - 1);
        ++m_steps;
    }
}

CXmlBuilder::Choice CXmlBuilder::Place(XmlRule rule, uint32_t i, int type, size_t level)
{
    Choice c{rule, type, level};
    const XmlToken& t = m_t[i];
    if ((t.bits & XMLTOK_KIND) != XMLTAG_EMPTY || !RuleOn(XMLRULE_SELF_CLOSED_START) || i + 1 >= m_count)
        return c;
    // `<GTEXT .../>` with its children and `</GTEXT>` after them: the lone end tag is its own. Right
    // after it (`<CLIENT .../></CLIENT>`) the end tag is stray and the element stays as written.
    const XmlToken& n = m_t[i + 1];
    const int nk = n.bits & XMLTOK_KIND;
    bool between;
    if (IsText(type))
        between = nk == XMLTAG_END && n.name == t.name && (n.bits & XMLTOK_TEXT_BEFORE);
    else
        between = nk != XMLTAG_END && ChildType(type, n.name) >= 0;
    if (!between) {
        // Read as `<X …></X>`, as an empty element is read however written; the end tag is stray.
        if (nk == XMLTAG_END && n.name == t.name && !IsText(type))
            c.asEmptyPair = true;
        return c;
    }
    const uint32_t e = FirstEndAfter(t.name, i);
    if (Within(e, FrameEndAfter(level, i)) && m_pairName[e] == kXmlNone)
        c.asStart = true;
    return c;
}

CXmlBuilder::Choice CXmlBuilder::Pick(uint32_t i)
{
    const XmlToken& t = m_t[i];
    const uint32_t name = t.name;
    const int kind = t.bits & XMLTOK_KIND;
    const size_t top = m_frames.size() - 1;
    const Frame& tf = m_frames[top];
    // The text before the tag.
    if ((t.bits & XMLTOK_TEXT_BEFORE) && m_textDone != i) {
        const bool held = m_openText >= 0 || tf.closedUnknown || (tf.type < 0 && top > 0) ||
                          (!m_structure && !m_rootPlaced) || IsText(tf.type);
        return Choice{held || !RuleOn(XMLRULE_TEXT_MISPLACED) ? XMLRULE_TEXT_HELD : XMLRULE_TEXT_MISPLACED};
    }
    if (m_openText >= 0)
        return Choice{XMLRULE_TEXT_ENDS};
    if (m_structure && top > 0 && (tf.reopened != kXmlNone || tf.away) && RuleOn(XMLRULE_REOPENED_ENDS) &&
        !(kind == XMLTAG_END ? tf.name == name : ChildType(tf.type, name) >= 0))
        return Choice{XMLRULE_REOPENED_ENDS};
    if (kind == XMLTAG_END) {
        if (top > 0 && tf.name == name && RuleOn(XMLRULE_END_OWN))
            return Choice{XMLRULE_END_OWN};
        const int32_t f = m_topOfName[name];
        if (f < 1 || !RuleOn(XMLRULE_END_ENCLOSING))
            return Choice{XMLRULE_END_STRAY};
        // Stray when the same end tag comes again before that element's level ends.
        const uint32_t again = FirstEndAfter(name, i);
        if (again != kXmlNone && RuleOn(XMLRULE_END_AGAIN)) {
            const uint32_t nextStart = FirstStartAfter(name, i);
            if (Within(again, FrameEndAfter(size_t(f) - 1, i)) && (nextStart == kXmlNone || again < nextStart))
                return Choice{XMLRULE_END_AGAIN};
        }
        return Choice{XMLRULE_END_ENCLOSING, -1, size_t(f)};
    }
    // `<W><SMRY …><SMRY …>`: a known element does not hold its own kind, also where it is not ours.
    if (m_structure && tf.closedUnknown && top > 0 && tf.name == name && Known(name) && RuleOn(XMLRULE_SAME_NAME_ENDS))
        return Choice{XMLRULE_SAME_NAME_ENDS};
    if (!m_structure || (tf.closedUnknown && RuleOn(XMLRULE_AS_IS)))
        return Choice{XMLRULE_AS_IS};
    if (i == m_taken)
        return Choice{m_takenBy};
    const int rootType = m_structure->types[0].count > 0 ? m_structure->types[0].children[0].type : -1;
    if (top == 0 && !m_rootPlaced && m_rootName != kXmlNone && name != m_rootName && RuleOn(XMLRULE_ROOT_LOST) &&
        ChildType(rootType, name) >= 0) {
        // Its start tag below (moved), else its end tag, stands for it.
        const uint32_t late = FirstStartAfter(m_rootName, i);
        const uint32_t end = FirstEndAfter(m_rootName, i);
        if (late != kXmlNone && (end == kXmlNone || late < end) && RuleOn(XMLRULE_ROOT_START_LATE))
            return Choice{.rule = XMLRULE_ROOT_LOST, .type = rootType, .tag = late};
        if (end != kXmlNone)
            return Choice{.rule = XMLRULE_ROOT_LOST, .type = rootType, .tag = end};
    }
    int type = ChildType(tf.type, name);
    // The element just ended right before this tag holds it as an open level does, and what follows
    // is its own (where no open level holds the tag, GOES_ON decides).
    if (const int32_t c = LastContainer(top); c >= 0 && i > 0 && m_elems[size_t(c)].end == i - 1 &&
                                             RuleOn(XMLRULE_EARLY_END)) {
        const int ct = m_elems[size_t(c)].type;
        if (ChildType(ct, name) >= 0 && OpenLevelHolds(name) && !StartLostAfter(i, ct, m_elems[size_t(c)].nameTok) &&
            RunBelongsTo(ct, i))
            return Choice{.rule = XMLRULE_EARLY_END, .type = ChildType(ct, name), .level = top, .elem = c};
    }
    if (type >= 0 && RuleOn(XMLRULE_HELD))
        return Place(XMLRULE_HELD, i, type, top);
    // `<SERIAL/><BRANNIC>`: the parent's start tag follows its first child. Where the element just
    // ended holds the tag too, it is that one's (moved out of it) unless it has one of its name
    // already and the tag is of a kind that stands once, without an id.
    uint32_t after = i + 1;
    if (kind == XMLTAG_START) {
        EnsureAhead();
        after = Within(m_pairName[i], FrameEndAfter(top, i)) ? m_pairName[i] + 1 : m_count;
    }
    if (after < m_count && (m_t[after].bits & XMLTOK_KIND) == XMLTAG_START && RuleOn(XMLRULE_SWAPPED)) {
        const int pt = ChildType(tf.type, m_t[after].name);
        if (pt >= 0 && ChildType(pt, name) >= 0) {
            const int32_t c = LastContainer(top);
            bool swapped = c < 0 || ChildType(m_elems[size_t(c)].type, name) < 0;
            int n = swapped || HasId(i) ? 32 : 0;
            for (int32_t k = c >= 0 ? m_elems[size_t(c)].first : -1; !swapped && k >= 0 && n < 32;
                 k = m_elems[size_t(k)].next, ++n) {
                ++m_steps;
                swapped = m_t[m_elems[size_t(k)].nameTok].name == name;
            }
            if (swapped)
                return Choice{.rule = XMLRULE_SWAPPED, .type = pt, .level = top, .tag = after};
        }
    }
    // An enclosing level that holds it. Before the root, the file holds only the root; after it,
    // another root is not looked for.
    if (RuleOn(XMLRULE_ENCLOSING))
        for (int32_t f = tf.logical; f >= 0; f = m_frames[size_t(f)].logical) {
            ++m_steps;
            if (f == 0 && m_rootPlaced)
                break;
            if ((type = ChildType(m_frames[size_t(f)].type, name)) >= 0)
                return Place(XMLRULE_ENCLOSING, i, type, size_t(f));
        }
    // The element just ended holds it, or one inside it: its end tag came early, and it goes on. One
    // of many siblings by its key that held children already does not: what follows its end tag may
    // as well be the next one's (`</NODE>` `<INPT …>` `<NODE …>`), and is never taken over its own.
    if (RuleOn(XMLRULE_GOES_ON)) {
        int32_t c = LastContainer(top);
        int depth = 0;
        bool keyedHeld = false;
        while (c >= 0 && depth < 32) {
            const XmlElem& ce = m_elems[size_t(c)];
            if (ce.type < 0 || (ce.flags & XMLELEM_EMPTY) || IsText(ce.type) || !HasChildren(ce.type))
                break;
            ++depth;
            ++m_steps;
            keyedHeld = keyedHeld || (IsKeyed(ce.type) && ce.first >= 0);
            if ((type = ChildType(ce.type, name)) >= 0) {
                const bool lost = StartLostAfter(i, ce.type, ce.nameTok);
                if (lost)
                    break;
                if (keyedHeld && RuleOn(XMLRULE_KEYED_ENDED))
                    return Choice{XMLRULE_KEYED_ENDED};
                return Choice{.rule = XMLRULE_GOES_ON, .type = type, .level = top, .depth = depth};
            }
            c = ce.last;
        }
    }
    if (!Known(name)) {
        if (kind == XMLTAG_START) {
            EnsureAhead();
            const uint32_t levelEnd = FrameEndAfter(top, i);
            if (Within(m_pairName[i], levelEnd) && !(top == 0 && !m_rootPlaced) && RuleOn(XMLRULE_UNKNOWN_CLOSED))
                return Choice{XMLRULE_UNKNOWN_CLOSED, -1, top};
            const uint32_t byDepth = m_pairDepth[i];
            if (Within(byDepth, levelEnd) && RuleOn(XMLRULE_MISSPELT)) {
                type = ChildType(tf.type, m_t[byDepth].name);
                if (type >= 0 && !(top == 0 && m_rootPlaced))
                    return Choice{.rule = XMLRULE_MISSPELT, .type = type, .level = top, .tag = byDepth};
            }
        }
        if (top == 0 && !m_rootPlaced && RuleOn(XMLRULE_BEFORE_ROOT))
            return Choice{XMLRULE_BEFORE_ROOT};
        if (kind == XMLTAG_EMPTY && RuleOn(XMLRULE_UNKNOWN_CLOSED))
            return Choice{XMLRULE_UNKNOWN_CLOSED, -1, top};
        return Choice{RuleOn(XMLRULE_UNKNOWN_OPEN) ? XMLRULE_UNKNOWN_OPEN : XMLRULE_UNHELD};
    }
    if (top == 0 && !m_rootPlaced && RuleOn(XMLRULE_BEFORE_ROOT))
        return Choice{XMLRULE_BEFORE_ROOT};
    return Choice{XMLRULE_UNHELD};
}

bool CXmlBuilder::Apply(uint32_t i, const Choice& c)
{
    const XmlToken& t = m_t[i];
    const size_t top = m_frames.size() - 1;
    switch (c.rule) {
    case XMLRULE_TEXT_HELD:
        m_textDone = i;
        return false;
    case XMLRULE_TEXT_MISPLACED:
        m_textDone = i;
        TextDamage(i);
        return false;
    case XMLRULE_TEXT_ENDS: {
        XmlElem& e = m_elems[size_t(m_openText)];
        m_openText = -1;
        if ((t.bits & XMLTOK_KIND) == XMLTAG_END && t.name == m_t[e.nameTok].name) {
            e.end = i;
            return true;
        }
        e.flags = XMLELEM_MADEUP;
        DamageTok(e.start);
        return false;
    }
    case XMLRULE_SAME_NAME_ENDS:
        DamageTok(i);
        Close(kXmlNone, true);
        return false;
    case XMLRULE_REOPENED_ENDS:
        Close(m_frames.back().reopened, m_frames.back().reopened == kXmlNone);
        return false;
    case XMLRULE_AS_IS: {
        // Without a structure, and inside an element that is not ours, every element is read as it stands.
        Frame& tf = m_frames[top];
        if (tf.closedUnknown && Known(t.name))
            tf.knownInside = 1;
        if (m_structure)
            ++m_unknown;
        Open(i, -1, top, i, false);
        if (m_structure && (t.bits & XMLTOK_KIND) == XMLTAG_START)
            m_frames.back().closedUnknown = 1;
        return true;
    }
    case XMLRULE_ROOT_LOST: {
        DamageTok(i);
        if ((m_t[c.tag].bits & XMLTOK_KIND) != XMLTAG_END) {
            m_taken = c.tag;
            m_takenBy = XMLRULE_ROOT_START_LATE;
        }
        Open(c.tag, c.type, 0, c.tag, true);
        return false;
    }
    case XMLRULE_ROOT_START_LATE:
        if (i == m_taken)
            return true;  // taken for the root already
        break;
    case XMLRULE_EARLY_END: {
        const int32_t chain[1] = {c.elem};
        Damage(qsizetype(m_t[m_elems[size_t(c.elem)].end].off));
        Reopen(chain, 1);
        Open(i, c.type, m_frames.size() - 1, i, false);
        return true;
    }
    case XMLRULE_HELD:
    case XMLRULE_ENCLOSING: {
        if (c.rule == XMLRULE_ENCLOSING || c.asStart || (c.level == 0 && m_rootPlaced))
            DamageTok(i);  // moved, self-closed, or a second root
        const size_t frames = m_frames.size();
        Open(i, c.type, c.level, i, c.asStart);
        if (c.asEmptyPair)
            m_elems.back().flags = 0;
        if (c.rule == XMLRULE_ENCLOSING && m_frames.size() > frames) {
            // Without its own end tag there it holds only what it can: `<NIU>` moved into a node.
            EnsureAhead();
            if (!Within(m_pairName[i], FrameEndAfter(c.level, i)))
                m_frames.back().away = 1;
        }
        return true;
    }
    case XMLRULE_SWAPPED: {
        if (i == m_taken)
            return true;
        // The parent first; its start tag is passed over where it stands.
        DamageTok(i);
        Open(c.tag, c.type, top, c.tag, false);
        m_taken = c.tag;
        m_takenBy = XMLRULE_SWAPPED;
        const int type = ChildType(c.type, t.name);
        const Choice in = Place(XMLRULE_HELD, i, type, m_frames.size() - 1);
        Open(i, type, m_frames.size() - 1, i, in.asStart);
        return true;
    }
    case XMLRULE_GOES_ON: {
        // The chain of elements just ended, down to the one that holds the tag, goes on.
        int32_t chain[32];
        size_t n = 0;
        for (int32_t e = m_elems[size_t(m_frames[top].node)].last; n < size_t(c.depth); e = m_elems[size_t(e)].last) {
            chain[n++] = e;
            ++m_steps;
        }
        const XmlElem& first = m_elems[size_t(chain[0])];
        Damage(first.end != kXmlNone ? qsizetype(m_t[first.end].off) : qsizetype(t.off));
        Reopen(chain, n);
        Open(i, c.type, m_frames.size() - 1, i, Place(XMLRULE_HELD, i, c.type, m_frames.size() - 1).asStart);
        return true;
    }
    case XMLRULE_UNKNOWN_CLOSED:
        // Closed in its level: not ours; its reader decides.
        ++m_unknown;
        Open(i, -1, top, i, false);
        if ((t.bits & XMLTOK_KIND) == XMLTAG_START)
            m_frames.back().closedUnknown = 1;
        if (top == 0)
            DamageTok(i);
        return true;
    case XMLRULE_MISSPELT:
        // `<NUI>` ... `</NIU>`: the start tag of the element whose end tag closes it.
        DamageTok(i);
        Open(i, c.type, top, c.tag, false);
        return true;
    case XMLRULE_UNKNOWN_OPEN:
        // Left open: passed over alone, so that what it holds is read where it belongs.
        ++m_unknown;
        DamageTok(i);
        return true;
    case XMLRULE_BEFORE_ROOT:
    case XMLRULE_KEYED_ENDED:
    case XMLRULE_UNHELD: {
        // Passed over with what it holds, as far as its level goes.
        DamageTok(i);
        if ((t.bits & XMLTOK_KIND) == XMLTAG_START) {
            EnsureAhead();
            const uint32_t e = m_pairName[i];
            if (c.rule == XMLRULE_BEFORE_ROOT ? e != kXmlNone : Within(e, FrameEndAfter(top, i)))
                m_next = e + 1;
        }
        return true;
    }
    case XMLRULE_END_OWN:
        Close(i, false);
        return true;
    case XMLRULE_END_AGAIN:
    case XMLRULE_END_STRAY:
        DamageTok(i);
        return true;
    case XMLRULE_END_ENCLOSING:
        DamageTok(i);
        while (m_frames.size() - 1 > c.level)
            Close(kXmlNone, true);
        Close(i, false);
        return true;
    case XMLRULE_SELF_CLOSED_START:
    case XMLRULE_START_LOST:
    case XMLRULE_COUNT:
        break;
    }
    return true;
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
    if (parent == 0)
        m_rootPlaced = true;
    if (type >= 0)
        CheckDuplicate(i, type, pnode);
    const int kind = m_t[i].bits & XMLTOK_KIND;
    if (kind == XMLTAG_EMPTY && !asStart) {
        m_elems[size_t(node)].flags = XMLELEM_EMPTY;
        return node;
    }
    if (IsText(type) && RuleOn(XMLRULE_TEXT_ENDS)) {
        // A text ends at the next tag: its own end tag, or whatever comes (its own, later, is stray).
        m_openText = node;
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
    if (madeUp || endTok == kXmlNone)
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
        // Keyed by an attribute's value: the tag's attributes are read for it (once, with HasId's).
        AttrsOf(i);
        const int k = m_attrs.FindFirst(et.key);
        m_steps += m_attrs.TakeSteps();
        if (k < 0)
            return;
        const QStringView v = m_attrs.RawValue(k);
        key.append(v.utf16(), size_t(v.size()));
    }
    const auto [it, added] = m_once.try_emplace(std::move(key), i);
    if (!added)
        Damage(qsizetype(m_t[i].off), XMLDAMAGE_DUPLICATE, qsizetype(m_t[it->second].off));
}
