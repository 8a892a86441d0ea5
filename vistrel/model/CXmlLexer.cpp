#include "vistrel/model/CXmlLexer.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>
#include <QStringDecoder>
#include <QtEndian>
#include <bit>
#include <cstring>
#include <limits>
#include <QHash>

#include "vistrel/framework/core/FileReader.h"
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

// The first quote, "<", "=", "&" or control character (a tab or line break in a value) in d[from, end),
// or end.
inline qsizetype FindValueMark(const char16_t* d, qsizetype from, qsizetype end, char16_t quote)
{
#if defined(__SSE2__)
    const __m128i nq = _mm_set1_epi16(static_cast<short>(quote)), lt = _mm_set1_epi16(u'<');
    const __m128i eq = _mm_set1_epi16(u'='), amp = _mm_set1_epi16(u'&');
    const __m128i c1f = _mm_set1_epi16(0x1F), zero = _mm_setzero_si128();
    for (; from + 8 <= end; from += 8) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from));
        const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(u, nq), _mm_cmpeq_epi16(u, lt)),
                                       _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(u, eq), _mm_cmpeq_epi16(u, amp)),
                                                    _mm_cmpeq_epi16(_mm_subs_epu16(u, c1f), zero)));
        const unsigned hits = unsigned(_mm_movemask_epi8(m));
        if (hits)
            return from + std::countr_zero(hits) / 2;
    }
#endif
    for (; from < end; ++from) {
        const char16_t u = d[from];
        if (u == quote || u == u'<' || u == u'=' || u == u'&' || u < 0x20)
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

// A character XML 1.0 can hold.
inline bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The entity or character reference at d[at] ("&"): its length and code point, 0 when there is none.
// A reference to a character XML cannot hold is none: it is kept as it stands. Leading zeros may make
// a reference as long as it likes.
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
    for (; p < end; ++p) {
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
        if (v <= 0x10FFFF)
            v = v * (hex ? 16 : 10) + char32_t(dv);
    }
    if (p == digits || p >= end || d[p] != u';' || !IsXmlChar(v))
        return 0;
    *cp = v;
    return p + 1 - at;
}

void AppendCodePoint(QString& out, char32_t cp)
{
    if (cp >= 0x10000) {
        const char16_t pair[2] = {QChar::highSurrogate(cp), QChar::lowSurrogate(cp)};
        out.append(QStringView(pair, 2));
    } else {
        out.append(QChar(char16_t(cp)));
    }
}

// Entities and references replaced; in an attribute value (attr) a tab or a line break as written is
// a blank, a CR LF one blank.
void AppendDecoded(QString& out, const char16_t* d, qsizetype n, bool attr)
{
    qsizetype i = 0;
    while (i < n) {
        const qsizetype at = attr ? FindAny4(d, i, n, u'&', u'\t', u'\n', u'\r') : Find(d, u'&', i, n);
        out.append(QStringView(d + i, at - i));
        if (at >= n)
            return;
        if (d[at] != u'&') {
            out.append(QChar(u' '));
            i = at + (d[at] == u'\r' && at + 1 < n && d[at + 1] == u'\n' ? 2 : 1);
            continue;
        }
        char32_t cp = 0;
        const qsizetype len = EntityAt(d, at, n, &cp);
        if (len == 0) {
            out.append(QChar(u'&'));  // no entity: kept as it stands
            i = at + 1;
            continue;
        }
        AppendCodePoint(out, cp);
        i = at + len;
    }
}

}  // namespace

// ---------------------------------------------------------------- unescaping

void XmlAppendUnescaped(QString& out, QStringView in)
{
    AppendDecoded(out, reinterpret_cast<const char16_t*>(in.utf16()), in.size(), true);
}

QString XmlUnescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    XmlAppendUnescaped(out, text);
    return out;
}

// ---------------------------------------------------------------- reading and decoding

namespace {

enum class Declared { None, Utf8, Utf16, Latin1, Cp1252, Ascii, Unknown };

// The encoding a declaration names (case does not matter in it).
Declared ClassifyEncoding(const QString& name)
{
    static const struct {
        const char* name;
        Declared d;
    } known[] = {
        {"utf-8", Declared::Utf8},        {"utf8", Declared::Utf8},
        {"utf-16", Declared::Utf16},      {"utf-16le", Declared::Utf16},
        {"utf-16be", Declared::Utf16},    {"utf16", Declared::Utf16},
        {"ucs-2", Declared::Utf16},       {"iso-10646-ucs-2", Declared::Utf16},
        {"iso-8859-1", Declared::Latin1}, {"iso8859-1", Declared::Latin1},
        {"iso_8859-1", Declared::Latin1}, {"latin1", Declared::Latin1},
        {"latin-1", Declared::Latin1},    {"l1", Declared::Latin1},
        {"iso-ir-100", Declared::Latin1}, {"cp819", Declared::Latin1},
        {"ibm819", Declared::Latin1},     {"windows-1252", Declared::Cp1252},
        {"cp1252", Declared::Cp1252},     {"x-cp1252", Declared::Cp1252},
        {"us-ascii", Declared::Ascii},    {"ascii", Declared::Ascii},
        {"ansi_x3.4-1968", Declared::Ascii}, {"iso646-us", Declared::Ascii},
        {"us", Declared::Ascii},
    };
    if (name.isEmpty())
        return Declared::None;
    for (const auto& k : known)
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return k.d;
    return Declared::Unknown;
}

// The value of encoding= in a leading "<?xml ...?>", read from units given one at a time; empty when
// there is none.
template <typename Unit>
QString DeclaredName(Unit unit, qsizetype size)
{
    const qsizetype limit = std::min<qsizetype>(size, 512);
    auto at = [&](qsizetype i, const char* s) {
        for (; *s; ++s, ++i)
            if (i >= limit || unit(i) != char16_t(*s))
                return false;
        return true;
    };
    if (!at(0, "<?xml"))
        return {};
    for (qsizetype i = 5; i + 8 < limit; ++i) {
        if (unit(i) == u'?' && unit(i + 1) == u'>')
            return {};
        if (!at(i, "encoding"))
            continue;
        qsizetype p = i + 8;
        while (p < limit && IsSpace(unit(p)))
            ++p;
        if (p >= limit || unit(p) != u'=')
            return {};
        ++p;
        while (p < limit && IsSpace(unit(p)))
            ++p;
        if (p >= limit || (unit(p) != u'"' && unit(p) != u'\''))
            return {};
        const char16_t q = unit(p);
        QString name;
        for (++p; p < limit && unit(p) != q && unit(p) != u'?' && name.size() < 64; ++p)
            name.append(QChar(unit(p)));
        return name.trimmed();
    }
    return {};
}

// windows-1252's 0x80 to 0x9F; 0 where it has no character.
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

CXmlLexer::CXmlLexer(QIODevice* file)
{
    if (file && ReadFile(file))
        Decode();
    else
        m_encoding = XMLENC_EMPTY;
    Lex();
}

CXmlLexer::~CXmlLexer() = default;

bool CXmlLexer::ReadFile(QIODevice* file)
{
    if (auto* buf = qobject_cast<QBuffer*>(file)) {
        // A buffer's bytes are the caller's own already: shared, not copied.
        const qint64 pos = buf->pos();
        m_bytes = pos == 0 ? buf->data() : buf->data().mid(pos);
        buf->seek(buf->data().size());
        return true;
    }
    auto* fd = qobject_cast<QFileDevice*>(file);
    const int h = fd && !fd->isSequential() ? fd->handle() : -1;
    if (h < 0) {
        m_bytes = file->readAll();
        return true;
    }
    // Read into memory of our own, never through a mapping that another program's write could pull
    // away, and as one state of the file or not at all.
    const qint64 start = fd->pos();
    FileRead read = ReadFileChecked(h, start);
    if (!read.Ok()) {
        m_readFailed = true;
        return false;
    }
    m_bytes = std::move(read.bytes);
    m_steps += m_bytes.size() / 8;
    fd->seek(start + m_bytes.size());
    return true;
}

void CXmlLexer::Decode()
{
    const char* b = m_bytes.constData();
    const qint64 size = m_bytes.size();
    if (size <= 0 || size / 2 > qint64(std::numeric_limits<uint32_t>::max()) - 16) {
        m_encoding = XMLENC_EMPTY;
        return;
    }
    const auto* u = reinterpret_cast<const unsigned char*>(b);
    // The encoding by the byte-order mark, else by the first bytes: "<" or a blank is one byte with a
    // zero beside it in UTF-16. Bytes of one byte a character read as their declaration names them.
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
    const qsizetype units16 = qsizetype(bytes / 2);  // an odd byte at the very end is not a unit
    QString name;
    switch (m_encoding) {
    case XMLENC_UTF16LE_BOM:
    case XMLENC_UTF16LE:
        name = DeclaredName([&](qsizetype i) { return qFromLittleEndian<quint16>(text + 2 * i); }, units16);
        break;
    case XMLENC_UTF16BE_BOM:
    case XMLENC_UTF16BE:
        name = DeclaredName([&](qsizetype i) { return qFromBigEndian<quint16>(text + 2 * i); }, units16);
        break;
    default:
        name = DeclaredName([&](qsizetype i) { return char16_t(uchar(text[i])); }, qsizetype(bytes));
        break;
    }
    const Declared declared = ClassifyEncoding(name);
    if (declared == Declared::Unknown) {
        // Read in another encoding, its text would not be what was written.
        m_unsupported = name;
        m_encoding = XMLENC_EMPTY;
        return;
    }
    if (m_encoding == XMLENC_UTF8) {
        if (declared == Declared::Latin1)
            m_encoding = XMLENC_LATIN1;
        else if (declared == Declared::Cp1252)
            m_encoding = XMLENC_CP1252;
        else if (declared == Declared::Ascii)
            m_encoding = XMLENC_ASCII;
    }
    switch (m_encoding) {
    case XMLENC_UTF16LE_BOM:
    case XMLENC_UTF16LE:
        if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN && (reinterpret_cast<quintptr>(text) % alignof(char16_t)) == 0) {
            m_d = reinterpret_cast<const char16_t*>(text);  // in place: the bytes are the units
            m_n = units16;
        } else {
            m_decoded.resize(units16);
            qFromLittleEndian<quint16>(text, units16, m_decoded.data());
        }
        break;
    case XMLENC_UTF16BE_BOM:
    case XMLENC_UTF16BE:
        m_decoded.resize(units16);
        qFromBigEndian<quint16>(text, units16, m_decoded.data());
        break;
    case XMLENC_LATIN1:
    case XMLENC_CP1252:
    case XMLENC_ASCII: {
        m_decoded.resize(qsizetype(bytes));
        char16_t* o = reinterpret_cast<char16_t*>(m_decoded.data());
        for (qsizetype i = 0; i < qsizetype(bytes); ++i) {
            char16_t c = uchar(text[i]);
            if (c >= 0x80 && (m_encoding == XMLENC_ASCII || (m_encoding == XMLENC_CP1252 && c < 0xA0))) {
                c = m_encoding == XMLENC_CP1252 ? kCp1252High[c - 0x80] : 0;
                if (!c) {
                    Bad(i);  // no character of the declared encoding
                    c = 0xFFFD;
                }
            }
            o[i] = c;
        }
        m_steps += bytes;
        break;
    }
    default: {
        // UTF-8, each sequence checked: one that is not UTF-8 is damage where it stands.
        const auto* s = reinterpret_cast<const unsigned char*>(text);
        const qsizetype len = qsizetype(bytes);
        m_decoded.resize(len);
        char16_t* const o0 = reinterpret_cast<char16_t*>(m_decoded.data());
        char16_t* o = o0;
        qsizetype i = 0;
        while (i < len) {
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            while (i + 16 <= len) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
                if (_mm_movemask_epi8(v))
                    break;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
                i += 16;
                o += 16;
            }
            if (i >= len)
                break;
#endif
            const unsigned char c = s[i];
            if (c < 0x80) {
                *o++ = c;
                ++i;
                continue;
            }
            int need = 0;
            char32_t cp = 0, least = 0;
            if (c >= 0xC2 && c <= 0xDF) {
                need = 1, cp = c & 0x1F, least = 0x80;
            } else if (c >= 0xE0 && c <= 0xEF) {
                need = 2, cp = c & 0x0F, least = 0x800;
            } else if (c >= 0xF0 && c <= 0xF4) {
                need = 3, cp = c & 0x07, least = 0x10000;
            }
            qsizetype k = 1;
            for (; need && k <= need && i + k < len && (s[i + k] & 0xC0) == 0x80; ++k)
                cp = (cp << 6) | (s[i + k] & 0x3F);
            if (!need || k <= need || cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                Bad(o - o0);
                *o++ = 0xFFFD;
                i += k;
                continue;
            }
            if (cp >= 0x10000) {
                *o++ = QChar::highSurrogate(cp);
                *o++ = QChar::lowSurrogate(cp);
            } else {
                *o++ = char16_t(cp);
            }
            i += k;
        }
        m_decoded.resize(o - o0);
        m_steps += len;
        break;
    }
    }
    if (!m_n) {
        m_d = reinterpret_cast<const char16_t*>(m_decoded.utf16());
        m_n = m_decoded.size();
    }
    CheckUnits();
    ExpandEntities();
}

void CXmlLexer::CheckUnits()
{
    const char16_t* d = m_d;
    const qsizetype n = m_n;
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // Eight at a time past units that need no look: not below the blank (but tab and line breaks),
        // no surrogate, not U+FFFE or U+FFFF.
        const __m128i c1f = _mm_set1_epi16(0x1F), zero = _mm_setzero_si128();
        const __m128i tab = _mm_set1_epi16(9), lf = _mm_set1_epi16(10), cr = _mm_set1_epi16(13);
        const __m128i f800 = _mm_set1_epi16(short(0xF800)), d800 = _mm_set1_epi16(short(0xD800));
        const __m128i fffd = _mm_set1_epi16(short(0xFFFD));
        for (; i + 8 <= n; i += 8) {
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            const __m128i ctl = _mm_andnot_si128(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(u, tab), _mm_cmpeq_epi16(u, lf)), _mm_cmpeq_epi16(u, cr)),
                _mm_cmpeq_epi16(_mm_subs_epu16(u, c1f), zero));
            const __m128i sur = _mm_cmpeq_epi16(_mm_and_si128(u, f800), d800);
            const __m128i high = _mm_cmpeq_epi16(_mm_subs_epu16(u, fffd), zero);  // at most U+FFFD
            const unsigned hits =
                unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(ctl, sur), _mm_xor_si128(high, _mm_cmpeq_epi16(u, u)))));
            if (hits) {
                i += std::countr_zero(hits) / 2;
                break;
            }
        }
        if (i >= n)
            break;
#endif
        const char16_t u = d[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && d[i + 1] >= 0xDC00 && d[i + 1] <= 0xDFFF) {
            i += 2;
            continue;
        }
        if ((u < 0x20 && u != 9 && u != 10 && u != 13) || (u >= 0xD800 && u <= 0xDFFF) || u >= 0xFFFE) {
            Bad(i);
            return;  // the first tells the line; the rest is read as it stands
        }
        ++i;
    }
    m_steps += n;
}

// ---------------------------------------------------------------- the DOCTYPE's own entities

namespace {

// A general entity of the internal subset: its literal in the units, or none (external).
struct DeclaredEntity {
    qsizetype valB = -1, valE = -1;
    bool external = false;
    bool active = false;  // being expanded: a reference to it now is a loop
};

// Name units as XML allows them, roughly: anything that ends no name.
inline bool NameUnit(char16_t u)
{
    return !EndsName(u) && u != u';' && u != u'&' && u != u'%' && u != u'[' && u != u']';
}

// One expansion into `out`, as text of the place it stands: in a tag (attr) a blank for each blank; in
// text a line break as its reference, so that the lines of the file stay where they are. False when it
// cannot be expanded (a loop, too deep, markup inside, past the budget): the caller keeps the reference.
class EntityExpander
{
public:
    EntityExpander(const char16_t* d, QHash<QStringView, DeclaredEntity>& table, qint64 budget)
        : m_d(d), m_table(table), m_budget(budget)
    {
    }
    bool Expand(QString& out, DeclaredEntity& e, bool attr, int depth)
    {
        if (e.external || e.active || depth > 32)
            return false;
        e.active = true;
        bool ok = true;
        const char16_t* d = m_d;
        for (qsizetype i = e.valB; ok && i < e.valE; ++i) {
            if (--m_budget < 0) {
                ok = false;
                break;
            }
            char32_t c = d[i];
            if (c == u'&' && i + 1 < e.valE && d[i + 1] == u'#') {
                // A character reference in the literal is its character (XML reads it so).
                char32_t cp;
                const qsizetype len = EntityAt(d, i, e.valE, &cp);
                if (len) {
                    i += len - 1;
                    ok = Put(out, cp, attr);
                    continue;
                }
            }
            if (c == u'&') {
                qsizetype k = i + 1;
                while (k < e.valE && NameUnit(d[k]))
                    ++k;
                if (k < e.valE && d[k] == u';' && k > i + 1) {
                    auto it = m_table.find(QStringView(d + i + 1, k - i - 1));
                    if (it != m_table.end()) {
                        ok = Expand(out, *it, attr, depth + 1);
                        i = k;
                        continue;
                    }
                }
                out.append(QChar(u'&'));  // a predefined entity or a reference, read where it lands
                continue;
            }
            if (QChar::isHighSurrogate(c) && i + 1 < e.valE && QChar::isLowSurrogate(d[i + 1]))
                c = QChar::surrogateToUcs4(char16_t(c), d[++i]);
            ok = Put(out, c, attr);
        }
        e.active = false;
        return ok;
    }
    qint64 Budget() const { return m_budget; }

private:
    bool Put(QString& out, char32_t c, bool attr)
    {
        const qsizetype before = out.size();
        const bool ok = PutOne(out, c, attr);
        m_budget -= out.size() - before;
        return ok;
    }
    bool PutOne(QString& out, char32_t c, bool attr)
    {
        switch (c) {
        case u'<': return false;  // markup: not read as text
        case u'&': out.append(QStringLiteral("&#38;")); return true;
        case u'"': out.append(QStringLiteral("&quot;")); return true;
        case u'\'': out.append(QStringLiteral("&apos;")); return true;
        case u'>': out.append(QStringLiteral("&gt;")); return true;
        case u'\t':
        case u'\n':
        case u'\r':
            if (attr)
                out.append(QChar(u' '));
            else
                out.append(c == u'\t' ? QStringLiteral("\t") : c == u'\n' ? QStringLiteral("&#10;") : QStringLiteral("&#13;"));
            return true;
        default: AppendCodePoint(out, c); return true;
        }
    }
    const char16_t* m_d;
    QHash<QStringView, DeclaredEntity>& m_table;
    qint64 m_budget;
};

}  // namespace

void CXmlLexer::ExpandEntities()
{
    const char16_t* d = m_d;
    const qsizetype n = m_n;
    // The DOCTYPE stands before the root, after the declaration, comments and processing instructions.
    qsizetype p = 0;
    for (;;) {
        while (p < n && (IsSpace(d[p]) || d[p] == 0xFEFF))
            ++p;
        if (At(d, p, n, "<?")) {
            const qsizetype e = FindText(d, p + 2, n, "?>");
            if (e < 0)
                return;
            m_steps += e - p;
            p = e + 2;
        } else if (At(d, p, n, "<!--")) {
            const qsizetype e = FindText(d, p + 4, n, "-->");
            if (e < 0)
                return;
            m_steps += e - p;
            p = e + 3;
        } else {
            break;
        }
    }
    if (!At(d, p, n, "<!DOCTYPE"))
        return;
    qsizetype i = p + 9;
    while (i < n && d[i] != u'[' && d[i] != u'>' && d[i] != u'<') {
        if (d[i] == u'"' || d[i] == u'\'')
            i = Find(d, d[i], i + 1, n);
        ++i;
    }
    if (i >= n || d[i] != u'[')
        return;
    m_steps += i - p;
    QHash<QStringView, DeclaredEntity> table;
    // The internal subset, declaration by declaration up to its "]".
    ++i;
    qsizetype subsetEnd = -1;
    while (i < n) {
        ++m_steps;
        const char16_t u = d[i];
        if (IsSpace(u)) {
            ++i;
        } else if (u == u']') {
            subsetEnd = i;
            break;
        } else if (At(d, i, n, "<!--")) {
            const qsizetype e = FindText(d, i + 4, n, "-->");
            if (e < 0)
                return;
            m_steps += e - i;
            i = e + 3;
        } else if (At(d, i, n, "<?")) {
            const qsizetype e = FindText(d, i + 2, n, "?>");
            if (e < 0)
                return;
            m_steps += e - i;
            i = e + 2;
        } else if (At(d, i, n, "<!")) {
            const bool entity = At(d, i, n, "<!ENTITY");
            qsizetype k = i + 2;
            if (entity) {
                k = i + 8;
                while (k < n && IsSpace(d[k]))
                    ++k;
                const bool parameter = k < n && d[k] == u'%';
                const qsizetype nb = k;
                while (k < n && NameUnit(d[k]))
                    ++k;
                const QStringView name(d + nb, k - nb);
                while (k < n && IsSpace(d[k]))
                    ++k;
                DeclaredEntity e;
                if (k < n && (d[k] == u'"' || d[k] == u'\'')) {
                    e.valB = k + 1;
                    e.valE = Find(d, d[k], k + 1, n);
                    k = std::min(e.valE + 1, n);
                } else {
                    e.external = true;  // SYSTEM or PUBLIC: never fetched
                }
                static const char16_t* const predefined[] = {u"amp", u"lt", u"gt", u"apos", u"quot"};
                bool builtIn = false;
                for (const char16_t* pre : predefined)
                    builtIn |= name == QStringView(pre);
                if (!parameter && !name.isEmpty() && !builtIn && !table.contains(name))
                    table.insert(name, e);  // the first declaration binds
            }
            // To the declaration's ">", past quoted literals.
            while (k < n && d[k] != u'>') {
                if (d[k] == u'"' || d[k] == u'\'')
                    k = Find(d, d[k], k + 1, n);
                ++k;
            }
            m_steps += k - i;
            i = k + 1;
        } else {
            ++i;  // a parameter entity's reference or a slip: passed over
        }
    }
    if (subsetEnd < 0 || table.isEmpty())
        return;
    // The rest of the file, each reference to one of them expanded where it stands: in element text
    // and in tags, never in comments, CDATA or processing instructions. In all, expansions add no more
    // than the file holds.
    EntityExpander expander(d, table, qint64(n));
    QString out;
    out.reserve(n + 64);
    qsizetype copied = 0;
    const qsizetype badIn = m_firstBad;
    auto copyTo = [&](qsizetype to) {
        if (badIn >= copied && badIn < to)
            m_firstBad = out.size() + (badIn - copied);
        out.append(QStringView(d + copied, to - copied));
        copied = to;
    };
    bool inTag = false;
    char16_t quote = 0;
    for (i = subsetEnd; i < n;) {
        ++m_steps;
        const char16_t u = d[i];
        if (quote) {
            if (u == quote)
                quote = 0;
        } else if (inTag && (u == u'"' || u == u'\'')) {
            quote = u;
        } else if (inTag && u == u'>') {
            inTag = false;
        } else if (u == u'<') {
            const char* close = At(d, i, n, "<!--") ? "-->" : At(d, i, n, "<![CDATA[") ? "]]>" : At(d, i, n, "<?") ? "?>" : nullptr;
            if (close) {
                const qsizetype e = FindText(d, i + 2, n, close);
                const qsizetype to = e < 0 ? n : e + qsizetype(std::strlen(close));
                m_steps += to - i;
                i = to;
                continue;
            }
            inTag = true;
        }
        if (u == u'&' && i + 1 < n && d[i + 1] != u'#') {
            qsizetype k = i + 1;
            while (k < n && NameUnit(d[k]))
                ++k;
            if (k < n && d[k] == u';' && k > i + 1) {
                auto it = table.find(QStringView(d + i + 1, k - i - 1));
                if (it != table.end()) {
                    copyTo(i);
                    const qsizetype mark = out.size();
                    if (expander.Expand(out, *it, inTag, 0)) {
                        copied = k + 1;
                    } else {
                        out.truncate(mark);  // kept as it stands, and told as an unknown entity is
                    }
                    m_steps += k - i;
                    i = k + 1;
                    continue;
                }
            }
        }
        ++i;
    }
    copyTo(n);
    m_steps += qint64(n) - expander.Budget();
    m_decoded = std::move(out);
    m_d = reinterpret_cast<const char16_t*>(m_decoded.utf16());
    m_n = m_decoded.size();
}

// ---------------------------------------------------------------- lexing

namespace {

// Every unit of the name counts, so that names made to share a few units still spread over the table.
inline uint32_t NameHash(const char16_t* p, qsizetype len)
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ uint64_t(len);
    for (qsizetype i = 0; i < len; ++i)
        h = (h ^ p[i]) * 0x100000001B3ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return uint32_t(h ^ (h >> 32));
}

}  // namespace

uint32_t CXmlLexer::Intern(const char16_t* p, qsizetype len)
{
    const uint32_t h = NameHash(p, len);
    m_steps += len;
    if (m_nameRefs.size() * 2 >= m_nameTable.size()) {
        std::vector<uint32_t> grown(std::max<size_t>(64, m_nameTable.size() * 2), 0);
        for (uint32_t id = 0; id < m_nameRefs.size(); ++id) {
            size_t s = m_nameRefs[id].hash & (grown.size() - 1);
            while (grown[s]) {
                s = (s + 1) & (grown.size() - 1);
                ++m_steps;
            }
            grown[s] = id + 1;
        }
        m_steps += qint64(m_nameRefs.size());
        m_nameTable.swap(grown);
    }
    const size_t mask = m_nameTable.size() - 1;
    for (size_t s = h & mask;; s = (s + 1) & mask) {
        ++m_steps;
        const uint32_t e = m_nameTable[s];
        if (!e) {
            m_nameRefs.push_back(NameRef{uint32_t(p - m_d), uint32_t(len), h});
            m_nameTable[s] = uint32_t(m_nameRefs.size());
            return uint32_t(m_nameRefs.size() - 1);
        }
        const NameRef& r = m_nameRefs[e - 1];
        if (r.hash == h && r.len == uint32_t(len)) {
            const char16_t* q = m_d + r.off;
            qsizetype k = 0;
            while (k < len && q[k] == p[k])
                ++k;
            m_steps += k;
            if (k == len)
                return e - 1;
        }
    }
}

namespace {

// A character reference in form ("&#0;", "&#x1F;") whatever character it names: one to a character XML
// cannot hold is kept as its text, as our earlier writer wrote such characters, and is no slip.
bool CharReferenceForm(const char16_t* d, qsizetype at, qsizetype end)
{
    qsizetype p = at + 1;
    if (p >= end || d[p] != u'#')
        return false;
    ++p;
    const bool hex = p < end && (d[p] == u'x' || d[p] == u'X');
    if (hex)
        ++p;
    const qsizetype digits = p;
    while (p < end && ((d[p] >= u'0' && d[p] <= u'9') ||
                       (hex && ((d[p] >= u'a' && d[p] <= u'f') || (d[p] >= u'A' && d[p] <= u'F')))))
        ++p;
    return p > digits && p < end && d[p] == u';';
}

}  // namespace

void CXmlLexer::CheckEntities(qsizetype b, qsizetype e)
{
    m_steps += e - b;
    for (qsizetype at = Find(m_d, u'&', b, e); at < e; at = Find(m_d, u'&', at + 1, e)) {
        char32_t cp;
        if (!EntityAt(m_d, at, e, &cp) && !CharReferenceForm(m_d, at, e)) {
            Slip(at);
            return;
        }
    }
}

namespace {

// Only blanks, written or as references (`&#32;`, `&#10;`): layout between elements, not text.
bool OnlyBlanks(const char16_t* d, qsizetype b, qsizetype e)
{
    for (qsizetype i = b; i < e;) {
        if (IsSpace(d[i])) {
            ++i;
            continue;
        }
        char32_t cp;
        const qsizetype len = d[i] == u'&' ? EntityAt(d, i, e, &cp) : 0;
        if (!len || !(cp == u' ' || cp == u'\t' || cp == u'\n' || cp == u'\r'))
            return false;
        i += len;
    }
    return true;
}

// "<" in the units: no more tags than that can stand in them.
qsizetype CountTagStarts(const char16_t* d, qsizetype n)
{
    qsizetype count = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi16(u'<');
    for (; i + 8 <= n; i += 8) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        count += std::popcount(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(u, lt)))) / 2;
    }
#endif
    for (; i < n; ++i)
        count += d[i] == u'<';
    return count;
}

}  // namespace

void CXmlLexer::Lex()
{
    // Reserved to what the file can need: a token for each "<".
    m_tokens.reserve(size_t(CountTagStarts(m_d, m_n)));
    m_steps += m_n;
    qsizetype pos = 0;
    while (pos < m_n) {
        bool text = false;
        const qsizetype lt = FindTagStart(m_d, pos, m_n, &text);
        if (text && OnlyBlanks(m_d, pos, lt))
            text = false;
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
    if (m_firstBad >= 0)
        m_slips.insert(std::lower_bound(m_slips.begin(), m_slips.end(), uint32_t(m_firstBad)), uint32_t(m_firstBad));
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
        m_steps += q - p;
        for (qsizetype i = p; i < q; ++i)
            if (!IsSpace(d[i])) {
                Slip(i);
                break;
            }
        if (q < n && d[q] == u'>') {
            p = q + 1;
        } else {
            Slip(p);  // at its own line, not the next tag's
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
        qsizetype last = p;  // where the tag's last attribute (or its name) ends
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
            last = p;
        }
        m_steps += a.steps;
        if (slip >= 0)
            Slip(slip);
        if (p < n && d[p] == u'>') {
            ++p;
        } else if (p + 1 < n && d[p] == u'/' && d[p + 1] == u'>') {
            kind = XMLTAG_EMPTY;
            p += 2;
        } else {
            Slip(last);  // at its own line, not the next tag's
            t.bits |= XMLTOK_NO_GT;
        }
    }
    t.len = uint32_t(p - lt);
    t.bits |= uint8_t(kind);
    m_tokens.push_back(t);
    return p;
}

qsizetype CXmlLexer::FastTagEnd(qsizetype p)
{
    // Our writer's form: ` name="value"` pairs and ">" or "/>". Anything else is read the careful way.
    const char16_t* d = m_d;
    const qsizetype n = m_n;
    qsizetype from = p;  // where the text between values begins
    qsizetype reach = p;
    struct Count {
        qint64& steps;
        const qsizetype& reach;
        qsizetype p;
        ~Count() { steps += reach - p; }
    } count{m_steps, reach, p};
    for (;;) {
        const qsizetype q = FindTagMark(d, from, n);
        reach = q;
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
        // The value, to its quote; an entity is checked, a "<", "=" or a control character (a tab or a
        // line break, which read as blanks) in it is read the careful way.
        qsizetype v = q + 1;
        for (;;) {
            v = FindValueMark(d, v, n, u);
            reach = v;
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

namespace {

// The quotes from `from` to where its line stops (a line break, "<" or end), of the kind asked. The
// count is kept in the span and moves on with `from`, so a line's quotes are counted once however many
// values of it ask.
int QuotesToLineStop(const char16_t* d, qsizetype from, qsizetype end, char16_t quote, XmlAttrSpan& a)
{
    if (a.quotesFrom < 0 || a.quotesEnd != end || from < a.quotesFrom || from > a.quotesStop) {
        int c[2] = {0, 0};
        qsizetype k = from;
        for (; k < end && d[k] != u'\n' && d[k] != u'\r' && d[k] != u'<'; ++k) {
            c[0] += d[k] == u'"';
            c[1] += d[k] == u'\'';
        }
        a.steps += k - from;
        a.quotesFrom = from;
        a.quotesStop = k;
        a.quotesEnd = end;
        a.quotes[0] = c[0];
        a.quotes[1] = c[1];
    } else {
        for (qsizetype k = a.quotesFrom; k < from; ++k) {
            a.quotes[0] -= d[k] == u'"';
            a.quotes[1] -= d[k] == u'\'';
        }
        a.steps += from - a.quotesFrom;
        a.quotesFrom = from;
    }
    return a.quotes[quote == u'\''];
}

}  // namespace

bool CXmlLexer::ScanAttribute(const char16_t* d, qsizetype& p, qsizetype end, XmlAttrSpan& a, qsizetype* slip)
{
    auto noteSlip = [&](qsizetype at) {
        if (slip && *slip < 0)
            *slip = at;
    };
    // Every unit looked at counts, up to the farthest.
    qsizetype reach = p;
    struct Count {
        qint64& steps;
        qsizetype& reach;
        const qsizetype& p;
        qsizetype start;
        ~Count() { steps += 1 + std::max(reach, p) - start; }
    } count{a.steps, reach, p, p};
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
        // `type=="515"`: the "=" doubled is a slip, and the value after it is read.
        while (q < end && d[q] == u'=') {
            noteSlip(q);
            ++q;
            while (q < end && IsSpace(d[q]))
                ++q;
        }
        reach = std::max(reach, q);
        a.entity = false;
        if (q < end && (d[q] == u'"' || d[q] == u'\'')) {
            const char16_t quote = d[q];
            a.valB = q + 1;
            qsizetype v = a.valB;
            for (;;) {
                v = FindValueMark(d, v, end, quote);
                reach = std::max(reach, v);
                if (v >= end || d[v] == u'<') {
                    // Never closed: the value ends at the first ">" of its line, or before the next tag.
                    noteSlip(q);
                    qsizetype e = a.valB;
                    while (e < v && d[e] != u'\n' && d[e] != u'\r' && d[e] != u'>')
                        ++e;
                    qsizetype ve = e;
                    if (ve > a.valB && d[ve - 1] == u'/' && e < end && d[e] == u'>')
                        --ve;
                    a.valE = ve;
                    p = ve;
                    return true;
                }
                if (d[v] == u'&' || d[v] < 0x20) {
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
                    reach = std::max(reach, w);
                    // Only where the quotes left on the line do not pair up: a value may itself end
                    // in "name=".
                    const bool unpaired = w < end && (d[w] == u'"' || d[w] == u'\'') && nb < ne && nb > a.valB &&
                                          IsSpace(d[nb - 1]) && QuotesToLineStop(d, q, end, quote, a) % 2 == 1;
                    if (unpaired) {
                        noteSlip(q);
                        qsizetype ve = nb;
                        while (ve > a.valB && IsSpace(d[ve - 1]))
                            --ve;
                        // `id='2" type=…`: closed by the other quote.
                        if (ve > a.valB && (d[ve - 1] == u'"' || d[ve - 1] == u'\''))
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
                reach = std::max(reach, r);
                if (r < end && d[r] == quote) {
                    noteSlip(q);
                    a.valB = p;
                    a.valE = r;
                    p = r + 1;
                }
            }
            // A doubled closing quote is passed over; a name stuck to the value (`id="2"type="515"`)
            // is the next attribute, and the next call reads it.
            if (p < end && !IsSpace(d[p]) && d[p] != u'>' && d[p] != u'/' && !IsInvisible(d[p])) {
                noteSlip(p);
                while (p < end && (d[p] == u'"' || d[p] == u'\''))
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
    const qsizetype start = p;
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
    a.steps += p - start;
    return true;
}

void CXmlLexer::AppendText(QString& out, const char16_t* d, qsizetype b, qsizetype e, bool lineBreaks)
{
    // Joined: each line is trimmed where it breaks; what stands beside the tags on their own line is
    // kept. With its line breaks: each break is one line feed, as XML reads it, and only a first or last
    // line of blanks (the text set on lines of its own) is layout.
    bool lineStart = false;
    bool textStart = true;      // nothing but blanks so far
    qsizetype breakAt = -1;     // out's size before the last line break kept
    bool blanksSince = false;   // nothing but blanks since it
    bool indentOfFirst = false; // the text began on a line of its own: its indent is layout
    const qsizetype outFrom = out.size();
    auto appendRaw = [&](qsizetype from, qsizetype to, bool unescape) {
        qsizetype i = from;
        while (i < to) {
            qsizetype le = i;
            while (le < to && d[le] != u'\n' && d[le] != u'\r')
                ++le;
            qsizetype sb = i, se = le;
            if (lineBreaks) {
                bool blank = true;
                for (qsizetype k = sb; k < se && blank; ++k)
                    blank = IsSpace(d[k]);
                if (textStart && blank && le < to) {
                    indentOfFirst = true;
                } else {
                    if (indentOfFirst)
                        while (sb < se && IsSpace(d[sb]))
                            ++sb;
                    indentOfFirst = false;
                    if (unescape)
                        AppendDecoded(out, d + sb, se - sb, false);
                    else
                        out.append(QStringView(d + sb, se - sb));
                    if (!blank)
                        textStart = blanksSince = false;
                    if (le < to) {
                        breakAt = out.size();
                        out.append(u'\n');
                        blanksSince = true;
                    }
                }
                if (le < to)
                    i = le + (d[le] == u'\r' && le + 1 < to && d[le + 1] == u'\n' ? 2 : 1);
                else
                    i = le;
                continue;
            }
            if (lineStart)
                while (sb < se && IsSpace(d[sb]))
                    ++sb;
            if (le < to)
                while (se > sb && IsSpace(d[se - 1]))
                    --se;
            if (unescape)
                AppendDecoded(out, d + sb, se - sb, false);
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
            textStart = blanksSince = false;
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
    if (lineBreaks && breakAt >= outFrom && blanksSince)
        out.truncate(breakAt);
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
