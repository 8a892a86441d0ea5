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

// A control character goes out as its character reference: a raw line break in a text would be
// trimmed away when it is read back.
inline bool NeedsEscape(char16_t c)
{
    return c < 0x20 || EntityOf(c);
}

// "&#N;" for a control character into buf; its length.
int ControlReference(char16_t c, char16_t* buf)
{
    int n = 0;
    buf[n++] = u'&';
    buf[n++] = u'#';
    if (c >= 10)
        buf[n++] = char16_t(u'0' + c / 10);
    buf[n++] = char16_t(u'0' + c % 10);
    buf[n++] = u';';
    return n;
}

}  // namespace

QString XmlEscape(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (const char16_t* e = EntityOf(c.unicode())) {
            out.append(QStringView(e));
        } else if (c.unicode() < 0x20) {
            char16_t buf[6];
            out.append(QStringView(buf, ControlReference(c.unicode(), buf)));
        } else {
            out.append(c);
        }
    }
    return out;
}

void CXmlStream::Put(QStringView text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    m_out.insert(m_out.end(), p, p + text.size());
}

void CXmlStream::PutEscaped(QStringView text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* e = p + text.size();
    while (p < e) {
        const char16_t* q = p;
        while (q < e && !NeedsEscape(*q))
            ++q;
        m_out.insert(m_out.end(), p, q);
        if (q == e)
            break;
        if (const char16_t* ent = EntityOf(*q)) {
            m_out.insert(m_out.end(), ent, ent + std::char_traits<char16_t>::length(ent));
        } else {
            char16_t buf[6];
            m_out.insert(m_out.end(), buf, buf + ControlReference(*q, buf));
        }
        p = q + 1;
    }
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

void CXmlStream::StartTag(QStringView name)
{
    if (m_oneLineDepth >= 0)
        PutChar(u' ');
    else
        PutIndent();
    PutChar(u'<');
    Put(name);
}

void CXmlStream::Attr(QStringView name, QStringView value)
{
    PutChar(u' ');
    Put(name);
    PutChar(u'=');
    PutChar(u'"');
    PutEscaped(value);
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

void CXmlStream::EndStartTag(bool childrenOnOneLine)
{
    PutChar(u'>');
    if (m_oneLineDepth < 0) {
        if (childrenOnOneLine)
            m_oneLineDepth = m_depth;
        else
            PutNewLine();
    }
    ++m_depth;
}

void CXmlStream::EndEmptyTag()
{
    PutChar(u'/');
    PutChar(u'>');
    if (m_oneLineDepth < 0)
        PutNewLine();
}

void CXmlStream::TextElement(QStringView name, QStringView text)
{
    StartTag(name);
    PutChar(u'>');
    PutEscaped(text);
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
    if (m_oneLineDepth >= 0) {
        PutChar(u' ');
    } else {
        PutIndent();
    }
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
