#pragma once
// The lexical side of the document reader: the file's bytes decoded to UTF-16 whatever an editor saved
// them as, and one pass over the units that finds every element tag. Comments, processing instructions
// and a DOCTYPE are passed over wherever they stand; CDATA is text. A slip inside a tag (a quote missing
// or doubled, a blank after "<", an invisible character between attributes, an unknown entity) is noted
// at its place and costs only that tag from the slip on.
//
// Its parts, a file each: the scan template and the classes of units (XmlScan.h); entities and character
// references (XmlReferences); which characters XML holds (XmlCharValidity); the encodings and their
// decoders (XmlEncodings); the DOCTYPE and its entities (XmlDoctype); attribute scanning (XmlAttributes);
// text assembly (XmlText); and here, with the file's checked read, the tokenizer.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

#include "vistrel/model/XmlDoctype.h"

class QIODevice;

// Appends an attribute value with its entities and character references replaced, and each tab or line
// break written as such read as a blank (a CR LF as one); an "&" that starts none stays, and so does a
// reference to a character XML cannot hold ("&#0;"), which the lexer tells as a slip.
void XmlAppendUnescaped(QString& out, QStringView in);

// How the file's text was saved. Anything but the first is an editor's re-encoding.
enum XmlEncoding : int {
    XMLENC_UTF16LE_BOM = 0,  // as our writer writes it
    XMLENC_UTF16LE,
    XMLENC_UTF16BE_BOM,
    XMLENC_UTF16BE,
    XMLENC_UTF8_BOM,
    XMLENC_UTF8,
    XMLENC_LATIN1,  // declared ISO-8859-1
    XMLENC_CP1252,  // declared windows-1252
    XMLENC_ASCII,   // declared US-ASCII
    XMLENC_EMPTY,   // no bytes at all, or none that could be read
};

// One element tag: its place in the units and its interned name.
struct XmlToken {
    uint32_t off;      // its "<"
    uint32_t len;      // through its ">" (or to where a tag without one was cut)
    uint32_t name;     // interned: equal names, equal numbers
    uint16_t nameLen;  // held at 0xFFFF
    uint8_t nameSkip;  // units from "<" to the name ("</" for an end tag, and blanks after it)
    uint8_t bits;      // kind (XMLTAG_START, XMLTAG_END, XMLTAG_EMPTY) and the flags below
};

enum : uint8_t {
    XMLTOK_KIND = 0x07,
    XMLTOK_TEXT_BEFORE = 0x08,  // text (or CDATA) that is not blank stands before it
    XMLTOK_NO_GT = 0x10,        // the tag has no ">" of its own
    XMLTOK_CLEAN = 0x20,        // in our writer's form: its attributes read the quick way
};

// One attribute found in a tag: positions in the units.
struct XmlAttrSpan {
    qsizetype nameB, nameE, valB, valE;
    bool entity;  // the value needs XmlAppendUnescaped: it holds "&", a tab or a line break
    // Kept from one call to the next over a tag: the quotes from quotesFrom to where its line stops
    // (a line break, "<" or quotesEnd), so that a line's quotes are counted once however many
    // attributes ask.
    qsizetype quotesFrom = -1, quotesStop = -1, quotesEnd = -1;
    int quotes[2] = {0, 0};  // double, single
    qint64 steps = 0;        // units looked at, added up over the calls
};

class CXmlLexer
{
public:
    // Reads what is left of the file into memory of its own, decodes it (its size at most 4 GiB of units)
    // and lexes all of it.
    explicit CXmlLexer(QIODevice* file);
    ~CXmlLexer();
    CXmlLexer(const CXmlLexer&) = delete;
    CXmlLexer& operator=(const CXmlLexer&) = delete;

    const char16_t* Units() const { return m_units; }
    qsizetype Size() const { return m_size; }
    XmlEncoding Encoding() const { return m_encoding; }
    // The bytes as read (shared, not copied): the units point into them where they are UTF-16LE.
    const QByteArray& Bytes() const { return m_bytes; }
    // The encoding the declaration names when it is none the lexer reads; the file then reads as empty.
    const QString& UnsupportedEncoding() const { return m_unsupported; }
    // The file could not be read whole: another program kept writing it, or a read failed. It reads
    // as empty.
    bool ReadFailed() const { return m_readFailed; }
    // Some unit of the file is no character XML can hold.
    bool HoldsUnheld() const { return m_holdsUnheld; }
    const std::vector<XmlToken>& Tokens() const { return m_tokens; }
    // Distinct names, and where the first of each stands.
    uint32_t NameCount() const { return uint32_t(m_nameRefs.size()); }
    QStringView Name(uint32_t id) const
    {
        return QStringView(m_units + m_nameRefs[id].off, qsizetype(m_nameRefs[id].len));
    }
    QStringView TagName(const XmlToken& t) const
    {
        return QStringView(m_units + t.off + t.nameSkip, qsizetype(t.nameLen));
    }
    // Where the attributes of a start or empty tag begin and end.
    qsizetype AttrBegin(const XmlToken& t) const { return qsizetype(t.off) + t.nameSkip + t.nameLen; }
    qsizetype AttrEnd(const XmlToken& t) const;
    // Places of the lexical slips, in file order. A DOCTYPE's declaration that the reader cannot apply is
    // one (XmlDoctype.h), and so is a reference to a character XML cannot hold ("&#0;"), which is kept
    // as its text.
    const std::vector<uint32_t>& Slips() const { return m_slips; }
    // The attribute defaults the DOCTYPE gives an element of that name, null for none: a tag's list of
    // attributes takes each it lacks.
    const std::vector<XmlAttrDefault>* AttrDefaultsOf(QStringView element) const
    {
        if (m_attrDefaults.isEmpty())
            return nullptr;
        const auto it = m_attrDefaults.constFind(element);
        return it == m_attrDefaults.constEnd() ? nullptr : &*it;
    }
    // Such references in d[b, e) are a value's own: it may hold any character (the scrambled password's
    // text), and they are no slip.
    void AcceptUnheldReferences(qsizetype b, qsizetype e);
    // Where the text that is not blank before a tag (XMLTOK_TEXT_BEFORE) begins: pairs of the tag's
    // index and the place, in file order; the text after the last tag has the index of the tag count.
    const std::vector<std::pair<uint32_t, uint32_t>>& Texts() const { return m_texts; }
    // Where text outside every tag that is not blank stands after the last tag, -1 when none does.
    qsizetype TrailingText() const { return m_trailingText; }
    // Where the first comment or processing instruction stands (the declaration is neither), -1 when
    // none does: our writer never writes them back.
    qsizetype FirstAside() const { return m_firstAside; }
    // Where the document type declaration stands (or, without one, the first other declaration such as
    // "<!ELEMENT"), -1 when none does; and its outline (XmlDoctype::outline).
    qsizetype DoctypeAt() const { return m_doctypeAt; }
    const QString& DoctypeOutline() const { return m_doctypeOutline; }
    // The 1-based line of a place: LF, CR and CR LF each end a line.
    int LineOf(qsizetype off) const;
    // Units looked at so far.
    qint64 Steps() const { return m_steps; }

    // The next attribute from p, up to `end` (AttrEnd of the tag): true and p moved past it, or false
    // when none is left. Slips are passed over as the lexer passed them; `slip`, when given, is set to
    // the place of the first one met. (XmlAttributes.cpp)
    static bool ScanAttribute(const char16_t* d, qsizetype& p, qsizetype end, XmlAttrSpan& a, qsizetype* slip = nullptr);
    // The same for a tag in our writer's form (XMLTOK_CLEAN).
    static bool ScanCleanAttribute(const char16_t* d, qsizetype& p, qsizetype end, XmlAttrSpan& a);
    // Text between tags as ReadText gives it: comments and processing instructions passed over, CDATA as
    // it stands, the rest unescaped; each line trimmed and the lines joined, or with `lineBreaks` each
    // line break read as a line feed (a text with its end tag, read as XML reads it). (XmlText.cpp)
    static void AppendText(QString& out, const char16_t* d, qsizetype b, qsizetype e, bool lineBreaks = false);

private:
    bool ReadFile(QIODevice* file);
    // The bytes to units: decoded, their first unit XML cannot hold noted, the DOCTYPE's entities expanded.
    void Decode();
    void Lex();
    // One tag from its "<" at lt; returns the position after it. Passed-over constructs add no token.
    qsizetype LexTag(qsizetype lt, bool textBefore);
    uint32_t Intern(const char16_t* name, qsizetype len);
    uint32_t InternHashed(const char16_t* name, qsizetype len);
    // The first needle ("-->", "<!--", "]]>" or "?>", one kind each) at or after from, -1 when none.
    enum { kCommentEnd, kCommentStart, kCdataEnd, kPiEnd, kAheadKinds };
    qsizetype FindAhead(int which, const char* needle, qsizetype from);
    void Slip(qsizetype at) { m_slips.push_back(uint32_t(at)); }
    // Every "&" from b to e starts an entity or a reference, else a slip; a reference to a character
    // XML cannot hold is one too.
    void CheckEntities(qsizetype b, qsizetype e);
    // The DOCTYPE's attribute defaults kept only where giving them costs no more than the document's size.
    void BoundAttrDefaults();

    const char16_t* m_units = u"";
    qsizetype m_size = 0;
    XmlEncoding m_encoding = XMLENC_EMPTY;
    QByteArray m_bytes;  // the file's bytes as read
    QString m_decoded;   // the units, when they had to be converted
    QString m_unsupported;
    bool m_readFailed = false;
    qsizetype m_firstBad = -1;  // the first unit that is no character of the encoding or of XML
    bool m_holdsUnheld = false;
    // The DOCTYPE's attribute defaults by their element's name (places in the units as they stand).
    QHash<QStringView, std::vector<XmlAttrDefault>> m_attrDefaults;

    std::vector<XmlToken> m_tokens;
    std::vector<uint32_t> m_slips;
    std::vector<uint32_t> m_unheldRefs;  // references to characters XML cannot hold, also in m_slips
    std::vector<std::pair<uint32_t, uint32_t>> m_texts;
    qsizetype m_pendingTextAt = -1;
    qsizetype m_trailingText = -1;
    qsizetype m_firstAside = -1;
    qsizetype m_doctypeAt = -1;
    QString m_doctypeOutline;
    bool m_declSeen = false;  // a comment, processing instruction or CDATA came: no declaration follows
    bool m_pendingText = false;
    struct Ahead {
        qsizetype from = -1, at = -1;  // the last search for a needle: where it began, what it found
    };
    Ahead m_aheadOf[kAheadKinds];
    qsizetype m_declUnclosed = -1;  // a declaration that ran to the end of the file unclosed
    struct NameRef {
        uint32_t off, len, hash;
    };
    std::vector<NameRef> m_nameRefs;
    std::vector<uint32_t> m_nameTable;  // open addressing: name id + 1, 0 for free
    // Names met lately, id + 1 by their length and end units: a document repeats a few names, and
    // these are answered without the hash.
    uint32_t m_recentNames[64] = {};
    mutable qsizetype m_lineAt = 0;     // LineOf counts on from its last answer
    mutable int m_lineNo = 1;
    qint64 m_steps = 0;
};
