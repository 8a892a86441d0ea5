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

int CXmlStream::Number(QStringView text, XmlNumberField field)
{
    if (!XmlIsNumber(text, field))
        MarkDamage();
    return XmlDecimal(text);
}

bool CXmlStream::NumberAttribute(QStringView name, int& value, XmlNumberField field)
{
    // One scratch string for every look-up: most tags have a few numbers, and none of them is kept.
    thread_local QString text;
    if (!Attribute(name, text))
        return false;
    value = Number(text, field);
    return true;
}

namespace {

// A value read within its meaning is taken; one outside it is damage, and the value stays as it was.
template <typename T>
bool Took(CXmlStream& xml, bool within, T& value, const T& read)
{
    if (!within) {
        xml.MarkDamage();
        return false;
    }
    value = read;
    return true;
}

}  // namespace

bool CXmlStream::Take(const ValueMeaning& m, QStringView text, int& value)
{
    const int n = Number(text);
    return Took(*this, ValueHolds(m, n), value, n);
}

bool CXmlStream::Take(const ValueMeaning& m, QStringView text, bool& value)
{
    int n = 0;
    if (!Take(m, text, n))
        return false;
    value = n != 0;
    return true;
}

bool CXmlStream::TakeWord(const ValueMeaning& m, QStringView text, int& value)
{
    const int index = ValueWordIndex(m, text);
    return Took(*this, index >= 0, value, index);
}

bool CXmlStream::TakeAddress(const ValueMeaning& m, QStringView text, uint32_t& value)
{
    (void)m;
    uint32_t address = 0;
    const bool whole = ParseIpv4Address(text, address);
    return Took(*this, whole, value, address);
}

bool CXmlStream::TakeText(const ValueMeaning& m, QStringView text, QString& value)
{
    const qsizetype kept = TextCutLength(text, qsizetype(m.hi));
    value = text.left(kept).toString();
    if (kept == text.size())
        return true;
    MarkDamage();
    return false;
}

bool CXmlStream::TakeAttribute(const ValueMeaning& m, int& value)
{
    thread_local QString text;
    return Attribute(QStringView(m.name.data(), qsizetype(m.name.size())), text) && Take(m, text, value);
}

bool CXmlStream::TakeAttribute(const ValueMeaning& m, bool& value)
{
    thread_local QString text;
    return Attribute(QStringView(m.name.data(), qsizetype(m.name.size())), text) && Take(m, text, value);
}

bool CXmlStream::TakeAddressAttribute(const ValueMeaning& m, uint32_t& value)
{
    thread_local QString text;
    return Attribute(QStringView(m.name.data(), qsizetype(m.name.size())), text) && TakeAddress(m, text, value);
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

void CXmlStream::Defer(std::function<bool()> held)
{
    const qsizetype place = TagPlace();
    if (place >= 0)
        m_deferred.emplace_back(place, std::move(held));
}

void CXmlStream::CheckDeferred()
{
    for (auto& [place, held] : m_deferred)
        if (!held() && (m_deferredDamageAt < 0 || place < m_deferredDamageAt))
            m_deferredDamageAt = place;
    m_deferred.clear();
}
