#pragma once
// What a value of a document means: a range, a list of choices, a set of bits, yes or no, one of some
// words, a text and its limit, an address. A section keeps one row per value beside its reader and
// writer; the reader takes a value only within its row's meaning, and the page's data exchange checks
// the same row, so that the two can never disagree on what a value may be.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <span>
#include <string_view>

enum ValueKind : uint8_t {
    VALUE_RANGE,    // a number from lo to hi
    VALUE_CHOICE,   // the index of a choice in a list (a combo box, a radio group): lo to hi
    VALUE_LISTED,   // one of the numbers listed (a baud rate)
    VALUE_BITS,     // a set of bits: none outside the mask (hi), no minus
    VALUE_YESNO,    // 0 or 1 (a check box)
    VALUE_WORD,     // one of the words listed, in any case and with blanks around; its index
    VALUE_TEXT,     // a text of at most hi UTF-16 units
    VALUE_ADDRESS,  // an IPv4 address: four numbers 0 to 255, dotted, and nothing else
};

// What a value outside its row becomes: the row's own rule, so that every reader does the same, and
// a document saved after it reads back without a word (each fallback lies inside the row).
enum ValueOutside : uint8_t {
    OUTSIDE_OLD,       // the value stays as it was (the page's default or an earlier value); one that
                       //   is not inside the row itself takes the row's fallback
    OUTSIDE_FALLBACK,  // the row's fallback
    OUTSIDE_NEAREST,   // the nearest the row holds: a range's bound, the next listed number up, else
                       //   the largest listed
    OUTSIDE_AS_READ,   // its number as written: the page shows it and refuses Save until it is changed
                       //   (a text: kept whole); what is not plainly a number takes the old value
    OUTSIDE_ON,        // a yes/no: on for any number but 0, as the value was always read
    OUTSIDE_ON_ABOVE,  // a yes/no: on for a number above 0
    OUTSIDE_MASKED,    // a set of bits: the bits of the mask it holds
};

struct ValueMeaning {
    std::u16string_view name;  // the attribute (or element) that holds it
    ValueKind kind = VALUE_RANGE;
    long long lo = 0;
    long long hi = 0;
    std::span<const int> listed{};
    std::span<const std::u16string_view> words{};
    ValueOutside outside = OUTSIDE_OLD;
    long long fallback = 0;  // inside the row; a text's is none (it is cut), a word's an index

    // The same row with another rule for a value outside it. A fallback outside the row does not
    // compile where the row is a constant.
    constexpr ValueMeaning Or(long long value) const;
    constexpr ValueMeaning Nearest() const { return With(OUTSIDE_NEAREST); }
    constexpr ValueMeaning AsRead() const { return With(OUTSIDE_AS_READ); }
    constexpr ValueMeaning OnUnlessZero() const { return With(OUTSIDE_ON); }
    constexpr ValueMeaning OnAboveZero() const { return With(OUTSIDE_ON_ABOVE); }
    constexpr ValueMeaning Masked() const { return With(OUTSIDE_MASKED); }

private:
    constexpr ValueMeaning With(ValueOutside rule) const
    {
        ValueMeaning m = *this;
        m.outside = rule;
        return m;
    }
};

// A number of a numeric kind (range, choice, listed, bits, yes/no) stands within its meaning.
constexpr bool ValueHolds(const ValueMeaning& m, long long n)
{
    switch (m.kind) {
    case VALUE_RANGE:
    case VALUE_CHOICE:
    case VALUE_YESNO:
        return n >= m.lo && n <= m.hi;
    case VALUE_LISTED:
        for (int v : m.listed)
            if (v == n)
                return true;
        return false;
    case VALUE_BITS:
        return n >= 0 && (n & ~m.hi) == 0;
    case VALUE_ADDRESS:
        return n >= 0 && n <= 0xFFFFFFFFll;
    case VALUE_WORD:
        return n >= 0 && n < (long long)m.words.size();
    case VALUE_TEXT:
        break;
    }
    return false;
}

constexpr ValueMeaning ValueMeaning::Or(long long value) const
{
    ValueMeaning m = With(OUTSIDE_FALLBACK);
    m.fallback = value;
    if (!ValueHolds(m, value))
        throw "a fallback outside its row";
    return m;
}

namespace valuemeaning {
// A row's first value, the fallback of the rules that need one until a row names its own.
constexpr ValueMeaning Row(ValueMeaning m)
{
    m.fallback = m.kind == VALUE_LISTED && !m.listed.empty() ? m.listed[0] : m.kind == VALUE_BITS ? 0 : m.lo;
    return m;
}
}  // namespace valuemeaning

constexpr ValueMeaning ValueRange(std::u16string_view name, long long lo, long long hi)
{
    return valuemeaning::Row({name, VALUE_RANGE, lo, hi, {}, {}});
}
// Choices numbered lo to hi (0 to count - 1 for most lists).
constexpr ValueMeaning ValueChoice(std::u16string_view name, long long lo, long long hi)
{
    return valuemeaning::Row({name, VALUE_CHOICE, lo, hi, {}, {}});
}
constexpr ValueMeaning ValueListed(std::u16string_view name, std::span<const int> listed)
{
    return valuemeaning::Row({name, VALUE_LISTED, 0, 0, listed, {}});
}
constexpr ValueMeaning ValueBits(std::u16string_view name, long long mask)
{
    return valuemeaning::Row({name, VALUE_BITS, 0, mask, {}, {}});
}
constexpr ValueMeaning ValueYesNo(std::u16string_view name)
{
    return valuemeaning::Row({name, VALUE_YESNO, 0, 1, {}, {}});
}
constexpr ValueMeaning ValueWord(std::u16string_view name, std::span<const std::u16string_view> words)
{
    return valuemeaning::Row({name, VALUE_WORD, 0, 0, {}, words});
}
constexpr ValueMeaning ValueText(std::u16string_view name, long long limit)
{
    return {name, VALUE_TEXT, 0, limit, {}, {}};
}
constexpr ValueMeaning ValueAddress(std::u16string_view name)
{
    return {name, VALUE_ADDRESS, 0, 0xFFFFFFFFll, {}, {}};
}

// The row of that name in a section's table; naming a row the table lacks does not compile where the
// row is taken in a constant expression.
constexpr const ValueMeaning& ValueNamed(std::span<const ValueMeaning> table, std::u16string_view name)
{
    for (const ValueMeaning& m : table)
        if (m.name == name)
            return m;
    throw "no value of that name in the table";
}

// What the rule makes of a number read outside the row, from the old value (a number of a numeric
// kind only; the text and the address rows keep theirs).
long long ValueOutsideBecomes(const ValueMeaning& m, long long read, long long old);
// The smallest and the largest number the row holds (a list's or a mask's own), for the range message.
long long ValueLowest(const ValueMeaning& m);
long long ValueHighest(const ValueMeaning& m);
// The index of the word the text is, its case and the blanks around it aside; -1 when it is none.
int ValueWordIndex(const ValueMeaning& m, QStringView text);

// How much of a text a limit of that many UTF-16 units keeps: all of it when it fits, else the longest
// start that ends between two characters as a reader sees them, never inside a surrogate pair nor
// between a character and the marks that combine with it. A text so cut fits again unchanged.
qsizetype TextCutLength(QStringView text, qsizetype limit);
// The text cut so.
QString TextCut(QStringView text, qsizetype limit);

// Exactly an IPv4 address: blanks around, then four decimal numbers 0 to 255 parted by dots, each of at
// most three digits, and nothing else (ReadIpv4Address, which the relay reads its feed list with). The
// address in host order.
bool ParseIpv4Address(QStringView text, uint32_t& address);
