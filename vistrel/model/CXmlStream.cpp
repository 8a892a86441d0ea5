#include "vistrel/model/CXmlStream.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr qsizetype kReadChunkBytes = 64 * 1024;
constexpr size_t kWriteChunkUnits = 32 * 1024;

inline bool IsSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n';
}

qsizetype IndexOf(const QString& s, char16_t c, qsizetype from, qsizetype end)
{
    const QChar* d = s.constData();
    for (qsizetype i = from; i < end; ++i)
        if (d[i].unicode() == c)
            return i;
    return -1;
}

struct Entity {
    QStringView text;
    char16_t ch;
};

// The order of escaping; unescaping takes any of them in one pass, which gives the same result as the
// replacements in reverse order with "&amp;" last.
const Entity kEntities[] = {
    {u"&amp;", u'&'}, {u"&gt;", u'>'}, {u"&lt;", u'<'}, {u"&apos;", u'\''}, {u"&quot;", u'"'},
};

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

void AppendUnescaped(QString& out, QStringView in)
{
    qsizetype i = 0;
    const qsizetype n = in.size();
    while (i < n) {
        const qsizetype amp = in.indexOf(u'&', i);
        if (amp < 0) {
            out.append(in.mid(i));
            return;
        }
        out.append(in.mid(i, amp - i));
        i = amp;
        const QStringView rest = in.mid(amp);
        bool done = false;
        for (const Entity& e : kEntities) {
            if (rest.startsWith(e.text)) {
                out.append(QChar(e.ch));
                i += e.text.size();
                done = true;
                break;
            }
        }
        if (!done) {
            out.append(QChar(u'&'));
            ++i;
        }
    }
}

}  // namespace

QString XmlEscape(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (const char16_t* e = EntityOf(c.unicode()))
            out.append(QStringView(e));
        else
            out.append(c);
    }
    return out;
}

QString XmlUnescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    AppendUnescaped(out, text);
    return out;
}

int XmlDecimal(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        neg = text[i++] == u'-';
    long long v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        v = v * 10 + (text[i].unicode() - u'0');
        if (v > std::numeric_limits<int>::max())
            return neg ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(neg ? -v : v);
}

CXmlStream::CXmlStream(QIODevice* file, int mode) : m_pFile(file), m_mode(mode)
{
    if (m_mode == XMLSTREAM_WRITE) {
        m_out.reserve(kWriteChunkUnits + 1024);
        PutChar(0xFEFF);
        Put(kXmlDeclaration);
        PutNewLine();
        return;
    }
    // A foreign or empty file reads as an empty document.
    bool ok = m_pFile && FillBuffer() && m_in[m_inPos] == 0xFEFF;
    if (ok) {
        ++m_inPos;
        QString name;
        ok = NextTag(name) == XMLTAG_DECL && name == u"xml";
    }
    if (!ok) {
        m_inEnd = true;
        m_in.clear();
        m_inPos = 0;
        m_line.clear();
        m_lineEnd = 0;
        m_linePos = -1;
    }
    m_tag.clear();
    m_tagName.clear();
    m_tagPos = -1;
    m_tagKind = XMLTAG_EOF;
}

CXmlStream::~CXmlStream()
{
    if (m_mode == XMLSTREAM_WRITE)
        Flush();
}

// ---------------------------------------------------------------- reading

bool CXmlStream::FillBuffer()
{
    m_in.clear();
    m_inPos = 0;
    if (m_inEnd || !m_pFile)
        return false;
    char raw[kReadChunkBytes + 1];
    while (m_in.empty()) {
        qsizetype have = 0;
        if (m_oddByte >= 0) {
            raw[0] = char(m_oddByte);
            have = 1;
            m_oddByte = -1;
        }
        const qint64 got = m_pFile->read(raw + have, kReadChunkBytes);
        if (got <= 0) {
            // An odd byte at the very end is not a unit and is dropped.
            m_inEnd = true;
            return false;
        }
        have += got;
        if (have & 1)
            m_oddByte = static_cast<unsigned char>(raw[--have]);
        if (have == 0)
            continue;
        m_in.resize(size_t(have / 2));
        qFromLittleEndian<quint16>(raw, have / 2, m_in.data());
    }
    return true;
}

bool CXmlStream::ReadLine(QString& line)
{
    line.resize(0);
    bool any = false;
    for (;;) {
        if (m_inPos >= m_in.size() && !FillBuffer())
            return any;
        const char16_t* b = m_in.data() + m_inPos;
        const char16_t* e = m_in.data() + m_in.size();
        const char16_t* nl = std::find(b, e, u'\n');
        if (nl != e) {
            line.append(QStringView(b, nl + 1 - b));
            m_inPos += size_t(nl + 1 - b);
            return true;
        }
        line.append(QStringView(b, e - b));
        m_inPos = m_in.size();
        any = true;
    }
}

bool CXmlStream::NextLine()
{
    if (!ReadLine(m_line)) {
        m_line.resize(0);
        m_lineEnd = 0;
        m_linePos = -1;
        return false;
    }
    const QChar* d = m_line.constData();
    qsizetype b = 0;
    qsizetype e = m_line.size();
    while (b < e && IsSpace(d[b]))
        ++b;
    while (e > b && IsSpace(d[e - 1]))
        --e;
    m_linePos = b;
    m_lineEnd = e;
    return true;
}

int CXmlStream::ScanTag()
{
    for (;;) {
        if (m_linePos < 0 && !NextLine()) {
            m_tag.resize(0);
            m_tagName.resize(0);
            m_tagPos = -1;
            return m_tagKind = XMLTAG_EOF;
        }
        const qsizetype lt = IndexOf(m_line, u'<', m_linePos, m_lineEnd);
        if (lt < 0) {
            m_linePos = -1;  // text outside tags is ignored
            continue;
        }
        // A tag ends on its line; the rest of a longer tag is lost.
        const qsizetype gt = IndexOf(m_line, u'>', lt + 1, m_lineEnd);
        const qsizetype tagEnd = gt < 0 ? m_lineEnd : gt;
        m_linePos = gt < 0 ? -1 : gt + 1;
        const QStringView t(m_line.constData() + lt, tagEnd - lt);

        qsizetype skip = 1;
        if (t.startsWith(u"<!--")) {
            m_tagKind = XMLTAG_COMMENT;
            QStringView body = t.mid(4);
            while (body.endsWith(u'-'))
                body.chop(1);
            m_tag.resize(0);
            m_tag.append(body);
            m_tagName = m_tag;
            m_tagPos = -1;
            return m_tagKind;
        }
        if (t.size() >= 2 && t[1] == u'/') {
            m_tagKind = XMLTAG_END;
            skip = 2;
        } else if (t.size() >= 2 && t[1] == u'?') {
            m_tagKind = XMLTAG_DECL;
            skip = 2;
        } else {
            m_tagKind = t.endsWith(u'/') ? XMLTAG_EMPTY : XMLTAG_START;
        }
        m_tag.resize(0);
        m_tag.append(t.mid(skip));

        const QChar* d = m_tag.constData();
        const qsizetype n = m_tag.size();
        qsizetype i = 0;
        while (i < n && !IsSpace(d[i]))
            ++i;
        QStringView name(d, i);
        // "<Coord/>" and "<?xml?>" name Coord and xml.
        if (m_tagKind == XMLTAG_EMPTY && name.endsWith(u'/'))
            name.chop(1);
        else if (m_tagKind == XMLTAG_DECL && name.endsWith(u'?'))
            name.chop(1);
        m_tagName.resize(0);
        m_tagName.append(name);
        m_tagPos = (m_tagKind == XMLTAG_END || i >= n) ? -1 : i + 1;
        return m_tagKind;
    }
}

int CXmlStream::NextTag(QString& name)
{
    const int kind = ScanTag();
    name.resize(0);
    name.append(m_tagName);
    return kind;
}

bool CXmlStream::NextAttribute(QString& name, QString& value)
{
    if (m_tagPos < 0)
        return false;
    const QChar* d = m_tag.constData();
    const qsizetype n = m_tag.size();
    qsizetype p = m_tagPos;
    while (p < n && d[p] == u'=')
        ++p;
    const qsizetype eq = IndexOf(m_tag, u'=', p, n);
    if (eq < 0) {
        m_tagPos = -1;
        return false;
    }
    qsizetype nb = p;
    qsizetype ne = eq;
    while (nb < ne && IsSpace(d[nb]))
        ++nb;
    while (ne > nb && IsSpace(d[ne - 1]))
        --ne;
    qsizetype q = eq + 1;
    while (q < n && d[q] != u'"' && d[q] != u'\'')
        ++q;
    if (q >= n) {
        m_tagPos = -1;
        return false;
    }
    const qsizetype close = IndexOf(m_tag, d[q].unicode(), q + 1, n);
    const qsizetype ve = close < 0 ? n : close;
    name.resize(0);
    name.append(QStringView(d + nb, ne - nb));
    value.resize(0);
    AppendUnescaped(value, QStringView(d + q + 1, ve - q - 1));
    m_tagPos = close < 0 ? -1 : close + 1;
    return true;
}

qsizetype CXmlStream::FindEndTag(qsizetype from) const
{
    // "</" and the exact name, followed by ">", a blank or the end of the line: "</Desc" does not end
    // at "</Description>".
    const QChar* d = m_line.constData();
    const qsizetype nameLen = m_tagName.size();
    for (qsizetype i = from; i + 1 < m_lineEnd; ++i) {
        if (d[i] != u'<' || d[i + 1] != u'/')
            continue;
        const qsizetype after = i + 2 + nameLen;
        if (after > m_lineEnd)
            return -1;
        if (QStringView(d + i + 2, nameLen) != QStringView(m_tagName))
            continue;
        if (after == m_lineEnd || d[after] == u'>' || IsSpace(d[after]))
            return i;
    }
    return -1;
}

bool CXmlStream::ReadText(QString& text)
{
    text.resize(0);
    if (m_tagKind == XMLTAG_EMPTY) {
        m_tagKind = XMLTAG_END;
        return true;  // the element is complete: no text
    }
    if (m_tagKind == XMLTAG_EOF)
        return false;
    m_tagPos = -1;
    qsizetype pos = m_linePos;
    for (;;) {
        if (pos >= 0) {
            const qsizetype at = FindEndTag(pos);
            if (at >= 0) {
                AppendUnescaped(text, QStringView(m_line.constData() + pos, at - pos));
                const qsizetype gt = IndexOf(m_line, u'>', at, m_lineEnd);
                m_linePos = gt < 0 ? -1 : gt + 1;
                m_tagKind = XMLTAG_END;
                return true;
            }
            AppendUnescaped(text, QStringView(m_line.constData() + pos, m_lineEnd - pos));
        }
        if (!NextLine()) {
            m_tagKind = XMLTAG_EOF;
            return false;
        }
        pos = m_linePos;
    }
}

void CXmlStream::SkipElement()
{
    if (m_tagKind != XMLTAG_START)
        return;
    const QString name = m_tagName;
    int depth = 1;
    for (;;) {
        const int kind = ScanTag();
        if (kind == XMLTAG_EOF)
            return;
        if (m_tagName != name)
            continue;
        if (kind == XMLTAG_START)
            ++depth;
        else if (kind == XMLTAG_END && --depth == 0)
            return;
    }
}

// ---------------------------------------------------------------- writing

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
        while (q < e && !EntityOf(*q))
            ++q;
        m_out.insert(m_out.end(), p, q);
        if (q == e)
            break;
        const char16_t* ent = EntityOf(*q);
        m_out.insert(m_out.end(), ent, ent + std::char_traits<char16_t>::length(ent));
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
