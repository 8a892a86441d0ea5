#include "vistrel/model/CXmlBuilder.h"

#include "vistrel/model/CXmlStream.h"

// Carrying out the row Pick chose: elements opened, ended and going on.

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
