#include "vistrel/model/XmlEncodings.h"

#include <QtEndian>
#include <array>
#include <limits>

#include "vistrel/model/XmlScan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using xmlscan::IsSpace;

// ---------------------------------------------------------------- telling the encoding

namespace {

enum class Declared { None, Utf8, Utf16, Latin1, Cp1252, Ascii, Unknown };

// The encoding a declaration names (case does not matter in it).
Declared ClassifyEncoding(const QString& name)
{
    static const struct {
        const char* name;
        Declared declared;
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
            return k.declared;
    return Declared::Unknown;
}

// The value of encoding= in a leading "<?xml ...?>", read from units given one at a time; empty when
// there is none.
template <typename UnitAt>
QString DeclaredName(UnitAt unit, qsizetype size)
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
        const char16_t quote = unit(p);
        QString name;
        for (++p; p < limit && unit(p) != quote && unit(p) != u'?' && name.size() < 64; ++p)
            name.append(QChar(unit(p)));
        return name.trimmed();
    }
    return {};
}

// By the byte-order mark, else by the first bytes: "<" or a blank is one byte with a zero beside it in
// UTF-16. Sets how many bytes the mark takes.
XmlEncoding ByFirstBytes(const unsigned char* b, qint64 size, qint64& markLen)
{
    markLen = 0;
    if (size >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        return markLen = 2, XMLENC_UTF16LE_BOM;
    if (size >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        return markLen = 2, XMLENC_UTF16BE_BOM;
    if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return markLen = 3, XMLENC_UTF8_BOM;
    if (size >= 2 && b[1] == 0 && b[0] != 0)
        return XMLENC_UTF16LE;
    if (size >= 2 && b[0] == 0 && b[1] != 0)
        return XMLENC_UTF16BE;
    return XMLENC_UTF8;
}

bool IsUtf16Le(XmlEncoding e)
{
    return e == XMLENC_UTF16LE_BOM || e == XMLENC_UTF16LE;
}

bool IsUtf16Be(XmlEncoding e)
{
    return e == XMLENC_UTF16BE_BOM || e == XMLENC_UTF16BE;
}

// ---------------------------------------------------------------- the decoders

void DecodeUtf16Le(const char* text, qsizetype units, XmlDecoded& out)
{
    if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN && (reinterpret_cast<quintptr>(text) % alignof(char16_t)) == 0) {
        out.units = reinterpret_cast<const char16_t*>(text);  // in place: the bytes are the units
        out.size = units;
        return;
    }
    out.converted.resize(units);
    qFromLittleEndian<quint16>(text, units, out.converted.data());
}

void DecodeUtf16Be(const char* text, qsizetype units, XmlDecoded& out)
{
    out.converted.resize(units);
    qFromBigEndian<quint16>(text, units, out.converted.data());
}

// What a one-byte encoding makes of the bytes 0x80 to 0xFF; 0 where it has no character.
using HighHalf = std::array<char16_t, 128>;

constexpr HighHalf kLatin1High = [] {
    HighHalf h{};
    for (int i = 0; i < 128; ++i)
        h[size_t(i)] = char16_t(0x80 + i);
    return h;
}();

constexpr HighHalf kCp1252High = [] {
    // windows-1252's 0x80 to 0x9F; from 0xA0 on it is ISO-8859-1.
    constexpr char16_t c1[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    HighHalf h = kLatin1High;
    for (int i = 0; i < 32; ++i)
        h[size_t(i)] = c1[i];
    return h;
}();

constexpr HighHalf kAsciiHigh{};  // none

void DecodeSingleByte(const char* text, qsizetype bytes, const HighHalf& high, XmlDecoded& out)
{
    out.converted.resize(bytes);
    char16_t* o = reinterpret_cast<char16_t*>(out.converted.data());
    for (qsizetype i = 0; i < bytes; ++i) {
        const uchar byte = uchar(text[i]);
        char16_t unit = byte < 0x80 ? char16_t(byte) : high[byte - 0x80];
        if (!unit && byte) {
            if (out.firstBad < 0)
                out.firstBad = i;  // no character of the declared encoding
            unit = 0xFFFD;
        }
        o[i] = unit;
    }
    out.steps += bytes;
}

// UTF-8, each sequence checked: one that is not UTF-8 is U+FFFD, and damage where it stands.
void DecodeUtf8(const char* text, qsizetype len, XmlDecoded& out)
{
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    out.converted.resize(len);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.converted.data());
    char16_t* o = begin;
    qsizetype i = 0;
    while (i < len) {
#if defined(__SSE2__)
        // A run of ASCII, sixteen bytes at a time, widened as it is copied.
        const __m128i zero = _mm_setzero_si128();
        while (i + 16 <= len) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            if (_mm_movemask_epi8(block))
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(block, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(block, zero));
            i += 16;
            o += 16;
        }
        if (i >= len)
            break;
#endif
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            *o++ = lead;
            ++i;
            continue;
        }
        int follow = 0;
        char32_t cp = 0, least = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            follow = 1, cp = lead & 0x1F, least = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            follow = 2, cp = lead & 0x0F, least = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            follow = 3, cp = lead & 0x07, least = 0x10000;
        qsizetype seqLen = 1;
        for (; follow && seqLen <= follow && i + seqLen < len && (in[i + seqLen] & 0xC0) == 0x80; ++seqLen)
            cp = (cp << 6) | (in[i + seqLen] & 0x3F);
        if (!follow || seqLen <= follow || cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            if (out.firstBad < 0)
                out.firstBad = o - begin;
            *o++ = 0xFFFD;
            i += seqLen;
            continue;
        }
        if (cp >= 0x10000) {
            *o++ = QChar::highSurrogate(cp);
            *o++ = QChar::lowSurrogate(cp);
        } else {
            *o++ = char16_t(cp);
        }
        i += seqLen;
    }
    out.converted.resize(o - begin);
    out.steps += len;
}

}  // namespace

XmlDecoded XmlDecode(const QByteArray& bytes)
{
    XmlDecoded out;
    const qint64 size = bytes.size();
    if (size <= 0 || size / 2 > qint64(std::numeric_limits<uint32_t>::max()) - 16)
        return out;
    qint64 markLen = 0;
    XmlEncoding encoding = ByFirstBytes(reinterpret_cast<const unsigned char*>(bytes.constData()), size, markLen);
    const char* text = bytes.constData() + markLen;
    const qint64 textLen = size - markLen;
    const qsizetype units16 = qsizetype(textLen / 2);  // an odd byte at the very end is not a unit
    QString name;
    if (IsUtf16Le(encoding))
        name = DeclaredName([&](qsizetype i) { return qFromLittleEndian<quint16>(text + 2 * i); }, units16);
    else if (IsUtf16Be(encoding))
        name = DeclaredName([&](qsizetype i) { return qFromBigEndian<quint16>(text + 2 * i); }, units16);
    else
        name = DeclaredName([&](qsizetype i) { return char16_t(uchar(text[i])); }, qsizetype(textLen));
    const Declared declared = ClassifyEncoding(name);
    if (declared == Declared::Unknown) {
        // Read in another encoding, its text would not be what was written.
        out.unsupported = name;
        return out;
    }
    // Bytes of one byte a character read as their declaration names them.
    if (encoding == XMLENC_UTF8 && declared == Declared::Latin1)
        encoding = XMLENC_LATIN1;
    else if (encoding == XMLENC_UTF8 && declared == Declared::Cp1252)
        encoding = XMLENC_CP1252;
    else if (encoding == XMLENC_UTF8 && declared == Declared::Ascii)
        encoding = XMLENC_ASCII;
    out.encoding = encoding;
    switch (encoding) {
    case XMLENC_UTF16LE_BOM:
    case XMLENC_UTF16LE: DecodeUtf16Le(text, units16, out); break;
    case XMLENC_UTF16BE_BOM:
    case XMLENC_UTF16BE: DecodeUtf16Be(text, units16, out); break;
    case XMLENC_LATIN1: DecodeSingleByte(text, qsizetype(textLen), kLatin1High, out); break;
    case XMLENC_CP1252: DecodeSingleByte(text, qsizetype(textLen), kCp1252High, out); break;
    case XMLENC_ASCII: DecodeSingleByte(text, qsizetype(textLen), kAsciiHigh, out); break;
    default: DecodeUtf8(text, qsizetype(textLen), out); break;
    }
    if (!out.size) {
        out.units = reinterpret_cast<const char16_t*>(out.converted.utf16());
        out.size = out.converted.size();
    }
    return out;
}
