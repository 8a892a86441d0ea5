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

bool ValueHolds(const ValueMeaning& m, long long n)
{
    switch (m.kind) {
    case VALUE_RANGE:
    case VALUE_CHOICE:
    case VALUE_YESNO:
        return n >= m.lo && n <= m.hi;
    case VALUE_LISTED:
        return std::find(m.listed.begin(), m.listed.end(), n) != m.listed.end();
    case VALUE_BITS:
        return n >= 0 && (n & ~m.hi) == 0;
    case VALUE_ADDRESS:
        return n >= 0 && n <= 0xFFFFFFFFll;
    case VALUE_WORD:
        return n >= 0 && n < qsizetype(m.words.size());
    case VALUE_TEXT:
        break;
    }
    return false;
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
