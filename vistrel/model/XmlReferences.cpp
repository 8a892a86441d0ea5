#include "vistrel/model/XmlReferences.h"

#include <cstring>

#include "vistrel/model/CXmlLexer.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/XmlCharValidity.h"
#include "vistrel/model/XmlScan.h"

using namespace xmlscan;

namespace {

struct PredefinedEntity {
    const char16_t* text;
    qsizetype len;
    char16_t ch;
};

const PredefinedEntity kPredefined[] = {
    {u"&amp;", 5, u'&'}, {u"&gt;", 4, u'>'}, {u"&lt;", 4, u'<'}, {u"&apos;", 6, u'\''}, {u"&quot;", 6, u'"'},
};

int DigitValue(char16_t u, bool hex)
{
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (hex && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (hex && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

}  // namespace

XmlReference XmlReferenceAt(const char16_t* d, qsizetype at, qsizetype end)
{
    XmlReference ref;
    // The unit after "&" tells which entity it can be, so most references compare one of them.
    const char16_t first = at + 1 < end ? d[at + 1] : u'\0';
    for (const PredefinedEntity& e : kPredefined) {
        if (e.text[1] != first)
            continue;
        if (at + e.len <= end && std::memcmp(d + at, e.text, size_t(e.len) * sizeof(char16_t)) == 0) {
            ref.len = e.len;
            ref.cp = e.ch;
            return ref;
        }
    }
    qsizetype p = at + 1;
    if (p >= end || d[p] != u'#')
        return ref;
    ++p;
    const bool hex = p < end && (d[p] == u'x' || d[p] == u'X');
    if (hex)
        ++p;
    const qsizetype digits = p;
    char32_t value = 0;
    for (int digit; p < end && (digit = DigitValue(d[p], hex)) >= 0; ++p)
        if (value <= 0x10FFFF)  // held beyond the last character, however many digits follow
            value = value * (hex ? 16 : 10) + char32_t(digit);
    if (p == digits || p >= end || d[p] != u';')
        return ref;
    ref.len = p + 1 - at;
    ref.cp = value;
    ref.holdable = IsXmlChar(value);
    return ref;
}

void XmlAppendCodePoint(QString& out, char32_t cp)
{
    if (cp >= 0x10000) {
        const char16_t pair[2] = {QChar::highSurrogate(cp), QChar::lowSurrogate(cp)};
        out.append(QStringView(pair, 2));
    } else {
        out.append(QChar(char16_t(cp)));
    }
}

void XmlAppendDecoded(QString& out, const char16_t* d, qsizetype n, bool attr)
{
    // Written in place: a reference is longer than what it stands for and a line break becomes one
    // blank, so the decoded text is never longer than the units it comes from.
    const auto attrMark = Any(Is{u'&'}, Is{u'\t'}, Is{u'\n'}, Is{u'\r'});
    const qsizetype from = out.size();
    out.resize(from + n);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data()) + from;
    char16_t* w = begin;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype at = attr ? ScanFor(d, i, n, attrMark) : ScanFor(d, i, n, Is{u'&'});
        std::memcpy(w, d + i, size_t(at - i) * sizeof(char16_t));
        w += at - i;
        if (at >= n)
            break;
        if (d[at] != u'&') {
            *w++ = u' ';
            i = at + (d[at] == u'\r' && at + 1 < n && d[at + 1] == u'\n' ? 2 : 1);
            continue;
        }
        const XmlReference ref = XmlReferenceAt(d, at, n);
        if (ref.len == 0 || !ref.holdable) {
            *w++ = u'&';  // no character it could stand for: kept as it stands
            i = at + 1;
            continue;
        }
        if (ref.cp >= 0x10000) {
            *w++ = QChar::highSurrogate(ref.cp);
            *w++ = QChar::lowSurrogate(ref.cp);
        } else {
            *w++ = char16_t(ref.cp);
        }
        i = at + ref.len;
    }
    out.resize(from + (w - begin));
}

void XmlAppendUnescaped(QString& out, QStringView in)
{
    XmlAppendDecoded(out, reinterpret_cast<const char16_t*>(in.utf16()), in.size(), true);
}

QString XmlUnescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    XmlAppendUnescaped(out, text);
    return out;
}
