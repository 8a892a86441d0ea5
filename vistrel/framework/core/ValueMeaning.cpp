#include "vistrel/framework/core/ValueMeaning.h"

#include "vistrel/framework/ipv4/Ipv4Text.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

QStringView Trimmed(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

}  // namespace

long long ValueOutsideBecomes(const ValueMeaning& m, long long read, long long old)
{
    switch (m.outside) {
    case OUTSIDE_OLD: return ValueHolds(m, old) ? old : m.fallback;
    case OUTSIDE_FALLBACK: return m.fallback;
    case OUTSIDE_AS_READ: return read;
    case OUTSIDE_ON: return read != 0 ? 1 : 0;
    case OUTSIDE_ON_ABOVE: return read > 0 ? 1 : 0;
    case OUTSIDE_MASKED: return read & m.hi;
    case OUTSIDE_NEAREST:
        if (m.kind == VALUE_LISTED && !m.listed.empty()) {
            long long up = 0;
            bool found = false;
            for (int v : m.listed)
                if (v >= read && (!found || v < up)) {
                    up = v;
                    found = true;
                }
            return found ? up : ValueHighest(m);
        }
        return std::clamp(read, ValueLowest(m), ValueHighest(m));
    }
    return m.fallback;
}

long long ValueLowest(const ValueMeaning& m)
{
    if (m.kind == VALUE_LISTED)
        return m.listed.empty() ? 0 : *std::min_element(m.listed.begin(), m.listed.end());
    return m.kind == VALUE_BITS ? 0 : m.lo;
}

long long ValueHighest(const ValueMeaning& m)
{
    if (m.kind == VALUE_LISTED)
        return m.listed.empty() ? 0 : *std::max_element(m.listed.begin(), m.listed.end());
    if (m.kind == VALUE_WORD)
        return qsizetype(m.words.size()) - 1;
    return m.hi;
}

int ValueWordIndex(const ValueMeaning& m, QStringView text)
{
    const QStringView word = Trimmed(text);
    for (size_t i = 0; i < m.words.size(); ++i) {
        const std::u16string_view w = m.words[i];
        if (word.compare(QStringView(w.data(), qsizetype(w.size())), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

qsizetype TextCutLength(QStringView text, qsizetype limit)
{
    if (limit < 0)
        limit = 0;
    if (text.size() <= limit)
        return text.size();
    // Between two units that plainly start characters of their own the cut needs no look-up: the
    // common case of a long plain text. (A CR and its LF are one character.)
    const auto plain = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x300; };
    if (limit > 0 && plain(text[limit - 1]) && plain(text[limit]))
        return limit;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    graphemes.setPosition(limit);
    if (graphemes.isAtBoundary())
        return limit;
    const qsizetype before = graphemes.toPreviousBoundary();
    return before < 0 ? 0 : before;
}

QString TextCut(QStringView text, qsizetype limit)
{
    return text.left(TextCutLength(text, limit)).toString();
}

bool ParseIpv4Address(QStringView text, uint32_t& address)
{
    const QStringView t = Trimmed(text);
    return ReadIpv4Address(std::u16string_view(reinterpret_cast<const char16_t*>(t.utf16()), size_t(t.size())),
                           address);
}
