#pragma once
// The line-based UTF-16 XML stream of Vistrel's own files: a pull reader over raw 16-bit little-endian
// units and the writer that the section writers print their lines through.
//
// The reader is not a general XML parser: it relies on the layout our writer produces (every tag complete
// on one line, values in quotes, the five predefined entities). The writer produces that layout: byte-order
// mark, UTF-16LE, CR LF, one element per line indented by one blank per level, and a point element with
// all its children on one line.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class QIODevice;

enum XmlTagKind : int {
    XMLTAG_EOF = 0,      // end of file: no further tag
    XMLTAG_DECL = 1,     // a declaration, between "<?" and "?>"
    XMLTAG_COMMENT = 2,  // a comment, after "<!--"
    XMLTAG_START = 3,    // a start tag: text or child elements follow up to the end tag
    XMLTAG_END = 4,      // an end tag, after "</"
    XMLTAG_EMPTY = 5,    // an empty-element tag, ending in "/>"
};

enum XmlStreamMode : int {
    XMLSTREAM_WRITE = 0,
    XMLSTREAM_READ = 1,
};

// The declaration line every file starts with.
inline constexpr const char16_t* kXmlDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

// "&" by "&amp;" first, then ">", "<", "'" and the double quote by their entities.
QString XmlEscape(QStringView text);
// The reverse; "&amp;" last, so that a typed "&lt;" (escaped "&amp;lt;") comes back as typed.
QString XmlUnescape(QStringView text);
// The number at the start of an attribute value as C's atoi reads it: blanks, an optional sign, decimal
// digits ("12abc" is 12); 0 when there are none. A value beyond the int range is held at its bound.
int XmlDecimal(QStringView text);

// The elements a kind of file holds, as a tree of element types: each type lists the children it may
// have, with their own types. types[0] is the file itself, whose child is the root element. A reader
// that gives the stream its structure gets an element that lost its end tag closed where the next
// tag belongs to an enclosing level, and a known element out of its place passed over (see NextTag);
// an element that its parent does not list is unknown, and so is everything inside it.
struct XmlChildType {
    std::u16string_view name;
    int type;  // index into XmlStructure::types
};
struct XmlElemType {
    const XmlChildType* children;
    int count;
};
struct XmlStructure {
    const XmlElemType* types;
    int count;
};

class CXmlStream
{
public:
    // The owner opens and closes the file. Mode XMLSTREAM_WRITE writes the byte-order mark and the
    // declaration; mode XMLSTREAM_READ requires both, else the document reads as empty. A reading stream
    // takes the whole file at once and pairs its start and end tags before the first tag is read, so
    // that it knows, at any tag, which open elements have an end tag of their own still to come. It
    // may be given the file's structure (not owned; it outlives the stream).
    CXmlStream(QIODevice* file, int mode, const XmlStructure* structure = nullptr);
    // Writes out what is still buffered; the file stays open.
    ~CXmlStream();
    // Reads on with another structure whose types are numbered as the first one's (a family's own,
    // once the root has named the family).
    void SetStructure(const XmlStructure* structure);

    CXmlStream(const CXmlStream&) = delete;
    CXmlStream& operator=(const CXmlStream&) = delete;

    // ---- reading
    // Empties the string and appends units up to and including a line feed, or to the end of the file;
    // true when at least one unit was read.
    bool ReadLine(QString& line);
    // The next tag of the file and its name. The tags come properly nested, whatever the file holds; an
    // element ends early only when it has no end tag of its own:
    // - an end tag ends its own element, and first the open elements inside it that have none of their
    //   own (each with an end tag of its name, made up here); one that would end an element whose own
    //   end tag is still to come, or that closes nothing, is dropped;
    // - a second end tag of an element's name, with nothing of that name started between, is the
    //   element's own when what follows the first belongs inside the element, not beside it;
    // - with a structure, a start or empty tag that the open element cannot hold ends the open elements
    //   up to the enclosing one that can, when none of them has an end tag of its own to come; else a
    //   tag that the structure knows elsewhere is passed over with its content, and one it knows nowhere
    //   is unknown and read (a wrapper's reader decides);
    // - with a structure, what stands before the root (comments, declarations, anything else) is passed
    //   over;
    // - at the end of the file the open elements end before XMLTAG_EOF.
    // Each of these, an unknown start tag without an end tag, and anything but a comment before or after
    // the root, is damage (DamageLine).
    int NextTag(QString& name);
    // The next attribute of the current tag, its value unescaped; false when none is left.
    bool NextAttribute(QString& name, QString& value);
    // The text of the element whose start tag was read last, unescaped, up to its end tag; lines of a
    // text across lines are joined, each trimmed. A tag inside the text (our writers escape "<") is
    // damage: it is passed over when the element's own end tag comes later, else the element ends
    // before it and it is read by the next NextTag. False when the file ends first.
    bool ReadText(QString& text);
    // Skips the rest of the current element: at once after an empty tag; after a start tag up to the end
    // of that element as NextTag gives it (its own end tag, or where NextTag ends it).
    void SkipElement();
    // Reads what is left of the file, so that all of it has been looked at for damage.
    void ReadToEnd();
    // The line (1-based) of the first damage to the file's structure read so far, 0 when none (see
    // NextTag and ReadText).
    int DamageLine() const { return m_damageLine; }
    // The last end tag was made up here: the element lost its own.
    bool EndMadeUp() const { return m_endMadeUp; }
    // Elements read so far that the structure does not list where they stand (0 without a structure).
    int UnknownElements() const { return m_unknownElements; }

    // ---- writing
    // Raw text; every line feed goes out as CR LF. The section writers that print whole lines use it.
    void Write(QStringView text);
    void WriteLine(QStringView text);

    // Element writer. Every attribute value and text is escaped here. Elements go one per line, indented
    // by one blank per level; after EndStartTag(true) the element's children and its end tag follow on
    // the same line, each after a single blank (the point elements of the node sections).
    void StartTag(QStringView name);
    void Attr(QStringView name, QStringView value);
    void AttrInt(QStringView name, qint64 value);
    template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    void Attr(QStringView name, T value)
    {
        AttrInt(name, qint64(value));
    }
    // A number with a fixed count of decimals, always with a decimal point ("%.4f").
    void AttrFixed(QStringView name, double value, int decimals);
    void EndStartTag(bool childrenOnOneLine = false);
    void EndEmptyTag();
    // <name>text</name> as one element; the text escaped.
    void TextElement(QStringView name, QStringView text);
    void EndTag(QStringView name);
    // Nesting level of the next element (0 for the root).
    int Depth() const { return m_depth; }

    // Writes out what is buffered; false when anything written so far did not reach the file.
    bool Flush();
    bool HasWriteError() const { return m_writeError; }

    // The file that the stream reads or writes.
    QIODevice* m_pFile;

private:
    // reading
    bool Refill();     // more units after the unread ones; false when none came
    void KeepLine();   // moves the current line out of the buffer before the buffer changes
    bool NextLine();   // the next line, trimmed bounds set; false at end of file
    int ScanTag();     // one tag from the current position; sets the tag, its name and kind
    // A position in the current line as an offset in m_buf (where the whole file stands), -2 when
    // there is no line.
    qsizetype BufOffset(qsizetype linePos) const { return m_lineInBuf ? (m_pLine - m_buf.get()) + linePos : -2; }
    QStringView TagName() const { return QStringView(m_pName, m_nameLen); }
    // structure
    void PairTags();      // the pass over the whole file before the first tag is read
    int MarkHere();       // the current tag's mark, -1 when it has none
    int StructuredTag();  // the next tag as NextTag gives it
    int PlacedTag(int kind);
    int EndTag();
    int ChildType(int type, const char16_t* name, qsizetype len) const;
    bool KnownName(const char16_t* name, qsizetype len) const;
    // The highest open element above `floor`, up to `from`, whose own end tag is still to come; `floor`
    // or below when none is.
    size_t PendingAbove(size_t from, size_t floor);
    void Push(int type, int mark);
    // Ends the open elements above `frame` (their end tags made up) before handing out the current
    // tag, which is held meanwhile.
    int CloseDownTo(size_t frame, int kind, int type);
    // Makes the current tag the end tag of the innermost open element, and pops it.
    int EndTop(bool madeUp);
    void NoteDamage();
    QStringView OpenName(size_t frame) const
    {
        return QStringView(m_names.data() + m_stack[frame].nameOff, qsizetype(m_stack[frame].nameLen));
    }

    // writing
    void Put(QStringView text);
    void PutChar(char16_t c) { m_out.push_back(c); }
    void PutEscaped(QStringView text);
    void PutIndent();
    void PutNewLine();
    void PutNumber(qint64 value);
    void FlushIfFull();

    int m_mode;

    // reader state. A line is read in place in the buffer; the tag and its name are positions in the
    // line, so that reading copies nothing but what the caller is given.
    std::unique_ptr<char16_t[]> m_buf;  // units read from the file
    size_t m_bufSize = 0;               // room in m_buf
    size_t m_bufPos = 0;                // first unit not yet taken
    size_t m_bufLen = 0;                // units in m_buf
    bool m_inEnd = false;               // no more units: end of file or a foreign file
    int m_oddByte = -1;                 // a byte left over between two reads
    const char16_t* m_pLine = u"";      // the current line as read: in m_buf or in m_lineStore
    bool m_lineInBuf = false;
    std::u16string m_lineStore;
    qsizetype m_lineEnd = 0;            // end of the trimmed line
    qsizetype m_linePos = -1;           // read position in the line; -1 when the line is used up
    qsizetype m_tagOff = 0;             // the current tag in the line, without its opening characters
    qsizetype m_tagLen = 0;             // and closing ">"
    qsizetype m_tagPos = -1;            // attribute cursor in the tag; -1 when no attributes are left
    const char16_t* m_pName = u"";      // the element name of the current tag: in the line, or in
    qsizetype m_nameLen = 0;            // m_names for an end tag made up here
    bool m_nameInLine = false;
    int m_tagKind = XMLTAG_EOF;
    int m_lineNo = 0;                   // lines read so far

    // Every start, end and empty tag of the file in order, from the pass before reading: where it
    // stands and what it pairs with.
    struct TagMark {
        uint32_t off;      // its "<" in m_buf
        int pair;          // a start tag's end tag, an end tag's start tag; -1 none
        int ext;           // an end tag: a later one of its name that no start tag takes, -1 none
        int frame;         // a start tag: the open element it made, while it is open
        uint16_t nameLen;  // held at 0xFFFF, longer than any name a structure lists
        uint8_t kind;
    };
    std::vector<TagMark> m_marks;
    size_t m_markAt = 0;   // lookup cursor: tags come in file order
    int m_curMark = -1;    // the mark of the tag being placed
    qsizetype m_tagStart = 0;  // the current tag's "<" in the line
    bool m_pairing = false;

    // The open elements, the file itself first: their types (-1 unknown), names, and own end tags. The
    // names stand one after the other in m_names, which only grows, so that reading allocates nothing
    // once the deepest element has been seen.
    struct OpenElement {
        int type;
        uint32_t nameOff;
        uint32_t nameLen;
        int mark;     // its start tag, -1 for the file
        int endMark;  // its own end tag; it is still to come while above m_curMark
        size_t link;  // an element below that may still have its own end tag to come
    };
    const XmlStructure* m_structure = nullptr;
    std::vector<OpenElement> m_stack;
    std::vector<char16_t> m_names;
    size_t m_known = 0;   // the open elements of known types: always the first ones
    size_t m_hidden = 0;  // an element being passed over and everything in it, 0 for none
    // A tag that ends open elements first waits here while their end tags are handed out.
    // Positions in the line, which a raw ReadLine may move out of the buffer meanwhile.
    struct HeldTag {
        qsizetype tagOff, tagLen, tagPos, nameOff, nameLen;
        int kind;
        int type;
        int mark;
    };
    HeldTag m_held{};
    bool m_holding = false;
    int m_closing = 0;      // end tags still to hand out before the held tag
    bool m_rootDone = false;
    bool m_endMadeUp = false;
    int m_damageLine = 0;
    int m_unknownElements = 0;

    // writer state
    std::vector<char16_t> m_out;
    int m_depth = 0;
    int m_oneLineDepth = -1;     // depth of the element whose children stand on its line, -1 for none
    bool m_writeError = false;
};
