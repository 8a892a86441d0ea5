#include "vistrel/model/CXmlStream.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>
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
    m_stack.push_back(OpenElement{m_structure ? 0 : -1, 0, 0, -1, -1, 0});
    m_known = m_structure ? 1 : 0;
    // The whole file is taken at once: the tags are paired before the first one is read. A foreign or
    // empty file reads as an empty document.
    if (m_pFile) {
        // Room for the whole file and the last read that finds its end, so that nothing is copied.
        const qint64 bytes = m_pFile->isSequential() ? 0 : m_pFile->size() - m_pFile->pos();
        if (bytes > 0) {
            m_bufSize = size_t(bytes / 2) + kReadChunkUnits;
            m_buf = std::make_unique_for_overwrite<char16_t[]>(m_bufSize);
        }
        while (Refill()) {
        }
    }
    bool ok = m_bufLen > 0 && m_buf[0] == 0xFEFF;
    if (ok) {
        m_bufPos = 1;
        ok = ScanTag() == XMLTAG_DECL && TagName() == u"xml";
    }
    if (!ok) {
        m_inEnd = true;
        m_bufPos = m_bufLen = 0;
        m_pLine = u"";
        m_lineInBuf = false;
        m_lineEnd = 0;
        m_linePos = -1;
    } else {
        PairTags();
    }
    m_tagOff = m_tagLen = 0;
    m_pName = u"";
    m_nameLen = 0;
    m_nameInLine = false;
    m_tagPos = -1;
    m_tagKind = XMLTAG_EOF;
}

void CXmlStream::SetStructure(const XmlStructure* structure)
{
    if (m_mode == XMLSTREAM_READ && m_structure && structure && structure->count > 0)
        m_structure = structure;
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
        if (!m_damageLine && !m_pairing && m_stack.size() == 1 && (m_rootDone || m_structure)) {
            // Text before the root (read by its structure) or after its end: the line is trimmed, so
            // any unit before the tag counts.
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
        m_tagStart = lt;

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
    if (!m_damageLine && !m_pairing)
        m_damageLine = std::max(m_lineNo, 1);
}

void CXmlStream::PairTags()
{
    if (m_bufLen > std::numeric_limits<uint32_t>::max())
        return;  // beyond any document: read without pairing
    // Where reading starts, after the declaration.
    const size_t bufPos = m_bufPos;
    const char16_t* line = m_pLine;
    const bool lineInBuf = m_lineInBuf;
    const qsizetype lineEnd = m_lineEnd;
    const qsizetype linePos = m_linePos;
    const int lineNo = m_lineNo;
    m_pairing = true;

    // Each end tag takes the nearest start tag of its name that no other end tag has taken. One that
    // finds none is noted on the last end tag of its name, when no start tag of the name came between:
    // it may be that element's own.
    struct ByName {
        std::vector<int> open;
        int lastEnd = -1;
    };
    std::unordered_map<std::u16string_view, int> ids;
    std::vector<ByName> byName;
    // A tag takes some twenty units at least; memory reserved and never touched costs nothing.
    m_marks.reserve(m_bufLen / 8 + 16);
    for (int kind; (kind = ScanTag()) != XMLTAG_EOF;) {
        if (kind != XMLTAG_START && kind != XMLTAG_END && kind != XMLTAG_EMPTY)
            continue;
        const int at = int(m_marks.size());
        m_marks.push_back(TagMark{uint32_t(BufOffset(m_tagStart)), -1, -1, -1,
                                  uint16_t(std::min<qsizetype>(m_nameLen, 0xFFFF)), uint8_t(kind)});
        if (kind == XMLTAG_EMPTY)
            continue;
        const auto [it, added] = ids.try_emplace(std::u16string_view(m_pName, size_t(m_nameLen)), int(byName.size()));
        if (added)
            byName.emplace_back();
        ByName& n = byName[size_t(it->second)];
        if (kind == XMLTAG_START) {
            n.open.push_back(at);
            n.lastEnd = -1;
        } else if (!n.open.empty()) {
            const int start = n.open.back();
            n.open.pop_back();
            m_marks[size_t(start)].pair = at;
            m_marks[size_t(at)].pair = start;
            n.lastEnd = at;
        } else if (n.lastEnd >= 0) {
            m_marks[size_t(n.lastEnd)].ext = at;
            n.lastEnd = at;
        }
    }

    m_pairing = false;
    m_bufPos = bufPos;
    m_pLine = line;
    m_lineInBuf = lineInBuf;
    m_lineEnd = lineEnd;
    m_linePos = linePos;
    m_lineNo = lineNo;
}

int CXmlStream::MarkHere()
{
    const qsizetype off = BufOffset(m_tagStart);
    while (m_markAt < m_marks.size() && qsizetype(m_marks[m_markAt].off) < off)
        ++m_markAt;
    return m_markAt < m_marks.size() && qsizetype(m_marks[m_markAt].off) == off ? int(m_markAt) : -1;
}

int CXmlStream::ChildType(int type, const char16_t* name, qsizetype len) const
{
    if (type < 0 || type >= m_structure->count || len <= 0)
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

bool CXmlStream::KnownName(const char16_t* name, qsizetype len) const
{
    for (int t = 0; t < m_structure->count; ++t)
        if (ChildType(t, name, len) >= 0)
            return true;
    return false;
}

size_t CXmlStream::PendingAbove(size_t from, size_t floor)
{
    // An element whose own end tag has gone by never gets one again: the links skip it for good.
    size_t f = from;
    while (f > floor && m_stack[f].endMark <= m_curMark)
        f = m_stack[f].link;
    for (size_t g = from; g > floor && m_stack[g].endMark <= m_curMark;) {
        const size_t next = m_stack[g].link;
        m_stack[g].link = f;
        g = next;
    }
    return f;
}

void CXmlStream::Push(int type, int mark)
{
    const OpenElement& parent = m_stack.back();
    const size_t off = size_t(parent.nameOff) + parent.nameLen;
    const size_t len = size_t(m_nameLen);
    if (m_names.size() < off + len)
        m_names.resize(std::max(m_names.size() * 2, off + len));
    if (len)
        std::memcpy(m_names.data() + off, m_pName, len * sizeof(char16_t));
    const size_t at = m_stack.size();
    const int endMark = mark >= 0 ? m_marks[size_t(mark)].pair : -1;
    m_stack.push_back(OpenElement{type, uint32_t(off), uint32_t(len), mark, endMark, at - 1});
    if (mark >= 0)
        m_marks[size_t(mark)].frame = int(at);
    if (type >= 0 && m_known == at)
        m_known = at + 1;
}

int CXmlStream::EndTop(bool madeUp)
{
    m_endMadeUp = madeUp;
    const OpenElement e = m_stack.back();
    m_stack.pop_back();
    m_known = std::min(m_known, m_stack.size());
    m_pName = m_names.data() + e.nameOff;
    m_nameLen = e.nameLen;
    m_nameInLine = false;
    m_tagPos = -1;
    // With a structure, only the root's end is the root's end (not that of something before it).
    if (m_stack.size() == 1 && (!m_structure || e.type >= 0))
        m_rootDone = true;
    return m_tagKind = XMLTAG_END;
}

int CXmlStream::CloseDownTo(size_t frame, int kind, int type)
{
    NoteDamage();
    m_held = HeldTag{m_tagOff, m_tagLen, m_tagPos, m_pName - m_pLine, m_nameLen, kind, type, m_curMark};
    m_holding = true;
    m_closing = int(m_stack.size() - 1 - frame) - 1;
    return EndTop(true);
}

int CXmlStream::PlacedTag(int kind)
{
    const size_t top = m_stack.size() - 1;
    if (!m_structure) {
        if (kind == XMLTAG_START)
            Push(-1, m_curMark);
        else if (top == 0)
            m_rootDone = true;
        return kind;
    }
    int type = -1;
    bool passOver = false;
    if (top == 0) {
        if (m_rootDone)
            NoteDamage();  // after the root: read, as the readers may want it
        else if ((type = ChildType(m_stack[0].type, m_pName, m_nameLen)) < 0)
            passOver = true;  // anything before the root
    } else {
        const bool known = top < m_known;
        if (known)
            type = ChildType(m_stack[top].type, m_pName, m_nameLen);
        if (type < 0) {
            // The nearest enclosing element that can hold it (the file only before its root: a second
            // root ends nothing). The elements up to it end when none of them has an end tag to come.
            size_t holder = 0;
            bool found = false;
            for (size_t a = known ? top : m_known; a-- > (m_rootDone ? 1 : 0);)
                if ((type = ChildType(m_stack[a].type, m_pName, m_nameLen)) >= 0) {
                    holder = a;
                    found = true;
                    break;
                }
            if (found && PendingAbove(top, holder) <= holder)
                return CloseDownTo(holder, kind, type);
            type = -1;
            // A known element out of its place is passed over there; inside an unknown one everything
            // is unknown.
            passOver = known && KnownName(m_pName, m_nameLen);
        }
    }
    if (type < 0)
        ++m_unknownElements;
    if (passOver) {
        NoteDamage();
        if (kind == XMLTAG_START) {
            Push(-1, m_curMark);
            m_hidden = m_stack.size() - 1;
        }
        return -1;
    }
    if (kind == XMLTAG_START) {
        if (type < 0 && (m_curMark < 0 || m_marks[size_t(m_curMark)].pair < 0))
            NoteDamage();  // an unknown element without an end tag
        Push(type, m_curMark);
    } else if (top == 0) {
        m_rootDone = true;
    }
    return kind;
}

int CXmlStream::EndTag()
{
    const int mark = m_curMark;
    size_t frame = 0;
    if (mark >= 0) {
        const int start = m_marks[size_t(mark)].pair;
        const int f = start >= 0 ? m_marks[size_t(start)].frame : -1;
        if (f >= 1 && size_t(f) < m_stack.size() && m_stack[size_t(f)].mark == start &&
            m_stack[size_t(f)].endMark == mark)
            frame = size_t(f);
    }
    if (!frame) {
        NoteDamage();  // it closes nothing open: dropped
        return -1;
    }
    OpenElement& e = m_stack[frame];
    const int ext = m_marks[size_t(mark)].ext;
    bool dropped = PendingAbove(m_stack.size() - 1, frame) > frame;  // it would end an element inside
    if (!dropped && ext >= 0 && e.type >= 0) {
        // Another end tag of its name follows: this one is stray when what comes next belongs inside
        // the element and not beside it.
        const TagMark& next = m_marks[size_t(mark) + 1];
        if (next.kind != XMLTAG_END) {
            const char16_t* name = m_buf.get() + next.off + 1;
            dropped = ChildType(e.type, name, next.nameLen) >= 0 &&
                      ChildType(m_stack[frame - 1].type, name, next.nameLen) < 0;
        }
    }
    if (dropped) {
        NoteDamage();
        e.endMark = ext;
        if (ext >= 0)
            m_marks[size_t(ext)].pair = e.mark;
        return -1;
    }
    if (frame + 1 < m_stack.size())
        return CloseDownTo(frame, XMLTAG_END, -1);  // the elements inside it lost their end tags
    return EndTop(false);
}

int CXmlStream::StructuredTag()
{
    for (;;) {
        const size_t hidden = m_hidden;
        int kind;
        if (m_closing > 0) {
            --m_closing;
            kind = EndTop(true);
        } else if (m_holding) {
            // The tag that ended the elements above its own level.
            m_holding = false;
            m_tagOff = m_held.tagOff;
            m_tagLen = m_held.tagLen;
            m_tagPos = m_held.tagPos;
            m_pName = m_pLine + m_held.nameOff;
            m_nameLen = m_held.nameLen;
            m_nameInLine = true;
            m_curMark = m_held.mark;
            kind = m_tagKind = m_held.kind;
            if (kind == XMLTAG_START)
                Push(m_held.type, m_held.mark);
            else if (kind == XMLTAG_END)
                EndTop(false);
            else if (m_stack.size() == 1)
                m_rootDone = true;
        } else {
            kind = ScanTag();
            switch (kind) {
            case XMLTAG_EOF:
                if (m_stack.size() > 1) {
                    NoteDamage();
                    kind = EndTop(true);
                }
                break;
            case XMLTAG_START:
            case XMLTAG_EMPTY:
                m_curMark = MarkHere();
                kind = PlacedTag(kind);
                break;
            case XMLTAG_END:
                m_curMark = MarkHere();
                kind = EndTag();
                break;
            default:
                if (m_stack.size() == 1 && m_structure && !m_rootDone)
                    kind = -1;  // comments and declarations before the root
                else if (m_rootDone && kind == XMLTAG_DECL)
                    NoteDamage();
                break;
            }
            if (kind < 0)
                continue;
        }
        if (hidden && kind != XMLTAG_EOF) {
            // What is passed over stays unseen up to and with its end tag.
            if (m_stack.size() <= hidden)
                m_hidden = 0;
            continue;
        }
        m_hidden = 0;
        return kind;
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
    const int endMark = m_stack.back().endMark;
    const qsizetype ownEnd = endMark >= 0 ? qsizetype(m_marks[size_t(endMark)].off) : -1;
    qsizetype pos = m_linePos;
    for (;;) {
        while (pos >= 0) {
            const qsizetype lt = Find(m_pLine, u'<', pos, m_lineEnd);
            if (lt < 0) {
                AppendUnescaped(text, QStringView(m_pLine + pos, m_lineEnd - pos));
                break;
            }
            AppendUnescaped(text, QStringView(m_pLine + pos, lt - pos));
            const qsizetype at = BufOffset(lt);
            const qsizetype gt = Find(m_pLine, u'>', lt, m_lineEnd);
            if (at == ownEnd) {
                m_linePos = gt < 0 ? -1 : gt + 1;
                EndTop(false);
                return true;
            }
            NoteDamage();
            if (ownEnd < at) {
                // Another tag and no end tag of its own to come: the element ends here, and that tag is
                // read next.
                m_linePos = lt;
                EndTop(true);
                return true;
            }
            pos = gt < 0 ? -1 : gt + 1;  // a tag inside the text, passed over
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
