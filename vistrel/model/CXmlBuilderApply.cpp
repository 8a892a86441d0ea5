#include "vistrel/model/CXmlBuilder.h"

#include <algorithm>

#include "vistrel/model/CXmlStream.h"

// Carrying out the row Pick chose: elements opened, ended and going on. Nothing here looks at the tags
// to decide; what a row needs, Pick put in the choice.

bool CXmlBuilder::Apply(uint32_t i, const Choice& c)
{
    const size_t top = m_frames.size() - 1;
    switch (c.rule) {
    case XMLRULE_TEXT_HELD:
        m_textDone = i;
        return false;
    case XMLRULE_TEXT_MISPLACED:
        m_textDone = i;
        TextDamage(i);
        return false;
    case XMLRULE_TEXT_ENDS:
        m_elems[size_t(m_openText)].end = i;
        m_openText = -1;
        return true;
    case XMLRULE_TEXT_END_LOST: {
        XmlElem& e = m_elems[size_t(m_openText)];
        m_openText = -1;
        e.flags = XMLELEM_MADEUP;
        DamageTok(e.start);
        return false;
    }
    case XMLRULE_REOPENED_ENDS:
        Close(m_frames.back().reopened);
        return false;
    case XMLRULE_END_OWN:
        Close(i);
        return true;
    case XMLRULE_END_AGAIN:
    case XMLRULE_END_STRAY:
        DamageTok(i);
        return true;
    case XMLRULE_END_ENCLOSING:
        DamageTok(i);
        while (m_frames.size() - 1 > c.level)
            Close(kXmlNone);
        Close(i);
        return true;
    case XMLRULE_SAME_NAME_ENDS:
        DamageTok(i);
        Close(kXmlNone);
        return false;
    case XMLRULE_AS_IS:
        // Without a structure, and inside an element that is not ours, every element is read as it stands.
        if (c.notice) {
            m_frames[top].knownInside = 1;
            m_elems[size_t(m_frames[top].node)].flags |= XMLELEM_HOLDS_KNOWN;
            Damage(qsizetype(m_t[m_elems[size_t(m_frames[top].node)].start].off), XMLDAMAGE_NOTICE);
        }
        if (m_structure)
            ++m_unknown;
        Open(i, -1, top, i, c.as);
        return true;
    case XMLRULE_TAKEN:
        m_taken.erase(std::find(m_taken.begin(), m_taken.end(), i));
        return true;
    case XMLRULE_ROOT_START_LATE:
    case XMLRULE_ROOT_LOST:
        DamageTok(i);
        if (c.rule == XMLRULE_ROOT_START_LATE)
            m_taken.push_back(c.tag);
        Open(c.tag, c.hostType, 0, c.tag, c.hostAs);
        return false;
    case XMLRULE_EARLY_END: {
        const int32_t chain[1] = {c.elem};
        Damage(qsizetype(m_t[m_elems[size_t(c.elem)].end].off));
        Reopen(chain, 1);
        Open(i, c.type, m_frames.size() - 1, i, c.as);
        return true;
    }
    case XMLRULE_HELD:
    case XMLRULE_SELF_CLOSED_START:
    case XMLRULE_EMPTY_PAIR:
    case XMLRULE_ENCLOSING:
        if (c.told)
            DamageTok(i);  // moved, self-closed, or a second root
        Open(i, c.type, c.level, i, c.as);
        if (c.away)
            m_frames.back().away = 1;
        return true;
    case XMLRULE_SWAPPED:
        // The parent first; its start tag is passed over where it stands.
        DamageTok(i);
        Open(c.tag, c.hostType, top, c.tag, c.hostAs);
        m_taken.push_back(c.tag);
        Open(i, c.type, m_frames.size() - 1, i, c.as);
        return true;
    case XMLRULE_GOES_ON: {
        // The chain of elements just ended, down to the one that holds the tag, goes on.
        int32_t chain[32];
        size_t n = 0;
        for (int32_t e = m_elems[size_t(m_frames[top].node)].last; n < size_t(c.depth); e = m_elems[size_t(e)].last) {
            chain[n++] = e;
            ++m_steps;
        }
        const XmlElem& first = m_elems[size_t(chain[0])];
        Damage(c.told || first.end == kXmlNone ? qsizetype(m_t[i].off) : qsizetype(m_t[first.end].off));
        Reopen(chain, n);
        Open(i, c.type, m_frames.size() - 1, i, c.as);
        return true;
    }
    case XMLRULE_UNKNOWN_CLOSED:
        // Closed in its level: not ours; its reader decides.
        ++m_unknown;
        Open(i, -1, top, i, c.as);
        if (c.told)
            DamageTok(i);
        return true;
    case XMLRULE_MISSPELT:
        // `<NUI>` ... `</NIU>`: the start tag of the element whose end tag closes it.
        DamageTok(i);
        Open(i, c.type, top, c.tag, c.as);
        return true;
    case XMLRULE_UNKNOWN_OPEN:
        // Left open: passed over alone, so that what it holds is read where it belongs.
        ++m_unknown;
        DamageTok(i);
        return true;
    case XMLRULE_BEFORE_ROOT:
    case XMLRULE_START_LOST:
    case XMLRULE_KEYED_ENDED:
    case XMLRULE_UNHELD:
        if (c.rule == XMLRULE_UNHELD)
            m_unheld.push_back(i);
        DamageTok(i);
        if (c.tag != kXmlNone)
            m_next = c.tag + 1;
        return true;
    case XMLRULE_OPEN_AT_EOF:
        Damage(m_lex.Size());
        while (m_frames.size() > 1)
            Close(kXmlNone);
        return true;
    case XMLRULE_EOF:
        DropSuperseded();
        m_built = true;
        return true;
    case XMLRULE_UNENDED_TEXT: {
        // What stands inside it follows it instead.
        XmlElem& e = m_elems[size_t(c.elem)];
        const int32_t lastChild = e.last;
        for (int32_t k = e.first; k >= 0; k = m_elems[size_t(k)].next)
            m_elems[size_t(k)].parent = e.parent;
        m_elems[size_t(lastChild)].next = e.next;
        if (e.next < 0 && e.parent >= 0)
            m_elems[size_t(e.parent)].last = lastChild;
        e.next = e.first;
        e.first = e.last = -1;
        return true;
    }
    case XMLRULE_COUNT:
        break;
    }
    return true;
}

void CXmlBuilder::ReadAsText(int32_t elem)
{
    Apply(kXmlNone, PickText(elem));
}

int32_t CXmlBuilder::Open(uint32_t i, int type, size_t parent, uint32_t nameTok, OpenAs as)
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
        CheckDuplicate(node);
    switch (as) {
    case OPEN_EMPTY:
        m_elems[size_t(node)].flags = XMLELEM_EMPTY;
        return node;
    case OPEN_EMPTY_PAIR:
        return node;
    case OPEN_TEXT:
        // A text ends at the next tag: its own end tag, or whatever comes (its own, later, is stray).
        m_openText = node;
        return node;
    case OPEN_LEVEL:
    case OPEN_UNKNOWN:
        break;
    }
    const uint32_t name = m_t[nameTok].name;
    m_frames.push_back(Frame{node, int16_t(type), uint8_t(as == OPEN_UNKNOWN), 0, kXmlNone, name, int32_t(parent),
                             m_topOfName[name]});
    m_topOfName[name] = int32_t(m_frames.size() - 1);
    return node;
}

void CXmlBuilder::Close(uint32_t endTok)
{
    const Frame f = m_frames.back();
    m_frames.pop_back();
    m_topOfName[f.name] = f.prevSame;
    XmlElem& e = m_elems[size_t(f.node)];
    e.end = endTok;
    if (endTok == kXmlNone)
        e.flags |= XMLELEM_MADEUP;
    ++m_steps;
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
