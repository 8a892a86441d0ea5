#include "vistrel/model/CXmlLexer.h"

#include <QBuffer>
#include <QFileDevice>
#include <QHash>
#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <limits>

#include "vistrel/framework/core/FileReader.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/XmlAttributes.h"
#include "vistrel/model/XmlCharValidity.h"
#include "vistrel/model/XmlEncodings.h"
#include "vistrel/model/XmlReferences.h"
#include "vistrel/model/XmlScan.h"
#include "vistrel/model/XmlText.h"

using namespace xmlscan;

// ---------------------------------------------------------------- reading and decoding

CXmlLexer::CXmlLexer(QIODevice* file)
{
    if (file && ReadFile(file))
        Decode();
    else
        m_encoding = XMLENC_EMPTY;
    Lex();
}

CXmlLexer::~CXmlLexer() = default;

bool CXmlLexer::ReadFile(QIODevice* file)
{
    if (auto* buf = qobject_cast<QBuffer*>(file)) {
        // A buffer's bytes are the caller's own already: shared, not copied.
        const qint64 pos = buf->pos();
        m_bytes = pos == 0 ? buf->data() : buf->data().mid(pos);
        buf->seek(buf->data().size());
        return true;
    }
    auto* fd = qobject_cast<QFileDevice*>(file);
    const int h = fd && !fd->isSequential() ? fd->handle() : -1;
    if (h < 0) {
        m_bytes = file->readAll();
        return true;
    }
    // Read into memory of our own, never through a mapping that another program's write could pull
    // away, and as one state of the file or not at all.
    const qint64 start = fd->pos();
    FileRead read = ReadFileChecked(h, start);
    if (!read.Ok()) {
        m_readFailed = true;
        return false;
    }
    m_bytes = std::move(read.bytes);
    m_steps += m_bytes.size() / 8;
    fd->seek(start + m_bytes.size());
    return true;
}

void CXmlLexer::Decode()
{
    XmlDecoded decoded = XmlDecode(m_bytes);
    m_encoding = decoded.encoding;
    m_unsupported = std::move(decoded.unsupported);
    m_steps += decoded.steps;
    if (m_encoding == XMLENC_EMPTY)
        return;
    m_decoded = std::move(decoded.converted);  // the units stay where they are
    m_units = decoded.units;
    m_size = decoded.size;
    m_firstBad = decoded.firstBad;
    // The first unit XML cannot hold tells the line; the rest is read as it stands.
    const qsizetype unheld = XmlFirstUnheldUnit(m_units, m_size);
    m_steps += m_size;
    m_holdsUnheld = unheld >= 0;
    if (unheld >= 0 && (m_firstBad < 0 || unheld < m_firstBad))
        m_firstBad = unheld;
    XmlDoctype doctype = XmlReadDoctype(m_units, m_size, m_firstBad);
    m_steps += doctype.steps;
    for (qsizetype at : doctype.unapplied)
        Slip(at);
    m_doctypeAt = doctype.at;
    m_doctypeOutline = std::move(doctype.outline);
    if (doctype.expanded) {
        m_decoded = std::move(doctype.units);
        m_units = reinterpret_cast<const char16_t*>(m_decoded.utf16());
        m_size = m_decoded.size();
        m_firstBad = doctype.firstBad;
    }
    // The subset's places stand as they were in the expanded units.
    for (const XmlAttrDefault& def : doctype.defaults)
        m_attrDefaults[QStringView(m_units + def.elementB, def.elementE - def.elementB)].push_back(def);
}

// ---------------------------------------------------------------- the tokenizer

namespace {

// A name four units at a time: its steps of four, the last one ending with the name (overlapping the
// one before), or for a shorter name its units with zeros after them.
inline uint64_t ShortName(const char16_t* name, qsizetype len)
{
    uint64_t block = 0;
    for (qsizetype i = 0; i < len; ++i)
        block |= uint64_t(name[i]) << (16 * i);
    return block;
}

inline uint64_t Block(const char16_t* at)
{
    uint64_t block;
    std::memcpy(&block, at, sizeof block);
    return block;
}

// Every unit of the name counts, so that names made to share a few units still spread over the table.
inline uint32_t NameHash(const char16_t* name, qsizetype len)
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ uint64_t(len);
    const auto mix = [&h](uint64_t block) {
        h = (h ^ block) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    };
    if (len < 4) {
        mix(ShortName(name, len));
    } else {
        for (qsizetype i = 0; i + 4 < len; i += 4)
            mix(Block(name + i));
        mix(Block(name + len - 4));
    }
    h *= 0x94D049BB133111EBull;
    return uint32_t(h ^ (h >> 32));
}

inline bool SameName(const char16_t* a, const char16_t* b, qsizetype len)
{
    if (len < 4)
        return ShortName(a, len) == ShortName(b, len);
    for (qsizetype i = 0; i + 4 < len; i += 4)
        if (Block(a + i) != Block(b + i))
            return false;
    return Block(a + len - 4) == Block(b + len - 4);
}

}  // namespace

uint32_t CXmlLexer::Intern(const char16_t* name, qsizetype len)
{
    m_steps += len;
    uint32_t& recent = m_recentNames[(size_t(len) * 7 + name[0] + size_t(name[len - 1]) * 3) & 63];
    if (recent) {
        const NameRef& known = m_nameRefs[recent - 1];
        if (known.len == uint32_t(len) && SameName(m_units + known.off, name, len))
            return recent - 1;
    }
    const uint32_t id = InternHashed(name, len);
    recent = id + 1;
    return id;
}

uint32_t CXmlLexer::InternHashed(const char16_t* name, qsizetype len)
{
    const uint32_t h = NameHash(name, len);
    if (m_nameRefs.size() * 2 >= m_nameTable.size()) {
        std::vector<uint32_t> grown(std::max<size_t>(64, m_nameTable.size() * 2), 0);
        for (uint32_t id = 0; id < m_nameRefs.size(); ++id) {
            size_t slot = m_nameRefs[id].hash & (grown.size() - 1);
            while (grown[slot]) {
                slot = (slot + 1) & (grown.size() - 1);
                ++m_steps;
            }
            grown[slot] = id + 1;
        }
        m_steps += qint64(m_nameRefs.size());
        m_nameTable.swap(grown);
    }
    const size_t mask = m_nameTable.size() - 1;
    for (size_t slot = h & mask;; slot = (slot + 1) & mask) {
        ++m_steps;
        const uint32_t entry = m_nameTable[slot];
        if (!entry) {
            m_nameRefs.push_back(NameRef{uint32_t(name - m_units), uint32_t(len), h});
            m_nameTable[slot] = uint32_t(m_nameRefs.size());
            return uint32_t(m_nameRefs.size() - 1);
        }
        const NameRef& known = m_nameRefs[entry - 1];
        if (known.hash == h && known.len == uint32_t(len)) {
            m_steps += len;
            if (SameName(m_units + known.off, name, len))
                return entry - 1;
        }
    }
}

void CXmlLexer::CheckEntities(qsizetype b, qsizetype e)
{
    m_steps += e - b;
    for (qsizetype at = ScanFor(m_units, b, e, Is{u'&'}); at < e; at = ScanFor(m_units, at + 1, e, Is{u'&'})) {
        const XmlReference ref = XmlReferenceAt(m_units, at, e);
        if (!ref.len) {
            Slip(at);
            return;
        }
        if (!ref.holdable) {
            // Kept as its text, as our earlier writer wrote such characters; the reader is told.
            m_unheldRefs.push_back(uint32_t(at));
            Slip(at);
        }
    }
}

void CXmlLexer::AcceptUnheldReferences(qsizetype b, qsizetype e)
{
    auto first = std::lower_bound(m_unheldRefs.begin(), m_unheldRefs.end(), uint32_t(b));
    auto last = first;
    for (; last != m_unheldRefs.end() && qsizetype(*last) < e; ++last) {
        const auto slip = std::lower_bound(m_slips.begin(), m_slips.end(), *last);
        if (slip != m_slips.end() && *slip == *last)
            m_slips.erase(slip);
    }
    m_unheldRefs.erase(first, last);
}

void CXmlLexer::Lex()
{
    // Reserved to what the file can need: a token for each "<".
    m_tokens.reserve(size_t(CountOf(m_units, 0, m_size, Is{u'<'})));
    AdviseHugePages(m_tokens.data(), qint64(m_tokens.capacity() * sizeof(XmlToken)));
    m_steps += m_size;
    qsizetype pos = 0;
    while (pos < m_size) {
        const qsizetype lt = ScanFor(m_units, pos, m_size, Is{u'<'});
        bool text = ScanFor(m_units, pos, lt, Above{u' '}) < lt && !XmlOnlyBlanks(m_units, pos, lt);
        if (text) {
            CheckEntities(pos, lt);
            qsizetype at = pos;
            while (at < lt && m_units[at] <= u' ')
                ++at;
            if (m_pendingTextAt < 0)
                m_pendingTextAt = at;
            m_pendingText = true;
            if (lt >= m_size) {
                m_trailingText = pos;
                m_texts.emplace_back(uint32_t(m_tokens.size()), uint32_t(m_pendingTextAt));
                break;
            }
        }
        if (lt >= m_size)
            break;
        pos = LexTag(lt, text);
    }
    m_steps += m_size;
    if (m_firstBad >= 0)
        Slip(m_firstBad);
    BoundAttrDefaults();
    std::sort(m_slips.begin(), m_slips.end());
    std::sort(m_unheldRefs.begin(), m_unheldRefs.end());
}

void CXmlLexer::BoundAttrDefaults()
{
    if (m_attrDefaults.isEmpty())
        return;
    // Each tag looks at the defaults of its element: where that is more work than the document's size
    // (a crafted DOCTYPE), none is given, and each declaration is told as one the reader cannot apply.
    qint64 work = 0;
    const qint64 budget = qint64(m_size) + 64;
    for (const XmlToken& t : m_tokens) {
        const int kind = t.bits & XMLTOK_KIND;
        if (kind != XMLTAG_START && kind != XMLTAG_EMPTY)
            continue;
        ++m_steps;
        if (const auto it = m_attrDefaults.constFind(TagName(t)); it != m_attrDefaults.constEnd())
            work += qint64(it->size());
        if (work > budget)
            break;
    }
    if (work <= budget)
        return;
    for (const std::vector<XmlAttrDefault>& defaults : std::as_const(m_attrDefaults))
        for (const XmlAttrDefault& def : defaults)
            Slip(def.declAt);
    m_attrDefaults.clear();
}

qsizetype CXmlLexer::FindAhead(int which, const char* needle, qsizetype from)
{
    // No needle stands between a search's start and what it found: a later search that starts in
    // between finds the same, so the units are looked through once however many constructs ask.
    Ahead& a = m_aheadOf[which];
    if (a.from >= 0 && from >= a.from && (a.at < 0 || from <= a.at))
        return a.at;
    const qsizetype at = FindText(m_units, from, m_size, needle);
    m_steps += (at < 0 ? m_size : at) - from;
    a = Ahead{from, at};
    return at;
}

qsizetype CXmlLexer::LexTag(qsizetype lt, bool textBefore)
{
    const char16_t* d = m_units;
    const qsizetype n = m_size;
    const qsizetype afterLt = lt + 1;
    if (afterLt < n && (d[afterLt] == u'!' || d[afterLt] == u'?')) {
        // What the tag around it is not: passed over, each up to its own close. One never closed is a
        // slip and ends with its line.
        const Aside aside = AsideAt(d, lt, n, ASIDE_COMMENT | ASIDE_PI | ASIDE_CDATA,
                                    [this](AsideKind kind, const char* close, qsizetype from) {
                                        return FindAhead(kind == ASIDE_COMMENT ? kCommentEnd
                                                         : kind == ASIDE_PI    ? kPiEnd
                                                                               : kCdataEnd,
                                                         close, from);
                                    });
        const qsizetype lineEnd = aside.end < 0 ? LineEnd(d, lt, n) : -1;
        // The declaration stands first, before any tag; any other "<?" is a processing instruction.
        if (m_firstAside < 0 && (aside.kind == ASIDE_COMMENT || aside.kind == ASIDE_PI) &&
            !(aside.kind == ASIDE_PI && m_tokens.empty() && !m_declSeen && At(d, lt, n, "<?xml") && lt + 5 < n &&
              (IsSpace(d[lt + 5]) || d[lt + 5] == u'?')))
            m_firstAside = lt;
        m_declSeen = true;
        if (aside.kind == ASIDE_COMMENT) {
            // A comment ends at "-->"; one with "<!--" inside never closed where it was meant to.
            const qsizetype inner = FindAhead(kCommentStart, "<!--", aside.contentB);
            if (aside.end >= 0 && (inner < 0 || inner >= aside.contentE))
                return aside.end;
            Slip(lt);
            return LineEnd(d, lt, n);
        }
        if (aside.kind == ASIDE_PI || aside.kind == ASIDE_CDATA) {
            if (aside.end < 0)
                Slip(lt);
            const qsizetype end = aside.end < 0 ? lineEnd : aside.end;
            if (aside.kind == ASIDE_CDATA) {
                // Text for the element that holds it: the next tag knows text stood before it.
                const qsizetype contentE = aside.end < 0 ? end - 3 : aside.contentE;
                if (ScanFor(d, aside.contentB, std::max(contentE, aside.contentB), Above{u' '}) < contentE) {
                    m_pendingText = true;
                    if (m_pendingTextAt < 0)
                        m_pendingTextAt = lt;
                }
            }
            return end;
        }
        // A DOCTYPE or another declaration: to its ">". Once one ran to the end of the file unclosed, a
        // later one is taken as unclosed too: each is looked through once at the most. Save keeps none.
        if (m_doctypeAt < 0) {
            m_doctypeAt = lt;
            qsizetype e = afterLt + 1;
            while (e < n && e - lt < 40 && IsDeclNameUnit(d[e]))
                ++e;
            m_doctypeOutline = QStringView(d + lt, e - lt).toString() + u'>';
        }
        const qsizetype gt = m_declUnclosed >= 0 ? -1 : DeclarationEnd(d, afterLt + 1, n, m_steps);
        if (gt >= 0)
            return gt + 1;
        m_declUnclosed = lt;
        Slip(lt);
        return LineEnd(d, lt, n);
    }

    XmlToken t{};
    t.off = uint32_t(lt);
    t.bits = (textBefore || m_pendingText) ? XMLTOK_TEXT_BEFORE : 0;
    if (t.bits)
        m_texts.emplace_back(uint32_t(m_tokens.size()), uint32_t(m_pendingTextAt < 0 ? lt : m_pendingTextAt));
    m_pendingText = false;
    m_pendingTextAt = -1;
    const bool endTag = afterLt < n && d[afterLt] == u'/';
    qsizetype p = endTag ? afterLt + 1 : afterLt;
    // Blanks before the name are a slip; the name after them is read.
    const qsizetype blanks = p;
    while (p < n && (IsSpace(d[p]) || IsInvisible(d[p])))
        ++p;
    if (p > blanks)
        Slip(blanks);
    const qsizetype nameB = p;
    while (p < n && !EndsName(d[p]))
        ++p;
    if (p == nameB || nameB - lt > 0xFF) {
        // "<" and no name (or one that stands too far from it): text with a stray "<", passed over as such.
        Slip(lt);
        m_pendingText = true;
        if (m_pendingTextAt < 0)
            m_pendingTextAt = lt;
        return p == nameB ? std::max(p, afterLt) : nameB;
    }
    t.nameSkip = uint8_t(nameB - lt);
    t.nameLen = uint16_t(std::min<qsizetype>(p - nameB, 0xFFFF));
    t.name = Intern(d + nameB, t.nameLen);
    int kind = endTag ? XMLTAG_END : XMLTAG_START;
    if (endTag) {
        // Only blanks before its ">"; anything else is a slip and passed over.
        qsizetype close = p;
        while (close < n && d[close] != u'>' && d[close] != u'<')
            ++close;
        m_steps += close - p;
        for (qsizetype i = p; i < close; ++i)
            if (!IsSpace(d[i])) {
                Slip(i);
                break;
            }
        if (close < n && d[close] == u'>') {
            p = close + 1;
        } else {
            Slip(p);  // at its own line, not the next tag's
            t.bits |= XMLTOK_NO_GT;
            p = close;
        }
    } else if (const qsizetype gt = XmlCleanTagEnd(d, p, n, m_steps); gt >= 0) {
        t.bits |= XMLTOK_CLEAN;
        if (d[gt - 1] == u'/' && gt - 1 >= p)
            kind = XMLTAG_EMPTY;
        p = gt + 1;
    } else {
        XmlAttrSpan a;
        qsizetype slip = -1;
        qsizetype last = p;  // where the tag's last attribute (or its name) ends
        // ScanAttribute stops at the tag's end: ">", "/>", a "<" of the next tag, the end.
        qsizetype at = p;
        while (ScanAttribute(d, at, n, a, &slip)) {
            if (a.entity)
                CheckEntities(a.valB, a.valE);
            last = at;
        }
        p = at;
        m_steps += a.steps;
        if (slip >= 0)
            Slip(slip);
        if (p < n && d[p] == u'>') {
            ++p;
        } else if (p + 1 < n && d[p] == u'/' && d[p + 1] == u'>') {
            kind = XMLTAG_EMPTY;
            p += 2;
        } else {
            Slip(last);  // at its own line, not the next tag's
            t.bits |= XMLTOK_NO_GT;
        }
    }
    t.len = uint32_t(p - lt);
    t.bits |= uint8_t(kind);
    m_tokens.push_back(t);
    return p;
}

qsizetype CXmlLexer::AttrEnd(const XmlToken& t) const
{
    qsizetype e = qsizetype(t.off) + t.len;
    if (!(t.bits & XMLTOK_NO_GT))
        --e;
    if ((t.bits & XMLTOK_KIND) == XMLTAG_EMPTY)
        --e;
    return e;
}

int CXmlLexer::LineOf(qsizetype off) const
{
    if (off < m_lineAt) {
        m_lineAt = 0;
        m_lineNo = 1;
    }
    off = std::min(off, m_size);
    for (qsizetype i = m_lineAt; i < off; ++i) {
        const char16_t u = m_units[i];
        if (u == u'\n' || (u == u'\r' && (i + 1 >= m_size || m_units[i + 1] != u'\n')))
            ++m_lineNo;
    }
    m_lineAt = off;
    return m_lineNo;
}
