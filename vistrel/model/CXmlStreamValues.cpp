// The values the readers take from a document: every number through one reader that tells what is not
// plainly a number, and the checks that wait until the whole document is read.
#include "vistrel/model/CXmlStream.h"

#include <algorithm>
#include <limits>

#include "vistrel/model/CXmlBuilder.h"
#include "vistrel/model/CXmlLexer.h"

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

}  // namespace

bool XmlIsNumber(QStringView text, XmlNumberField field)
{
    qsizetype b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    bool neg = false;
    if (b < e && (text[b] == u'+' || text[b] == u'-'))
        neg = text[b++] == u'-';
    if (b == e || (neg && field != XMLNUM_INT))
        return false;
    // Past the widest field the count stops growing: leading zeros cost nothing, more digits never fit.
    constexpr qint64 kBeyond = qint64(std::numeric_limits<uint32_t>::max()) + 1;
    qint64 v = 0;
    for (qsizetype i = b; i < e; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        v = std::min(kBeyond, v * 10 + (text[i].unicode() - u'0'));
    }
    const qint64 n = neg ? -v : v;
    const qint64 lo = field == XMLNUM_INT ? std::numeric_limits<int>::min() : 0;
    const qint64 hi = field == XMLNUM_PORT ? 0xFFFF : std::numeric_limits<int>::max();
    return n >= lo && n <= hi;
}

namespace {

// Nearly every number of a document is a few plain digits: read at once, -1 for any other text.
int PlainDigits(QStringView text, XmlNumberField field)
{
    const qsizetype len = text.size();
    if (len == 0 || len > 9)  // nine digits fit every field but the port
        return -1;
    int v = 0;
    for (qsizetype i = 0; i < len; ++i) {
        const char16_t u = text[i].unicode();
        if (u < u'0' || u > u'9')
            return -1;
        v = v * 10 + (u - u'0');
    }
    return field == XMLNUM_PORT && v > 0xFFFF ? -1 : v;
}

}  // namespace

int CXmlStream::Number(QStringView text, XmlNumberField field)
{
    if (const int plain = PlainDigits(text, field); plain >= 0)
        return plain;
    const int n = XmlDecimal(text);
    if (!XmlIsNumber(text, field)) {
        const QStringView name = m_lastAttr >= 0 && m_cur > 0 ? m_attrs.Name(m_lastAttr) : QStringView();
        // A plain number beyond the field is told by the field's range, not as no number.
        const ValueMeaning width = ValueRange({}, field == XMLNUM_INT ? std::numeric_limits<int>::min() : 0,
                                              field == XMLNUM_PORT ? 0xFFFF : std::numeric_limits<int>::max());
        const bool plain = field != XMLNUM_INT && XmlIsNumber(text);
        // A port field keeps the low 16 bits, as its readers store it.
        TellValue(plain ? &width : nullptr, name, text, XMLOUT_WRITES,
                  QString::number(field == XMLNUM_PORT ? int(uint16_t(n)) : n));
    }
    return n;
}

bool CXmlStream::NumberAttribute(QStringView name, int& value, XmlNumberField field)
{
    // One scratch string for every look-up: most tags have a few numbers, and none of them is kept.
    thread_local QString text;
    const int i = AttributeIndex(name);
    if (i < 0)
        return false;
    // A value without references reads as it stands: no copy of it is made.
    const CXmlAttrList::Attr& a = m_attrs.At(i);
    if (!a.entity && !m_lex->HoldsUnheld()) {
        m_steps += 1 + (a.valE - a.valB) / 8;
        value = Number(m_attrs.RawValue(i), field);
        return true;
    }
    ValueOf(i, text);
    value = Number(text, field);
    return true;
}

namespace {

QStringView NameOf(const ValueMeaning& m)
{
    return QStringView(m.name.data(), qsizetype(m.name.size()));
}

QString DottedAddress(uint32_t a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

}  // namespace

QStringView CXmlStream::TakenName(const ValueMeaning& m, QStringView text)
{
    // One row serves several attributes (a port row tcp=, udp= and listen=, an address row ip1= and
    // ip2=): a finding names the attribute the value was read from, as written.
    const QStringView row = NameOf(m);
    if (m_mode != XMLSTREAM_READ || m_cur <= 0 || m_lastAttr < 0 || m_lastAttr >= m_attrs.Count())
        return row;
    const QStringView last = m_attrs.Name(m_lastAttr);
    if (last == row)
        return row;
    thread_local QString value;
    ValueOf(m_lastAttr, value);
    return value == text ? last : row;
}

bool CXmlStream::Take(const ValueMeaning& m, QStringView text, int& value)
{
    const bool plain = XmlIsNumber(text);
    const int n = XmlDecimal(text);
    const bool within = ValueHolds(m, n);
    if (plain && within) {
        value = n;
        return true;
    }
    uint8_t outcome = XMLOUT_WRITES;
    int becomes = n;  // "12abc" within its meaning: its number, as ever, and told
    if (!within) {
        ValueMeaning rule = m;
        // What is not plainly a number cannot be kept as read: it takes the old value.
        if (m.outside == OUTSIDE_AS_READ && !plain)
            rule.outside = OUTSIDE_OLD;
        becomes = int(ValueOutsideBecomes(rule, n, value));
        if (rule.outside == OUTSIDE_AS_READ)
            outcome = XMLOUT_AS_READ;
    }
    // What is not plainly a number is told as that, whatever its number.
    TellValue(within || !plain ? nullptr : &m, TakenName(m, text), text, outcome, QString::number(becomes));
    value = becomes;
    return within;
}

bool CXmlStream::Take(const ValueMeaning& m, QStringView text, bool& value)
{
    int n = value ? 1 : 0;
    const bool took = Take(m, text, n);
    value = n != 0;
    return took;
}

bool CXmlStream::TakeWord(const ValueMeaning& m, QStringView text, int& value)
{
    const int index = ValueWordIndex(m, text);
    if (index >= 0) {
        value = index;
        return true;
    }
    // Another word changes nothing: the old one (or none) is written.
    const bool named = value >= 0 && size_t(value) < m.words.size();
    const std::u16string_view word = named ? m.words[size_t(value)] : std::u16string_view();
    TellValue(&m, TakenName(m, text), text, XMLOUT_WRITES,
              u'"' + QStringView(word.data(), qsizetype(word.size())).toString() + u'"');
    return false;
}

bool CXmlStream::TakeAddress(const ValueMeaning& m, QStringView text, uint32_t& value)
{
    uint32_t address = 0;
    if (ParseIpv4Address(text, address)) {
        value = address;
        return true;
    }
    TellValue(&m, TakenName(m, text), text, value ? XMLOUT_WRITES : XMLOUT_NO_ADDRESS, DottedAddress(value));
    return false;
}

bool CXmlStream::TakeText(const ValueMeaning& m, QStringView text, QString& value)
{
    const qsizetype kept = m.outside == OUTSIDE_AS_READ ? text.size() : TextCutLength(text, qsizetype(m.hi));
    value = text.left(kept).toString();
    if (text.size() <= m.hi)
        return true;
    const bool asRead = m.outside == OUTSIDE_AS_READ;
    TellValue(&m, TakenName(m, text), text, asRead ? XMLOUT_AS_READ : XMLOUT_WRITES,
              u'"' + XmlFindingElided(value) + u'"');
    return false;
}

bool CXmlStream::TakeAttribute(const ValueMeaning& m, int& value)
{
    thread_local QString text;
    return Attribute(NameOf(m), text) && Take(m, text, value);
}

bool CXmlStream::TakeAttribute(const ValueMeaning& m, bool& value)
{
    thread_local QString text;
    return Attribute(NameOf(m), text) && Take(m, text, value);
}

bool CXmlStream::TakeAddressAttribute(const ValueMeaning& m, uint32_t& value)
{
    thread_local QString text;
    return Attribute(NameOf(m), text) && TakeAddress(m, text, value);
}

qsizetype CXmlStream::TagPlace() const
{
    if (m_mode != XMLSTREAM_READ || m_cur <= 0)
        return -1;
    return qsizetype(m_lex->Tokens()[m_builder->Elems()[size_t(m_cur)].start].off);
}

void CXmlStream::MarkDamageAt(qsizetype place)
{
    if (place >= 0 && (m_readerDamageAt < 0 || place < m_readerDamageAt)) {
        m_readerDamageAt = place;
        m_readerDuplicateOf = -1;
    }
}

void CXmlStream::MarkDuplicate(qsizetype earlier)
{
    const qsizetype place = TagPlace();
    if (place >= 0 && (m_readerDamageAt < 0 || place < m_readerDamageAt)) {
        m_readerDamageAt = place;
        m_readerDuplicateOf = earlier;
    }
}

void CXmlStream::Defer(std::function<uint8_t()> check, qsizetype place)
{
    if (place < 0)
        place = TagPlace();
    if (place >= 0)
        m_deferred.emplace_back(place, std::move(check));
}

void CXmlStream::DeferValue(QStringView attr, uint8_t why, std::function<QString()> writes, qsizetype place,
                            uint8_t outcome, QString beside)
{
    if (place < 0)
        place = TagPlace();
    if (place < 0)
        return;
    // Readers defer the same few attributes one after another: the name is shared, not copied.
    const bool same = !m_deferredValues.empty() && m_deferredValues.back().attr == attr;
    m_deferredValues.push_back({place, same ? m_deferredValues.back().attr : attr.toString(), why, std::move(writes),
                                outcome, std::move(beside)});
}

void CXmlStream::CheckDeferred()
{
    const std::vector<XmlToken>& tokens = m_lex->Tokens();
    CXmlAttrList attrs;
    for (DeferredValue& d : m_deferredValues) {
        QString writes = d.writes();
        if (writes.isEmpty())
            continue;
        XmlFinding f;
        f.at = d.place;
        f.kind = XMLFIND_ELEMENT;
        f.outcome = d.outcome;
        f.tag = TagNameAt(d.place);
        // At the attribute itself, with its text, where the tag still holds it.
        const auto t = std::lower_bound(tokens.begin(), tokens.end(), d.place,
                                        [](const XmlToken& tok, qsizetype at) { return qsizetype(tok.off) < at; });
        if (t != tokens.end() && qsizetype(t->off) == d.place) {
            attrs.Read(*m_lex, uint32_t(t - tokens.begin()));
            if (const int i = attrs.FindLast(d.attr); i >= 0) {
                f.at = qsizetype(attrs.At(i).nameB);
                f.kind = XMLFIND_VALUE;
                f.why = d.why;
                f.name = d.attr;
                f.value = XmlFindingElided(attrs.RawValue(i));
                f.writes = std::move(writes);
                f.beside = d.beside;
            }
        }
        if (m_deferredDamageAt < 0 || f.at < m_deferredDamageAt)
            m_deferredDamageAt = f.at;
        if (m_deferredFindings.size() < kFindingsKept)
            m_deferredFindings.push_back(std::move(f));
        ++m_deferredFindingCount;
    }
    m_deferredValues.clear();
    for (auto& [place, check] : m_deferred) {
        const uint8_t found = check();
        if (found == XMLDEFER_HELD)
            continue;
        if (m_deferredDamageAt < 0 || place < m_deferredDamageAt)
            m_deferredDamageAt = place;
        XmlFinding f;
        f.at = place;
        f.kind = XMLFIND_ELEMENT;
        f.outcome = found == XMLDEFER_LEFT_OUT ? XMLOUT_LEFT_OUT : XMLOUT_WRITES;
        f.tag = TagNameAt(place);
        // A value already told in it goes with it, and says so itself.
        if (found == XMLDEFER_LEFT_OUT) {
            const auto t = std::lower_bound(tokens.begin(), tokens.end(), place,
                                            [](const XmlToken& tok, qsizetype at) { return qsizetype(tok.off) < at; });
            if (t != tokens.end() && LeftOutIn(place, qsizetype(t->off) + qsizetype(t->len), f.tag))
                continue;
        }
        if (m_deferredFindings.size() < kFindingsKept)
            m_deferredFindings.push_back(std::move(f));
        ++m_deferredFindingCount;
    }
    m_deferred.clear();
}
