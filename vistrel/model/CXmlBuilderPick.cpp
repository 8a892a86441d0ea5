#include "vistrel/model/CXmlBuilder.h"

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
