#pragma once
// The XML stream of Vistrel's own files: a pull reader and the writer that the section writers print
// their lines through.
//
// The reader takes XML as XML, in any layout an editor leaves it (CXmlLexer), and places every tag where
// the file's structure says it belongs, so that a slip costs no more than the slip (CXmlBuilder). The
// writer produces our layout: byte-order mark, UTF-16LE, CR LF, one element per line indented by one
// blank per level, and a point element with all its children on one line.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vistrel/model/CXmlAttrList.h"
#include "vistrel/framework/core/ValueMeaning.h"
#include "vistrel/model/CXmlLexer.h"

class QIODevice;

enum XmlTagKind : int {
    XMLTAG_EOF = 0,      // end of file: no further tag
    XMLTAG_DECL = 1,     // a declaration, between "<?" and "?>"
    XMLTAG_COMMENT = 2,  // a comment, after "<!--"
    XMLTAG_START = 3,    // an element's start, however written: its text or children follow, then its end
    XMLTAG_END = 4,      // an element's end, its own end tag or made up for `<X/>`
    XMLTAG_EMPTY = 5,    // an empty-element tag, ending in "/>" (the lexer's; the readers get a start)
};

// Where the element writer puts an element's children.
enum XmlChildrenLayout : int {
    XMLCHILDREN_LINES = 0,      // one per line below the start tag
    XMLCHILDREN_ONE_LINE = 1,   // on the start tag's line, each after a blank, the end tag too
    XMLCHILDREN_NEXT_LINE = 2,  // as on one line, but on the line after the start tag
    XMLCHILDREN_ONE_LINE_TIGHT = 3,  // as on one line, the end tag right after the last child
};

enum XmlStreamMode : int {
    XMLSTREAM_WRITE = 0,
    XMLSTREAM_READ = 1,
};

// The declaration line every file starts with.
inline constexpr const char16_t* kXmlDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

// How a value or text is escaped.
enum XmlEscapeForm : int {
    XMLESC_TEXT = 0,  // as below
    // The same, but an ampersand that starts "&#", and the one of the text of a reference written for
    // a character XML cannot hold, as "&#38;": the SMS section's texts, which have always been so.
    XMLESC_KEEP_REFS = 1,
};

// "&" by "&amp;" first, then ">", "<", "'" and the double quote by their entities; a tab or line break
// by its character reference, so that it reads back as it was. A character XML 1.0 cannot hold (another
// control character, a lone surrogate, U+FFFE, U+FFFF) by the text of its reference ("&amp;#1;"), so
// that every file written is XML.
QString XmlEscape(QStringView text, int form = XMLESC_TEXT);
// The reverse, with character references too, as an attribute value reads: one pass, so that a typed
// "&lt;" (escaped "&amp;lt;") comes back as typed; a tab or line break written as such is a blank.
QString XmlUnescape(QStringView text);
// The number at the start of an attribute value as C's atoi reads it: blanks, an optional sign, decimal
// digits ("12abc" is 12); 0 when there are none. A value beyond the int range is held at its bound.
int XmlDecimal(QStringView text);

// How a field stores the number a reader takes from the document.
enum XmlNumberField : int {
    XMLNUM_INT = 0,       // a signed 32-bit value
    XMLNUM_UNSIGNED = 1,  // an address, a count, a point number: 0 up, no minus sign
    XMLNUM_PORT = 2,      // a port: 0 to 65535 (of another number its readers keep the low 16 bits)
};
// The text is exactly a number of the field as XmlDecimal reads it: blanks, a sign (no minus in an
// unsigned field), decimal digits, blanks, within the field's width. "+5", "05" and " 5 " are.
bool XmlIsNumber(QStringView text, XmlNumberField field = XMLNUM_INT);

// The elements a kind of file holds, as a tree of element types: each type lists the children it may
// have, with their own types. types[0] is the file itself, whose child is the root element. A reader
// that gives the stream its structure gets each tag placed where the structure says it belongs (see
// NextTag); an element that its parent does not list is unknown.
struct XmlChildType {
    std::u16string_view name;
    int type;  // index into XmlStructure::types
};
struct XmlElemType {
    const XmlChildType* children;
    int count;
    bool text = false;               // holds text only: it ends at the next tag
    const char16_t* key = nullptr;   // may stand once in its parent: u"" by its name, else by that attribute
    // The attributes it has (a reader takes no other): the stream tells any other where it stands.
    // Null: not looked at.
    const std::u16string_view* attrs = nullptr;
    int attrCount = 0;
};
struct XmlStructure {
    const XmlElemType* types;
    int count;
    // A later copy of an element that stands once is read alone: the earlier is passed over, so that
    // no reader mixes the two. Otherwise both are read, the later after the earlier.
    bool laterCopyAlone = false;
};

class CXmlLexer;
class CXmlBuilder;
class CXmlNameTable;
struct XmlElem;

// What a reader met that Save does not write back as the file holds it: each is told at open with its
// line, what it is and what Save does with it.
enum XmlFindingKind : uint8_t {
    XMLFIND_ELEMENT,    // the element is not read as it is written (a reader's MarkDamage), or not at
                        //   all (MarkDropped: outcome XMLOUT_LEFT_OUT)
    XMLFIND_VALUE,      // a value outside its row, or not plainly a number (no row)
    XMLFIND_ATTRIBUTE,  // an attribute its element does not have (known: the one it is but for case)
    XMLFIND_CHILD,      // an element that is not read where it stands, its parent does not hold it or
                        //   it lacks its key (known: the one it is but for case)
    XMLFIND_LEFT_OUT,   // a reference a page drops, with the assignments its message names
    XMLFIND_UNWRITTEN,  // what Save's check of its own work found not written back (SaveCheck.h);
                        //   `known` is the parent element
};
enum XmlOutcome : uint8_t {
    XMLOUT_WRITES,      // Save writes `writes` in its place
    XMLOUT_NO_ADDRESS,  // Save writes no address there
    XMLOUT_AS_READ,     // the page keeps it as read; Save refuses it while its box is in use
    XMLOUT_LEFT_OUT,    // Save leaves its element out
    XMLOUT_NOT_WRITTEN, // Save leaves the value out, its element written
};
// Why a value is told, where not for the row it stands outside.
enum XmlWhy : uint8_t {
    XMLWHY_ROW,         // outside its row (hasRow), or not a number
    XMLWHY_NO_ADDRESS,  // a port beside no address, which the writer leaves out with it
    XMLWHY_BESIDE_OFF,  // a setting beside its switch off (`beside`), which the writer leaves out
    XMLWHY_NOT_HEX,     // bytes not written in hex digits
    XMLWHY_NOT_NODES,   // a reference's type that is not its node's
    XMLWHY_NOT_BUILT_IN,  // a description the writer gives itself, edited by hand
    XMLWHY_AGAIN,       // a value given again under another name (`beside`), which is read in its place
};
struct XmlFinding {
    qsizetype at = -1;  // its place in the file: the attribute's own where it is one
    int32_t elem = 0;   // the element it was found in
    uint8_t kind = XMLFIND_ELEMENT;
    uint8_t outcome = XMLOUT_LEFT_OUT;
    uint8_t why = XMLWHY_ROW;
    bool hasRow = false;
    ValueMeaning row{};  // what the value may be (hasRow)
    QString tag, name, value, known, writes, beside;
    int line = 0;  // given by CXmlStream::Findings
};
// What a deferred check finds of a value (CXmlStream::Defer).
enum XmlDeferred : uint8_t {
    XMLDEFER_HELD,       // it stands as read
    XMLDEFER_WRITES,     // Save writes what could be read of it (a reference with its node's type)
    XMLDEFER_LEFT_OUT,   // Save leaves its element out (a reference to a node or output not there)
};
// A value as a message shows it: its first 40 characters, then "…".
QString XmlFindingElided(QStringView text);

// An element as the stream reached it: for NextChild.
struct XmlPlace {
    int32_t elem;   // the element, 0 for the file
    int32_t depth;  // its place on the stream's path of open elements, 0 for the file
};

class CXmlStream
{
public:
    // The owner opens and closes the file. Mode XMLSTREAM_WRITE writes the byte-order mark and the
    // declaration. Mode XMLSTREAM_READ takes what is left of the file at once, whatever an editor saved
    // it as (UTF-16 either way round or UTF-8, with or without a byte-order mark or declaration), and
    // reads it as XML: tags over several lines, comments, CDATA, character references. It may be given
    // the file's structure (not owned; it outlives the stream).
    CXmlStream(QIODevice* file, int mode, const XmlStructure* structure = nullptr);
    // Writes out what is still buffered; the file stays open.
    ~CXmlStream();
    // Reads on with another structure whose types are numbered as the first one's (a family's own,
    // once the root has named the family). Takes effect for what follows the root's start tag.
    void SetStructure(const XmlStructure* structure);

    CXmlStream(const CXmlStream&) = delete;
    CXmlStream& operator=(const CXmlStream&) = delete;

    // ---- reading
    // Empties the string and appends the file's units from the line after the current tag's (at first,
    // after the declaration's line), up to and including a line feed, or to the end of the file; true
    // when at least one unit was read. The tags are not moved by it.
    bool ReadLine(QString& line);
    // The next tag of the file and its name. The tags come properly nested, whatever the file holds:
    // with a structure, each is placed where the structure says it belongs (a misplaced element at the
    // level that holds it, after the element it stood in), a text element ends at the next tag, an end
    // tag that closes nothing open is dropped, an unknown element left open is passed over alone, and a
    // misspelt start tag is the element its end tag names. At the end of the file the open elements end
    // before XMLTAG_EOF. Comments, declarations and processing instructions are never returned.
    // Every element is XMLTAG_START, its children, XMLTAG_END, however the file wrote it: `<X/>`,
    // `<X></X>`, or with only blanks, comments or processing instructions between its tags. An
    // attribute written twice in a tag is damage there (the later value is read).
    int NextTag(QString& name);
    // The innermost element the stream is in (the one whose start tag was read last, until it is over;
    // the file outside the root): the one a loop of NextChild reads.
    XmlPlace Element() const;
    // The next start tag inside that element, with its name; false at the element's end (which it
    // reads) or when the stream is past it. Each child is read, skipped or passed over: the children of
    // one passed over come next, as if they stood in its place.
    //     for (const XmlPlace in = xml.Element(); xml.NextChild(in, name);) { ... }
    bool NextChild(XmlPlace element, QString& name);
    // The next attribute of the current tag, its value unescaped; false when none is left.
    bool NextAttribute(QString& name, QString& value);
    // The current tag's attribute of that name, its value unescaped (the later one where it stands
    // twice), whatever the order of the attributes; false when the tag has none of that name. The
    // cursor of NextAttribute does not move.
    bool Attribute(QStringView name, QString& value);
    // A reader that drops a known element, or does not take a value (its key missing, misspelt, out of
    // range or unreadable), says so here: damage at the current tag's line. Where the stream already
    // told why at this tag, that stands.
    void MarkDamage();
    // The same where the reader drops the current element whole (a node it cannot place, a point
    // number the node has not): told as an element Save leaves out.
    void MarkDropped();
    // A reader that has no use for the attribute NextAttribute gave last says so here: told at its line
    // as an attribute that is not read, which Save leaves out.
    void MarkAttributeUnread();
    // A reader that writes back an attribute of the current tag as it read it, whatever its name (a
    // stand-in page of a test): it is not told as one the element does not have.
    void AcceptAttribute(QStringView name);
    // A page reader drops a reference (an assignment to a device the document does not define): told
    // with its page's message, at the line of the first it drops (TakeLeftOut): at the place of the
    // element named, a reference read earlier in the current element, else at the current tag.
    void MarkLeftOut(qsizetype place = -1, QStringView tag = {});
    // The line of the first reference MarkLeftOut noted since the last call (0 for none), and its tag.
    int TakeLeftOut(QString* tag);
    // A reader that finds an element it reads once (a point of a node) standing a second time says so
    // here, with the place of the first copy (TagPlace then): damage at the current tag's line, told as
    // a duplicate with both lines.
    void MarkDuplicate(qsizetype earlier);
    // The current tag's place in the file (-1 with none).
    qsizetype TagPlace() const;
    // Every number a reader takes from the document comes through here: the value XmlDecimal gives
    // (so stored files read as before), and damage at the current tag's line when the text is not
    // exactly a number of the field (XmlIsNumber): empty, hex, a fraction, trailing text, beyond the
    // field's width, a minus where none belongs.
    int Number(QStringView text, XmlNumberField field = XMLNUM_INT);
    // The current tag's attribute of that name as Number reads it; false, and the value untouched,
    // when the tag has none.
    bool NumberAttribute(QStringView name, int& value, XmlNumberField field = XMLNUM_INT);
    // A value read by its meaning (ValueMeaning, the row of its section's table): true, and the value
    // set, when the text stands within that meaning; otherwise it is told at the value's line with what
    // Save writes, false, and the value becomes what the row's rule makes of it (ValueOutside: the old
    // value, the row's fallback, its number as read...). A number that is not plainly a number is told
    // as Number tells it, and is then outside its meaning only when its number is.
    //   Take: a number of a numeric kind (range, choice, listed, bits, yes/no).
    bool Take(const ValueMeaning& m, QStringView text, int& value);
    bool Take(const ValueMeaning& m, QStringView text, bool& value);
    //   TakeWord: a word of the row's words, in any case and with blanks around (which say nothing);
    //   value is its index, and another word leaves it as it was.
    bool TakeWord(const ValueMeaning& m, QStringView text, int& value);
    //   TakeAddress: exactly an IPv4 address (ParseIpv4Address); another text never becomes a host.
    bool TakeAddress(const ValueMeaning& m, QStringView text, uint32_t& value);
    //   TakeText: the text, cut to the row's limit where it is longer (told, false), never inside a
    //   character (TextCutLength); kept whole where the row keeps it as read.
    bool TakeText(const ValueMeaning& m, QStringView text, QString& value);
    // A value a reader judges itself, told at its line (the attribute's, else the element's text's): the
    // row it stands outside (null: it is not a number), and what Save does (XmlOutcome, with what it
    // writes for XMLOUT_WRITES).
    void TellValue(const ValueMeaning* row, QStringView name, QStringView text, uint8_t outcome, QString writes = {});
    // The same for a value told for another reason than a row (XmlWhy; beside: the switch it stands
    // beside, as the message names it).
    void TellValueWhy(uint8_t why, QStringView name, QStringView text, uint8_t outcome, QString writes = {},
                      QString beside = {});
    // The same for the current tag's attribute of the row's name: false, and the value untouched, when
    // the tag has none (a missing attribute is no damage here).
    bool TakeAttribute(const ValueMeaning& m, int& value);
    bool TakeAttribute(const ValueMeaning& m, bool& value);
    bool TakeAddressAttribute(const ValueMeaning& m, uint32_t& value);
    // A value that only the rest of the document can show to be lost (a reference to a node read
    // later): the check is asked by CheckDeferred, once the document is read, and says what Save does
    // with it (XmlDeferred); anything but XMLDEFER_HELD is damage at the line of the tag current now
    // (or of the tag at the place given, one read earlier in the current element). It follows from the
    // rest of the file, so it is told after any other damage, wherever that stands (a node lost to a
    // slip below its references).
    void Defer(std::function<uint8_t()> check, qsizetype place = -1);
    // The same for the value of attribute attr of that tag: the check gives what Save writes in its
    // place, empty where it stands as read; told as a value (XmlWhy, beside as TellValueWhy takes it).
    // With another outcome than XMLOUT_WRITES, any text the check gives tells it.
    void DeferValue(QStringView attr, uint8_t why, std::function<QString()> writes, qsizetype place = -1,
                    uint8_t outcome = XMLOUT_WRITES, QString beside = {});
    void CheckDeferred();
    // The current tag's key attribute as a decimal number from lo to hi (its leading digits, as
    // XmlDecimal reads them). Where it is missing, written in another case, without digits or out of
    // range, the reader cannot place the element: damage at the tag's line, and false. Trailing text
    // after the digits ("2abc") is damage too, but the number is taken.
    bool KeyAttribute(QStringView name, int lo, int hi, int& value);
    // Damage where the tag holds one of these names written in another case (`ID=`, `Net=`): a value
    // the reader does not take. True when one stands without the name itself, as if that were missing.
    bool CheckNames(std::initializer_list<QStringView> names);
    // The text of the element whose start tag was read last, unescaped (CDATA as it stands, comments
    // passed over), up to the next tag; "" for `<X/>`. A text with its end tag keeps its line breaks,
    // as XML reads it (only a first or last line of blanks is layout); one that lost its end tag runs
    // to the next tag, its lines each trimmed where they break and joined. The element is over after
    // it. False when the file ends first.
    bool ReadText(QString& text);
    // Skips the rest of the current element, after its start up to its end.
    void SkipElement();
    // Reads what is left of the file.
    void ReadToEnd();
    // The current element's text may hold any character (a scrambled password): a reference in it to a
    // character XML cannot hold ("&#0;") is the text's own, not damage.
    void AcceptAnyCharacterInText();
    // The line (1-based) of the first damage in the file, 0 when none: a slip in a tag or in the order
    // of the tags, text where no text belongs, a duplicate, an unknown element holding known ones; a
    // value CheckDeferred found lost only where there is nothing else.
    int DamageLine() const;
    // The line of the first value CheckDeferred found lost, 0 when none.
    int DeferredDamageLine() const;
    // The line of the first comment or processing instruction (the declaration is neither), 0 when
    // none: the file holds what no writer of ours writes back.
    int CommentLine() const;
    // What that first damage is (XmlDamageKind), and for a duplicate the line of the earlier copy.
    int DamageKind() const;
    int DamageFirstLine() const;
    // The last end tag was made up here: the element lost its own.
    bool EndMadeUp() const { return m_endMadeUp; }
    // Elements read that the structure does not list where they stand (0 without a structure).
    int UnknownElements() const;
    // The file was saved in another encoding than ours (UTF-16LE with byte-order mark).
    bool Reencoded() const;
    // The encoding the file was read in, as the user knows it ("UTF-8", "UTF-16 big-endian",
    // "windows-1252"...).
    QString EncodingName() const;
    // The file's bytes as the stream read them, once, into memory of its own (shared, not copied): what
    // a kept copy holds and what a later look at the file is compared with. They go with the stream.
    QByteArray FileBytes() const;
    // The lexer of the file read: its units and tags, for a look at the file as it stands.
    const CXmlLexer& Lexer() const { return *m_lex; }
    // Its elements as the readers were given them.
    const CXmlBuilder& Builder() const { return *m_builder; }
    // The encoding the file's declaration names when the stream cannot read it (the file then reads as
    // empty); empty otherwise.
    QString UnsupportedEncoding() const;
    // The file could not be read whole, as one state of it: another program kept writing it while it
    // was read, or a read failed. It then reads as empty.
    bool ReadFailed() const;
    // Work the reader has done: units looked at and tags placed, for checks that it stays linear.
    qint64 Steps() const;
    // Whether the attributes and elements that the structure does not give are told (as findings and
    // damage): on with a structure, off for a reader that only looks a document over.
    void SetNameCheck(bool on) { m_nameCheck = on; }
    // What readers and the names check found, in file order of their places; with their lines.
    std::vector<XmlFinding> Findings() const;
    // How many there are in all (the file may hold more than Findings keeps).
    int FindingCount() const;
    // The same for the values CheckDeferred found lost, each told as an element not read as written.
    std::vector<XmlFinding> DeferredFindings() const;
    int DeferredFindingCount() const { return m_deferredFindingCount; }
    int LineOf(qsizetype place) const;
    // Where a document type declaration stands (-1 none), and a short form of what its internal subset
    // declares ("<!DOCTYPE QV_Serv [<!ENTITY site> <!-- -->]>").
    qsizetype DoctypePlace() const;
    QString DoctypeOutline() const;

    // ---- writing
    // Raw text; every line feed goes out as CR LF. For tests and tools that need a line as it stands;
    // the writers of our files use the element writer below.
    void Write(QStringView text);
    void WriteLine(QStringView text);

    // Element writer: every value and text a writer puts in a file passes here, escaped. Elements go
    // one per line, indented by one blank per level, unless EndStartTag puts an element's children on
    // one line (the point elements, the references of the sections): then every element inside stands
    // on that line, each after a single blank (see XmlChildrenLayout).
    void StartTag(QStringView name);
    void Attr(QStringView name, QStringView value, int form = XMLESC_TEXT);
    void AttrInt(QStringView name, qint64 value);
    template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    void Attr(QStringView name, T value)
    {
        AttrInt(name, qint64(value));
    }
    // A number with a fixed count of decimals, always with a decimal point ("%.4f").
    void AttrFixed(QStringView name, double value, int decimals);
    // Blanks inside the current tag, where our files have more than one (before an attribute or "/>").
    void TagBlanks(int count);
    void EndStartTag(int children = XMLCHILDREN_LINES);
    void EndEmptyTag();
    // <name>text</name> as one element; the text escaped.
    void TextElement(QStringView name, QStringView text, int form = XMLESC_TEXT);
    // Ends the start tag of the element `name`, after its attributes, with its text and its end tag.
    void EndWithText(QStringView name, QStringView text, int form = XMLESC_TEXT);
    void EndTag(QStringView name);
    // Ends an element whose children stand on its line; when none was written since its start tag, the
    // element is taken back whole, as if never started (a point element without assignments).
    void EndTagOrDrop(QStringView name);
    // Nesting level of the next element (0 for the root).
    int Depth() const { return m_depth; }
    // The level of the next element in the document, for a writer of one part of a file that is also
    // written on a stream of its own, by tests and tools. Within a whole document the writer already
    // stands there.
    void SetDepth(int depth) { m_depth = depth; }
    // The start tag of a section, the root's child, at its level.
    void StartSection(QStringView name)
    {
        SetDepth(1);
        StartTag(name);
    }

    // Writes out what is buffered; false when anything written so far did not reach the file.
    bool Flush();
    bool HasWriteError() const { return m_writeError; }

    // The file that the stream reads or writes.
    QIODevice* m_pFile;

private:
    // reading
    int Enter(int32_t elem);
    // The current element is over: its end tag read, skipped to or made up.
    void Ended(bool madeUp);
    int Leave(int32_t elem);
    void CheckTwice();
    // The names check of the element just entered: its attributes against its type's, and the element
    // against what its parent holds.
    void CheckElementNames(const XmlElem& e);
    // An element the element's type does not hold, at the element's own place; and those inside the
    // current element when it is skipped.
    void TellUnheld(const XmlElem& e, int parentType);
    // The current tag's attribute i, which no reader takes (known: the name it stands for in another
    // case, empty for none).
    void TellUnreadAttribute(int i, QStringView known);
    void TellUnreadAttribute(const CXmlAttrList& attrs, int i, int32_t elem, const QString& tag, QStringView known);
    // The attributes of element elem's start tag, of that type, that no reader takes, each told at its
    // place (nameTok: the token that names the element).
    void TellUnknownAttributes(const CXmlAttrList& attrs, int32_t elem, int type, uint32_t nameTok);
    // Findings sorted by their place, each with its line.
    std::vector<XmlFinding> InFileOrder(std::vector<XmlFinding> out) const;
    // A finding of the current element as a whole.
    XmlFinding ElementFinding(uint8_t outcome) const;
    void CheckSkippedNames();
    // A finding at the current element, damage there unless told otherwise; a generic one gives way to
    // any other there.
    void Tell(XmlFinding f, bool damage = true);
    // Where the value of the row's name (an attribute, else the element's text) stands.
    qsizetype ValuePlace(QStringView name) const;
    // The name a value taken by that row is told by: the attribute it was read from.
    QStringView TakenName(const ValueMeaning& m, QStringView text);
    QString CurrentTagName() const;
    // The name of the tag that starts at that place.
    QString TagNameAt(qsizetype place) const;
    // What was told from place up to end goes with the element `tag` there: Save leaves it out. False
    // when nothing was.
    bool LeftOutIn(qsizetype place, qsizetype end, const QString& tag);
    // A document that holds thousands of slips is told by the first of them; the rest are counted.
    static constexpr size_t kFindingsKept = 1000;
    // The value of the current tag's attribute i, unescaped.
    void ValueOf(int i, QString& value);
    // The current tag's attribute of that name (the later one where it stands twice), -1 none; the
    // one a reader took last.
    int AttributeIndex(QStringView name);
    // Damage at a place.
    void MarkDamageAt(qsizetype place);
    void Built();

    // writing
    void Put(QStringView text);
    void PutChar(char16_t c) { m_out.push_back(c); }
    void PutEscaped(QStringView text, int form = XMLESC_TEXT);
    void PutIndent();
    void PutNewLine();
    void PutNumber(qint64 value);
    void FlushIfFull();

    int m_mode;

    // reader state: the lexed file, its elements as placed, and the cursor over them.
    std::unique_ptr<CXmlLexer> m_lex;
    std::unique_ptr<CXmlBuilder> m_builder;
    int32_t m_cur = 0;      // the element of the last tag handed out (0: the file)
    bool m_atEnd = false;   // that tag was the element's end (or an empty tag)
    std::vector<int32_t> m_path;  // the elements entered and not over yet, from the root in
    bool m_eof = false;
    int m_tagKind = XMLTAG_EOF;
    CXmlAttrList m_attrs;      // the current start tag's, read when it was reached
    int m_attrNext = -1;       // NextAttribute's cursor in them; -1 when none are left
    bool m_attrsDistinct = false;  // no name stands twice in them
    qsizetype m_rawPos = -1;   // ReadLine's place, -1 before the first
    bool m_endMadeUp = false;
    qint64 m_steps = 0;
    qsizetype m_readerDamageAt = -1;  // the first place a reader dropped something, -1 none
    qsizetype m_wrapperAt = -1;       // the first unknown element told around known ones, -1 none
    qsizetype m_readerDuplicateOf = -1;  // when that place is a duplicate: its first copy's, else -1
    qsizetype m_deferredDamageAt = -1;  // the first place CheckDeferred found lost, -1 none
    int m_lastAttr = -1;               // the attribute NextAttribute or Attribute gave last, in this tag
    bool m_nameCheck = true;
    const CXmlNameTable* m_names = nullptr;  // of the structure the builder places by
    const XmlStructure* m_namesOf = nullptr;
    int32_t m_namesElem = 0;                // the element the names check looked at last
    qsizetype m_damageBeforeNames = -1;     // the reader damage before it, for AcceptAttribute
    qsizetype m_duplicateBeforeNames = -1;
    std::vector<XmlFinding> m_findings;
    int m_findingCount = 0;
    std::vector<XmlFinding> m_deferredFindings;
    int m_deferredFindingCount = 0;
    qsizetype m_leftOutAt = -1;
    QString m_leftOutTag;
    std::vector<std::pair<qsizetype, std::function<uint8_t()>>> m_deferred;  // Defer's checks by place
    struct DeferredValue {
        qsizetype place;
        QString attr;
        uint8_t why;
        std::function<QString()> writes;
        uint8_t outcome;
        QString beside;
    };
    std::vector<DeferredValue> m_deferredValues;

    // writer state
    std::vector<char16_t> m_out;
    int m_depth = 0;
    int m_oneLineDepth = -1;     // depth of the element whose children stand on its line, -1 for none
    // Where each open element's start tag and its content begin, counted in units from the file's
    // start: what EndTagOrDrop takes back. Indexed by depth.
    struct OpenElement {
        qint64 tagAt = -1;
        qint64 contentAt = -1;
        bool tightEnd = false;
    };
    std::vector<OpenElement> m_open;
    qint64 m_flushedUnits = 0;   // units handed to the file so far
    qint64 Pos() const { return m_flushedUnits + qint64(m_out.size()); }
    OpenElement& OpenAt(int depth);
    bool m_writeError = false;
};
