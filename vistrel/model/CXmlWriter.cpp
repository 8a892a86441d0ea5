#include "vistrel/model/CXmlStream.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <string>

// The writer of the stream: our layout, every value and text escaped.

namespace {

constexpr size_t kWriteChunkUnits = 32 * 1024;

const char16_t* EntityOf(char16_t c)
{
    switch (c) {
    case u'&': return u"&amp;";
    case u'>': return u"&gt;";
    case u'<': return u"&lt;";
    case u'\'': return u"&apos;";
    case u'"': return u"&quot;";
    default: return nullptr;
    }
}

// Units the plain copy stops at: the entities' characters, control characters, surrogates (a lone
// one is no character) and U+FFFE, U+FFFF.
inline bool NeedsEscape(char16_t c)
{
    return c < 0x20 || EntityOf(c) || (c >= 0xD800 && c <= 0xDFFF) || c >= 0xFFFE;
}

// What the unit at p (of the text up to e) is written as, into buf (at least 16 units); its length,
// and *used the units it takes (a surrogate pair two). A tab or line break goes out as its character
// reference: written as such it would read back as a blank. A character XML 1.0 cannot hold (the other
// control characters, a lone surrogate, U+FFFE, U+FFFF) has no reference that may be written; it goes
// out as the text of its reference ("&amp;#1;"), which reads back as "&#1;": what the reader makes of
// such a reference in a file, so the character stays visible and a second save changes nothing.
int EscapeAt(const char16_t* p, const char16_t* e, char16_t* buf, int* used, int form)
{
    const char16_t c = *p;
    *used = 1;
    const char16_t* amp = form == XMLESC_KEEP_REFS ? u"#38;" : u"amp;";
    if (c == u'&' && form == XMLESC_KEEP_REFS && p + 1 < e && p[1] == u'#') {
        buf[0] = u'&';
        std::copy(amp, amp + 4, buf + 1);
        return 5;
    }
    if (const char16_t* ent = EntityOf(c)) {
        const int n = int(std::char_traits<char16_t>::length(ent));
        std::copy(ent, ent + n, buf);
        return n;
    }
    if (c >= 0xD800 && c <= 0xDBFF && p + 1 < e && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
        buf[0] = c;
        buf[1] = p[1];
        *used = 2;
        return 2;
    }
    int n = 0;
    buf[n++] = u'&';
    if (!(c == u'\t' || c == u'\n' || c == u'\r')) {
        for (const char16_t* a = amp; *a; ++a)
            buf[n++] = *a;
    }
    buf[n++] = u'#';
    char16_t digits[8];
    int k = 0;
    unsigned v = c;
    do {
        digits[k++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v);
    while (k)
        buf[n++] = digits[--k];
    buf[n++] = u';';
    return n;
}

// The text escaped, handed to `put` in runs: what needs no escape as it stands, each escape apart.
template <class Put>
void Escape(QStringView text, int form, Put&& put)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* e = p + text.size();
    while (p < e) {
        const char16_t* q = p;
        while (q < e && !NeedsEscape(*q))
            ++q;
        put(p, q);
        if (q == e)
            break;
        char16_t buf[16];
        int used;
        put(buf, buf + EscapeAt(q, e, buf, &used, form));
        p = q + used;
    }
}

}  // namespace

QString XmlEscape(QStringView text, int form)
{
    QString out;
    out.reserve(text.size() + 8);
    Escape(text, form, [&](const char16_t* b, const char16_t* e) { out.append(QStringView(b, e - b)); });
    return out;
}

void CXmlStream::Put(QStringView text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    m_out.insert(m_out.end(), p, p + text.size());
}

void CXmlStream::PutEscaped(QStringView text, int form)
{
    Escape(text, form, [&](const char16_t* b, const char16_t* e) { m_out.insert(m_out.end(), b, e); });
}

void CXmlStream::PutIndent()
{
    m_out.insert(m_out.end(), size_t(m_depth), u' ');
}

void CXmlStream::PutNewLine()
{
    m_out.push_back(u'\r');
    m_out.push_back(u'\n');
    FlushIfFull();
}

void CXmlStream::PutNumber(qint64 value)
{
    char16_t buf[24];
    char16_t* e = buf + 24;
    char16_t* p = e;
    quint64 v = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--p = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v);
    if (value < 0)
        *--p = u'-';
    m_out.insert(m_out.end(), p, e);
}

void CXmlStream::FlushIfFull()
{
    if (m_out.size() >= kWriteChunkUnits)
        Flush();
}

bool CXmlStream::Flush()
{
    if (m_out.empty())
        return !m_writeError;
    if (!m_pFile) {
        m_writeError = true;
        m_out.clear();
        return false;
    }
    const qint64 bytes = qint64(m_out.size()) * 2;
    qint64 written;
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        written = m_pFile->write(reinterpret_cast<const char*>(m_out.data()), bytes);
    } else {
        std::vector<char> le(static_cast<size_t>(bytes));
        qToLittleEndian<quint16>(m_out.data(), qsizetype(m_out.size()), le.data());
        written = m_pFile->write(le.data(), bytes);
    }
    if (written != bytes)
        m_writeError = true;
    m_flushedUnits += qint64(m_out.size());
    m_out.clear();
    return !m_writeError;
}

void CXmlStream::Write(QStringView text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* e = p + text.size();
    while (p < e) {
        const char16_t* nl = std::find(p, e, u'\n');
        m_out.insert(m_out.end(), p, nl);
        if (nl == e)
            break;
        PutNewLine();
        p = nl + 1;
    }
    FlushIfFull();
}

void CXmlStream::WriteLine(QStringView text)
{
    Write(text);
    PutNewLine();
}

CXmlStream::OpenElement& CXmlStream::OpenAt(int depth)
{
    if (size_t(depth) >= m_open.size())
        m_open.resize(size_t(depth) + 1);
    return m_open[size_t(depth)];
}

void CXmlStream::StartTag(QStringView name)
{
    OpenAt(m_depth).tagAt = Pos();
    if (m_oneLineDepth >= 0)
        PutChar(u' ');
    else
        PutIndent();
    PutChar(u'<');
    Put(name);
}

void CXmlStream::Attr(QStringView name, QStringView value, int form)
{
    PutChar(u' ');
    Put(name);
    PutChar(u'=');
    PutChar(u'"');
    PutEscaped(value, form);
    PutChar(u'"');
}

void CXmlStream::AttrInt(QStringView name, qint64 value)
{
    PutChar(u' ');
    Put(name);
    PutChar(u'=');
    PutChar(u'"');
    PutNumber(value);
    PutChar(u'"');
}

void CXmlStream::AttrFixed(QStringView name, double value, int decimals)
{
    // QString::number always uses the C locale.
    const QString text = QString::number(value, 'f', decimals);
    PutChar(u' ');
    Put(name);
    PutChar(u'=');
    PutChar(u'"');
    Put(text);
    PutChar(u'"');
}

void CXmlStream::TagBlanks(int count)
{
    if (count > 0)
        m_out.insert(m_out.end(), size_t(count), u' ');
}

void CXmlStream::EndStartTag(int children)
{
    PutChar(u'>');
    OpenElement& open = OpenAt(m_depth);
    open.tightEnd = children == XMLCHILDREN_ONE_LINE_TIGHT;
    if (m_oneLineDepth < 0) {
        if (children == XMLCHILDREN_LINES) {
            PutNewLine();
        } else {
            if (children == XMLCHILDREN_NEXT_LINE)
                PutNewLine();
            m_oneLineDepth = m_depth;
        }
    }
    open.contentAt = Pos();
    ++m_depth;
}

void CXmlStream::EndEmptyTag()
{
    PutChar(u'/');
    PutChar(u'>');
    if (m_oneLineDepth < 0)
        PutNewLine();
}

void CXmlStream::TextElement(QStringView name, QStringView text, int form)
{
    StartTag(name);
    EndWithText(name, text, form);
}

void CXmlStream::EndWithText(QStringView name, QStringView text, int form)
{
    PutChar(u'>');
    PutEscaped(text, form);
    PutChar(u'<');
    PutChar(u'/');
    Put(name);
    PutChar(u'>');
    if (m_oneLineDepth < 0)
        PutNewLine();
}

void CXmlStream::EndTag(QStringView name)
{
    if (m_depth > 0)
        --m_depth;
    if (m_oneLineDepth < 0)
        PutIndent();
    else if (!(m_depth < qsizetype(m_open.size()) && m_open[size_t(m_depth)].tightEnd))
        PutChar(u' ');
    PutChar(u'<');
    PutChar(u'/');
    Put(name);
    PutChar(u'>');
    if (m_oneLineDepth >= 0) {
        if (m_depth > m_oneLineDepth)
            return;
        m_oneLineDepth = -1;
    }
    PutNewLine();
}

void CXmlStream::EndTagOrDrop(QStringView name)
{
    const int depth = m_depth - 1;
    if (depth >= 0 && size_t(depth) < m_open.size()) {
        const OpenElement& open = m_open[size_t(depth)];
        // Nothing written since the start tag ended: nothing reached the file since the tag began either.
        if (open.contentAt == Pos() && open.tagAt >= m_flushedUnits) {
            m_out.resize(size_t(open.tagAt - m_flushedUnits));
            m_depth = depth;
            if (m_oneLineDepth == depth)
                m_oneLineDepth = -1;
            return;
        }
    }
    EndTag(name);
}
