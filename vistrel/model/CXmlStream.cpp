#include "vistrel/model/CXmlStream.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Units taken from the file per read; a line longer than that makes the buffer grow.
constexpr size_t kReadChunkUnits = 32 * 1024;
constexpr size_t kWriteChunkUnits = 32 * 1024;

inline bool IsSpace(char16_t u)
{
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n';
}

// The first c in d[from, end), or -1: eight units at a time where the processor can, since tags, lines
// and values are searched unit by unit otherwise.
inline qsizetype Find(const char16_t* d, char16_t c, qsizetype from, qsizetype end)
{
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi16(static_cast<short>(c));
    for (; from + 8 <= end; from += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from));
        const unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(units, needle)));
        if (hits)
            return from + std::countr_zero(hits) / 2;
    }
#endif
    for (; from < end; ++from)
        if (d[from] == c)
            return from;
    return -1;
}

// The string becomes those units; its storage is kept, so a string read into again and again does
// not allocate.
inline void Assign(QString& s, const char16_t* p, qsizetype n)
{
    QString::DataPointer& d = s.data_ptr();
    if (!d.needsDetach() && d.size + d.freeSpaceAtEnd() >= n) {
        if (n)
            std::memcpy(static_cast<void*>(d.data()), p, size_t(n) * sizeof(char16_t));
        d.size = n;
        d.data()[n] = u'\0';
        return;
    }
    s.resize(n);
    if (n)
        std::memcpy(static_cast<void*>(s.data()), p, size_t(n) * sizeof(char16_t));
}

struct Entity {
    QStringView text;
    char16_t ch;
};

// The order of escaping; unescaping takes any of them in one pass, which gives the same result as the
// replacements in reverse order with "&amp;" last.
const Entity kEntities[] = {
    {u"&amp;", u'&'}, {u"&gt;", u'>'}, {u"&lt;", u'<'}, {u"&apos;", u'\''}, {u"&quot;", u'"'},
};

const char16_t* EntityOf(char16_t c)
{
    switch (c) {
    case u'&': return u"&amp;";
    case u'>': return u"&gt;";
    case u'<': return u"&lt;";
    case u'\'': return u"&apos;";
    case u'"': return u"&quot;";
    default: return nullptr;
    }
}

void AppendUnescaped(QString& out, QStringView in)
{
    qsizetype i = 0;
    const qsizetype n = in.size();
    while (i < n) {
        const qsizetype amp = in.indexOf(u'&', i);
        if (amp < 0) {
            out.append(in.mid(i));
            return;
        }
        out.append(in.mid(i, amp - i));
        i = amp;
        const QStringView rest = in.mid(amp);
        bool done = false;
        for (const Entity& e : kEntities) {
            if (rest.startsWith(e.text)) {
                out.append(QChar(e.ch));
                i += e.text.size();
                done = true;
                break;
            }
        }
        if (!done) {
            out.append(QChar(u'&'));
            ++i;
        }
    }
}

}  // namespace

QString XmlEscape(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (const char16_t* e = EntityOf(c.unicode()))
            out.append(QStringView(e));
        else
            out.append(c);
    }
    return out;
}

QString XmlUnescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    AppendUnescaped(out, text);
    return out;
}

int XmlDecimal(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        neg = text[i++] == u'-';
    long long v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        v = v * 10 + (text[i].unicode() - u'0');
        if (v > std::numeric_limits<int>::max())
            return neg ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(neg ? -v : v);
}

CXmlStream::CXmlStream(QIODevice* file, int mode, const XmlStructure* structure)
    : m_pFile(file), m_mode(mode), m_structure(structure && structure->count > 0 ? structure : nullptr)
{
    if (m_mode == XMLSTREAM_WRITE) {
        m_out.reserve(kWriteChunkUnits + 1024);
        PutChar(0xFEFF);
        Put(kXmlDeclaration);
        PutNewLine();
        return;
    }
    m_stack.reserve(16);
    m_names.resize(256);
    m_stack.push_back(OpenElement{m_structure ? 0 : -1, 0, 0});
    // A foreign or empty file reads as an empty document.
    bool ok = m_pFile && Refill() && m_buf[m_bufPos] == 0xFEFF;
    if (ok) {
        ++m_bufPos;
        ok = ScanTag() == XMLTAG_DECL && TagName() == u"xml";
    }
    if (!ok) {
        m_inEnd = true;
        m_bufPos = m_bufLen = 0;
        m_pLine = u"";
        m_lineInBuf = false;
        m_lineEnd = 0;
        m_linePos = -1;
    }
    m_tagOff = m_tagLen = 0;
    m_pName = u"";
    m_nameLen = 0;
    m_nameInLine = false;
    m_tagPos = -1;
    m_tagKind = XMLTAG_EOF;
}

CXmlStream::~CXmlStream()
{
    if (m_mode == XMLSTREAM_WRITE)
        Flush();
}

// ---------------------------------------------------------------- reading

void CXmlStream::KeepLine()
{
    if (!m_lineInBuf)
        return;
    const qsizetype nameOff = m_nameInLine ? m_pName - m_pLine : 0;
    m_lineStore.assign(m_pLine, size_t(m_lineEnd));
    m_pLine = m_lineStore.data();
    m_lineInBuf = false;
    if (m_nameInLine)
        m_pName = m_pLine + nameOff;
}

bool CXmlStream::Refill()
{
    if (m_inEnd || !m_pFile)
        return false;
    KeepLine();
    // The units not yet taken (the start of a line) go to the front; more follow them.
    const size_t keep = m_bufLen - m_bufPos;
    if (m_bufSize - keep < kReadChunkUnits / 2) {
        const size_t size = std::max(m_bufSize * 2, keep + kReadChunkUnits);
        auto grown = std::make_unique_for_overwrite<char16_t[]>(size);
        if (keep)
            std::memcpy(grown.get(), m_buf.get() + m_bufPos, keep * sizeof(char16_t));
        m_buf = std::move(grown);
        m_bufSize = size;
    } else if (keep && m_bufPos) {
        std::memmove(m_buf.get(), m_buf.get() + m_bufPos, keep * sizeof(char16_t));
    }
    m_bufPos = 0;
    m_bufLen = keep;
    for (;;) {
        char* raw = reinterpret_cast<char*>(m_buf.get() + m_bufLen);
        qint64 have = 0;
        if (m_oddByte >= 0) {
            raw[0] = char(m_oddByte);
            have = 1;
            m_oddByte = -1;
        }
        const qint64 got = m_pFile->read(raw + have, qint64(m_bufSize - m_bufLen) * 2 - have);
        if (got <= 0) {
            // An odd byte at the very end is not a unit and is dropped.
            m_inEnd = true;
            return false;
        }
        have += got;
        if (have & 1)
            m_oddByte = static_cast<unsigned char>(raw[--have]);
        if (have == 0)
            continue;
        const qsizetype units = qsizetype(have / 2);
        if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
            qFromLittleEndian<quint16>(raw, units, raw);
        m_bufLen += size_t(units);
        return true;
    }
}

bool CXmlStream::ReadLine(QString& line)
{
    line.resize(0);
    bool any = false;
    for (;;) {
        if (m_bufPos >= m_bufLen && !Refill())
            return any;
        const qsizetype nl = Find(m_buf.get(), u'\n', qsizetype(m_bufPos), qsizetype(m_bufLen));
        const size_t end = nl >= 0 ? size_t(nl) + 1 : m_bufLen;
        line.append(QStringView(m_buf.get() + m_bufPos, qsizetype(end - m_bufPos)));
        m_bufPos = end;
        if (nl >= 0)
            return true;
        any = true;
    }
}

bool CXmlStream::NextLine()
{
    // The tag of the line goes with it; the open elements keep their names.
    m_pName = u"";
    m_nameLen = 0;
    m_nameInLine = false;
    size_t searched = 0;  // units after m_bufPos known to hold no line feed
    size_t lineLen = 0;
    for (;;) {
        const qsizetype nl = Find(m_buf.get(), u'\n', qsizetype(m_bufPos + searched), qsizetype(m_bufLen));
        if (nl >= 0) {
            lineLen = size_t(nl) + 1 - m_bufPos;
            break;
        }
        searched = m_bufLen - m_bufPos;
        if (!Refill()) {
            lineLen = m_bufLen - m_bufPos;
            break;
        }
    }
    if (lineLen == 0) {
        m_pLine = u"";
        m_lineInBuf = false;
        m_lineEnd = 0;
        m_linePos = -1;
        return false;
    }
    m_pLine = m_buf.get() + m_bufPos;
    m_lineInBuf = true;
    m_bufPos += lineLen;
    ++m_lineNo;
    qsizetype b = 0;
    qsizetype e = qsizetype(lineLen);
    while (b < e && IsSpace(m_pLine[b]))
        ++b;
    while (e > b && IsSpace(m_pLine[e - 1]))
        --e;
    m_linePos = b;
    m_lineEnd = e;
    return true;
}

int CXmlStream::ScanTag()
{
    for (;;) {
        if (m_linePos < 0 && !NextLine()) {
            m_tagOff = m_tagLen = 0;
            m_pName = u"";
            m_nameLen = 0;
            m_nameInLine = false;
            m_tagPos = -1;
            return m_tagKind = XMLTAG_EOF;
        }
        const char16_t* d = m_pLine;
        const qsizetype lt = Find(d, u'<', m_linePos, m_lineEnd);
        if (m_rootDone && !m_damageLine) {
            // Text after the root's end: the line is trimmed, so any unit before the tag counts.
            for (qsizetype i = m_linePos; i < (lt < 0 ? m_lineEnd : lt); ++i)
                if (!IsSpace(d[i])) {
                    NoteDamage();
                    break;
                }
        }
        if (lt < 0) {
            m_linePos = -1;  // text outside tags is ignored
            continue;
        }
        // A tag ends on its line; the rest of a longer tag is lost.
        const qsizetype gt = Find(d, u'>', lt + 1, m_lineEnd);
        const qsizetype tagEnd = gt < 0 ? m_lineEnd : gt;
        m_linePos = gt < 0 ? -1 : gt + 1;
        const qsizetype tn = tagEnd - lt;  // the tag text, from its "<"

        m_nameInLine = true;
        if (tn >= 4 && d[lt + 1] == u'!' && d[lt + 2] == u'-' && d[lt + 3] == u'-') {
            m_tagKind = XMLTAG_COMMENT;
            qsizetype e = tagEnd;
            while (e > lt + 4 && d[e - 1] == u'-')
                --e;
            m_tagOff = lt + 4;
            m_tagLen = e - m_tagOff;
            m_pName = d + m_tagOff;
            m_nameLen = m_tagLen;
            m_tagPos = -1;
            return m_tagKind;
        }
        qsizetype skip = 1;
        if (tn >= 2 && d[lt + 1] == u'/') {
            m_tagKind = XMLTAG_END;
            skip = 2;
        } else if (tn >= 2 && d[lt + 1] == u'?') {
            m_tagKind = XMLTAG_DECL;
            skip = 2;
        } else {
            m_tagKind = d[tagEnd - 1] == u'/' ? XMLTAG_EMPTY : XMLTAG_START;
        }
        m_tagOff = lt + skip;
        m_tagLen = tagEnd - m_tagOff;

        const char16_t* t = d + m_tagOff;
        const qsizetype n = m_tagLen;
        qsizetype i = 0;
        while (i < n && !IsSpace(t[i]))
            ++i;
        qsizetype nameLen = i;
        // "<Coord/>" and "<?xml?>" name Coord and xml.
        if (m_tagKind == XMLTAG_EMPTY && nameLen > 0 && t[nameLen - 1] == u'/')
            --nameLen;
        else if (m_tagKind == XMLTAG_DECL && nameLen > 0 && t[nameLen - 1] == u'?')
            --nameLen;
        m_pName = t;
        m_nameLen = nameLen;
        m_tagPos = (m_tagKind == XMLTAG_END || i >= n) ? -1 : i + 1;
        return m_tagKind;
    }
}

int CXmlStream::NextTag(QString& name)
{
    const int kind = StructuredTag();
    Assign(name, m_pName, m_nameLen);
    return kind;
}

// ---------------------------------------------------------------- structure

void CXmlStream::NoteDamage()
{
    if (!m_damageLine)
        m_damageLine = std::max(m_lineNo, 1);
}

int CXmlStream::ChildType(int type, const char16_t* name, qsizetype len) const
{
    if (type < 0 || type >= m_structure->count)
        return -1;
    const XmlElemType& t = m_structure->types[type];
    for (int i = 0; i < t.count; ++i) {
        const XmlChildType& c = t.children[i];
        if (qsizetype(c.name.size()) == len && c.name[0] == name[0] &&
            std::memcmp(c.name.data(), name, size_t(len) * sizeof(char16_t)) == 0)
            return c.type;
    }
    return -1;
}

int CXmlStream::PlaceElement(int& closes) const
{
    closes = 0;
    const size_t top = m_stack.size() - 1;
    if (!m_structure || m_nameLen == 0)
        return -1;
    if (top == 0)
        return m_rootDone ? -1 : ChildType(m_stack[0].type, m_pName, m_nameLen);
    const int own = ChildType(m_stack[top].type, m_pName, m_nameLen);
    if (own >= 0 || top == 1)
        return own;
    // The nearest enclosing element that can hold it (the file itself does not count: a second root
    // ends nothing). The elements up to it end when the one just inside it is known.
    for (size_t a = top - 1; a >= 1; --a) {
        const int t = ChildType(m_stack[a].type, m_pName, m_nameLen);
        if (t < 0)
            continue;
        if (m_stack[a + 1].type < 0)
            return -1;
        closes = int(top - a);
        return t;
    }
    return -1;
}

void CXmlStream::Push(int type)
{
    const OpenElement& parent = m_stack.back();
    const size_t off = size_t(parent.nameOff) + parent.nameLen;
    const size_t len = size_t(m_nameLen);
    if (m_names.size() < off + len)
        m_names.resize(std::max(m_names.size() * 2, off + len));
    if (len)
        std::memcpy(m_names.data() + off, m_pName, len * sizeof(char16_t));
    m_stack.push_back(OpenElement{type, uint32_t(off), uint32_t(len)});
}

int CXmlStream::EndTop(bool madeUp)
{
    m_endMadeUp = madeUp;
    const OpenElement e = m_stack.back();
    m_stack.pop_back();
    m_pName = m_names.data() + e.nameOff;
    m_nameLen = e.nameLen;
    m_nameInLine = false;
    m_tagPos = -1;
    if (m_stack.size() == 1)
        m_rootDone = true;
    return m_tagKind = XMLTAG_END;
}

int CXmlStream::StructuredTag()
{
    if (m_closing > 0) {
        --m_closing;
        return EndTop(true);
    }
    if (m_holding) {
        // The tag that ended the elements above its own level.
        m_holding = false;
        m_tagOff = m_held.tagOff;
        m_tagLen = m_held.tagLen;
        m_tagPos = m_held.tagPos;
        m_pName = m_pLine + m_held.nameOff;
        m_nameLen = m_held.nameLen;
        m_nameInLine = true;
        m_tagKind = m_held.kind;
        if (m_tagKind == XMLTAG_START)
            Push(m_held.type);
        else if (m_tagKind == XMLTAG_END)
            EndTop(false);
        else if (m_stack.size() == 1)
            m_rootDone = true;
        return m_tagKind;
    }
    for (;;) {
        const int kind = ScanTag();
        switch (kind) {
        case XMLTAG_EOF:
            if (m_stack.size() > 1) {
                NoteDamage();
                return EndTop(true);
            }
            return kind;
        case XMLTAG_START:
        case XMLTAG_EMPTY: {
            if (m_rootDone && m_stack.size() == 1)
                NoteDamage();
            int closes = 0;
            const int type = PlaceElement(closes);
            if (type < 0 && m_structure)
                ++m_unknownElements;
            if (closes > 0) {
                NoteDamage();
                m_held = HeldTag{m_tagOff, m_tagLen, m_tagPos, m_pName - m_pLine, m_nameLen, kind, type};
                m_holding = true;
                m_closing = closes - 1;
                return EndTop(true);
            }
            if (kind == XMLTAG_START)
                Push(type);
            else if (m_stack.size() == 1)
                m_rootDone = true;
            return kind;
        }
        case XMLTAG_END: {
            const QStringView name = TagName();
            size_t at = m_stack.size() - 1;
            while (at >= 1 && OpenName(at) != name)
                --at;
            if (at == 0) {
                NoteDamage();  // it closes nothing: dropped
                continue;
            }
            if (at + 1 < m_stack.size()) {
                // The elements inside it lost their end tags.
                NoteDamage();
                m_held = HeldTag{m_tagOff, m_tagLen, m_tagPos, m_pName - m_pLine, m_nameLen, kind, -1};
                m_holding = true;
                m_closing = int(m_stack.size() - 1 - at) - 1;
                return EndTop(true);
            }
            return EndTop(false);
        }
        default:
            if (m_rootDone && kind == XMLTAG_DECL)
                NoteDamage();
            return kind;
        }
    }
}

void CXmlStream::ReadToEnd()
{
    while (StructuredTag() != XMLTAG_EOF) {
    }
}

bool CXmlStream::NextAttribute(QString& name, QString& value)
{
    if (m_tagPos < 0)
        return false;
    const char16_t* d = m_pLine + m_tagOff;
    const qsizetype n = m_tagLen;
    qsizetype p = m_tagPos;
    while (p < n && d[p] == u'=')
        ++p;
    qsizetype eq = p;
    while (eq < n && d[eq] != u'=')
        ++eq;
    if (eq >= n) {
        m_tagPos = -1;
        return false;
    }
    qsizetype nb = p;
    qsizetype ne = eq;
    while (nb < ne && IsSpace(d[nb]))
        ++nb;
    while (ne > nb && IsSpace(d[ne - 1]))
        --ne;
    qsizetype q = eq + 1;
    while (q < n && d[q] != u'"' && d[q] != u'\'')
        ++q;
    if (q >= n) {
        m_tagPos = -1;
        return false;
    }
    // The value runs to the same quote again, or to the end of the tag.
    const char16_t quote = d[q];
    qsizetype close = q + 1;
    bool entity = false;
    while (close < n && d[close] != quote) {
        entity |= d[close] == u'&';
        ++close;
    }
    Assign(name, d + nb, ne - nb);
    if (entity) {
        value.resize(0);
        AppendUnescaped(value, QStringView(d + q + 1, close - q - 1));
    } else {
        Assign(value, d + q + 1, close - q - 1);
    }
    // Behind the last attribute only blanks and an empty tag's "/" are left, and no "=": the next call
    // returns false at once.
    qsizetype next = close + 1;
    while (next < n && (d[next] == u'/' || IsSpace(d[next])))
        ++next;
    m_tagPos = close < n && next < n ? close + 1 : -1;
    return true;
}

bool CXmlStream::IsEndTagOf(qsizetype at, QStringView name) const
{
    // "</" and the exact name, followed by ">", a blank or the end of the line: "</Desc" does not end
    // "Description".
    const char16_t* d = m_pLine;
    const qsizetype after = at + 2 + name.size();
    if (at + 1 >= m_lineEnd || d[at + 1] != u'/' || after > m_lineEnd)
        return false;
    if (QStringView(d + at + 2, name.size()) != name)
        return false;
    return after == m_lineEnd || d[after] == u'>' || IsSpace(d[after]);
}

bool CXmlStream::ReadText(QString& text)
{
    text.resize(0);
    if (m_tagKind == XMLTAG_EMPTY) {
        m_tagKind = XMLTAG_END;
        return true;  // the element is complete: no text
    }
    if (m_tagKind != XMLTAG_START)
        return m_tagKind != XMLTAG_EOF;
    m_tagPos = -1;
    const size_t top = m_stack.size() - 1;
    qsizetype pos = m_linePos;
    for (;;) {
        if (pos >= 0) {
            const qsizetype lt = Find(m_pLine, u'<', pos, m_lineEnd);
            if (lt >= 0) {
                AppendUnescaped(text, QStringView(m_pLine + pos, lt - pos));
                const bool own = IsEndTagOf(lt, OpenName(top));
                if (own) {
                    const qsizetype gt = Find(m_pLine, u'>', lt, m_lineEnd);
                    m_linePos = gt < 0 ? -1 : gt + 1;
                } else {
                    // Another tag: the element lost its end tag; that tag is read next.
                    NoteDamage();
                    m_linePos = lt;
                }
                EndTop(!own);
                return true;
            }
            AppendUnescaped(text, QStringView(m_pLine + pos, m_lineEnd - pos));
        }
        if (!NextLine()) {
            NoteDamage();
            EndTop(true);
            m_tagKind = XMLTAG_EOF;
            return false;
        }
        pos = m_linePos;
    }
}

void CXmlStream::SkipElement()
{
    if (m_tagKind != XMLTAG_START)
        return;
    // The element is the innermost open one; it is over once the stream has ended it.
    const size_t depth = m_stack.size();
    for (;;) {
        const int kind = StructuredTag();
        if (kind == XMLTAG_EOF || (kind == XMLTAG_END && m_stack.size() < depth))
            return;
    }
}

// ---------------------------------------------------------------- writing

void CXmlStream::Put(QStringView text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    m_out.insert(m_out.end(), p, p + text.size());
}

void CXmlStream::PutEscaped(QStringView text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* e = p + text.size();
    while (p < e) {
        const char16_t* q = p;
        while (q < e && !EntityOf(*q))
            ++q;
        m_out.insert(m_out.end(), p, q);
        if (q == e)
            break;
        const char16_t* ent = EntityOf(*q);
        m_out.insert(m_out.end(), ent, ent + std::char_traits<char16_t>::length(ent));
        p = q + 1;
    }
}

void CXmlStream::PutIndent()
{
    m_out.insert(m_out.end(), size_t(m_depth), u' ');
}

void CXmlStream::PutNewLine()
{
    m_out.push_back(u'\r');
    m_out.push_back(u'\n');
    FlushIfFull();
}

void CXmlStream::PutNumber(qint64 value)
{
    char16_t buf[24];
    char16_t* e = buf + 24;
    char16_t* p = e;
    quint64 v = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--p = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v);
    if (value < 0)
        *--p = u'-';
    m_out.insert(m_out.end(), p, e);
}

void CXmlStream::FlushIfFull()
{
    if (m_out.size() >= kWriteChunkUnits)
        Flush();
}

bool CXmlStream::Flush()
{
    if (m_out.empty())
        return !m_writeError;
    if (!m_pFile) {
        m_writeError = true;
        m_out.clear();
        return false;
    }
    const qint64 bytes = qint64(m_out.size()) * 2;
    qint64 written;
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        written = m_pFile->write(reinterpret_cast<const char*>(m_out.data()), bytes);
    } else {
        std::vector<char> le(static_cast<size_t>(bytes));
        qToLittleEndian<quint16>(m_out.data(), qsizetype(m_out.size()), le.data());
        written = m_pFile->write(le.data(), bytes);
    }
    if (written != bytes)
        m_writeError = true;
    m_out.clear();
    return !m_writeError;
}

void CXmlStream::Write(QStringView text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* e = p + text.size();
    while (p < e) {
        const char16_t* nl = std::find(p, e, u'\n');
        m_out.insert(m_out.end(), p, nl);
        if (nl == e)
            break;
        PutNewLine();
        p = nl + 1;
    }
    FlushIfFull();
}

void CXmlStream::WriteLine(QStringView text)
{
    Write(text);
    PutNewLine();
}

void CXmlStream::StartTag(QStringView name)
{
    if (m_oneLineDepth >= 0)
        PutChar(u' ');
    else
        PutIndent();
    PutChar(u'<');
    Put(name);
}

void CXmlStream::Attr(QStringView name, QStringView value)
{
    PutChar(u' ');
    Put(name);
    PutChar(u'=');
    PutChar(u'"');
    PutEscaped(value);
    PutChar(u'"');
}

void CXmlStream::AttrInt(QStringView name, qint64 value)
{
    PutChar(u' ');
    Put(name);
    PutChar(u'=');
    PutChar(u'"');
    PutNumber(value);
    PutChar(u'"');
}

void CXmlStream::AttrFixed(QStringView name, double value, int decimals)
{
    // QString::number always uses the C locale.
    const QString text = QString::number(value, 'f', decimals);
    PutChar(u' ');
    Put(name);
    PutChar(u'=');
    PutChar(u'"');
    Put(text);
    PutChar(u'"');
}

void CXmlStream::EndStartTag(bool childrenOnOneLine)
{
    PutChar(u'>');
    if (m_oneLineDepth < 0) {
        if (childrenOnOneLine)
            m_oneLineDepth = m_depth;
        else
            PutNewLine();
    }
    ++m_depth;
}

void CXmlStream::EndEmptyTag()
{
    PutChar(u'/');
    PutChar(u'>');
    if (m_oneLineDepth < 0)
        PutNewLine();
}

void CXmlStream::TextElement(QStringView name, QStringView text)
{
    StartTag(name);
    PutChar(u'>');
    PutEscaped(text);
    PutChar(u'<');
    PutChar(u'/');
    Put(name);
    PutChar(u'>');
    if (m_oneLineDepth < 0)
        PutNewLine();
}

void CXmlStream::EndTag(QStringView name)
{
    if (m_depth > 0)
        --m_depth;
    if (m_oneLineDepth >= 0) {
        PutChar(u' ');
    } else {
        PutIndent();
    }
    PutChar(u'<');
    PutChar(u'/');
    Put(name);
    PutChar(u'>');
    if (m_oneLineDepth >= 0) {
        if (m_depth > m_oneLineDepth)
            return;
        m_oneLineDepth = -1;
    }
    PutNewLine();
}
