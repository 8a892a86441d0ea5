#include "vistrel/model/CXmlBuilder.h"

#include <algorithm>

#include "vistrel/model/CXmlStream.h"

// How each tag is placed. The open elements are a stack; each knows the element it was placed in (its
// level), which is the one below it unless it was placed at another level. Pick tries the rows in this
// order ("..." marks a row reached only within the one above it) and returns the first that takes the
// tag, with all that carrying it out needs; Apply only does what the row says. A row's look-ahead never
// passes the end of the level the decision is in (FrameEndAfter).
//
// | row               | the tag                                       | what is done                        |
// | ----------------- | --------------------------------------------- | ----------------------------------- |
// | TEXT_HELD         | text in a text element or an unknown one      | its reader takes it                 |
// | TEXT_MISPLACED    | text anywhere else                            | damage                              |
// | TEXT_ENDS         | a text element's own end tag right after its  | ends it                             |
// |                   |   start tag                                   |                                     |
// | TEXT_END_LOST     | any other tag there                           | the text ends there: damage at its  |
// |                   |                                               |   start                             |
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
// | AS_IS             | any, without a structure or inside a closed   | read as it stands; the first known  |
// |                   |   unknown element                             |   one inside the outermost unknown  |
// |                   |                                               |   one is a notice at that one       |
// | TAKEN             | a start tag placed before it was reached      | passed where it stands              |
// | ROOT_START_LATE   | a section with no root open, the root's start | the root opened with that tag       |
// |                   |   tag below it (before the root's end tag)    |   around the section                |
// | ROOT_LOST         | ... else, the root's end tag in the file      | the root is made up around it       |
// | EARLY_END         | a tag right after an element's end tag, held  | that element goes on: its end tag   |
// |                   |   by it and an open level, where the run      |   came early                        |
// |                   |   after it reaches a tag only it holds (and   |                                     |
// |                   |   no lone end tag shows a lost start tag, as  |                                     |
// |                   |   for START_LOST)                             |                                     |
// | HELD              | a start tag the open element holds            | opened inside it                    |
// | SELF_CLOSED_START | ... an empty tag whose lone end tag follows,  | it is that element's start tag      |
// |                   |   its children between                        |                                     |
// | EMPTY_PAIR        | ... an empty tag right before an end tag of   | read as `<X></X>`; the end tag is   |
// |                   |   its name (not a text element's)             |   stray, the element stays          |
// | SWAPPED           | a tag whose parent's start tag follows it     | the parent opens first (TAKEN when  |
// |                   |   (not where the element just ended holds it, |   reached); the tag inside it, as   |
// |                   |   unless it has one already and no id)        |   HELD or SELF_CLOSED_START place it|
// | ENCLOSING         | a start tag an enclosing level holds; an      | read there; the open elements go on |
// |                   |   empty one as SELF_CLOSED_START or           |   after it                          |
// |                   |   EMPTY_PAIR read it there                    |                                     |
// | START_LOST        | a start tag the element just ended holds,     | passed over with its content        |
// |                   |   where a lone end tag of another element of  |                                     |
// |                   |   the level follows                           |                                     |
// | KEYED_ENDED       | ... else where that one (or one in it on the  | passed over with its content: it    |
// |                   |   way) stands by its key and held children,   |   may be the next sibling's         |
// |                   |   unless its own end tag follows, lone, before|                                     |
// |                   |   the next of its name                        |                                     |
// | GOES_ON           | ... else                                      | that element goes on (damage at the |
// |                   |                                               |   tag unless its end tag comes late)|
// | UNKNOWN_CLOSED    | an unknown start tag closed in its level      | an unknown element: its reader      |
// |                   |                                               |   decides                           |
// | MISSPELT          | an unknown start tag whose end tag by depth   | that element, misspelt              |
// |                   |   names an element its level holds            |                                     |
// | BEFORE_ROOT       | any other tag before the root                 | passed over with what it holds      |
// | UNKNOWN_OPEN      | any other unknown start tag (an empty one is  | passed over alone                   |
// |                   |   UNKNOWN_CLOSED)                             |                                     |
// | UNHELD            | a known start tag no open level holds         | passed over with its content        |
// |                   | the end of the file:                          |                                     |
// | TEXT_*            |   text after the last tag, an open text       | as at a tag                         |
// | REOPENED_ENDS     |   an element that went on                     | ends with its old end tag           |
// | OPEN_AT_EOF       |   elements still open                         | they lost their end tags            |
// | EOF               |   nothing open                                | the tree is built                   |
// |                   | a reader reading an element as text (PickText):                                     |
// | UNENDED_TEXT      |   one that lost its end tag and holds         | what it holds follows it            |
// |                   |   elements                                    |                                     |
//
// Every row but AS_IS, TEXT_HELD, TEXT_ENDS, TAKEN, HELD, EMPTY_PAIR, UNKNOWN_CLOSED, END_OWN, EOF and
// UNENDED_TEXT is damage at the tag's place (EARLY_END, and GOES_ON whose end tag comes late, at the early
// end tag's, TEXT_END_LOST at the text's start, OPEN_AT_EOF at the end of the file); HELD and EMPTY_PAIR only for a second root or
// where read at an enclosing level, UNKNOWN_CLOSED only at the root's level. AS_IS gives the notice.

CXmlBuilder::EmptyAs CXmlBuilder::EmptyTagAs(uint32_t i, int type, const Level& level)
{
    const XmlToken& t = m_t[i];
    if ((t.bits & XMLTOK_KIND) != XMLTAG_EMPTY || i + 1 >= m_count)
        return EMPTY_AS_WRITTEN;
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
        if (nk == XMLTAG_END && n.name == t.name && !IsText(type) && RuleOn(XMLRULE_EMPTY_PAIR))
            return EMPTY_AS_PAIR;
        return EMPTY_AS_WRITTEN;
    }
    if (!RuleOn(XMLRULE_SELF_CLOSED_START))
        return EMPTY_AS_WRITTEN;
    const uint32_t e = FirstEndAfter(t.name, i);
    return Within(e, LevelEndAfter(level, i)) && m_pairName[e] == kXmlNone ? EMPTY_AS_START : EMPTY_AS_WRITTEN;
}

CXmlBuilder::OpenAs CXmlBuilder::Opening(uint32_t i, int type, bool asStart) const
{
    if ((m_t[i].bits & XMLTOK_KIND) == XMLTAG_EMPTY && !asStart)
        return OPEN_EMPTY;
    // Off, a text element is an open level like any other.
    return IsText(type) && RuleOn(XMLRULE_TEXT_ENDS) ? OPEN_TEXT : OPEN_LEVEL;
}

CXmlBuilder::Choice CXmlBuilder::Placed(XmlRule rule, uint32_t i, int type, size_t level)
{
    Choice c{rule, type, level};
    const EmptyAs empty =
        (m_t[i].bits & XMLTOK_KIND) == XMLTAG_EMPTY ? EmptyTagAs(i, type, LevelOf(level)) : EMPTY_AS_WRITTEN;
    if (empty == EMPTY_AS_START)
        c.rule = XMLRULE_SELF_CLOSED_START;
    else if (empty == EMPTY_AS_PAIR)
        c.rule = XMLRULE_EMPTY_PAIR;
    c.as = empty == EMPTY_AS_PAIR ? OPEN_EMPTY_PAIR : Opening(i, type, empty == EMPTY_AS_START);
    c.told = rule == XMLRULE_ENCLOSING || empty == EMPTY_AS_START || (level == 0 && m_rootPlaced);
    if (rule == XMLRULE_ENCLOSING && c.as == OPEN_LEVEL) {
        // Without its own end tag there it holds only what it can: `<NIU>` moved into a node.
        EnsureAhead();
        c.away = !Within(m_pairName[i], FrameEndAfter(level, i));
    }
    return c;
}

CXmlBuilder::Choice CXmlBuilder::PassedOver(XmlRule rule, uint32_t i)
{
    Choice c{rule};
    if ((m_t[i].bits & XMLTOK_KIND) == XMLTAG_START) {
        EnsureAhead();
        const uint32_t e = m_pairName[i];
        if (rule == XMLRULE_BEFORE_ROOT ? e != kXmlNone : Within(e, FrameEndAfter(m_frames.size() - 1, i)))
            c.tag = e;
    }
    return c;
}

CXmlBuilder::Choice CXmlBuilder::PickText(int32_t elem) const
{
    const XmlElem& e = m_elems[size_t(elem)];
    if (e.first >= 0 && (e.flags & XMLELEM_MADEUP) && RuleOn(XMLRULE_UNENDED_TEXT))
        return Choice{.rule = XMLRULE_UNENDED_TEXT, .elem = elem};
    return Choice{XMLRULE_COUNT};
}

CXmlBuilder::Choice CXmlBuilder::Pick(uint32_t i)
{
    const size_t top = m_frames.size() - 1;
    const Frame& tf = m_frames[top];
    if (i >= m_count) {
        // The end of the file.
        if (m_lex.TrailingText() >= 0 && m_textDone != m_count)
            return Choice{m_openText >= 0 || !RuleOn(XMLRULE_TEXT_MISPLACED) ? XMLRULE_TEXT_HELD : XMLRULE_TEXT_MISPLACED};
        if (m_openText >= 0)
            return Choice{XMLRULE_TEXT_END_LOST};
        // What went on after its end tag ends with it; what is still open lost its end tag.
        if (top > 0 && tf.reopened != kXmlNone && RuleOn(XMLRULE_REOPENED_ENDS))
            return Choice{XMLRULE_REOPENED_ENDS};
        return Choice{top > 0 ? XMLRULE_OPEN_AT_EOF : XMLRULE_EOF};
    }
    const XmlToken& t = m_t[i];
    const uint32_t name = t.name;
    const int kind = t.bits & XMLTOK_KIND;
    // The text before the tag.
    if ((t.bits & XMLTOK_TEXT_BEFORE) && m_textDone != i) {
        const bool held = m_openText >= 0 || tf.closedUnknown || (tf.type < 0 && top > 0) ||
                          (!m_structure && !m_rootPlaced) || IsText(tf.type);
        return Choice{held || !RuleOn(XMLRULE_TEXT_MISPLACED) ? XMLRULE_TEXT_HELD : XMLRULE_TEXT_MISPLACED};
    }
    if (m_openText >= 0)
        return Choice{kind == XMLTAG_END && name == m_t[m_elems[size_t(m_openText)].nameTok].name ? XMLRULE_TEXT_ENDS
                                                                                                : XMLRULE_TEXT_END_LOST};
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
    if (!m_structure || (tf.closedUnknown && RuleOn(XMLRULE_AS_IS))) {
        Choice c{XMLRULE_AS_IS};
        c.as = m_structure && kind == XMLTAG_START ? OPEN_UNKNOWN : Opening(i, -1, false);
        // A closed unknown element that holds known ones is told once, where no unknown one holds it.
        c.notice = tf.closedUnknown && Known(name) && !tf.knownInside && !m_frames[top - 1].closedUnknown;
        return c;
    }
    for (const uint32_t taken : m_taken) {
        ++m_steps;
        if (taken == i)
            return Choice{XMLRULE_TAKEN};
    }
    const int rootType = m_structure->types[0].count > 0 ? m_structure->types[0].children[0].type : -1;
    if (top == 0 && !m_rootPlaced && m_rootName != kXmlNone && name != m_rootName && RuleOn(XMLRULE_ROOT_LOST) &&
        ChildType(rootType, name) >= 0) {
        // Its start tag below (moved), else its end tag, stands for it.
        const uint32_t late = FirstStartAfter(m_rootName, i);
        const uint32_t end = FirstEndAfter(m_rootName, i);
        if (late != kXmlNone && (end == kXmlNone || late < end) && RuleOn(XMLRULE_ROOT_START_LATE))
            return Choice{.rule = XMLRULE_ROOT_START_LATE, .tag = late, .hostType = rootType,
                          .hostAs = Opening(late, rootType, true)};
        if (end != kXmlNone)
            return Choice{.rule = XMLRULE_ROOT_LOST, .tag = end, .hostType = rootType, .hostAs = Opening(end, rootType, true)};
    }
    int type = ChildType(tf.type, name);
    // The element just ended right before this tag holds it as an open level does, and what follows
    // is its own (where no open level holds the tag, GOES_ON decides).
    if (const int32_t c = LastContainer(top); c >= 0 && i > 0 && m_elems[size_t(c)].end == i - 1 &&
                                             RuleOn(XMLRULE_EARLY_END)) {
        const int ct = m_elems[size_t(c)].type;
        if (ChildType(ct, name) >= 0 && OpenLevelHolds(name) && !StartLostAfter(i, ct, m_elems[size_t(c)].nameTok) &&
            RunBelongsTo(ct, i)) {
            const int held = ChildType(ct, name);
            return Choice{.rule = XMLRULE_EARLY_END, .type = held, .level = top, .elem = c, .as = Opening(i, held, false)};
        }
    }
    if (type >= 0 && RuleOn(XMLRULE_HELD))
        return Placed(XMLRULE_HELD, i, type, top);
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
            if (swapped) {
                // The tag is placed inside the parent as HELD places it there.
                const int ct = ChildType(pt, name);
                const EmptyAs empty = EmptyTagAs(i, ct, Level{m_t[after].name, pt, false});
                return Choice{.rule = XMLRULE_SWAPPED, .type = ct, .level = top, .tag = after,
                              .as = Opening(i, ct, empty == EMPTY_AS_START), .hostType = pt,
                              .hostAs = Opening(after, pt, false)};
            }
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
                return Placed(XMLRULE_ENCLOSING, i, type, size_t(f));
        }
    // The element just ended holds it, or one inside it: its end tag came early, and it goes on. One
    // of many siblings by its key that held children already does not: what follows its end tag may
    // as well be the next one's (`</NODE>` `<INPT …>` `<NODE …>`), and is never taken over its own.
    if (RuleOn(XMLRULE_GOES_ON)) {
        int32_t c = LastContainer(top);
        int depth = 0;
        uint32_t keyedHeld = kXmlNone;  // the name tag of the outermost such one
        while (c >= 0 && depth < 32) {
            const XmlElem& ce = m_elems[size_t(c)];
            if (ce.type < 0 || (ce.flags & XMLELEM_EMPTY) || IsText(ce.type) || !HasChildren(ce.type))
                break;
            ++depth;
            ++m_steps;
            if (keyedHeld == kXmlNone && IsKeyed(ce.type) && ce.first >= 0)
                keyedHeld = ce.nameTok;
            if ((type = ChildType(ce.type, name)) >= 0) {
                if (StartLostAfter(i, ce.type, ce.nameTok))
                    return PassedOver(XMLRULE_START_LOST, i);
                // Where its own end tag comes late, before the next of its name, its end tag came
                // early (the next one's, moved up into it): it goes on.
                if (keyedHeld != kXmlNone && !OwnEndComesLate(i, keyedHeld) && RuleOn(XMLRULE_KEYED_ENDED))
                    return PassedOver(XMLRULE_KEYED_ENDED, i);
                // The tag is placed inside the innermost one as HELD places it there.
                const EmptyAs empty = EmptyTagAs(i, type, Level{m_t[ce.nameTok].name, ce.type, false});
                // Where the end tag it lost comes later, that end tag is the slip; else the tag was
                // moved out of it, and is told where it stands.
                const uint32_t outer = m_elems[size_t(LastContainer(top))].nameTok;
                return Choice{.rule = XMLRULE_GOES_ON, .type = type, .level = top, .depth = depth,
                              .as = Opening(i, type, empty == EMPTY_AS_START), .told = !OwnEndComesLate(i, outer)};
            }
            c = ce.last;
        }
    }
    if (!Known(name)) {
        if (kind == XMLTAG_START) {
            EnsureAhead();
            const uint32_t levelEnd = FrameEndAfter(top, i);
            if (Within(m_pairName[i], levelEnd) && !(top == 0 && !m_rootPlaced) && RuleOn(XMLRULE_UNKNOWN_CLOSED))
                return Choice{.rule = XMLRULE_UNKNOWN_CLOSED, .level = top, .as = OPEN_UNKNOWN, .told = top == 0};
            const uint32_t byDepth = m_pairDepth[i];
            if (Within(byDepth, levelEnd) && RuleOn(XMLRULE_MISSPELT)) {
                type = ChildType(tf.type, m_t[byDepth].name);
                if (type >= 0 && !(top == 0 && m_rootPlaced))
                    return Choice{.rule = XMLRULE_MISSPELT, .type = type, .level = top, .tag = byDepth,
                                  .as = Opening(i, type, false)};
            }
        }
        if (top == 0 && !m_rootPlaced && RuleOn(XMLRULE_BEFORE_ROOT))
            return PassedOver(XMLRULE_BEFORE_ROOT, i);
        if (kind == XMLTAG_EMPTY && RuleOn(XMLRULE_UNKNOWN_CLOSED))
            return Choice{.rule = XMLRULE_UNKNOWN_CLOSED, .level = top, .as = OPEN_EMPTY, .told = top == 0};
        return RuleOn(XMLRULE_UNKNOWN_OPEN) ? Choice{XMLRULE_UNKNOWN_OPEN} : PassedOver(XMLRULE_UNHELD, i);
    }
    if (top == 0 && !m_rootPlaced && RuleOn(XMLRULE_BEFORE_ROOT))
        return PassedOver(XMLRULE_BEFORE_ROOT, i);
    return PassedOver(XMLRULE_UNHELD, i);
}
