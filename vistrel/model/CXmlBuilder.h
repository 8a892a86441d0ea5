#pragma once
// The structure builder of the document reader: it places every tag the lexer found in a tree of
// elements, the way error-tolerant markup parsers build theirs, so that a slip costs no more than the
// slip. What it decides at each tag is one table (see CXmlBuilder.cpp); the readers pull the tree in
// order through CXmlStream.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "vistrel/model/CXmlLexer.h"

struct XmlStructure;

// One element as placed: its tags and its place in the tree.
struct XmlElem {
    uint32_t start;    // its start (or empty) tag
    uint32_t end;      // its own end tag; kXmlNone when it has none (made up, or empty)
    uint32_t nameTok;  // the tag whose name it has: its end tag when its start tag was misspelt
    int32_t parent, first, last, next;
    int16_t type;      // in the structure, -1 unknown
    uint8_t flags;
    uint8_t spare;
};

inline constexpr uint32_t kXmlNone = 0xFFFFFFFFu;

enum : uint8_t {
    XMLELEM_EMPTY = 0x01,   // an empty tag with nothing inside
    XMLELEM_MADEUP = 0x02,  // its end tag was made up: it lost its own
};

// What a damage was, in the order of their weight for the message.
enum XmlDamageKind : int {
    XMLDAMAGE_NONE = 0,
    XMLDAMAGE_SLIP = 1,       // any slip in the tags or their order
    XMLDAMAGE_DUPLICATE = 2,  // an element that may stand once stands twice: the later copy is read
    XMLDAMAGE_NOTICE = 3,     // a closed unknown element holds known ones
};

class CXmlBuilder
{
public:
    CXmlBuilder(const CXmlLexer& lex, const XmlStructure* structure);
    // Places the tags up to and with the first element of the file (the root), or all of them when the
    // file has none; BuildRest places the rest with the structure as it is then.
    void BuildRoot();
    void BuildRest();
    bool Built() const { return m_built; }
    void SetStructure(const XmlStructure* structure);

    const std::vector<XmlElem>& Elems() const { return m_elems; }
    std::vector<XmlElem>& Elems() { return m_elems; }
    // The first damage in the file: its place, its kind, and for a duplicate the earlier copy's place.
    qsizetype DamageAt() const { return m_damageAt; }
    int DamageKind() const { return m_damageKind; }
    qsizetype DamageOther() const { return m_damageOther; }
    int UnknownElements() const { return m_unknown; }
    qint64 Steps() const { return m_steps; }

private:
    struct Frame {
        int32_t node;
        int16_t type;
        uint8_t closedUnknown;  // inside a closed unknown element nothing is placed: its reader decides
        uint8_t knownInside;
        uint32_t reopened;  // the end tag it had when it went on after it, kXmlNone for none
        uint32_t name;
        int32_t logical;   // the frame it was placed in: below it, unless it was placed at another level
        int32_t prevSame;  // the next open frame of its name below it
    };

    void Run(bool untilRoot);
    void StartTag(uint32_t i);
    void EndTag(uint32_t i);
    void TextBefore(uint32_t i);
    int32_t Open(uint32_t i, int type, size_t parent, uint32_t nameTok, bool asStart);
    void Close(uint32_t endTok, bool madeUp);
    // Ends the elements that went on after their end tag and hold nothing more that comes.
    void EndReopened(uint32_t i, bool isEnd);
    void Damage(qsizetype at, int kind = XMLDAMAGE_SLIP, qsizetype other = -1);
    void DamageTok(uint32_t i) { Damage(qsizetype(m_t[i].off)); }
    void Unknown(uint32_t i, size_t top);
    void CheckDuplicate(uint32_t i, int type, int32_t parentNode);

    // The structure's answers: the child type a type holds under a name, -1 none.
    int ChildType(int type, uint32_t name) const;
    bool Known(uint32_t name) const { return name < m_sidx.size() && m_sidx[name] >= 0; }
    bool HasChildren(int type) const;
    bool IsText(int type) const;
    bool IsOnce(int type) const;  // stands once in its parent

    // Looking ahead, bounded by what a decision needs: built once, when first needed.
    void EnsureAhead();
    // The first end tag of that name after tag i, kXmlNone when none.
    uint32_t FirstEndAfter(uint32_t name, uint32_t i);
    uint32_t FirstStartAfter(uint32_t name, uint32_t i);
    // The first of a name's tags (lists by name, in file order) after tag i; i never goes back.
    uint32_t FirstAfter(const std::vector<uint32_t>& tags, const std::vector<uint32_t>& starts,
                        std::vector<uint32_t>& cursors, uint32_t name, uint32_t i);
    // The end of the element that frame f stands for, as far as the tags tell: the first end tag of its
    // name after tag i (none for the file).
    uint32_t FrameEndAfter(size_t f, uint32_t i);

    const CXmlLexer& m_lex;
    const XmlToken* m_t;
    uint32_t m_count;
    const XmlStructure* m_structure;
    std::vector<int16_t> m_sidx;   // name -> index among the structure's names, -1 unknown
    std::vector<int16_t> m_child;  // type * names + index -> child type
    int m_structNames = 0;

    std::vector<XmlElem> m_elems;
    std::vector<Frame> m_frames;
    std::vector<int32_t> m_topOfName;  // name -> the innermost open frame of that name, -1 none
    uint32_t m_next = 0;
    bool m_built = false;
    bool m_rootPlaced = false;
    bool m_skipText = false;
    size_t m_textAt = 0;      // cursor in the lexer's texts  // the next tag's text belongs to a text element just placed

    bool m_ahead = false;
    std::vector<uint32_t> m_endsOf;     // end tags by name, each name's in file order
    std::vector<uint32_t> m_endsStart;  // name -> first index in m_endsOf (one past the last name)
    std::vector<uint32_t> m_endsAt;       // name -> cursor in m_endsOf
    std::vector<uint32_t> m_startsAt;     // name -> cursor in m_startsOf
    std::vector<uint32_t> m_startsOf;     // start tags by name, likewise
    std::vector<uint32_t> m_startsStart;
    std::vector<uint32_t> m_pairName;   // a start tag's end tag by name (the nearest unpaired), or none
    std::vector<uint32_t> m_pairDepth;  // a start tag's end tag by depth alone, or none
    std::vector<uint32_t> m_nextLone;   // the next end tag after a tag that no start tag takes, or none

    std::unordered_map<std::u16string, uint32_t> m_once;  // elements that may stand once: the first
    qsizetype m_damageAt = -1;
    int m_damageKind = XMLDAMAGE_NONE;
    qsizetype m_damageOther = -1;
    int m_unknown = 0;
    qint64 m_steps = 0;
};
