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

struct ValueMeaning {
    std::u16string_view name;  // the attribute (or element) that holds it
    ValueKind kind = VALUE_RANGE;
    long long lo = 0;
    long long hi = 0;
    std::span<const int> listed{};
    std::span<const std::u16string_view> words{};
};

constexpr ValueMeaning ValueRange(std::u16string_view name, long long lo, long long hi)
{
    return {name, VALUE_RANGE, lo, hi, {}, {}};
}
// Choices numbered lo to hi (0 to count - 1 for most lists).
constexpr ValueMeaning ValueChoice(std::u16string_view name, long long lo, long long hi)
{
    return {name, VALUE_CHOICE, lo, hi, {}, {}};
}
constexpr ValueMeaning ValueListed(std::u16string_view name, std::span<const int> listed)
{
    return {name, VALUE_LISTED, 0, 0, listed, {}};
}
constexpr ValueMeaning ValueBits(std::u16string_view name, long long mask)
{
    return {name, VALUE_BITS, 0, mask, {}, {}};
}
constexpr ValueMeaning ValueYesNo(std::u16string_view name)
{
    return {name, VALUE_YESNO, 0, 1, {}, {}};
}
constexpr ValueMeaning ValueWord(std::u16string_view name, std::span<const std::u16string_view> words)
{
    return {name, VALUE_WORD, 0, 0, {}, words};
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

// A number of a numeric kind (range, choice, listed, bits, yes/no) stands within its meaning.
bool ValueHolds(const ValueMeaning& m, long long n);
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
