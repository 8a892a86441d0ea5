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
// tag cannot stand inside it (see NextTag); an element that its parent does not list is unknown, and
// so is everything inside it.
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
    // may be given the file's structure (not owned; it outlives the stream).
    CXmlStream(QIODevice* file, int mode, const XmlStructure* structure = nullptr);
    // Writes out what is still buffered; the file stays open.
    ~CXmlStream();

    CXmlStream(const CXmlStream&) = delete;
    CXmlStream& operator=(const CXmlStream&) = delete;

    // ---- reading
    // Empties the string and appends units up to and including a line feed, or to the end of the file;
    // true when at least one unit was read.
    bool ReadLine(QString& line);
    // The next tag of the file and its name. The tags come properly nested, whatever the file holds:
    // - an end tag that names an enclosing element first ends the elements inside it (each with an end
    //   tag of its own name, made up here), one that names no open element is dropped;
    // - with a structure, a start or empty tag that the open element cannot hold, but an enclosing one
    //   can, first ends the elements up to that one, provided the element inside it is a known one (an
    //   unknown wrapper keeps what it holds: its reader decides);
    // - at the end of the file the open elements end before XMLTAG_EOF.
    // Each of these, and anything but a comment after the root's end, is damage (DamageLine).
    int NextTag(QString& name);
    // The next attribute of the current tag, its value unescaped; false when none is left.
    bool NextAttribute(QString& name, QString& value);
    // The text of the element whose start tag was read last, unescaped, up to the next tag; lines of a
    // text across lines are joined, each trimmed. The element ends there: at its end tag, or, when the
    // next tag is another (our writers escape "<" in text), before that tag, which is damage and is read
    // by the next NextTag. False when the file ends first.
    bool ReadText(QString& text);
    // Skips the rest of the current element: at once after an empty tag; after a start tag up to the end
    // of that element as NextTag gives it (its own end tag, or where NextTag ends it).
    void SkipElement();
    // Reads what is left of the file, so that all of it has been looked at for damage.
    void ReadToEnd();
    // The line (1-based) of the first damage to the file's structure read so far, 0 when none: an end tag
    // that closes no open element, an element still open at its parent's end or at the end of the file,
    // or anything but a comment after the root's end.
    int DamageLine() const { return m_damageLine; }
    // The last end tag was made up here: the element lost its own.
    bool EndMadeUp() const { return m_endMadeUp; }
    // Elements read so far that the structure does not list (0 without a structure).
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
    bool IsEndTagOf(qsizetype at, QStringView name) const;
    QStringView TagName() const { return QStringView(m_pName, m_nameLen); }
    // structure
    int StructuredTag();  // the next tag as NextTag gives it
    int ChildType(int type, const char16_t* name, qsizetype len) const;
    // Where a start or empty tag stands: its type, and how many open elements it ends first.
    int PlaceElement(int& closes) const;
    void Push(int type);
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

    // The open elements, the file itself first: their types (-1 unknown) and names. The names stand one
    // after the other in m_names, which only grows, so that reading allocates nothing once the deepest
    // element has been seen.
    struct OpenElement {
        int type;
        uint32_t nameOff;
        uint32_t nameLen;
    };
    const XmlStructure* m_structure = nullptr;
    std::vector<OpenElement> m_stack;
    std::vector<char16_t> m_names;
    // A tag that ends open elements first waits here while their end tags are handed out.
    // Positions in the line, which a raw ReadLine may move out of the buffer meanwhile.
    struct HeldTag {
        qsizetype tagOff, tagLen, tagPos, nameOff, nameLen;
        int kind;
        int type;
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
