#include "vistrel/model/CXmlLexer.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>
#include <QStringDecoder>
#include <QtEndian>
#include <bit>
#include <cstring>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>

#include "vistrel/model/CXmlStream.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline bool IsSpace(char16_t u)
{
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n';
}

// Blanks an editor or a paste can put between attributes without it showing.
inline bool IsInvisible(char16_t u)
{
    return u == 0x00A0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200D) || u == 0x2028 || u == 0x2029 || u == 0x202F ||
           u == 0x205F || u == 0x2060 || u == 0x3000 || u == 0xFEFF;
}

// A unit that ends a name: blanks, markup, quotes, and the invisible blanks.
inline bool EndsName(char16_t u)
{
    if (u > u'>')
        return u >= 0xA0 && IsInvisible(u);
    return u <= u' ' || u == u'>' || u == u'/' || u == u'<' || u == u'=' || u == u'"' || u == u'\'';
}

// The first unit in d[from, end) that a tag's fast reading must stop at: ">", a quote, "<", or one
// above ASCII's printable range (an invisible blank, or a name that is not ours).
inline qsizetype FindTagMark(const char16_t* d, qsizetype from, qsizetype end)
{
#if defined(__SSE2__)
    const __m128i gt = _mm_set1_epi16(u'>'), dq = _mm_set1_epi16(u'"'), sq = _mm_set1_epi16(u'\'');
    const __m128i lt = _mm_set1_epi16(u'<');
    const __m128i bias = _mm_set1_epi16(short(0x8000));
    const __m128i high = _mm_set1_epi16(short(0x7E ^ 0x8000));
    for (; from + 8 <= end; from += 8) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from));
        const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(u, gt), _mm_cmpeq_epi16(u, dq)),
                                       _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(u, sq), _mm_cmpeq_epi16(u, lt)),
                                                    _mm_cmpgt_epi16(_mm_xor_si128(u, bias), high)));
        const unsigned hits = unsigned(_mm_movemask_epi8(m));
        if (hits)
            return from + std::countr_zero(hits) / 2;
    }
#endif
    for (; from < end; ++from) {
        const char16_t u = d[from];
        if (u == u'>' || u == u'"' || u == u'\'' || u == u'<' || u > 0x7E)
            return from;
    }
    return end;
}

// The first c in d[from, end), or end: eight units at a time where the processor can.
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
    return end;
}

// The first "<" in d[from, end), or end; *text is set when a unit that is not blank stands before it.
inline qsizetype FindTagStart(const char16_t* d, qsizetype from, qsizetype end, bool* text)
{
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi16(u'<');
    const __m128i sp = _mm_set1_epi16(u' ');
    const __m128i bias = _mm_set1_epi16(short(0x8000));
    const __m128i spBiased = _mm_xor_si128(sp, bias);
    for (; from + 8 <= end; from += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from));
        const unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(units, lt)));
        // Units above the blank, compared unsigned.
        const unsigned marks = unsigned(_mm_movemask_epi8(_mm_cmpgt_epi16(_mm_xor_si128(units, bias), spBiased)));
        if (hits) {
            const int at = std::countr_zero(hits);
            if (marks & ((1u << at) - 1u))
                *text = true;
            return from + at / 2;
        }
        if (marks)
            *text = true;
    }
#endif
    for (; from < end; ++from) {
        if (d[from] == u'<')
            return from;
        if (d[from] > u' ')
            *text = true;
    }
    return end;
}

// The first of a, b, c, e in d[from, end), or end.
inline qsizetype FindAny4(const char16_t* d, qsizetype from, qsizetype end, char16_t a, char16_t b, char16_t c, char16_t e)
{
#if defined(__SSE2__)
    const __m128i na = _mm_set1_epi16(static_cast<short>(a)), nb = _mm_set1_epi16(static_cast<short>(b));
    const __m128i nc = _mm_set1_epi16(static_cast<short>(c)), ne = _mm_set1_epi16(static_cast<short>(e));
    for (; from + 8 <= end; from += 8) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from));
        const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(u, na), _mm_cmpeq_epi16(u, nb)),
                                       _mm_or_si128(_mm_cmpeq_epi16(u, nc), _mm_cmpeq_epi16(u, ne)));
        const unsigned hits = unsigned(_mm_movemask_epi8(m));
        if (hits)
            return from + std::countr_zero(hits) / 2;
    }
#endif
    for (; from < end; ++from) {
        const char16_t u = d[from];
        if (u == a || u == b || u == c || u == e)
            return from;
    }
    return end;
}

// "needle" (ASCII) at d[at, end).
inline bool At(const char16_t* d, qsizetype at, qsizetype end, const char* needle)
{
    for (; *needle; ++needle, ++at)
        if (at >= end || d[at] != char16_t(*needle))
            return false;
    return true;
}

// The first "needle" (ASCII, at least two units) at or after from, or -1.
qsizetype FindText(const char16_t* d, qsizetype from, qsizetype end, const char* needle)
{
    for (;;) {
        from = Find(d, char16_t(needle[0]), from, end);
        if (from >= end)
            return -1;
        if (At(d, from, end, needle))
            return from;
        ++from;
    }
}

// The end of the line that holds `at`: its line break, or end.
qsizetype LineEnd(const char16_t* d, qsizetype at, qsizetype end)
{
    while (at < end && d[at] != u'\n' && d[at] != u'\r')
        ++at;
    return at;
}

struct EntityText {
    const char16_t* text;
    qsizetype len;
    char16_t ch;
};

const EntityText kEntities[] = {
    {u"&amp;", 5, u'&'}, {u"&gt;", 4, u'>'}, {u"&lt;", 4, u'<'}, {u"&apos;", 6, u'\''}, {u"&quot;", 6, u'"'},
};

// The entity or character reference at d[at] ("&"): its length and code point, 0 when there is none.
qsizetype EntityAt(const char16_t* d, qsizetype at, qsizetype end, char32_t* cp)
{
    for (const EntityText& e : kEntities) {
        if (at + e.len <= end && std::memcmp(d + at, e.text, size_t(e.len) * sizeof(char16_t)) == 0) {
            *cp = e.ch;
            return e.len;
        }
    }
    qsizetype p = at + 1;
    if (p >= end || d[p] != u'#')
        return 0;
    ++p;
    const bool hex = p < end && (d[p] == u'x' || d[p] == u'X');
    if (hex)
        ++p;
    const qsizetype digits = p;
    char32_t v = 0;
    for (; p < end && p - digits < 8; ++p) {
        const char16_t u = d[p];
        int dv;
        if (u >= u'0' && u <= u'9')
            dv = u - u'0';
        else if (hex && u >= u'a' && u <= u'f')
            dv = u - u'a' + 10;
        else if (hex && u >= u'A' && u <= u'F')
            dv = u - u'A' + 10;
        else
            break;
        v = v * (hex ? 16 : 10) + char32_t(dv);
    }
    if (p == digits || p >= end || d[p] != u';' || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    *cp = v;
    return p + 1 - at;
}

}  // namespace

// ---------------------------------------------------------------- unescaping

void XmlAppendUnescaped(QString& out, QStringView in)
{
    const char16_t* d = reinterpret_cast<const char16_t*>(in.utf16());
    const qsizetype n = in.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype amp = Find(d, u'&', i, n);
        out.append(QStringView(d + i, amp - i));
        if (amp >= n)
            return;
        char32_t cp = 0;
        const qsizetype len = EntityAt(d, amp, n, &cp);
        if (len == 0) {
            out.append(QChar(u'&'));  // no entity: kept as it stands
            i = amp + 1;
            continue;
        }
        if (cp >= 0x10000) {
            const char16_t pair[2] = {QChar::highSurrogate(cp), QChar::lowSurrogate(cp)};
            out.append(QStringView(pair, 2));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i = amp + len;
    }
}

QString XmlUnescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    XmlAppendUnescaped(out, text);
    return out;
}

// ---------------------------------------------------------------- decoding

namespace {

// How far a mapped file is read on before the pages behind are released.
constexpr qsizetype kReleaseUnits = 512 * 1024;

}  // namespace

void CXmlLexer::ReleaseBefore(qsizetype off) const
{
    if (!m_mapped || off - m_released < kReleaseUnits)
        return;
    static const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr from = (reinterpret_cast<quintptr>(m_d + m_released) + page - 1) & ~(page - 1);
    const quintptr to = reinterpret_cast<quintptr>(m_d + off) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), size_t(to - from), MADV_DONTNEED);
    m_released = off;
}

CXmlLexer::CXmlLexer(QIODevice* file)
{
    Decode(file);
    Lex();
}

CXmlLexer::~CXmlLexer()
{
    if (m_mapped && m_mappedFile)
        m_mappedFile->unmap(m_mapped);
}

void CXmlLexer::Decode(QIODevice* file)
{
    const char* b = nullptr;
    qint64 size = 0;
    if (file) {
        // The bytes are used where they stand when they can be: a buffer's own, or the file mapped.
        if (auto* buf = qobject_cast<QBuffer*>(file)) {
            const qint64 pos = buf->pos();
            b = buf->data().constData() + pos;
            size = buf->data().size() - pos;
            buf->seek(buf->data().size());
        } else if (auto* fd = qobject_cast<QFileDevice*>(file); fd && !fd->isSequential()) {
            const qint64 pos = fd->pos();
            size = fd->size() - pos;
            if (size > 0 && (m_mapped = fd->map(pos, size)) != nullptr) {
                m_mappedFile = fd;
                b = reinterpret_cast<const char*>(m_mapped);
                fd->seek(fd->size());
            } else {
                size = 0;
            }
        }
        if (!b && size == 0) {
            m_bytes = file->readAll();
            b = m_bytes.constData();
            size = m_bytes.size();
        }
    }
    if (size <= 0) {
        m_encoding = XMLENC_EMPTY;
        return;
    }
    if (size / 2 > qint64(std::numeric_limits<uint32_t>::max()) - 16) {
        m_encoding = XMLENC_EMPTY;  // beyond any document
        return;
    }
    const auto* u = reinterpret_cast<const unsigned char*>(b);
    // The encoding by the byte-order mark, else by the first bytes: "<" or a blank is one byte with a
    // zero beside it in UTF-16.
    qint64 skip = 0;
    if (size >= 2 && u[0] == 0xFF && u[1] == 0xFE) {
        m_encoding = XMLENC_UTF16LE_BOM;
        skip = 2;
    } else if (size >= 2 && u[0] == 0xFE && u[1] == 0xFF) {
        m_encoding = XMLENC_UTF16BE_BOM;
        skip = 2;
    } else if (size >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) {
        m_encoding = XMLENC_UTF8_BOM;
        skip = 3;
    } else if (size >= 2 && u[1] == 0 && u[0] != 0) {
        m_encoding = XMLENC_UTF16LE;
    } else if (size >= 2 && u[0] == 0 && u[1] != 0) {
        m_encoding = XMLENC_UTF16BE;
    } else {
        m_encoding = XMLENC_UTF8;
    }
    const char* text = b + skip;
    const qint64 bytes = size - skip;
    switch (m_encoding) {
    case XMLENC_UTF16LE_BOM:
    case XMLENC_UTF16LE:
        if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN && (reinterpret_cast<quintptr>(text) % alignof(char16_t)) == 0) {
            m_d = reinterpret_cast<const char16_t*>(text);
            m_n = qsizetype(bytes / 2);  // an odd byte at the very end is not a unit
        } else {
            m_decoded.resize(qsizetype(bytes / 2));
            qFromLittleEndian<quint16>(text, qsizetype(bytes / 2), m_decoded.data());
        }
        break;
    case XMLENC_UTF16BE_BOM:
    case XMLENC_UTF16BE:
        m_decoded.resize(qsizetype(bytes / 2));
        qFromBigEndian<quint16>(text, qsizetype(bytes / 2), m_decoded.data());
        break;
    default:
        m_decoded = QString::fromUtf8(text, qsizetype(bytes));
        break;
    }
    if (!m_n) {
        m_d = reinterpret_cast<const char16_t*>(m_decoded.utf16());
        m_n = m_decoded.size();
    }
}

// ---------------------------------------------------------------- lexing

namespace {

// Names are short and few: their length and three units tell them apart well enough for the table.
inline uint32_t NameHash(const char16_t* p, qsizetype len)
{
    if (len == 0)
        return 0;
    return (uint32_t(len) * 2654435761u) ^ (uint32_t(p[0]) * 40503u) ^ (uint32_t(p[len - 1]) << 9) ^
           (uint32_t(p[len >> 1]) << 17);
}

}  // namespace

uint32_t CXmlLexer::Intern(const char16_t* p, qsizetype len)
{
    const uint32_t h = NameHash(p, len);
    if (m_nameRefs.size() * 2 >= m_nameTable.size()) {
        std::vector<uint32_t> grown(std::max<size_t>(64, m_nameTable.size() * 2), 0);
        for (uint32_t id = 0; id < m_nameRefs.size(); ++id) {
            const NameRef& r = m_nameRefs[id];
            size_t s = NameHash(m_d + r.off, r.len) & (grown.size() - 1);
            while (grown[s])
                s = (s + 1) & (grown.size() - 1);
            grown[s] = id + 1;
        }
        m_nameTable.swap(grown);
    }
    const size_t mask = m_nameTable.size() - 1;
    for (size_t s = h & mask;; s = (s + 1) & mask) {
        const uint32_t e = m_nameTable[s];
        if (!e) {
            m_nameRefs.push_back(NameRef{uint32_t(p - m_d), uint32_t(len)});
            m_nameTable[s] = uint32_t(m_nameRefs.size());
            return e == 0 ? uint32_t(m_nameRefs.size() - 1) : e - 1;
        }
        const NameRef& r = m_nameRefs[e - 1];
        if (r.len == uint32_t(len)) {
            const char16_t* q = m_d + r.off;
            qsizetype k = 0;
            while (k < len && q[k] == p[k])
                ++k;
            if (k == len)
                return e - 1;
        }
    }
}

void CXmlLexer::CheckEntities(qsizetype b, qsizetype e)
{
    for (qsizetype at = Find(m_d, u'&', b, e); at < e; at = Find(m_d, u'&', at + 1, e)) {
        char32_t cp;
        if (!EntityAt(m_d, at, e, &cp)) {
            Slip(at);
            return;
        }
    }
}

void CXmlLexer::Lex()
{
    // A tag takes some twenty units at least; memory reserved and never touched costs nothing.
    m_tokens.reserve(size_t(m_n / 16) + 16);
    qsizetype pos = 0;
    while (pos < m_n) {
        if (pos - m_released > kReleaseUnits)
            ReleaseBefore(pos - 1024);
        bool text = false;
        const qsizetype lt = FindTagStart(m_d, pos, m_n, &text);
        if (text) {
            CheckEntities(pos, lt);
            qsizetype at = pos;
            while (at < lt && m_d[at] <= u' ')
                ++at;
            if (m_pendingTextAt < 0)
                m_pendingTextAt = at;
            m_pendingText = true;
            if (lt >= m_n) {
                m_trailingText = pos;
                m_texts.emplace_back(uint32_t(m_tokens.size()), uint32_t(m_pendingTextAt));
                break;
            }
        }
        if (lt >= m_n)
            break;
        pos = LexTag(lt, text);
    }
    m_steps += m_n;
}

qsizetype CXmlLexer::FindAhead(int which, const char* needle, qsizetype from)
{
    // No needle stands between a search's start and what it found: a later search that starts in
    // between finds the same, so the units are looked through once however many constructs ask.
    Ahead& a = m_aheadOf[which];
    if (a.from >= 0 && from >= a.from && (a.at < 0 || from <= a.at))
        return a.at;
    const qsizetype at = FindText(m_d, from, m_n, needle);
    m_steps += (at < 0 ? m_n : at) - from;
    a = Ahead{from, at};
    return at;
}

qsizetype CXmlLexer::LexTag(qsizetype lt, bool textBefore)
{
    const char16_t* d = m_d;
    const qsizetype n = m_n;
    const qsizetype c = lt + 1;
    // What the tag around it is not: passed over, each up to its own close. One never closed is a slip
    // and ends with its line.
    auto passOver = [&](int which, const char* close, qsizetype from) {
        const qsizetype at = FindAhead(which, close, from);
        if (at < 0) {
            Slip(lt);
            return LineEnd(d, lt, n);
        }
        return at + qsizetype(std::strlen(close));
    };
    if (c < n && d[c] == u'!') {
        if (At(d, c, n, "!--")) {
            // A comment ends at "-->"; one with "<!--" inside never closed where it was meant to.
            const qsizetype close = FindAhead(kCommentEnd, "-->", c + 3);
            const qsizetype inner = FindAhead(kCommentStart, "<!--", c + 3);
            if (close < 0 || (inner >= 0 && inner < close)) {
                Slip(lt);
                return LineEnd(d, lt, n);
            }
            return close + 3;
        }
        if (At(d, c, n, "![CDATA[")) {
            const qsizetype end = passOver(kCdataEnd, "]]>", c + 8);
            // Text for the element that holds it: the next tag knows text stood before it.
            bool any = false;
            for (qsizetype i = c + 8; i < end - 3 && !any; ++i)
                any = d[i] > u' ';
            if (any) {
                m_pendingText = true;
                if (m_pendingTextAt < 0)
                    m_pendingTextAt = lt;
            }
            return end;
        }
        // A DOCTYPE or another declaration: to its ">", past quotes and an internal subset. Once one
        // ran to the end of the file unclosed, a later one is taken as unclosed too: each is looked
        // through once at the most.
        int depth = 0;
        for (qsizetype i = m_declUnclosed >= 0 ? n : c + 1; i < n; ++i) {
            ++m_steps;
            const char16_t u = d[i];
            if (u == u'"' || u == u'\'') {
                const qsizetype q = Find(d, u, i + 1, n);
                i = q;
            } else if (u == u'[') {
                ++depth;
            } else if (u == u']') {
                --depth;
            } else if (u == u'>' && depth <= 0) {
                return i + 1;
            }
        }
        m_declUnclosed = lt;
        Slip(lt);
        return LineEnd(d, lt, n);
    }
    if (c < n && d[c] == u'?')
        return passOver(kPiEnd, "?>", c + 1);

    XmlToken t{};
    t.off = uint32_t(lt);
    t.bits = (textBefore || m_pendingText) ? XMLTOK_TEXT_BEFORE : 0;
    if (t.bits)
        m_texts.emplace_back(uint32_t(m_tokens.size()), uint32_t(m_pendingTextAt < 0 ? lt : m_pendingTextAt));
    m_pendingText = false;
    m_pendingTextAt = -1;
    const bool end = c < n && d[c] == u'/';
    qsizetype p = end ? c + 1 : c;
    // Blanks before the name are a slip; the name after them is read.
    const qsizetype blanks = p;
    while (p < n && (IsSpace(d[p]) || IsInvisible(d[p])))
        ++p;
    if (p > blanks)
        Slip(blanks);
    const qsizetype nameB = p;
    while (p < n && !EndsName(d[p]))
        ++p;
    if (p == nameB) {
        // "<" and no name: text with a stray "<", passed over as such.
        Slip(lt);
        m_pendingText = true;
        if (m_pendingTextAt < 0)
            m_pendingTextAt = lt;
        return std::max(p, c);
    }
    t.nameSkip = uint8_t(std::min<qsizetype>(nameB - lt, 0xFF));
    if (nameB - lt > 0xFF) {
        Slip(lt);
        m_pendingText = true;
        if (m_pendingTextAt < 0)
            m_pendingTextAt = lt;
        return nameB;
    }
    t.nameLen = uint16_t(std::min<qsizetype>(p - nameB, 0xFFFF));
    t.name = Intern(d + nameB, t.nameLen);
    int kind = end ? XMLTAG_END : XMLTAG_START;
    if (end) {
        // Only blanks before its ">"; anything else is a slip and passed over.
        qsizetype q = p;
        while (q < n && d[q] != u'>' && d[q] != u'<')
            ++q;
        for (qsizetype i = p; i < q; ++i)
            if (!IsSpace(d[i])) {
                Slip(i);
                break;
            }
        if (q < n && d[q] == u'>') {
            p = q + 1;
        } else {
            Slip(q);
            t.bits |= XMLTOK_NO_GT;
            p = q;
        }
    } else if (qsizetype q = FastTagEnd(p); q >= 0) {
        t.bits |= XMLTOK_CLEAN;
        if (d[q - 1] == u'/' && q - 1 >= p)
            kind = XMLTAG_EMPTY;
        p = q + 1;
    } else {
        XmlAttrSpan a;
        qsizetype slip = -1;
        for (;;) {
            // ScanAttribute stops at the tag's end: ">", "/>", a "<" of the next tag, the end.
            qsizetype at = p;
            if (!ScanAttribute(d, at, n, a, &slip)) {
                p = at;
                break;
            }
            if (a.entity)
                CheckEntities(a.valB, a.valE);
            p = at;
        }
        if (slip >= 0)
            Slip(slip);
        if (p < n && d[p] == u'>') {
            ++p;
        } else if (p + 1 < n && d[p] == u'/' && d[p + 1] == u'>') {
            kind = XMLTAG_EMPTY;
            p += 2;
        } else {
            Slip(p);
            t.bits |= XMLTOK_NO_GT;
        }
    }
    t.len = uint32_t(p - lt);
    t.bits |= uint8_t(kind);
    m_tokens.push_back(t);
    return p;
}

qsizetype CXmlLexer::FastTagEnd(qsizetype p) const
{
    // Our writer's form: ` name="value"` pairs and ">" or "/>". Anything else is read the careful way.
    const char16_t* d = m_d;
    const qsizetype n = m_n;
    qsizetype from = p;  // where the text between values begins
    for (;;) {
        const qsizetype q = FindTagMark(d, from, n);
        if (q >= n)
            return -1;
        const char16_t u = d[q];
        // Between values: blanks, a name, "=" right before the quote; only blanks (and "/") before the end.
        if (u == u'>') {
            qsizetype i = from;
            while (i < q && IsSpace(d[i]))
                ++i;
            if (i < q && d[i] == u'/' && i + 1 == q)
                return q;
            return i == q ? q : -1;
        }
        if ((u != u'"' && u != u'\'') || q - from < 3 || d[q - 1] != u'=' || !IsSpace(d[from]))
            return -1;
        qsizetype i = from + 1;
        while (IsSpace(d[i]))
            ++i;
        if (i >= q - 1)
            return -1;
        for (; i < q - 1; ++i)
            if (d[i] <= u' ' || d[i] == u'=' || d[i] == u'/')
                return -1;
        // The value, to its quote; an entity is checked, a "<" or "=" in it is read the careful way.
        qsizetype v = q + 1;
        for (;;) {
            v = FindAny4(d, v, n, u, u'<', u'=', u'&');
            if (v < n && d[v] == u'&') {
                char32_t cp;
                if (!EntityAt(d, v, n, &cp))
                    return -1;
                ++v;
                continue;
            }
            break;
        }
        if (v >= n || d[v] != u)
            return -1;
        from = v + 1;
        if (from < n && !IsSpace(d[from]) && d[from] != u'>' && d[from] != u'/')
            return -1;
    }
}

qsizetype CXmlLexer::AttrEnd(const XmlToken& t) const
{
    qsizetype e = qsizetype(t.off) + t.len;
    if (!(t.bits & XMLTOK_NO_GT))
        --e;
    if ((t.bits & XMLTOK_KIND) == XMLTAG_EMPTY)
        --e;
    return e;
}

bool CXmlLexer::ScanAttribute(const char16_t* d, qsizetype& p, qsizetype end, XmlAttrSpan& a, qsizetype* slip)
{
    auto noteSlip = [&](qsizetype at) {
        if (slip && *slip < 0)
            *slip = at;
    };
    for (;;) {
        while (p < end && (IsSpace(d[p]) || IsInvisible(d[p]))) {
            if (IsInvisible(d[p]))
                noteSlip(p);
            ++p;
        }
        if (p >= end || d[p] == u'>' || d[p] == u'<')
            return false;
        if (d[p] == u'/') {
            if (p + 1 >= end || d[p + 1] == u'>')
                return false;
            noteSlip(p);
            ++p;
            continue;
        }
        a.nameB = p;
        while (p < end && !EndsName(d[p]))
            ++p;
        a.nameE = p;
        if (a.nameE == a.nameB) {
            // A stray quote or "=": passed over.
            noteSlip(p);
            ++p;
            continue;
        }
        qsizetype q = p;
        while (q < end && IsSpace(d[q]))
            ++q;
        if (q >= end || d[q] != u'=') {
            noteSlip(a.nameB);  // a name without a value
            continue;
        }
        ++q;
        while (q < end && IsSpace(d[q]))
            ++q;
        a.entity = false;
        if (q < end && (d[q] == u'"' || d[q] == u'\'')) {
            const char16_t quote = d[q];
            a.valB = q + 1;
            qsizetype v = a.valB;
            for (;;) {
                v = FindAny4(d, v, end, quote, u'<', u'=', u'&');
                if (v >= end || d[v] == u'<') {
                    // Never closed: the value ends at the first ">" of its line, or before the next tag.
                    noteSlip(q);
                    qsizetype e = a.valB;
                    const qsizetype lineEnd = LineEnd(d, a.valB, end);
                    while (e < lineEnd && e < v && d[e] != u'>')
                        ++e;
                    qsizetype ve = e;
                    if (ve > a.valB && d[ve - 1] == u'/' && e < end && d[e] == u'>')
                        --ve;
                    a.valE = ve;
                    p = ve;
                    return true;
                }
                if (d[v] == u'&') {
                    a.entity = true;
                    ++v;
                    continue;
                }
                if (d[v] == u'=') {
                    // `id="2 type="527"`: a blank, a name and "=" before a quote is the next attribute.
                    qsizetype w = v + 1;
                    while (w < end && IsSpace(d[w]))
                        ++w;
                    qsizetype ne = v;
                    while (ne > a.valB && IsSpace(d[ne - 1]))
                        --ne;
                    qsizetype nb = ne;
                    while (nb > a.valB && !EndsName(d[nb - 1]))
                        --nb;
                    // Only where the quotes left on the line do not pair up: a value may itself end
                    // in "name=".
                    bool unpaired = false;
                    if (w < end && (d[w] == u'"' || d[w] == u'\'') && nb < ne && nb > a.valB && IsSpace(d[nb - 1])) {
                        int quotes = 0;
                        for (qsizetype k = q; k < end && d[k] != u'\n' && d[k] != u'\r' && d[k] != u'<'; ++k)
                            quotes += d[k] == quote;
                        unpaired = quotes % 2 == 1;
                    }
                    if (unpaired) {
                        noteSlip(q);
                        qsizetype ve = nb;
                        while (ve > a.valB && IsSpace(d[ve - 1]))
                            --ve;
                        a.valE = ve;
                        p = nb;
                        return true;
                    }
                    ++v;
                    continue;
                }
                break;  // the closing quote
            }
            a.valE = v;
            p = v + 1;
            if (v == a.valB && p < end && !IsSpace(d[p]) && d[p] != u'>' && d[p] != u'/') {
                // `id=""2"`: a doubled opening quote; the value is what stands up to the quote.
                qsizetype r = p;
                while (r < end && !IsSpace(d[r]) && d[r] != quote && d[r] != u'>' && d[r] != u'<')
                    ++r;
                if (r < end && d[r] == quote) {
                    noteSlip(q);
                    a.valB = p;
                    a.valE = r;
                    p = r + 1;
                }
            }
            // Doubled closing quotes and anything else stuck to the value are passed over.
            if (p < end && !IsSpace(d[p]) && d[p] != u'>' && d[p] != u'/' && !IsInvisible(d[p])) {
                noteSlip(p);
                while (p < end && !IsSpace(d[p]) && d[p] != u'>' && d[p] != u'<' &&
                       !(d[p] == u'/' && p + 1 < end && d[p + 1] == u'>'))
                    ++p;
            }
            return true;
        }
        // No quote: the value runs to the next blank or the tag's end; a quote after it is a slip.
        noteSlip(q);
        a.valB = q;
        qsizetype v = q;
        while (v < end && !IsSpace(d[v]) && d[v] != u'>' && d[v] != u'<' && !IsInvisible(d[v]) &&
               !(d[v] == u'/' && v + 1 < end && d[v + 1] == u'>')) {
            a.entity |= d[v] == u'&';
            ++v;
        }
        qsizetype ve = v;
        while (ve > a.valB && (d[ve - 1] == u'"' || d[ve - 1] == u'\''))
            --ve;
        a.valE = ve;
        p = v;
        return true;
    }
}

bool CXmlLexer::ScanCleanAttribute(const char16_t* d, qsizetype& p, qsizetype end, XmlAttrSpan& a)
{
    while (p < end && IsSpace(d[p]))
        ++p;
    if (p >= end || d[p] == u'/')
        return false;
    a.nameB = p;
    while (p < end && d[p] != u'=' && !IsSpace(d[p]))
        ++p;
    a.nameE = p;
    while (p < end && d[p] != u'"' && d[p] != u'\'')
        ++p;
    if (p >= end)
        return false;
    const char16_t quote = d[p];
    a.valB = p + 1;
    qsizetype v = a.valB;
    a.entity = false;
    for (;;) {
        v = FindAny4(d, v, end, quote, quote, u'&', u'&');
        if (v < end && d[v] == u'&') {
            a.entity = true;
            ++v;
            continue;
        }
        break;
    }
    a.valE = v;
    p = v + 1;
    return true;
}

void CXmlLexer::AppendText(QString& out, const char16_t* d, qsizetype b, qsizetype e)
{
    // Each line is trimmed where it breaks; what stands beside the tags on their own line is kept.
    bool lineStart = false;
    auto appendRaw = [&](qsizetype from, qsizetype to, bool unescape) {
        qsizetype i = from;
        while (i < to) {
            qsizetype le = i;
            while (le < to && d[le] != u'\n' && d[le] != u'\r')
                ++le;
            qsizetype sb = i, se = le;
            if (lineStart)
                while (sb < se && IsSpace(d[sb]))
                    ++sb;
            if (le < to)
                while (se > sb && IsSpace(d[se - 1]))
                    --se;
            if (unescape)
                XmlAppendUnescaped(out, QStringView(d + sb, se - sb));
            else
                out.append(QStringView(d + sb, se - sb));
            if (le < to) {
                lineStart = true;
                i = le + 1;
            } else {
                lineStart = se == sb && lineStart;
                i = le;
            }
        }
    };
    qsizetype i = b;
    while (i < e) {
        const qsizetype lt = Find(d, u'<', i, e);
        appendRaw(i, lt, true);
        if (lt >= e)
            break;
        if (At(d, lt, e, "<![CDATA[")) {
            const qsizetype close = FindText(d, lt + 9, e, "]]>");
            const qsizetype ce = close < 0 ? e : close;
            out.append(QStringView(d + lt + 9, ce - lt - 9));
            lineStart = false;
            i = close < 0 ? e : close + 3;
        } else if (At(d, lt, e, "<!--")) {
            const qsizetype close = FindText(d, lt + 4, e, "-->");
            i = close < 0 ? e : close + 3;
        } else if (At(d, lt, e, "<?")) {
            const qsizetype close = FindText(d, lt + 2, e, "?>");
            i = close < 0 ? e : close + 2;
        } else {
            appendRaw(lt, lt + 1, false);
            i = lt + 1;
        }
    }
}

int CXmlLexer::LineOf(qsizetype off) const
{
    if (off < m_lineAt) {
        m_lineAt = 0;
        m_lineNo = 1;
    }
    off = std::min(off, m_n);
    for (qsizetype i = m_lineAt; i < off; ++i) {
        const char16_t u = m_d[i];
        if (u == u'\n' || (u == u'\r' && (i + 1 >= m_n || m_d[i + 1] != u'\n')))
            ++m_lineNo;
    }
    m_lineAt = off;
    return m_lineNo;
}
