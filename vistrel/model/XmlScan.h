#pragma once
// The reader's scan primitives: the classes of units it looks for, and one template that finds the first
// unit of a class eight units at a time where the processor can (load, compare, mask), else one at a
// time. A class is written once and serves both ways. Also the constructs the reader passes over
// (comments, processing instructions, CDATA), found in one place.
#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <tuple>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xmlscan {

// ---------------------------------------------------------------- unit classes

// One unit.
struct Is {
    char16_t unit;
    bool operator()(char16_t u) const { return u == unit; }
#if defined(__SSE2__)
    __m128i Lanes(__m128i u) const { return _mm_cmpeq_epi16(u, _mm_set1_epi16(short(unit))); }
#endif
};

// The units from lo to hi, both included.
struct InRange {
    char16_t lo, hi;
    bool operator()(char16_t u) const { return char16_t(u - lo) <= char16_t(hi - lo); }
#if defined(__SSE2__)
    __m128i Lanes(__m128i u) const
    {
        const __m128i above = _mm_sub_epi16(u, _mm_set1_epi16(short(lo)));
        return _mm_cmpeq_epi16(_mm_subs_epu16(above, _mm_set1_epi16(short(hi - lo))), _mm_setzero_si128());
    }
#endif
};

// The units above one.
struct Above {
    char16_t unit;
    bool operator()(char16_t u) const { return u > unit; }
#if defined(__SSE2__)
    __m128i Lanes(__m128i u) const
    {
        // Compared unsigned: both sides moved by 0x8000 for the signed compare.
        const __m128i bias = _mm_set1_epi16(short(0x8000));
        return _mm_cmpgt_epi16(_mm_xor_si128(u, bias), _mm_set1_epi16(short(unit ^ 0x8000)));
    }
#endif
};

// The units whose bits under the mask are the value's (0xF800, 0xD800: the surrogates).
struct Masked {
    char16_t mask, value;
    bool operator()(char16_t u) const { return (u & mask) == value; }
#if defined(__SSE2__)
    __m128i Lanes(__m128i u) const
    {
        return _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(short(mask))), _mm_set1_epi16(short(value)));
    }
#endif
};

// The units of one class that are not of the other.
template <class Of, class Not>
struct Except {
    Of of;
    Not but;
    bool operator()(char16_t u) const { return of(u) && !but(u); }
#if defined(__SSE2__)
    __m128i Lanes(__m128i u) const { return _mm_andnot_si128(but.Lanes(u), of.Lanes(u)); }
#endif
};

// A unit of any of the classes.
template <class... Classes>
struct AnyOf {
    std::tuple<Classes...> classes;
    bool operator()(char16_t u) const
    {
        return std::apply([u](const Classes&... c) { return (c(u) || ...); }, classes);
    }
#if defined(__SSE2__)
    __m128i Lanes(__m128i u) const
    {
        return std::apply([u](const Classes&... c) { return Or(c.Lanes(u)...); }, classes);
    }

private:
    static __m128i Or(__m128i a) { return a; }
    template <class... Rest>
    static __m128i Or(__m128i a, __m128i b, Rest... rest)
    {
        return Or(_mm_or_si128(a, b), rest...);
    }
#endif
};

template <class... Classes>
AnyOf<Classes...> Any(Classes... classes)
{
    return AnyOf<Classes...>{{classes...}};
}

// ---------------------------------------------------------------- the scan template

#if defined(__SSE2__)
// Two bits for each of the eight units at `at` that is of the class.
template <class Class>
inline unsigned LaneHits(const char16_t* at, const Class& cls)
{
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return unsigned(_mm_movemask_epi8(cls.Lanes(units)));
}
#endif

// The first unit of the class in d[from, end), or end.
template <class Class>
inline qsizetype ScanFor(const char16_t* d, qsizetype from, qsizetype end, const Class& cls)
{
#if defined(__SSE2__)
    for (; from + 8 <= end; from += 8)
        if (const unsigned hits = LaneHits(d + from, cls))
            return from + std::countr_zero(hits) / 2;
#endif
    for (; from < end; ++from)
        if (cls(d[from]))
            return from;
    return end;
}

// The units outside lo to hi.
struct Outside {
    char16_t lo, hi;
    bool operator()(char16_t u) const { return char16_t(u - lo) > char16_t(hi - lo); }
#if defined(__SSE2__)
    __m128i Lanes(__m128i u) const
    {
        return _mm_xor_si128(InRange{lo, hi}.Lanes(u), _mm_set1_epi32(-1));
    }
#endif
};

// The same for a long stretch where hits are rare (the whole file), 32 units a step: `quick` is a
// cheaper class that holds every unit of the class, so that most steps ask only it.
template <class Class, class Quick>
inline qsizetype ScanForLong(const char16_t* d, qsizetype from, qsizetype end, const Class& cls, const Quick& quick)
{
#if defined(__SSE2__)
    for (; from + 32 <= end; from += 32) {
        const __m128i u0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from));
        const __m128i u1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from + 8));
        const __m128i u2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from + 16));
        const __m128i u3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from + 24));
        if (!_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quick.Lanes(u0), quick.Lanes(u1)),
                                            _mm_or_si128(quick.Lanes(u2), quick.Lanes(u3)))))
            continue;
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(cls.Lanes(u0), cls.Lanes(u1)),
                                           _mm_or_si128(cls.Lanes(u2), cls.Lanes(u3)))))
            break;
    }
#else
    (void)quick;
#endif
    return ScanFor(d, from, end, cls);
}

// The units of the class in d[from, end).
template <class Class>
inline qsizetype CountOf(const char16_t* d, qsizetype from, qsizetype end, const Class& cls)
{
    qsizetype count = 0;
#if defined(__SSE2__)
    // Each lane counts its own hits (a hit is -1 in its lane), summed before a lane could overflow:
    // no bit count per eight units, which the baseline processor has no instruction for.
    while (from + 8 <= end) {
        const qsizetype stop = std::min(end, from + qsizetype(8) * 0x7FFF);
        __m128i lanes = _mm_setzero_si128();
        for (; from + 8 <= stop; from += 8)
            lanes = _mm_sub_epi16(lanes, cls.Lanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from))));
        alignas(16) uint16_t sums[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), lanes);
        for (uint16_t s : sums)
            count += s;
    }
#endif
    for (; from < end; ++from)
        count += cls(d[from]);
    return count;
}

// ---------------------------------------------------------------- character classes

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

// A unit of a name in the DOCTYPE's declarations and in an entity's reference, roughly as XML allows:
// anything that ends no name and is no reference's own mark.
inline bool IsDeclNameUnit(char16_t u)
{
    return !EndsName(u) && u != u';' && u != u'&' && u != u'%' && u != u'[' && u != u']';
}

// Where a tag's quick reading must stop: ">", a quote, "<", or a unit above ASCII's printable range (an
// invisible blank, or a name that is not ours).
inline auto TagMark()
{
    return Any(Is{u'>'}, Is{u'"'}, Is{u'\''}, Is{u'<'}, Above{0x7E});
}

// What ends a plain stretch of a quoted value: its quote, "<", "=", "&" or a control character (a tab or
// a line break written in it).
inline auto ValueMark(char16_t quote)
{
    return Any(Is{quote}, Is{u'<'}, Is{u'='}, Is{u'&'}, InRange{0, 0x1F});
}

// ---------------------------------------------------------------- texts in the units

// "needle" (ASCII) at d[at, end).
inline bool At(const char16_t* d, qsizetype at, qsizetype end, const char* needle)
{
    for (; *needle; ++needle, ++at)
        if (at >= end || d[at] != char16_t(*needle))
            return false;
    return true;
}

// The first "needle" (ASCII, at least two units) at or after from, or -1.
inline qsizetype FindText(const char16_t* d, qsizetype from, qsizetype end, const char* needle)
{
    for (;; ++from) {
        from = ScanFor(d, from, end, Is{char16_t(needle[0])});
        if (from >= end)
            return -1;
        if (At(d, from, end, needle))
            return from;
    }
}

// The end of the line that holds `at`: its line break, or end.
inline qsizetype LineEnd(const char16_t* d, qsizetype at, qsizetype end)
{
    while (at < end && d[at] != u'\n' && d[at] != u'\r')
        ++at;
    return at;
}

// ---------------------------------------------------------------- what is passed over

enum AsideKind : unsigned {
    ASIDE_NONE = 0,
    ASIDE_COMMENT = 1,  // "<!--" to "-->"
    ASIDE_PI = 2,       // "<?" to "?>"
    ASIDE_CDATA = 4,    // "<![CDATA[" to "]]>"
};

// A comment, processing instruction or CDATA section: where its content begins and ends, and where it
// ends; `end` is -1 when it is never closed (the content then runs to the end of what was looked at).
struct Aside {
    AsideKind kind = ASIDE_NONE;
    qsizetype contentB = 0, contentE = 0, end = -1;
};

inline const char* CloseOf(AsideKind kind)
{
    return kind == ASIDE_COMMENT ? "-->" : kind == ASIDE_PI ? "?>" : "]]>";
}

// The construct of one of the kinds asked (a mask of AsideKind) that starts at d[at] ("<"), its kind
// ASIDE_NONE when none does. `findClose(kind, close, from)` finds the close from a place on, -1 when
// there is none; by default a plain search.
template <class FindClose>
inline Aside AsideAt(const char16_t* d, qsizetype at, qsizetype end, unsigned kinds, FindClose findClose)
{
    Aside a;
    qsizetype open = 0;
    if ((kinds & ASIDE_COMMENT) && At(d, at, end, "<!--")) {
        a.kind = ASIDE_COMMENT, open = 4;
    } else if ((kinds & ASIDE_PI) && At(d, at, end, "<?")) {
        a.kind = ASIDE_PI, open = 2;
    } else if ((kinds & ASIDE_CDATA) && At(d, at, end, "<![CDATA[")) {
        a.kind = ASIDE_CDATA, open = 9;
    } else {
        return a;
    }
    const char* close = CloseOf(a.kind);
    a.contentB = at + open;
    const qsizetype closeAt = findClose(a.kind, close, a.contentB);
    a.contentE = closeAt < 0 ? end : closeAt;
    a.end = closeAt < 0 ? -1 : closeAt + qsizetype(std::strlen(close));
    return a;
}

inline Aside AsideAt(const char16_t* d, qsizetype at, qsizetype end, unsigned kinds)
{
    return AsideAt(d, at, end, kinds,
                   [d, end](AsideKind, const char* close, qsizetype from) { return FindText(d, from, end, close); });
}

// From a declaration's "<!" or inside one, the place of its ">": quoted literals are passed over, and
// so is an internal subset in brackets with the comments and processing instructions in it. -1 when it
// never closes.
inline qsizetype DeclarationEnd(const char16_t* d, qsizetype from, qsizetype end, qint64& steps)
{
    int depth = 0;
    for (qsizetype i = from; i < end; ++i) {
        ++steps;
        const char16_t u = d[i];
        if (u == u'"' || u == u'\'') {
            i = ScanFor(d, i + 1, end, Is{u});
        } else if (u == u'[') {
            ++depth;
        } else if (u == u']') {
            --depth;
        } else if (u == u'>' && depth <= 0) {
            return i;
        } else if (u == u'<' && depth > 0) {
            const Aside aside = AsideAt(d, i, end, ASIDE_COMMENT | ASIDE_PI);
            if (aside.kind != ASIDE_NONE) {
                if (aside.end < 0)
                    return -1;
                steps += aside.end - i;
                i = aside.end - 1;
            }
        }
    }
    return -1;
}

}  // namespace xmlscan
