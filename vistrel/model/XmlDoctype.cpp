#include "vistrel/model/XmlDoctype.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <utility>

#include "vistrel/model/XmlReferences.h"
#include "vistrel/model/XmlScan.h"

using namespace xmlscan;

namespace {

// A general entity of the internal subset: its literal in the units, or none (external).
struct DeclaredEntity {
    qsizetype valB = -1, valE = -1;
    bool external = false;
    bool active = false;  // being expanded: a reference to it now is a loop
};

using EntityTable = QHash<QStringView, DeclaredEntity>;

// One expansion into `out`, as text of the place it stands: in a tag (attr) a blank for each blank; in
// text a line break as its reference, so that the lines of the file stay where they are. False when it
// cannot be expanded (a loop, too deep, markup inside, past the budget): the caller keeps the reference.
class EntityExpander
{
public:
    EntityExpander(const char16_t* d, EntityTable& table, qint64 budget) : m_units(d), m_table(table), m_budget(budget)
    {
    }

    bool Expand(QString& out, DeclaredEntity& e, bool attr, int depth)
    {
        if (e.external || e.active || depth > 32)
            return false;
        e.active = true;
        bool ok = true;
        const char16_t* d = m_units;
        for (qsizetype i = e.valB; ok && i < e.valE; ++i) {
            if (--m_budget < 0) {
                ok = false;
                break;
            }
            char32_t c = d[i];
            if (c == u'&' && i + 1 < e.valE && d[i + 1] == u'#') {
                // A character reference in the literal is its character (XML reads it so).
                const XmlReference ref = XmlReferenceAt(d, i, e.valE);
                if (ref.len && ref.holdable) {
                    i += ref.len - 1;
                    ok = Put(out, ref.cp, attr);
                    continue;
                }
            }
            if (c == u'&') {
                qsizetype nameE = i + 1;
                while (nameE < e.valE && IsDeclNameUnit(d[nameE]))
                    ++nameE;
                if (nameE < e.valE && d[nameE] == u';' && nameE > i + 1) {
                    auto it = m_table.find(QStringView(d + i + 1, nameE - i - 1));
                    if (it != m_table.end()) {
                        ok = Expand(out, *it, attr, depth + 1);
                        i = nameE;
                        continue;
                    }
                }
                out.append(QChar(u'&'));  // a predefined entity or a reference, read where it lands
                continue;
            }
            if (QChar::isHighSurrogate(c) && i + 1 < e.valE && QChar::isLowSurrogate(d[i + 1]))
                c = QChar::surrogateToUcs4(char16_t(c), d[++i]);
            ok = Put(out, c, attr);
        }
        e.active = false;
        return ok;
    }

    qint64 Budget() const { return m_budget; }

private:
    bool Put(QString& out, char32_t c, bool attr)
    {
        const qsizetype before = out.size();
        const bool ok = PutOne(out, c, attr);
        m_budget -= out.size() - before;
        return ok;
    }

    static bool PutOne(QString& out, char32_t c, bool attr)
    {
        switch (c) {
        case u'<': return false;  // markup: not read as text
        case u'&': out.append(QStringLiteral("&#38;")); return true;
        case u'"': out.append(QStringLiteral("&quot;")); return true;
        case u'\'': out.append(QStringLiteral("&apos;")); return true;
        case u'>': out.append(QStringLiteral("&gt;")); return true;
        case u'\t':
        case u'\n':
        case u'\r':
            if (attr)
                out.append(QChar(u' '));
            else
                out.append(c == u'\t' ? QStringLiteral("\t") : c == u'\n' ? QStringLiteral("&#10;") : QStringLiteral("&#13;"));
            return true;
        default: XmlAppendCodePoint(out, c); return true;
        }
    }

    const char16_t* m_units;
    EntityTable& m_table;
    qint64 m_budget;
};

// The declarations of the internal subset, one at a time.
class SubsetReader
{
public:
    SubsetReader(const char16_t* d, qsizetype n, XmlDoctype& out, EntityTable& table)
        : m_units(d), m_size(n), m_out(out), m_table(table)
    {
    }

    // From after "[" to its "]": its place, or -1 when the subset never closes.
    qsizetype Read(qsizetype i)
    {
        const char16_t* d = m_units;
        bool inStray = false;
        while (i < m_size) {
            ++m_out.steps;
            const char16_t u = d[i];
            bool stray = false;
            if (IsSpace(u)) {
                ++i;
            } else if (u == u']') {
                return i;
            } else if (const Aside aside = u == u'<' ? AsideAt(d, i, m_size, ASIDE_COMMENT | ASIDE_PI) : Aside{};
                       aside.kind != ASIDE_NONE) {
                if (aside.end < 0)
                    return -1;
                Outline(aside.kind == ASIDE_COMMENT ? QStringLiteral("<!-- -->") : QStringLiteral("<? ?>"));
                m_out.steps += aside.end - i;
                i = aside.end;
            } else if (IsDecl(i, "<!ENTITY")) {
                OutlineDecl(i, 8);
                i = Entity(i);
            } else if (IsDecl(i, "<!ATTLIST")) {
                OutlineDecl(i, 9);
                i = AttList(i);
            } else if (IsDecl(i, "<!ELEMENT") || IsDecl(i, "<!NOTATION")) {
                OutlineDecl(i, IsDecl(i, "<!ELEMENT") ? 9 : 10);
                i = ToDeclEnd(i + 2);  // changes nothing in the document
            } else if (u == u'%') {
                // A parameter entity's reference brings declarations the reader does not read.
                m_out.unapplied.push_back(i);
                i = NameEnd(i + 1);
                if (i < m_size && d[i] == u';')
                    ++i;
            } else {
                // Not a declaration XML knows: told once, and passed over.
                stray = true;
                if (!inStray)
                    m_out.unapplied.push_back(i);
                i = u == u'<' ? ToDeclEnd(i + 1) : i + 1;
            }
            inStray = stray;
            if (i < 0)
                return -1;
        }
        return -1;
    }

private:
    // One more piece of the outline: a few are named, the rest are "…".
    void Outline(const QString& piece)
    {
        constexpr int kNamed = 8;
        if (m_pieces == kNamed)
            m_out.outline += QStringLiteral(" \u2026");
        if (m_pieces++ >= kNamed)
            return;
        if (m_pieces > 1)
            m_out.outline += u' ';
        m_out.outline += piece;
    }

    // A declaration by its keyword and the name after it: "<!ENTITY site>".
    void OutlineDecl(qsizetype i, qsizetype keywordLen)
    {
        const qsizetype nameB = Blanks(i + keywordLen);
        qsizetype nameE = nameB < m_size && m_units[nameB] == u'%' ? Blanks(nameB + 1) : nameB;
        nameE = std::min(NameEnd(nameE), nameB + 40);
        Outline(QStringView(m_units + i, keywordLen).toString() + u' ' + QStringView(m_units + nameB, nameE - nameB).toString() +
                u'>');
    }

    int m_pieces = 0;

    // The declaration's keyword ("<!ENTITY") at i, followed by a blank.
    bool IsDecl(qsizetype i, const char* keyword) const
    {
        const qsizetype after = i + qsizetype(std::strlen(keyword));
        return At(m_units, i, m_size, keyword) && after < m_size && IsSpace(m_units[after]);
    }

    qsizetype Blanks(qsizetype i) const
    {
        while (i < m_size && IsSpace(m_units[i]))
            ++i;
        return i;
    }

    qsizetype NameEnd(qsizetype i) const
    {
        while (i < m_size && IsDeclNameUnit(m_units[i]))
            ++i;
        return i;
    }

    // A quoted literal at i: its content, and the place after its closing quote; -1 when none stands there.
    qsizetype Literal(qsizetype i, qsizetype& b, qsizetype& e) const
    {
        if (i >= m_size || (m_units[i] != u'"' && m_units[i] != u'\''))
            return -1;
        b = i + 1;
        e = ScanFor(m_units, b, m_size, Is{m_units[i]});
        return e < m_size ? e + 1 : -1;
    }

    // To the declaration's ">", past quoted literals; the place after it, or -1.
    qsizetype ToDeclEnd(qsizetype i)
    {
        const qsizetype from = i;
        while (i < m_size && m_units[i] != u'>') {
            if (m_units[i] == u'"' || m_units[i] == u'\'')
                i = ScanFor(m_units, i + 1, m_size, Is{m_units[i]});
            ++i;
        }
        m_out.steps += i - from;
        return i < m_size ? i + 1 : -1;
    }

    // A declaration that does not read as XML has it: told, and passed over to its ">".
    qsizetype Unread(qsizetype declAt, qsizetype i)
    {
        m_out.unapplied.push_back(declAt);
        return ToDeclEnd(i);
    }

    qsizetype Entity(qsizetype at)
    {
        const char16_t* d = m_units;
        qsizetype i = Blanks(at + 8);
        const bool parameter = i < m_size && d[i] == u'%';
        if (parameter)
            i = Blanks(i + 1);
        const qsizetype nameB = i;
        i = NameEnd(i);
        const QStringView name(d + nameB, i - nameB);
        if (name.isEmpty())
            return Unread(at, i);
        i = Blanks(i);
        DeclaredEntity e;
        if (Literal(i, e.valB, e.valE) < 0)
            e.external = true;  // SYSTEM or PUBLIC: never fetched, told where it is referred to
        static const char16_t* const predefined[] = {u"amp", u"lt", u"gt", u"apos", u"quot"};
        bool builtIn = false;
        for (const char16_t* pre : predefined)
            builtIn |= name == QStringView(pre);
        // A parameter entity is only read through its reference, which is told; the first declaration of
        // a general one binds.
        if (!parameter && !builtIn && !m_table.contains(name))
            m_table.insert(name, e);
        return ToDeclEnd(i);
    }

    qsizetype AttList(qsizetype at)
    {
        const char16_t* d = m_units;
        qsizetype i = Blanks(at + 9);
        const qsizetype elementB = i;
        const qsizetype elementE = i = NameEnd(i);
        if (elementE == elementB)
            return Unread(at, i);
        for (;;) {
            i = Blanks(i);
            if (i >= m_size)
                return -1;
            if (d[i] == u'>')
                return i + 1;
            const qsizetype attrB = i;
            const qsizetype attrE = i = NameEnd(i);
            if (attrE == attrB)
                return Unread(at, i);
            // Its type: a name (NOTATION followed by its list), or a list of values.
            i = Blanks(i);
            const qsizetype typeB = i;
            i = NameEnd(i);
            if (QStringView(d + typeB, i - typeB) == u"NOTATION")
                i = Blanks(i);
            if (i < m_size && d[i] == u'(') {
                i = std::min(ScanFor(d, i, m_size, Is{u')'}) + 1, m_size);
                m_out.steps += i - typeB;
            } else if (i == typeB) {
                return Unread(at, i);
            }
            // Its default: #REQUIRED or #IMPLIED change nothing; a value (#FIXED or not) would be added
            // where an element lacks the attribute.
            i = Blanks(i);
            if (i < m_size && d[i] == u'#') {
                const qsizetype kwB = i + 1;
                i = NameEnd(kwB);
                const QStringView keyword(d + kwB, i - kwB);
                if (keyword == u"REQUIRED" || keyword == u"IMPLIED")
                    continue;
                if (keyword != u"FIXED")
                    return Unread(at, i);
                i = Blanks(i);
            }
            qsizetype valB, valE;
            const qsizetype after = Literal(i, valB, valE);
            if (after < 0)
                return Unread(at, i);
            m_out.steps += after - i;
            QString key = QStringView(d + elementB, elementE - elementB).toString();
            key += u' ';
            key += QStringView(d + attrB, attrE - attrB);
            if (!std::exchange(m_bound[key], true)) {
                const bool entity = std::any_of(d + valB, d + valE, [](char16_t c) {
                    return c == u'&' || c == u'\t' || c == u'\n' || c == u'\r';
                });
                m_out.defaults.push_back({elementB, elementE, attrB, attrE, at, valB, valE, entity});
            }
            i = after;
        }
    }

    const char16_t* m_units;
    qsizetype m_size;
    XmlDoctype& m_out;
    EntityTable& m_table;
    QHash<QString, bool> m_bound;  // "element attribute" of each default read
};

// The general entities referred to in the rest of the units, each expanded where it stands: in element
// text and in tags, never in comments, CDATA or processing instructions. In all, expansions add no more
// than the units hold.
void Expand(const char16_t* d, qsizetype n, qsizetype from, EntityTable& table, XmlDoctype& out, qsizetype firstBad)
{
    EntityExpander expander(d, table, qint64(n));
    QString& units = out.units;
    units.reserve(n + 64);
    qsizetype copied = 0;
    auto copyTo = [&](qsizetype to) {
        if (firstBad >= copied && firstBad < to)
            out.firstBad = units.size() + (firstBad - copied);
        units.append(QStringView(d + copied, to - copied));
        copied = to;
    };
    bool inTag = false;
    char16_t quote = 0;
    for (qsizetype i = from; i < n;) {
        ++out.steps;
        const char16_t u = d[i];
        if (quote) {
            if (u == quote)
                quote = 0;
        } else if (inTag && (u == u'"' || u == u'\'')) {
            quote = u;
        } else if (inTag && u == u'>') {
            inTag = false;
        } else if (u == u'<') {
            const Aside aside = AsideAt(d, i, n, ASIDE_COMMENT | ASIDE_PI | ASIDE_CDATA);
            if (aside.kind != ASIDE_NONE) {
                const qsizetype to = aside.end < 0 ? n : aside.end;
                out.steps += to - i;
                i = to;
                continue;
            }
            inTag = true;
        }
        if (u == u'&' && i + 1 < n && d[i + 1] != u'#') {
            qsizetype nameE = i + 1;
            while (nameE < n && IsDeclNameUnit(d[nameE]))
                ++nameE;
            if (nameE < n && d[nameE] == u';' && nameE > i + 1) {
                auto it = table.find(QStringView(d + i + 1, nameE - i - 1));
                if (it != table.end()) {
                    copyTo(i);
                    const qsizetype mark = units.size();
                    if (expander.Expand(units, *it, inTag, 0))
                        copied = nameE + 1;
                    else
                        units.truncate(mark);  // kept as it stands, and told as an unknown entity is
                    out.steps += nameE - i;
                    i = nameE + 1;
                    continue;
                }
            }
        }
        ++i;
    }
    copyTo(n);
    out.steps += qint64(n) - expander.Budget();
    out.expanded = true;
}

}  // namespace

XmlDoctype XmlReadDoctype(const char16_t* d, qsizetype n, qsizetype firstBad)
{
    XmlDoctype out;
    out.firstBad = firstBad;
    // The DOCTYPE stands before the root, after the declaration, comments and processing instructions.
    qsizetype p = 0;
    for (;;) {
        while (p < n && (IsSpace(d[p]) || d[p] == 0xFEFF))
            ++p;
        const Aside aside = AsideAt(d, p, n, ASIDE_COMMENT | ASIDE_PI);
        if (aside.kind == ASIDE_NONE)
            break;
        if (aside.end < 0)
            return out;
        out.steps += aside.end - p;
        p = aside.end;
    }
    if (!At(d, p, n, "<!DOCTYPE"))
        return out;
    out.at = p;
    // Its name, and an external subset, which is never fetched: what it declares cannot be applied.
    qsizetype i = p + 9;
    while (i < n && IsSpace(d[i]))
        ++i;
    const qsizetype nameB = i;
    while (i < n && IsDeclNameUnit(d[i]) && i - nameB < 40)
        ++i;
    out.outline = QStringLiteral("<!DOCTYPE ") + QStringView(d + nameB, i - nameB).toString();
    while (i < n && IsDeclNameUnit(d[i]))
        ++i;
    while (i < n && IsSpace(d[i]))
        ++i;
    if (At(d, i, n, "SYSTEM") || At(d, i, n, "PUBLIC")) {
        out.unapplied.push_back(p);
        while (i < n && d[i] != u'[' && d[i] != u'>' && d[i] != u'<') {
            if (d[i] == u'"' || d[i] == u'\'')
                i = ScanFor(d, i + 1, n, Is{d[i]});
            ++i;
        }
    }
    out.steps += i - p;
    if (i >= n || d[i] != u'[') {
        out.outline += u'>';
        return out;
    }
    EntityTable table;
    out.outline += QStringLiteral(" [");
    const qsizetype subsetEnd = SubsetReader(d, n, out, table).Read(i + 1);
    out.outline += QStringLiteral("]>");
    if (subsetEnd < 0 || table.isEmpty())
        return out;
    Expand(d, n, subsetEnd, table, out, firstBad);
    return out;
}
