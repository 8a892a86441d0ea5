#pragma once
// The structure builder of the document reader: it places every tag the lexer found in a tree of
// elements, the way error-tolerant markup parsers build theirs, so that a slip costs no more than the
// slip. What it decides at each tag is one table (see CXmlBuilderPick.cpp); the readers pull the tree in
// order through CXmlStream.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "vistrel/model/CXmlAttrList.h"
#include "vistrel/model/CXmlLexer.h"

struct XmlStructure;

// One element as placed: its tags and its place in the tree.
struct XmlElem {
    uint32_t start;    // its start (or empty) tag; for a root whose start tag is lost, its end tag
    uint32_t end;      // its own end tag; kXmlNone when it has none (made up, or empty)
    uint32_t nameTok;  // the tag whose name it has: its end tag when its start tag was misspelt
    int32_t parent, first, last, next;
    int16_t type;      // in the structure, -1 unknown
    uint8_t flags;
    uint8_t spare;     // the builder's: its children that stand once by name are in a table
};

inline constexpr uint32_t kXmlNone = 0xFFFFFFFFu;

enum : uint8_t {
    XMLELEM_EMPTY = 0x01,   // an empty tag with nothing inside
    XMLELEM_MADEUP = 0x02,  // its end tag was made up: it lost its own
    XMLELEM_HOLDS_KNOWN = 0x04,  // an unknown element that holds known ones (the builder's notice)
    XMLELEM_SUPERSEDED = 0x08,   // stands once, and a later copy stands in its parent: not handed out
};

// The rows of the placing table (see CXmlBuilderPick.cpp), each rule in one place, in Pick's order.
enum XmlRule : int {
    XMLRULE_TEXT_HELD,          // text where the open element may hold it
    XMLRULE_TEXT_MISPLACED,     // text where no text belongs: damage
    XMLRULE_TEXT_ENDS,          // a text element ends at the next tag: here its own end tag
    XMLRULE_TEXT_END_LOST,      // ... any other tag: it lost its end tag (off with TEXT_ENDS)
    XMLRULE_REOPENED_ENDS,      // an element that went on ends at the first tag it cannot hold
    XMLRULE_END_OWN,            // the open element's end tag
    XMLRULE_END_STRAY,          // any other end tag but an enclosing element's: passed over
    XMLRULE_END_AGAIN,          // an enclosing element's end tag that comes again: stray
    XMLRULE_END_ENCLOSING,      // an enclosing element's end tag: ends the elements up to it
    XMLRULE_SAME_NAME_ENDS,     // inside an unknown element, a known one ends at the next of its name
    XMLRULE_AS_IS,              // no structure, or inside a closed unknown element: read as it stands
    XMLRULE_TAKEN,              // a start tag placed before it was reached: passed where it stands
    XMLRULE_ROOT_START_LATE,    // a section with no root open, the root's start tag below it: that is the root's
    XMLRULE_ROOT_LOST,          // ... else the root's start tag is lost: made up around the section
    XMLRULE_EARLY_END,          // an end tag moved up over children only its element holds
    XMLRULE_HELD,               // a start tag the open element holds
    XMLRULE_SELF_CLOSED_START,  // ... an empty tag whose lone end tag follows with its children between
    XMLRULE_EMPTY_PAIR,         // ... an empty tag right before an end tag of its name: read as <X></X>
    XMLRULE_SWAPPED,            // a child before its parent's start tag, which follows it
    XMLRULE_ENCLOSING,          // a start tag an enclosing level holds (and its self-closed or pair forms)
    XMLRULE_START_LOST,         // a start tag the element just ended holds, where a lone end tag shows
                                //   another element lost its start tag: passed over with its content
    XMLRULE_KEYED_ENDED,        // ... else where one standing by its key held children: not its own
    XMLRULE_GOES_ON,            // ... else the element just ended goes on: its end tag came early
    XMLRULE_UNKNOWN_CLOSED,     // an unknown element closed in its level
    XMLRULE_MISSPELT,           // an unknown start tag whose end tag by depth names a known element
    XMLRULE_BEFORE_ROOT,        // anything else before the root: passed over with what it holds
    XMLRULE_UNKNOWN_OPEN,       // an unknown start tag left open: passed over alone
    XMLRULE_UNHELD,             // a known start tag no open level holds: passed over with its content
    XMLRULE_OPEN_AT_EOF,        // the end of the file with elements open: they lost their end tags
    XMLRULE_EOF,                // the end of the file: the tree is built
    XMLRULE_UNENDED_TEXT,       // an element read as text that lost its end tag: what it holds follows it
    XMLRULE_COUNT
};

// What a damage was. The message tells the first slip or duplicate; a notice only where there is none.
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
    const XmlStructure* Structure() const { return m_structure; }

    const std::vector<XmlElem>& Elems() const { return m_elems; }
    // Its reader read the element as text: the table's row for that is carried out (what stood inside
    // an element that lost its end tag follows it).
    void ReadAsText(int32_t elem);
    // The first damage in the file (a notice only where nothing else is damaged): its place, its kind,
    // and for a duplicate the earlier copy's place.
    qsizetype DamageAt() const { return m_damageAt; }
    int DamageKind() const { return m_damageKind; }
    qsizetype DamageOther() const { return m_damageOther; }
    int UnknownElements() const { return m_unknown; }
    // The start tags of known elements that no open level holds (UNHELD), passed over with their
    // content: each is told as an element Save leaves out.
    const std::vector<uint32_t>& Unheld() const { return m_unheld; }
    qint64 Steps() const { return m_steps; }

    // For tests: a row switched off is never picked, so the tag falls to the rows after it. The rows
    // that take what is left (END_STRAY, UNHELD, TAKEN, TEXT_END_LOST and the end of the file's) stay on.
    static void SetRuleOff(XmlRule rule, bool off);
    static bool RuleOn(XmlRule rule);

private:
    // How the element a row opens is kept: as an empty tag reads, as `<X></X>` (its end tag stray), as a
    // text that ends at the next tag, as an open level, or as a closed unknown level its reader decides.
    enum OpenAs : uint8_t { OPEN_EMPTY, OPEN_EMPTY_PAIR, OPEN_TEXT, OPEN_LEVEL, OPEN_UNKNOWN };
    // A row picked for a tag, with everything Apply needs to carry it out and nothing left to decide.
    struct Choice {
        XmlRule rule;
        int type = -1;             // the type of the tag's element
        size_t level = 0;          // the frame it is placed in; the frame ended (END_ENCLOSING)
        uint32_t tag = kXmlNone;   // a tag the row found: the root's that stands for it (ROOT_*), the
                                   // parent's start tag (SWAPPED), the end tag that names it (MISSPELT),
                                   // the end tag it is passed over up to (BEFORE_ROOT, START_LOST,
                                   // KEYED_ENDED, UNHELD)
        int32_t elem = -1;         // the element that goes on (EARLY_END) or was read as text (UNENDED_TEXT)
        int depth = 0;             // how many elements just ended go on, outermost first (GOES_ON)
        OpenAs as = OPEN_LEVEL;    // how the tag's element is kept
        int hostType = -1;         // the element opened around the tag: the root (ROOT_*), the parent (SWAPPED)
        OpenAs hostAs = OPEN_LEVEL;
        bool told = false;         // damage at the tag, for rows that are damage only at times
        bool away = false;         // read at an enclosing level without its end tag there: it holds only
                                   // what it can
        bool notice = false;       // the first known element inside a closed unknown one (AS_IS)
    };
    Choice Pick(uint32_t i);
    // The row for an element its reader read as text (UNENDED_TEXT), XMLRULE_COUNT for none.
    Choice PickText(int32_t elem) const;
    // Carries out the row; false when the tag is still to be placed (the row only ended or opened an
    // element around it, or looked at the text before it).
    bool Apply(uint32_t i, const Choice& c);
    // A level as the look-ahead sees it: the open frame's, or one a row is about to open.
    struct Level {
        uint32_t name;
        int type;
        bool file;
    };
    Level LevelOf(size_t f) const { return Level{m_frames[f].name, m_frames[f].type, f == 0}; }
    // How an empty tag of that type is read in the level: as written, as a start tag, or as a pair.
    enum EmptyAs { EMPTY_AS_WRITTEN, EMPTY_AS_START, EMPTY_AS_PAIR };
    EmptyAs EmptyTagAs(uint32_t i, int type, const Level& level);
    OpenAs Opening(uint32_t i, int type, bool asStart) const;
    // The row for a tag that an open level holds: HELD or ENCLOSING, or the empty tag's own row.
    Choice Placed(XmlRule rule, uint32_t i, int type, size_t level);
    // A row that passes the tag over with what it holds, as far as its level goes.
    Choice PassedOver(XmlRule rule, uint32_t i);
    struct Frame {
        int32_t node;
        int16_t type;
        uint8_t closedUnknown;  // inside a closed unknown element nothing is placed: its reader decides
        uint8_t knownInside;    // the notice that it holds known elements is given
        uint32_t reopened;  // the end tag it had when it went on after it, kXmlNone for none
        uint32_t name;
        int32_t logical;   // the frame it was placed in: below it, unless it was placed at another level
        int32_t prevSame;  // the next open frame of its name below it
        uint8_t away = 0;  // read at an enclosing level without an end tag of its own there
    };
    // The last child of the frame's element, when it holds more children (an element that went on).
    int32_t LastContainer(size_t f) const;
    // Whether the run of siblings from tag i, all of which the element of that type holds, reaches one
    // that no open level holds.
    bool RunBelongsTo(int type, uint32_t i);
    bool OpenLevelHolds(uint32_t name);
    bool HasId(uint32_t i);  // the tag has an attribute id
    // Whether a lone end tag ahead shows that tag i stood in an element whose start tag is lost, not in
    // the element just ended (of that type and name).
    bool StartLostAfter(uint32_t i, int type, uint32_t nameTok);
    // Whether the next lone end tag after tag i, within the level, has that tag's name and stands
    // before the next start tag of it: the end tag of the element just ended comes late.
    bool OwnEndComesLate(uint32_t i, uint32_t nameTok);
    void Reopen(const int32_t* chain, size_t n);

    void Run(bool untilRoot);
    void TextDamage(uint32_t i);
    int32_t Open(uint32_t i, int type, size_t parent, uint32_t nameTok, OpenAs as);
    // Ends the open element with that end tag; kXmlNone when it lost its own (made up).
    void Close(uint32_t endTok);
    void Damage(qsizetype at, int kind = XMLDAMAGE_SLIP, qsizetype other = -1);
    void DamageTok(uint32_t i) { Damage(qsizetype(m_t[i].off)); }
    // The element just opened against the earlier ones of its parent that stand once as it does: a
    // copy is damage, and the earlier is superseded.
    void CheckDuplicate(int32_t node);
    // The superseded copies taken out of their parents' children, once the tree is built, where the
    // structure reads a later copy alone (XmlStructure::laterCopyAlone).
    void DropSuperseded();

    // The structure's answers: the child type a type holds under a name, -1 none.
    int ChildType(int type, uint32_t name) const;
    bool Known(uint32_t name) const { return name < m_sidx.size() && m_sidx[name] >= 0; }
    bool HasChildren(int type) const;
    bool IsText(int type) const;
    bool IsOnce(int type) const;  // stands once in its parent
    bool IsKeyed(int type) const;  // stands once in its parent by an attribute (a node by its id)

    // Looking ahead, bounded by what a decision needs: built once, when first needed.
    void EnsureAhead();
    // The first end tag of that name after tag i, kXmlNone when none.
    uint32_t FirstEndAfter(uint32_t name, uint32_t i);
    uint32_t FirstStartAfter(uint32_t name, uint32_t i);
    // The first of a name's tags (lists by name, in file order) after tag i; i never goes back.
    uint32_t FirstAfter(const std::vector<uint32_t>& tags, const std::vector<uint32_t>& starts,
                        std::vector<uint32_t>& cursors, uint32_t name, uint32_t i);
    // Where the level of frame f ends at the latest, as far as the tags tell: the first end tag of its
    // name after tag i, or the next start tag of its name (an element that lost its end tag ends
    // there), whichever comes first; kXmlNone for the file.
    uint32_t FrameEndAfter(size_t f, uint32_t i);
    uint32_t LevelEndAfter(const Level& level, uint32_t i);
    bool Within(uint32_t tag, uint32_t levelEnd) const { return tag != kXmlNone && (levelEnd == kXmlNone || tag < levelEnd); }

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
    int32_t m_openText = -1;     // a text element just placed: it ends at the next tag
    uint32_t m_textDone = kXmlNone;  // the tag whose text before it was looked at
    size_t m_textAt = 0;         // cursor in the lexer's texts
    uint32_t m_rootName = kXmlNone;  // the root's name among the file's names, kXmlNone when it has none
    std::vector<uint32_t> m_taken;   // start tags placed before they were reached (the root's, a parent's)

    std::vector<uint32_t> m_runEnd;  // type -> where the last run found not to be its ended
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

    std::unordered_map<std::u16string, int32_t> m_once;  // elements that may stand once by a key: the last
    // By name, for the parents that hold many children: parent << 32 | name -> the last.
    std::unordered_map<uint64_t, int32_t> m_onceByName;
    static constexpr int kOnceLookedOver = 32;  // children of a parent looked over before it has a table
    bool m_superseded = false;  // some element is
    CXmlAttrList m_attrs;  // the attributes of the last tag asked about, read once for all its questions
    const CXmlAttrList& AttrsOf(uint32_t i);
    qsizetype m_damageAt = -1;
    int m_damageKind = XMLDAMAGE_NONE;
    qsizetype m_damageOther = -1;
    int m_unknown = 0;
    std::vector<uint32_t> m_unheld;
    qint64 m_steps = 0;
};
