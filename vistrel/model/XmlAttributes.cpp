#include "vistrel/model/XmlAttributes.h"

#include <algorithm>

#include "vistrel/model/CXmlLexer.h"
#include "vistrel/model/XmlReferences.h"
#include "vistrel/model/XmlScan.h"

using namespace xmlscan;

// ---------------------------------------------------------------- our writer's form

namespace {

enum class CleanStep { Attribute, TagEnd, NotClean };

// One step through a tag in our writer's form from p, up to end: the next attribute (p then after its
// closing quote), or the tag's end (blanks, and "/" right before ">"; p then at the ">" or at end), or
// NotClean. `reach` is the farthest unit looked at. With kCheck the form is checked as it is read (the
// tokenizer's question); without, the tag is known to have it (XMLTOK_CLEAN), and only what tells the
// spans apart is looked at.
template <bool kCheck>
CleanStep ReadClean(const char16_t* d, qsizetype& p, qsizetype end, XmlAttrSpan& a, qsizetype& reach)
{
    qsizetype quoteAt;
    if constexpr (kCheck) {
        quoteAt = ScanFor(d, p, end, TagMark());
        reach = quoteAt;
        if (quoteAt >= end || d[quoteAt] == u'>') {
            qsizetype i = p;
            while (i < quoteAt && IsSpace(d[i]))
                ++i;
            if (i < quoteAt && !(d[i] == u'/' && i + 1 == quoteAt && quoteAt < end))
                return CleanStep::NotClean;
            p = quoteAt;
            return CleanStep::TagEnd;
        }
        // Before the quote: a blank or more, a name, and "=" right before it.
        const bool quoted = d[quoteAt] == u'"' || d[quoteAt] == u'\'';
        if (!quoted || quoteAt - p < 3 || d[quoteAt - 1] != u'=' || !IsSpace(d[p]))
            return CleanStep::NotClean;
        qsizetype i = p + 1;
        while (IsSpace(d[i]))
            ++i;
        if (i >= quoteAt - 1)
            return CleanStep::NotClean;
        a.nameB = i;
        for (; i < quoteAt - 1; ++i)
            if (d[i] <= u' ' || d[i] == u'=' || d[i] == u'/')
                return CleanStep::NotClean;
    } else {
        while (p < end && IsSpace(d[p]))
            ++p;
        reach = p;
        if (p >= end || d[p] == u'/')
            return CleanStep::TagEnd;
        a.nameB = p;
        quoteAt = p;
        while (quoteAt < end && d[quoteAt] != u'=')
            ++quoteAt;
        ++quoteAt;
        if (quoteAt >= end)
            return CleanStep::NotClean;
    }
    a.nameE = quoteAt - 1;
    // The value, to its quote. A reference must be sound; a "<", "=" or a control character (a tab or a
    // line break, which read as blanks) is for the careful reader.
    const char16_t quote = d[quoteAt];
    a.valB = quoteAt + 1;
    a.entity = false;
    qsizetype cursor = a.valB;
    for (;;) {
        cursor = kCheck ? ScanFor(d, cursor, end, ValueMark(quote)) : ScanFor(d, cursor, end, Any(Is{quote}, Is{u'&'}));
        reach = cursor;
        if (cursor >= end || d[cursor] != u'&')
            break;
        a.entity = true;
        if constexpr (kCheck) {
            const XmlReference ref = XmlReferenceAt(d, cursor, end);
            if (!ref.len || !ref.holdable)
                return CleanStep::NotClean;
            cursor += ref.len;
        } else {
            ++cursor;
        }
    }
    if (cursor >= end || d[cursor] != quote)
        return CleanStep::NotClean;
    a.valE = cursor;
    p = cursor + 1;
    if (kCheck && p < end && !IsSpace(d[p]) && d[p] != u'>' && d[p] != u'/')
        return CleanStep::NotClean;
    return CleanStep::Attribute;
}

}  // namespace

qsizetype XmlCleanTagEnd(const char16_t* d, qsizetype p, qsizetype end, qint64& steps)
{
    const qsizetype from = p;
    qsizetype reach = p;
    XmlAttrSpan a;
    CleanStep step;
    while ((step = ReadClean<true>(d, p, end, a, reach)) == CleanStep::Attribute) {
    }
    steps += std::max(reach, p) - from;
    return step == CleanStep::TagEnd && p < end && d[p] == u'>' ? p : -1;
}

bool CXmlLexer::ScanCleanAttribute(const char16_t* d, qsizetype& p, qsizetype end, XmlAttrSpan& a)
{
    const qsizetype from = p;
    qsizetype reach = p;
    const bool found = ReadClean<false>(d, p, end, a, reach) == CleanStep::Attribute;
    a.steps += std::max(reach, p) - from;
    return found;
}

// ---------------------------------------------------------------- the careful reader

namespace {

// The quotes from `from` to where its line stops (a line break, "<" or end), of the kind asked. The
// count is kept in the span and moves on with `from`, so a line's quotes are counted once however many
// values of it ask.
int QuotesToLineStop(const char16_t* d, qsizetype from, qsizetype end, char16_t quote, XmlAttrSpan& a)
{
    if (a.quotesFrom < 0 || a.quotesEnd != end || from < a.quotesFrom || from > a.quotesStop) {
        int count[2] = {0, 0};
        qsizetype k = from;
        for (; k < end && d[k] != u'\n' && d[k] != u'\r' && d[k] != u'<'; ++k) {
            count[0] += d[k] == u'"';
            count[1] += d[k] == u'\'';
        }
        a.steps += k - from;
        a.quotesFrom = from;
        a.quotesStop = k;
        a.quotesEnd = end;
        a.quotes[0] = count[0];
        a.quotes[1] = count[1];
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
        qsizetype eq = p;
        while (eq < end && IsSpace(d[eq]))
            ++eq;
        if (eq >= end || d[eq] != u'=') {
            noteSlip(a.nameB);  // a name without a value
            continue;
        }
        qsizetype open = eq + 1;  // where the value's opening quote should stand
        while (open < end && IsSpace(d[open]))
            ++open;
        // `type=="515"`: the "=" doubled is a slip, and the value after it is read.
        while (open < end && d[open] == u'=') {
            noteSlip(open);
            ++open;
            while (open < end && IsSpace(d[open]))
                ++open;
        }
        reach = std::max(reach, open);
        a.entity = false;
        if (open < end && (d[open] == u'"' || d[open] == u'\'')) {
            const char16_t quote = d[open];
            const auto valueMark = ValueMark(quote);
            a.valB = open + 1;
            qsizetype cursor = a.valB;
            for (;;) {
                cursor = ScanFor(d, cursor, end, valueMark);
                reach = std::max(reach, cursor);
                if (cursor >= end || d[cursor] == u'<') {
                    // Never closed: the value ends at the first ">" of its line, or before the next tag.
                    noteSlip(open);
                    qsizetype stop = a.valB;
                    while (stop < cursor && d[stop] != u'\n' && d[stop] != u'\r' && d[stop] != u'>')
                        ++stop;
                    qsizetype valE = stop;
                    if (valE > a.valB && d[valE - 1] == u'/' && stop < end && d[stop] == u'>')
                        --valE;
                    a.valE = valE;
                    p = valE;
                    return true;
                }
                if (d[cursor] == u'&' || d[cursor] < 0x20) {
                    a.entity = true;
                    ++cursor;
                    continue;
                }
                if (d[cursor] == u'=') {
                    // `id="2 type="527"`: a blank, a name and "=" before a quote is the next attribute.
                    qsizetype afterEq = cursor + 1;
                    while (afterEq < end && IsSpace(d[afterEq]))
                        ++afterEq;
                    qsizetype nextNameE = cursor;
                    while (nextNameE > a.valB && IsSpace(d[nextNameE - 1]))
                        --nextNameE;
                    qsizetype nextNameB = nextNameE;
                    while (nextNameB > a.valB && !EndsName(d[nextNameB - 1]))
                        --nextNameB;
                    reach = std::max(reach, afterEq);
                    // Only where the quotes left on the line do not pair up: a value may itself end
                    // in "name=".
                    const bool unpaired = afterEq < end && (d[afterEq] == u'"' || d[afterEq] == u'\'') &&
                                          nextNameB < nextNameE && nextNameB > a.valB && IsSpace(d[nextNameB - 1]) &&
                                          QuotesToLineStop(d, open, end, quote, a) % 2 == 1;
                    if (unpaired) {
                        noteSlip(open);
                        qsizetype valE = nextNameB;
                        while (valE > a.valB && IsSpace(d[valE - 1]))
                            --valE;
                        // `id='2" type=…`: closed by the other quote.
                        if (valE > a.valB && (d[valE - 1] == u'"' || d[valE - 1] == u'\''))
                            --valE;
                        a.valE = valE;
                        p = nextNameB;
                        return true;
                    }
                    ++cursor;
                    continue;
                }
                break;  // the closing quote
            }
            a.valE = cursor;
            p = cursor + 1;
            if (cursor == a.valB && p < end && !IsSpace(d[p]) && d[p] != u'>' && d[p] != u'/') {
                // `id=""2"`: a doubled opening quote; the value is what stands up to the quote.
                qsizetype close = p;
                while (close < end && !IsSpace(d[close]) && d[close] != quote && d[close] != u'>' && d[close] != u'<')
                    ++close;
                reach = std::max(reach, close);
                if (close < end && d[close] == quote) {
                    noteSlip(open);
                    a.valB = p;
                    a.valE = close;
                    p = close + 1;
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
        noteSlip(open);
        a.valB = open;
        qsizetype cursor = open;
        while (cursor < end && !IsSpace(d[cursor]) && d[cursor] != u'>' && d[cursor] != u'<' && !IsInvisible(d[cursor]) &&
               !(d[cursor] == u'/' && cursor + 1 < end && d[cursor + 1] == u'>')) {
            a.entity |= d[cursor] == u'&';
            ++cursor;
        }
        qsizetype valE = cursor;
        while (valE > a.valB && (d[valE - 1] == u'"' || d[valE - 1] == u'\''))
            --valE;
        a.valE = valE;
        p = cursor;
        return true;
    }
}
