#include "vistrel/model/CXmlStream.h"

#include <QHash>
#include <QIODevice>
#include <cstring>
#include <limits>
#include <utility>
#include <unordered_set>

#include "vistrel/model/CXmlBuilder.h"
#include "vistrel/model/CXmlLexer.h"
#include "vistrel/model/CXmlNameTable.h"
#include "vistrel/model/XmlCharValidity.h"

// The pull side of the reader: the elements as the builder placed them, handed out in order.

namespace {

// The string becomes those units; its storage is kept, so a string read into again and again does
// not allocate.
inline void Assign(QString& s, const char16_t* p, qsizetype n)
{
    QString::DataPointer& d = s.data_ptr();
    if (!d.needsDetach() && d.size + d.freeSpaceAtEnd() >= n) {
        if (n)
            std::memcpy(static_cast<void*>(d.data()), p, size_t(n) * sizeof(char16_t));
        d.size = n;
        d.data()[n] = u'\0';
        return;
    }
    s.resize(n);
    if (n)
        std::memcpy(static_cast<void*>(s.data()), p, size_t(n) * sizeof(char16_t));
}

}  // namespace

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

CXmlStream::CXmlStream(QIODevice* file, int mode, const XmlStructure* structure) : m_pFile(file), m_mode(mode)
{
    if (m_mode == XMLSTREAM_WRITE) {
        m_out.reserve(32 * 1024 + 1024);
        PutChar(0xFEFF);
        Put(kXmlDeclaration);
        PutNewLine();
        return;
    }
    m_lex = std::make_unique<CXmlLexer>(file);
    m_builder = std::make_unique<CXmlBuilder>(*m_lex, structure && structure->count > 0 ? structure : nullptr);
    // Up to the root: its attributes may name the structure that the rest is read by.
    m_builder->BuildRoot();
}

CXmlStream::~CXmlStream()
{
    if (m_mode == XMLSTREAM_WRITE)
        Flush();
}

void CXmlStream::SetStructure(const XmlStructure* structure)
{
    if (m_mode == XMLSTREAM_READ && m_builder && !m_builder->Built())
        m_builder->SetStructure(structure);
}

void CXmlStream::Built()
{
    if (!m_builder->Built())
        m_builder->BuildRest();
}

// ---------------------------------------------------------------- pulling

int CXmlStream::Enter(int32_t elem)
{
    const XmlElem& e = m_builder->Elems()[size_t(elem)];
    m_cur = elem;
    // `<X/>` is a start like `<X></X>`: its end follows at once, made up without damage.
    m_atEnd = false;
    m_tagKind = XMLTAG_START;
    m_attrs.Read(*m_lex, e.start);
    m_attrNext = m_attrs.Count() ? 0 : -1;
    m_lastAttr = -1;
    m_endMadeUp = false;
    m_path.push_back(elem);
    ++m_steps;
    CheckTwice();
    if (m_nameCheck && m_builder->Structure()) {
        m_namesElem = elem;
        m_damageBeforeNames = m_readerDamageAt;
        m_duplicateBeforeNames = m_readerDuplicateOf;
        CheckElementNames(e);
    }
    m_steps += m_attrs.TakeSteps();
    return m_tagKind;
}

int CXmlStream::Leave(int32_t elem)
{
    const XmlElem& e = m_builder->Elems()[size_t(elem)];
    m_cur = elem;
    Ended((e.flags & XMLELEM_MADEUP) != 0);
    ++m_steps;
    return m_tagKind;
}

void CXmlStream::Ended(bool madeUp)
{
    m_atEnd = true;
    m_tagKind = XMLTAG_END;
    m_attrNext = -1;
    m_endMadeUp = madeUp;
    if (!m_path.empty() && m_path.back() == m_cur)
        m_path.pop_back();
}

int CXmlStream::NextTag(QString& name)
{
    if (m_mode != XMLSTREAM_READ || m_eof) {
        name.resize(0);
        return XMLTAG_EOF;
    }
    if (m_cur != 0)
        Built();
    const std::vector<XmlElem>& elems = m_builder->Elems();
    int kind;
    const XmlElem& c = elems[size_t(m_cur)];
    if (!m_atEnd) {
        kind = c.first >= 0 ? Enter(c.first) : (m_cur == 0 ? XMLTAG_EOF : Leave(m_cur));
    } else if (c.next >= 0) {
        kind = Enter(c.next);
    } else {
        kind = c.parent > 0 ? Leave(c.parent) : XMLTAG_EOF;
    }
    if (kind == XMLTAG_EOF) {
        m_eof = true;
        m_tagKind = XMLTAG_EOF;
        m_attrNext = -1;
        name.resize(0);
        return kind;
    }
    const XmlToken& nt = m_lex->Tokens()[elems[size_t(m_cur)].nameTok];
    Assign(name, m_lex->Units() + nt.off + nt.nameSkip, nt.nameLen);
    return kind;
}

void CXmlStream::ValueOf(int i, QString& value)
{
    const CXmlAttrList::Attr& a = m_attrs.At(i);
    const char16_t* d = m_lex->Units();
    if (a.entity) {
        value.resize(0);
        XmlAppendUnescaped(value, QStringView(d + a.valB, qsizetype(a.valE - a.valB)));
    } else {
        Assign(value, d + a.valB, qsizetype(a.valE - a.valB));
    }
    if (m_lex->HoldsUnheld())
        XmlSpellUnheld(value);
    m_steps += 1 + (a.valE - a.valB) / 8;
}

XmlPlace CXmlStream::Element() const
{
    return m_path.empty() ? XmlPlace{0, 0} : XmlPlace{m_path.back(), int32_t(m_path.size())};
}

bool CXmlStream::NextChild(XmlPlace element, QString& name)
{
    // Still inside it: it is open on the stream's path, where it stood when it was reached.
    const bool inside = m_mode == XMLSTREAM_READ && !m_eof &&
                        (element.depth == 0 ||
                         (m_path.size() >= size_t(element.depth) && m_path[size_t(element.depth - 1)] == element.elem));
    if (!inside) {
        name.resize(0);
        return false;
    }
    // The builder nests every tag: the element's own end is the first end that leaves it.
    for (;;) {
        const int kind = NextTag(name);
        if (kind == XMLTAG_START)
            return true;
        if (kind == XMLTAG_EOF || (element.depth > 0 && m_cur == element.elem))
            return false;
    }
}

bool CXmlStream::NextAttribute(QString& name, QString& value)
{
    if (m_attrNext < 0 || m_tagKind != XMLTAG_START)
        return false;
    const int i = m_attrNext;
    m_attrNext = i + 1 < m_attrs.Count() ? i + 1 : -1;
    m_lastAttr = i;
    const QStringView n = m_attrs.Name(i);
    Assign(name, n.utf16(), n.size());
    ValueOf(i, value);
    return true;
}

int CXmlStream::AttributeIndex(QStringView name)
{
    if (m_mode != XMLSTREAM_READ || m_cur <= 0 || m_tagKind != XMLTAG_START)
        return -1;
    // Readers ask in the order our writer writes: the one after the last taken comes first. Where no
    // name stands twice, the one found is the only one.
    if (const int next = m_lastAttr + 1; m_attrsDistinct && next < m_attrs.Count()) {
        ++m_steps;
        if (m_attrs.NameIs(next, name)) {
            m_lastAttr = next;
            return next;
        }
    }
    const int i = m_attrs.FindLast(name);
    m_steps += m_attrs.TakeSteps();
    if (i >= 0)
        m_lastAttr = i;
    return i;
}

bool CXmlStream::Attribute(QStringView name, QString& value)
{
    const int i = AttributeIndex(name);
    if (i < 0)
        return false;
    ValueOf(i, value);
    return true;
}

void CXmlStream::CheckTwice()
{
    // An attribute written twice: the later value is read, and the slip is told. A few attributes are
    // compared with each other, many through a set, so that no tag costs more than its length.
    constexpr int kFew = 8;
    const int count = m_attrs.Count();
    m_attrsDistinct = false;
    if (count <= kFew) {
        for (int i = 1; i < count; ++i)
            for (int k = 0; k < i; ++k) {
                ++m_steps;
                if (m_attrs.NameIs(k, m_attrs.Name(i))) {
                    MarkDamage();
                    return;
                }
            }
        m_attrsDistinct = true;
        return;
    }
    struct Hash {
        size_t operator()(QStringView v) const { return size_t(qHash(v)); }
    };
    std::unordered_set<QStringView, Hash> seen;
    seen.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        ++m_steps;
        if (!seen.insert(m_attrs.Name(i)).second) {
            MarkDamage();
            return;
        }
    }
    m_attrsDistinct = true;
}

bool CXmlStream::KeyAttribute(QStringView name, int lo, int hi, int& value)
{
    // One scratch string for every key, as for the numbers: none of them is kept.
    thread_local QString text;
    if (!Attribute(name, text)) {
        // Without its key the element has no place to go.
        XmlFinding f;
        f.at = TagPlace();
        f.kind = XMLFIND_CHILD;
        f.tag = CurrentTagName();
        Tell(std::move(f));
        return false;
    }
    // Its leading digits as ever ("2abc" is 2); a value that is no plain number is told all the same.
    const QStringView t = QStringView(text).trimmed();
    const int n = XmlDecimal(t);
    const qsizetype sign = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
    const bool digits = t.size() > sign && t[sign] >= u'0' && t[sign] <= u'9';
    const bool ok = digits && n >= lo && n <= hi;
    if (!ok) {
        const ValueMeaning row = ValueRange({}, lo, hi);
        TellValue(digits && XmlIsNumber(t) ? &row : nullptr, name, text, XMLOUT_LEFT_OUT, {});
        return false;
    }
    if (!XmlIsNumber(t))
        TellValue(nullptr, name, text, XMLOUT_WRITES, QString::number(n));
    value = n;
    return true;
}

bool CXmlStream::CheckNames(std::initializer_list<QStringView> names)
{
    if (m_mode != XMLSTREAM_READ || m_cur <= 0 || m_tagKind != XMLTAG_START)
        return false;
    bool found = false;
    for (int i = 0; i < m_attrs.Count(); ++i) {
        const QStringView n = m_attrs.Name(i);
        ++m_steps;
        for (QStringView want : names) {
            // Most pairs part at the length or at a first letter that is another in any case.
            if (n.size() != want.size() || n.isEmpty())
                continue;
            const char16_t a = n[0].unicode(), b = want[0].unicode();
            if (a < 0x80 && b < 0x80 && (a | 0x20) != (b | 0x20))
                continue;
            if (!XmlOnlyCaseDiffers(n, std::u16string_view(reinterpret_cast<const char16_t*>(want.utf16()),
                                                           size_t(want.size()))))
                continue;
            TellUnreadAttribute(i, want);
            // Beside the name itself it changes nothing.
            found = found || m_attrs.FindLast(want) < 0;
        }
    }
    return found;
}

XmlFinding CXmlStream::ElementFinding(uint8_t outcome) const
{
    XmlFinding f;
    f.at = TagPlace();
    f.kind = XMLFIND_ELEMENT;
    f.outcome = outcome;
    f.tag = CurrentTagName();
    return f;
}

void CXmlStream::MarkDamage()
{
    Tell(ElementFinding(XMLOUT_WRITES));
}

void CXmlStream::MarkDropped()
{
    XmlFinding f = ElementFinding(XMLOUT_LEFT_OUT);
    // What was told in it goes with it: from its start tag to its end tag, or on where it has none.
    qsizetype to = std::numeric_limits<qsizetype>::max();
    if (m_cur > 0) {
        const XmlElem& e = m_builder->Elems()[size_t(m_cur)];
        if (e.end != kXmlNone)
            to = qsizetype(m_lex->Tokens()[e.end].off) + qsizetype(m_lex->Tokens()[e.end].len);
        else if (e.flags & XMLELEM_EMPTY)
            to = f.at + qsizetype(m_lex->Tokens()[e.start].len);
    }
    if (!LeftOutIn(f.at, to, f.tag))
        Tell(std::move(f));
}

bool CXmlStream::ReadText(QString& text)
{
    text.resize(0);
    if (m_tagKind != XMLTAG_START)
        return m_tagKind != XMLTAG_EOF;
    const XmlElem& e = m_builder->Elems()[size_t(m_cur)];
    if (e.flags & XMLELEM_EMPTY) {
        // `<X/>`: complete, with no text.
        Ended(false);
        return true;
    }
    const std::vector<XmlToken>& tokens = m_lex->Tokens();
    const XmlToken& t = tokens[e.start];
    const qsizetype b = qsizetype(t.off) + t.len;
    const bool last = e.start + 1 >= tokens.size();
    const qsizetype end = last ? m_lex->Size() : qsizetype(tokens[e.start + 1].off);
    // A text that has its end tag is read as XML reads it, line breaks and all; one that lost it runs
    // to the next tag, and its lines are joined.
    CXmlLexer::AppendText(text, m_lex->Units(), b, end, !(e.flags & XMLELEM_MADEUP));
    if (m_lex->HoldsUnheld())
        XmlSpellUnheld(text);
    if (e.flags & XMLELEM_MADEUP) {
        // Without its end tag a text runs to the next tag: the blank before that is layout, and what
        // stood after that tag is not the text's. The builder tells the line where it ended.
        Tell(ElementFinding(XMLOUT_WRITES), false);
        qsizetype n = text.size();
        while (n > 0 && (text[n - 1] == u' ' || text[n - 1] == u'\t'))
            --n;
        text.truncate(n);
    }
    m_steps += 1 + (end - b) / 8;
    // What stands inside an element that lost its end tag: the builder's table says where it goes.
    m_builder->ReadAsText(m_cur);
    Ended((e.flags & XMLELEM_MADEUP) != 0);
    return !(last && (e.flags & XMLELEM_MADEUP));
}

void CXmlStream::SkipElement()
{
    if (m_tagKind != XMLTAG_START)
        return;
    CheckSkippedNames();
    Ended(m_endMadeUp);
}

void CXmlStream::AcceptAnyCharacterInText()
{
    if (m_mode != XMLSTREAM_READ || m_cur <= 0)
        return;
    // The units ReadText reads: from the start tag to the next tag.
    const std::vector<XmlToken>& tokens = m_lex->Tokens();
    const auto start = m_builder->Elems()[size_t(m_cur)].start;
    const qsizetype b = qsizetype(tokens[start].off) + tokens[start].len;
    const qsizetype e = start + 1 < tokens.size() ? qsizetype(tokens[start + 1].off) : m_lex->Size();
    m_lex->AcceptUnheldReferences(b, e);
}

void CXmlStream::ReadToEnd()
{
    if (m_mode != XMLSTREAM_READ)
        return;
    Built();
    m_eof = true;
    m_tagKind = XMLTAG_EOF;
}

bool CXmlStream::ReadLine(QString& line)
{
    line.resize(0);
    if (m_mode != XMLSTREAM_READ)
        return false;
    const char16_t* d = m_lex->Units();
    const qsizetype n = m_lex->Size();
    auto lineAfter = [&](qsizetype at) {
        while (at < n && d[at] != u'\n')
            ++at;
        return at < n ? at + 1 : n;
    };
    if (m_rawPos < 0) {
        if (m_cur > 0) {
            const XmlToken& t = m_lex->Tokens()[m_builder->Elems()[size_t(m_cur)].start];
            m_rawPos = lineAfter(qsizetype(t.off) + t.len - 1);
        } else if (n >= 5 && std::memcmp(d, u"<?xml", 10) == 0) {
            m_rawPos = lineAfter(0);
        } else {
            m_rawPos = 0;
        }
    }
    if (m_rawPos >= n)
        return false;
    const qsizetype e = lineAfter(m_rawPos);
    line.append(QStringView(d + m_rawPos, e - m_rawPos));
    m_rawPos = e;
    return true;
}

int CXmlStream::DamageLine() const
{
    if (m_mode != XMLSTREAM_READ)
        return 0;
    // The builder's notice gives way to a slip anywhere, as it does among its own, in its message.
    const bool notice = m_builder->DamageKind() == XMLDAMAGE_NOTICE;
    qsizetype at = notice ? -1 : m_builder->DamageAt();
    const std::vector<uint32_t>& slips = m_lex->Slips();
    if (!slips.empty() && (at < 0 || qsizetype(slips.front()) < at))
        at = slips.front();
    if (m_readerDamageAt >= 0 && (at < 0 || m_readerDamageAt < at))
        at = m_readerDamageAt;
    // The line of an unknown element around known ones still stands where it is the first: what it
    // held is left out there.
    if (notice && (at < 0 || m_builder->DamageAt() < at))
        at = m_builder->DamageAt();
    if (at >= 0 && m_wrapperAt >= 0 && m_wrapperAt < at)
        at = m_wrapperAt;
    return at < 0 ? DeferredDamageLine() : m_lex->LineOf(at);
}

int CXmlStream::DeferredDamageLine() const
{
    return m_mode == XMLSTREAM_READ && m_deferredDamageAt >= 0 ? m_lex->LineOf(m_deferredDamageAt) : 0;
}

int CXmlStream::CommentLine() const
{
    return m_mode == XMLSTREAM_READ && m_lex->FirstAside() >= 0 ? m_lex->LineOf(m_lex->FirstAside()) : 0;
}

int CXmlStream::DamageKind() const
{
    if (m_mode != XMLSTREAM_READ)
        return XMLDAMAGE_NONE;
    const qsizetype at = m_builder->DamageAt();
    const bool notice = m_builder->DamageKind() == XMLDAMAGE_NOTICE;
    const std::vector<uint32_t>& slips = m_lex->Slips();
    if (!slips.empty() && (at < 0 || notice || qsizetype(slips.front()) < at))
        return XMLDAMAGE_SLIP;
    if (m_readerDamageAt >= 0 && (at < 0 || notice || m_readerDamageAt < at))
        return m_readerDuplicateOf >= 0 ? XMLDAMAGE_DUPLICATE : XMLDAMAGE_SLIP;
    if (at < 0 && m_deferredDamageAt >= 0)
        return XMLDAMAGE_SLIP;
    return m_builder->DamageKind();
}

int CXmlStream::DamageFirstLine() const
{
    if (DamageKind() != XMLDAMAGE_DUPLICATE)
        return 0;
    // The reader's duplicate when it is the first damage, else the builder's.
    const qsizetype at = m_builder->DamageAt();
    if (m_readerDuplicateOf >= 0 && m_readerDamageAt >= 0 &&
        (at < 0 || m_builder->DamageKind() == XMLDAMAGE_NOTICE || m_readerDamageAt < at))
        return m_lex->LineOf(m_readerDuplicateOf);
    return m_lex->LineOf(m_builder->DamageOther());
}

int CXmlStream::UnknownElements() const
{
    return m_builder ? m_builder->UnknownElements() : 0;
}

QByteArray CXmlStream::FileBytes() const
{
    return m_lex ? m_lex->Bytes() : QByteArray();
}

QString CXmlStream::UnsupportedEncoding() const
{
    return m_lex ? m_lex->UnsupportedEncoding() : QString();
}

bool CXmlStream::ReadFailed() const
{
    return m_lex && m_lex->ReadFailed();
}

bool CXmlStream::Reencoded() const
{
    return m_lex && m_lex->Encoding() != XMLENC_UTF16LE_BOM && m_lex->Encoding() != XMLENC_EMPTY;
}

qint64 CXmlStream::Steps() const
{
    return m_lex ? m_lex->Steps() + m_builder->Steps() + m_steps : 0;
}

QString CXmlStream::EncodingName() const
{
    switch (m_lex ? m_lex->Encoding() : XMLENC_EMPTY) {
    case XMLENC_UTF16LE_BOM: return QStringLiteral("UTF-16");
    case XMLENC_UTF16LE: return QStringLiteral("UTF-16 without byte-order mark");
    case XMLENC_UTF16BE_BOM: return QStringLiteral("UTF-16 big-endian");
    case XMLENC_UTF16BE: return QStringLiteral("UTF-16 big-endian without byte-order mark");
    case XMLENC_UTF8_BOM: return QStringLiteral("UTF-8 with byte-order mark");
    case XMLENC_UTF8: return QStringLiteral("UTF-8");
    case XMLENC_LATIN1: return QStringLiteral("ISO-8859-1");
    case XMLENC_CP1252: return QStringLiteral("windows-1252");
    case XMLENC_ASCII: return QStringLiteral("US-ASCII");
    default: return QString();
    }
}
