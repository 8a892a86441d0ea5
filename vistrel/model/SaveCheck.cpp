#include "vistrel/model/SaveCheck.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "vistrel/model/CXmlAttrList.h"
#include "vistrel/model/CXmlBuilder.h"
#include "vistrel/model/CXmlLexer.h"

namespace {

// What the writer stamps by itself, whatever the file held there: its version, and a node list's
// database stamp, which a page renews with the time. Empty element: on any element.
struct WriterStamp {
    std::u16string_view elem, attr;
};
constexpr WriterStamp kWriterStamps[] = {
    {u"QV_Serv", u"ver"},
    {u"", u"db_ver"},
};

// A node's point records: the writer leaves one out that holds no element (no assignment), whose id,
// type and description say nothing a later read does not give again.
constexpr std::u16string_view kPointRecords[] = {u"SMRY", u"COMM", u"DIAG", u"INPT", u"OUTPT"};

bool IsPointRecord(QStringView name)
{
    for (std::u16string_view p : kPointRecords)
        if (name == QStringView(p.data(), qsizetype(p.size())))
            return true;
    return false;
}

// Values or texts the same to the readers: as XML reads them, but blanks around them, the case of a
// word and the form of a plain number ("+5", "05") say nothing to any reader.
bool SameToReaders(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const QString x = a.trimmed(), y = b.trimmed();
    return x.compare(y, Qt::CaseInsensitive) == 0 || (XmlIsNumber(x) && XmlIsNumber(y) && XmlDecimal(x) == XmlDecimal(y));
}

// What an attribute the writer leaves out reads as: nothing, none, no address. A value read as one of
// them that Save leaves out is the writer's shortcut, not a loss.
bool IsNoneValue(const QString& value)
{
    const QString v = value.trimmed();
    return v.isEmpty() || v == u"0.0.0.0" || (XmlIsNumber(v) && XmlDecimal(v) == 0);
}

// The writer's shortcuts for an address: an element whose address attributes all read as none is
// written without its ports, or not at all where it is nothing but the address (a partner, a client).
constexpr std::u16string_view kAddressAttrs[] = {u"ip", u"ip1", u"ip2"};
constexpr std::u16string_view kPortAttrs[] = {u"tcp", u"udp", u"listen"};

bool IsOneOf(QStringView name, const std::u16string_view* names, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (name == QStringView(names[i].data(), qsizetype(names[i].size())))
            return true;
    return false;
}

// Older forms a reader takes into the present one: the redundancy's own address and its role, which
// the page turns into the two partners' addresses (where the file has neither of those).
struct OlderForm {
    std::u16string_view elem, attr, present;
};
constexpr OlderForm kOlderForms[] = {
    {u"REDUN", u"primary", u"ip1"},
    {u"REDUN", u"ip", u"ip1"},
};

bool IsOlderForm(QStringView elem, QStringView attr, const std::vector<QStringView>& names)
{
    for (const OlderForm& f : kOlderForms)
        if (elem == QStringView(f.elem.data(), qsizetype(f.elem.size())) &&
            attr == QStringView(f.attr.data(), qsizetype(f.attr.size())))
            return std::find(names.begin(), names.end(), QStringView(f.present.data(), qsizetype(f.present.size()))) ==
                   names.end();
    return false;
}

bool IsWriterStamp(QStringView elem, QStringView attr)
{
    // A point record's description is the writer's, in the screen language (one edited by hand is
    // told by its reader).
    if (attr == u"desc" && IsPointRecord(elem))
        return true;
    for (const WriterStamp& s : kWriterStamps)
        if (attr == QStringView(s.attr.data(), qsizetype(s.attr.size())) &&
            (s.elem.empty() || elem == QStringView(s.elem.data(), qsizetype(s.elem.size()))))
            return true;
    return false;
}

// A document's elements nested as its tags are written: an end tag closes the innermost open element of
// its name (and those left open inside it); one that closes none is passed over. The read document's
// tags are the stream's lexer's; the written one is our writer's own layout, whose tags a plain scan
// finds (it escapes every "<" and ">" in values and texts and writes no comment or CDATA).
class SaveTree
{
public:
    struct Node {
        int32_t tok = -1;  // the lexer's token, -1 for the document itself or a written tree
        int32_t parent = -1;
        int32_t first = -1, last = -1, next = -1;  // children
        uint32_t tagB = 0, tagE = 0;     // the start tag
        uint32_t nameB = 0, nameLen = 0;
        uint32_t textE = 0;   // where a text it holds ends: the next tag
        uint32_t extent = 0;  // after its end tag, else where the next tag begins
        bool closed = false;  // by its own end tag (`<X/>` too)
        bool empty = false;   // `<X/>`
    };

    explicit SaveTree(const CXmlLexer& lex) : m_lex(&lex), m_d(lex.Units()), m_size(lex.Size()) { BuildFromLexer(); }
    // The elements as the builder placed them for the readers.
    SaveTree(const CXmlLexer& lex, const CXmlBuilder& builder) : m_lex(&lex), m_d(lex.Units()), m_size(lex.Size())
    {
        BuildFromBuilder(builder);
    }
    // The same without the elements `skip` marks (by the builder's index), and all they hold.
    SaveTree(const CXmlLexer& lex, const CXmlBuilder& builder, const std::vector<bool>& skip)
        : m_lex(&lex), m_d(lex.Units()), m_size(lex.Size())
    {
        BuildFromBuilder(builder, &skip);
    }
    SaveTree(const char16_t* units, qsizetype size) : m_d(units), m_size(size) { BuildFromScan(); }

    int LineOf(qsizetype at) const { return m_lex ? m_lex->LineOf(at) : 0; }
    const Node& At(int32_t n) const { return m_nodes[size_t(n)]; }
    QStringView Name(int32_t n) const { return QStringView(m_d + At(n).nameB, qsizetype(At(n).nameLen)); }
    bool Leaf(int32_t n) const { return At(n).first < 0; }
    qsizetype TagBegin(int32_t n) const { return qsizetype(At(n).tagB); }
    qsizetype TagEnd(int32_t n) const { return qsizetype(At(n).tagE); }
    qsizetype Extent(int32_t n) const { return qsizetype(At(n).extent); }
    // The element as written, from its start tag to its end; and its start tag alone.
    QStringView Raw(int32_t n) const { return QStringView(m_d + TagBegin(n), Extent(n) - TagBegin(n)); }
    QStringView RawTag(int32_t n) const { return QStringView(m_d + TagBegin(n), TagEnd(n) - TagBegin(n)); }

    // The text of an element without children as the readers take it; "" for `<X/>`.
    QString Text(int32_t n) const
    {
        QString text;
        const Node& node = At(n);
        if (n == 0 || node.empty)
            return text;
        CXmlLexer::AppendText(text, m_d, node.tagE, node.textE, node.closed);
        // Blanks alone are layout (an element that holds elements, written with none).
        if (!node.closed || text.trimmed().isEmpty())
            text = text.trimmed();
        return text;
    }

    struct Attr {
        QStringView name, raw;  // the value as written
        bool entity;            // it holds a reference, a tab or a line break
        qsizetype b, e;         // from its name to the end of its value
        QString Value() const
        {
            QString v;
            if (entity)
                XmlAppendUnescaped(v, raw);
            else
                v = raw.toString();
            return v;
        }
        // The same value as the readers take it.
        bool Same(const Attr& o) const { return (!entity && !o.entity && raw == o.raw) || SameToReaders(Value(), o.Value()); }
        size_t Hash(size_t seed) const { return entity ? qHash(QStringView(Value()), seed) : qHash(raw, seed); }
    };
    // The attributes of the element's start tag; of a name written twice, the later only (the reader
    // takes that one, and the stream tells the other).
    std::vector<Attr> Attrs(int32_t n) const
    {
        std::vector<Attr> out;
        Attrs(n, out);
        return out;
    }
    void Attrs(int32_t n, std::vector<Attr>& out) const
    {
        out.clear();
        if (n == 0)
            return;
        auto add = [&](Attr attr) {
            auto same = std::find_if(out.begin(), out.end(), [&](const Attr& o) { return o.name == attr.name; });
            if (same != out.end())
                out.erase(same);
            out.push_back(attr);
        };
        if (m_lex) {
            // A root known by its end tag alone has none.
            if ((m_lex->Tokens()[size_t(At(n).tok)].bits & XMLTOK_KIND) == XMLTAG_END)
                return;
            m_list.Read(*m_lex, uint32_t(At(n).tok));
            out.reserve(size_t(m_list.Count()));
            for (int i = 0; i < m_list.Count(); ++i) {
                const CXmlAttrList::Attr& a = m_list.At(i);
                add(Attr{m_list.Name(i), m_list.RawValue(i), a.entity, qsizetype(a.nameB), qsizetype(a.valE)});
            }
            return;
        }
        // Our writer's form: name="value", a blank before each.
        qsizetype p = qsizetype(At(n).nameB + At(n).nameLen);
        const qsizetype end = TagEnd(n);
        for (;;) {
            while (p < end && m_d[p] == u' ')
                ++p;
            const qsizetype nameB = p;
            while (p < end && m_d[p] != u'=' && m_d[p] != u'>' && m_d[p] != u'/')
                ++p;
            if (p + 1 >= end || m_d[p] != u'=' || m_d[p + 1] != u'"')
                return;
            const qsizetype nameE = p;
            const qsizetype valB = p + 2;
            qsizetype q = valB;
            bool entity = false;
            for (; q < end && m_d[q] != u'"'; ++q)
                entity = entity || m_d[q] == u'&';
            add(Attr{QStringView(m_d + nameB, nameE - nameB), QStringView(m_d + valB, q - valB), entity, nameB, q});
            p = q + 1;
        }
    }
private:
    int32_t Add(int32_t parent)
    {
        const int32_t n = int32_t(m_nodes.size());
        m_nodes.emplace_back();
        m_nodes.back().parent = parent;
        Node& p = m_nodes[size_t(parent)];
        if (p.last < 0)
            p.first = n;
        else
            m_nodes[size_t(p.last)].next = n;
        p.last = n;
        return n;
    }
    // The element whose end tag this is, among those open, and those left open inside it: over at `at`.
    void Close(std::vector<int32_t>& open, QStringView name, uint32_t at, uint32_t after)
    {
        for (size_t d = open.size() - 1; d > 0; --d) {
            Node& node = m_nodes[size_t(open[d])];
            if (QStringView(m_d + node.nameB, qsizetype(node.nameLen)) != name)
                continue;
            for (size_t k = d + 1; k < open.size(); ++k)
                m_nodes[size_t(open[k])].extent = at;
            node.extent = after;
            node.closed = true;
            open.resize(d);
            return;
        }
    }
    void Finish(std::vector<int32_t>& open)
    {
        for (size_t k = 1; k < open.size(); ++k)
            m_nodes[size_t(open[k])].extent = uint32_t(m_size);
        m_nodes[0].extent = uint32_t(m_size);
    }

    void BuildFromLexer()
    {
        const std::vector<XmlToken>& tokens = m_lex->Tokens();
        m_nodes.reserve(tokens.size() / 2 + 1);
        m_nodes.emplace_back();
        std::vector<int32_t> open{0};
        int32_t last = -1;  // the element whose start tag came last: its text ends at the next tag
        for (size_t i = 0; i < tokens.size(); ++i) {
            const XmlToken& t = tokens[i];
            if (last >= 0)
                m_nodes[size_t(last)].textE = t.off;
            last = -1;
            const int kind = t.bits & XMLTOK_KIND;
            if (kind == XMLTAG_START || kind == XMLTAG_EMPTY) {
                const int32_t n = Add(open.back());
                Node& node = m_nodes[size_t(n)];
                node.tok = int32_t(i);
                node.tagB = t.off;
                node.tagE = t.off + t.len;
                node.nameB = t.off + t.nameSkip;
                node.nameLen = t.nameLen;
                node.textE = node.tagE;
                if (kind == XMLTAG_EMPTY) {
                    node.empty = node.closed = true;
                    node.extent = node.tagE;
                } else {
                    open.push_back(n);
                    last = n;
                }
            } else if (kind == XMLTAG_END) {
                Close(open, m_lex->TagName(t), t.off, t.off + t.len);
            }
        }
        if (last >= 0)
            m_nodes[size_t(last)].textE = uint32_t(m_size);
        Finish(open);
    }

    void Fill(Node& node, const XmlElem& e, const std::vector<XmlToken>& tokens) const
    {
        const XmlToken& t = tokens[e.start];
        const XmlToken& nameTok = tokens[e.nameTok == kXmlNone ? e.start : e.nameTok];
        node.tok = int32_t(e.start);
        node.tagB = t.off;
        node.tagE = t.off + t.len;
        node.nameB = nameTok.off + nameTok.nameSkip;
        node.nameLen = nameTok.nameLen;
        node.empty = (e.flags & XMLELEM_EMPTY) || (t.bits & XMLTOK_KIND) == XMLTAG_EMPTY;
        node.closed = node.empty || e.end != kXmlNone;
        node.textE = e.start + 1 < tokens.size() ? tokens[e.start + 1].off : uint32_t(m_size);
        node.extent = e.end != kXmlNone ? tokens[e.end].off + tokens[e.end].len : node.tagE;
    }

    void BuildFromBuilder(const CXmlBuilder& builder, const std::vector<bool>* skip = nullptr)
    {
        const std::vector<XmlToken>& tokens = m_lex->Tokens();
        const std::vector<XmlElem>& elems = builder.Elems();
        std::vector<int32_t> from;  // the builder's element of each node
        if (!skip) {
            m_nodes.resize(elems.size());
            for (size_t i = 0; i < elems.size(); ++i) {
                const XmlElem& e = elems[i];
                Node& node = m_nodes[i];
                node.parent = e.parent;
                node.first = e.first;
                node.last = e.last;
                node.next = e.next;
                if (i > 0 && e.start != kXmlNone)
                    Fill(node, e, tokens);
            }
        } else {
            // Each parent before what it holds, its children in their order; counted first, so that
            // the nodes are had at once.
            std::vector<int32_t> parent{-1};
            from.push_back(0);
            for (size_t n = 0; n < from.size(); ++n)
                for (int32_t c = elems[size_t(from[n])].first; c >= 0; c = elems[size_t(c)].next)
                    if (!(*skip)[size_t(c)]) {
                        from.push_back(c);
                        parent.push_back(int32_t(n));
                    }
            m_nodes.reserve(from.size());
            m_nodes.emplace_back();
            for (size_t n = 1; n < from.size(); ++n) {
                const int32_t k = Add(parent[n]);
                if (elems[size_t(from[n])].start != kXmlNone)
                    Fill(m_nodes[size_t(k)], elems[size_t(from[n])], tokens);
            }
        }
        auto elemOf = [&](int32_t n) -> const XmlElem& { return elems[skip ? size_t(from[size_t(n)]) : size_t(n)]; };
        // One that lost its end tag runs over all it holds.
        for (size_t i = m_nodes.size(); i-- > 1;) {
            const Node& node = m_nodes[i];
            if (node.parent > 0 && elemOf(node.parent).end == kXmlNone)
                m_nodes[size_t(node.parent)].extent = std::max(m_nodes[size_t(node.parent)].extent, node.extent);
        }
        m_nodes[0].extent = uint32_t(m_size);
    }

    void BuildFromScan()
    {
        // No more nodes than tags: had at once, not grown by doubling (pages not used are not touched).
        m_nodes.reserve(size_t(std::count(m_d, m_d + m_size, u'<')) + 1);
        m_nodes.emplace_back();
        std::vector<int32_t> open{0};
        int32_t last = -1;
        using Units = std::char_traits<char16_t>;
        for (qsizetype p = 0; p < m_size; ++p) {
            const char16_t* lb = Units::find(m_d + p, size_t(m_size - p), u'<');
            if (!lb)
                break;
            const qsizetype lt = qsizetype(lb - m_d);
            const char16_t* gb = Units::find(lb, size_t(m_size - lt), u'>');
            if (!gb)
                break;
            p = qsizetype(gb - m_d);
            const qsizetype gt = p + 1;
            if (last >= 0)
                m_nodes[size_t(last)].textE = uint32_t(lt);
            last = -1;
            if (m_d[lt + 1] == u'?')
                continue;
            if (m_d[lt + 1] == u'/') {
                Close(open, QStringView(m_d + lt + 2, gt - 1 - (lt + 2)), uint32_t(lt), uint32_t(gt));
                continue;
            }
            qsizetype nameE = lt + 1;
            while (nameE < gt - 1 && m_d[nameE] != u' ' && m_d[nameE] != u'/')
                ++nameE;
            const int32_t n = Add(open.back());
            Node& node = m_nodes[size_t(n)];
            node.tagB = uint32_t(lt);
            node.tagE = uint32_t(gt);
            node.nameB = uint32_t(lt + 1);
            node.nameLen = uint32_t(nameE - lt - 1);
            node.textE = node.tagE;
            if (m_d[gt - 2] == u'/') {
                node.empty = node.closed = true;
                node.extent = node.tagE;
            } else {
                open.push_back(n);
                last = n;
            }
        }
        Finish(open);
    }

    const CXmlLexer* m_lex = nullptr;
    const char16_t* m_d;
    qsizetype m_size;
    std::vector<Node> m_nodes;
    mutable CXmlAttrList m_list;  // read again for each element asked, its storage kept
};

// Places the readers' findings cover.
class SaveTold
{
public:
    SaveTold(const std::vector<XmlFinding>& told, const CXmlLexer& lex, const std::vector<int>& lines)
    {
        // Every place on a line a message names: what stands there is told at its line. Lines told
        // otherwise (a page's) cover the elements that start there as a whole. Kept as spans of units,
        // not unit by unit: a message may name most lines of a large file.
        std::set<int> on, whole(lines.begin(), lines.end());
        for (const XmlFinding& f : told)
            if (f.at >= 0)
                on.insert(lex.LineOf(f.at));
        on.insert(lines.begin(), lines.end());
        if (!on.empty()) {
            const char16_t* d = lex.Units();
            const qsizetype size = lex.Size();
            int line = 1;
            for (qsizetype p = 0; p < size;) {
                const char16_t* nl = std::char_traits<char16_t>::find(d + p, size_t(size - p), u'\n');
                const qsizetype e = nl ? qsizetype(nl - d) + 1 : size;
                if (on.count(line))
                    m_any.push_back({p, e});
                if (whole.count(line))
                    m_whole.push_back({p, e});
                p = e;
                ++line;
            }
        }
        for (const XmlFinding& f : told) {
            m_any.push_back({f.at, f.at + 1});
            // Told of an element as a whole: all it holds goes with it.
            if (f.kind != XMLFIND_VALUE && f.kind != XMLFIND_ATTRIBUTE)
                m_whole.push_back({f.at, f.at + 1});
            else if (f.outcome == XMLOUT_LEFT_OUT)
                m_whole.push_back({f.at, f.at + 1});
        }
        Merge(m_any);
        Merge(m_whole);
    }
    // Anything is told in [b, e).
    bool Any(qsizetype b, qsizetype e) const { return In(m_any, b, e); }
    bool Whole(qsizetype b, qsizetype e) const { return In(m_whole, b, e); }

private:
    using Span = std::pair<qsizetype, qsizetype>;
    // Sorted, and those that meet or overlap made one: their ends then rise with their starts.
    static void Merge(std::vector<Span>& v)
    {
        std::sort(v.begin(), v.end());
        size_t n = 0;
        for (const Span& s : v) {
            if (n > 0 && s.first <= v[n - 1].second)
                v[n - 1].second = std::max(v[n - 1].second, s.second);
            else
                v[n++] = s;
        }
        v.resize(n);
    }
    static bool In(const std::vector<Span>& v, qsizetype b, qsizetype e)
    {
        // The first span that ends after b: it holds a place in [b, e) if it starts before e.
        auto it = std::upper_bound(v.begin(), v.end(), b, [](qsizetype at, const Span& s) { return at < s.second; });
        return it != v.end() && it->first < e && b < e;
    }
    std::vector<Span> m_any, m_whole;
};

class SaveComparison
{
public:
    SaveComparison(const SaveTree& read, const SaveTree& written, const SaveTold& told) : r(read), w(written), m_told(told) {}

    void Compare(int32_t rn, int32_t wn, bool covered)
    {
        // Written as Save writes it: the same meaning, whatever it holds.
        if (rn > 0 && r.Raw(rn) == w.Raw(wn))
            return;
        const qsizetype tagB = r.TagBegin(rn), tagE = r.TagEnd(rn);
        covered = covered || (rn > 0 && m_told.Whole(tagB, tagE));
        CompareAttrs(rn, wn, covered);
        if (r.Leaf(rn) && rn > 0) {
            const QString rt = r.Text(rn);
            const QString wt = w.Leaf(wn) ? w.Text(wn) : QString();
            if (!SameToReaders(rt, wt) && !covered && !m_told.Any(tagB, r.Extent(rn)))
                Tell(rn, tagB, {}, rt, wt.isEmpty() ? QString() : Quoted(wt));
            return;
        }
        MatchChildren(rn, wn, covered);
    }

    std::vector<XmlFinding> out;

private:
    // A value as a message line shows it: its line breaks and tabs by their references.
    static QString OneLine(const QString& v)
    {
        QString s = XmlFindingElided(v);
        s.replace(u'\r', QStringLiteral("&#13;")).replace(u'\n', QStringLiteral("&#10;")).replace(u'\t', QStringLiteral("&#9;"));
        return s;
    }
    static QString Quoted(const QString& v) { return u'"' + OneLine(v) + u'"'; }

    // The element as the message shows it: its start tag with its first attribute, and a text it holds.
    QString Shown(int32_t rn) const
    {
        QString s = u'<' + r.Name(rn).toString();
        const std::vector<SaveTree::Attr> attrs = r.Attrs(rn);
        if (!attrs.empty())
            s += u' ' + attrs.front().name.toString() + QStringLiteral("=\"") + OneLine(attrs.front().Value()) +
                 u'"';
        if (attrs.size() > 1)
            s += QStringLiteral(" …");
        if (r.At(rn).empty)
            return s + QStringLiteral("/>");
        s += u'>';
        if (r.Leaf(rn))
            s += OneLine(r.Text(rn)) + QStringLiteral("</") + r.Name(rn).toString() + u'>';
        return s;
    }

    void Tell(int32_t rn, qsizetype at, QStringView attr, const QString& value, const QString& writes)
    {
        XmlFinding f;
        f.at = at;
        f.kind = XMLFIND_UNWRITTEN;
        f.outcome = writes.isEmpty() ? XMLOUT_LEFT_OUT : XMLOUT_WRITES;
        f.tag = r.Name(rn).toString();
        f.name = attr.toString();
        f.value = attr.isEmpty() ? Shown(rn) : OneLine(value);
        f.writes = writes;
        const int32_t parent = r.At(rn).parent;
        f.known = parent > 0 ? r.Name(parent).toString() : QString();
        out.push_back(std::move(f));
    }

    void CompareAttrs(int32_t rn, int32_t wn, bool covered)
    {
        if (covered || rn == 0 || r.RawTag(rn) == w.RawTag(wn))
            return;
        std::vector<SaveTree::Attr>& ra = m_ra;
        std::vector<SaveTree::Attr>& wa = m_wa;
        r.Attrs(rn, ra);
        if (ra.empty())
            return;
        w.Attrs(wn, wa);
        const QStringView name = r.Name(rn);
        std::vector<QStringView> names;
        for (const SaveTree::Attr& a : ra)
            names.push_back(a.name);
        for (const SaveTree::Attr& a : ra) {
            if (IsWriterStamp(name, a.name) || IsOlderForm(name, a.name, names))
                continue;
            auto it = std::find_if(wa.begin(), wa.end(), [&](const SaveTree::Attr& o) { return o.name == a.name; });
            if (it != wa.end() ? it->Same(a) : IsNoneValue(a.Value()))
                continue;
            if (it == wa.end() && IsOneOf(a.name, kPortAttrs, std::size(kPortAttrs)) && NoAddress(ra))
                continue;
            if (m_told.Any(a.b, a.e + 1))
                continue;
            Tell(rn, a.b, a.name, a.Value(), it == wa.end() ? QString() : Quoted(it->Value()));
        }
    }

    // The element as written, all it holds with it.
    static size_t Content(const SaveTree& t, int32_t n) { return qHash(t.Raw(n)); }
    // What the read start tag holds, the written one gives back (what the writer adds aside).
    bool StartTagsAgree(int32_t rn, int32_t wn)
    {
        if (r.RawTag(rn) == w.RawTag(wn))
            return true;
        std::vector<SaveTree::Attr>& ra = m_ra;
        std::vector<SaveTree::Attr>& wa = m_wa;
        r.Attrs(rn, ra);
        w.Attrs(wn, wa);
        for (const SaveTree::Attr& a : ra) {
            if (IsWriterStamp(r.Name(rn), a.name))
                continue;
            auto it = std::find_if(wa.begin(), wa.end(), [&](const SaveTree::Attr& o) { return o.name == a.name; });
            if (it != wa.end() ? !it->Same(a) : !IsNoneValue(a.Value()))
                return false;
        }
        return true;
    }
    // An element with nothing but values that read as none, or an entry that holds nothing but its
    // id: the writer leaves it out whole.
    bool HoldsNone(int32_t rn) const
    {
        const std::vector<SaveTree::Attr> attrs = r.Attrs(rn);
        for (const SaveTree::Attr& a : attrs)
            if (!IsNoneValue(a.Value()) && !(attrs.size() == 1 && a.name == u"id"))
                return false;
        return true;
    }
    // It has an address or a port, and no address that reads as one.
    static bool NoAddress(const std::vector<SaveTree::Attr>& attrs)
    {
        bool any = false;
        for (const SaveTree::Attr& a : attrs)
            if (IsOneOf(a.name, kAddressAttrs, std::size(kAddressAttrs))) {
                if (!IsNoneValue(a.Value()))
                    return false;
                any = true;
            } else {
                any = any || IsOneOf(a.name, kPortAttrs, std::size(kPortAttrs));
            }
        return any;
    }
    // A start tag and its text by their meaning, the order of the attributes aside.
    static size_t Signature(const SaveTree& t, int32_t n)
    {
        size_t h = qHash(t.Name(n));
        size_t attrs = 0;
        for (const SaveTree::Attr& a : t.Attrs(n))
            attrs += qHash(a.name, 0x9e37) ^ (a.Hash(0x7f4a) * 31);
        h = h * 1000003u ^ attrs;
        if (t.Leaf(n))
            h = h * 1000003u ^ qHash(t.Text(n));
        return h;
    }
    // The first attribute as a key: its name and value.
    static size_t Key(const SaveTree& t, int32_t n)
    {
        const std::vector<SaveTree::Attr> a = t.Attrs(n);
        if (a.empty())
            return 0;
        return qHash(a.front().name) * 1000003u ^ a.front().Hash(0) ^ 1;
    }

    // Each child of the read element is paired with a written one of its name: those written as they
    // stand at the start and at the end first, then one written as it stands, one the same by meaning,
    // then one with the same first attribute, then the rest in order. One left without a pair is not
    // written back.
    void MatchChildren(int32_t rn, int32_t wn, bool covered)
    {
        std::vector<int32_t> rk, wk;
        for (int32_t c = r.At(rn).first; c >= 0; c = r.At(c).next)
            rk.push_back(c);
        for (int32_t c = w.At(wn).first; c >= 0; c = w.At(c).next)
            wk.push_back(c);
        size_t head = 0, tail = 0;
        while (head < rk.size() && head < wk.size() && r.Raw(rk[head]) == w.Raw(wk[head]))
            ++head;
        while (tail < rk.size() - head && tail < wk.size() - head &&
               r.Raw(rk[rk.size() - 1 - tail]) == w.Raw(wk[wk.size() - 1 - tail]))
            ++tail;
        // As many in the middle on both sides: where their names and start tags agree in order, they
        // are the same entries, whatever they hold.
        if (rk.size() == wk.size()) {
            while (head < rk.size() - tail && r.Name(rk[head]) == w.Name(wk[head]) &&
                   StartTagsAgree(rk[head], wk[head])) {
                Compare(rk[head], wk[head], covered);
                ++head;
            }
        }
        QHash<QStringView, std::vector<int32_t>> written;
        for (size_t k = head; k < wk.size() - tail; ++k)
            written[w.Name(wk[k])].push_back(wk[k]);
        QHash<QStringView, std::vector<int32_t>> read;
        std::vector<QStringView> order;
        for (size_t k = head; k < rk.size() - tail; ++k) {
            const int32_t c = rk[k];
            auto& v = read[r.Name(c)];
            if (v.empty())
                order.push_back(r.Name(c));
            v.push_back(c);
        }
        for (QStringView name : order) {
            const std::vector<int32_t>& rc = read[name];
            const std::vector<int32_t> wc = written.value(name);
            std::vector<int32_t> pair(rc.size(), -1);
            std::vector<bool> used(wc.size(), false);
            auto pass = [&](size_t (*of)(const SaveTree&, int32_t)) {
                QHash<size_t, std::vector<size_t>> by;
                for (size_t j = wc.size(); j-- > 0;)
                    if (!used[j])
                        by[of(w, wc[j])].push_back(j);
                for (size_t i = 0; i < rc.size(); ++i) {
                    if (pair[i] >= 0)
                        continue;
                    const size_t k = of(r, rc[i]);
                    if (of == &Key && k == 0)
                        continue;
                    auto it = by.find(k);
                    while (it != by.end() && !it->empty() && used[it->back()])
                        it->pop_back();
                    if (it == by.end() || it->empty())
                        continue;
                    pair[i] = int32_t(it->back());
                    used[it->back()] = true;
                    it->pop_back();
                }
            };
            if (!wc.empty()) {
                pass(&Content);
                pass(&Signature);
                pass(&Key);
                size_t j = 0;
                for (size_t i = 0; i < rc.size(); ++i) {
                    if (pair[i] >= 0)
                        continue;
                    while (j < wc.size() && used[j])
                        ++j;
                    if (j == wc.size())
                        break;
                    pair[i] = int32_t(j);
                    used[j] = true;
                }
            }
            for (size_t i = 0; i < rc.size(); ++i) {
                const int32_t c = rc[i];
                if (pair[i] >= 0) {
                    Compare(c, wc[size_t(pair[i])], covered);
                    continue;
                }
                const qsizetype b = r.TagBegin(c);
                const qsizetype e = r.Leaf(c) ? r.Extent(c) : r.TagEnd(c);
                if (r.Leaf(c) && r.Text(c).isEmpty() && (IsPointRecord(r.Name(c)) || HoldsNone(c)))
                    continue;
                if (NoAddress(r.Attrs(c)))
                    continue;
                if (!covered && !m_told.Any(b, e))
                    Tell(c, b, {}, {}, {});
            }
        }
    }

    const SaveTree& r;
    const SaveTree& w;
    const SaveTold& m_told;
    std::vector<SaveTree::Attr> m_ra, m_wa;  // the pair's attributes, their storage kept
};

// The writer's stamp whose value holds place p of the units (the value begins after `="`); -1 when p
// is in none. Only a value of ours is looked at: a few units back, on one line.
qsizetype StampValueEnd(const char16_t* d, qsizetype size, qsizetype p)
{
    constexpr qsizetype kLook = 64;
    qsizetype q = p;
    while (q > 0 && p - q < kLook && d[q - 1] != u'"' && d[q - 1] != u'<' && d[q - 1] != u'>' && d[q - 1] != u'\n')
        --q;
    if (q < 2 || d[q - 1] != u'"' || d[q - 2] != u'=')
        return -1;
    qsizetype nameB = q - 2;
    while (nameB > 0 && q - nameB < kLook && d[nameB - 1] != u' ' && d[nameB - 1] != u'<')
        --nameB;
    qsizetype tagB = nameB;
    while (tagB > 0 && q - tagB < 4 * kLook && d[tagB] != u'<')
        --tagB;
    qsizetype tagE = tagB + 1;
    while (tagE < nameB && d[tagE] != u' ')
        ++tagE;
    if (d[tagB] != u'<' ||
        !IsWriterStamp(QStringView(d + tagB + 1, tagE - tagB - 1), QStringView(d + nameB, q - 2 - nameB)))
        return -1;
    qsizetype e = p;
    while (e < size && d[e] != u'"' && d[e] != u'<')
        ++e;
    return e < size && d[e] == u'"' ? e : -1;
}

// The file as read is, unit for unit, what Save writes, the writer's stamps aside: the common case of a
// document our writer wrote, answered without taking either apart.
bool SameButStamps(std::u16string_view r, std::u16string_view w)
{
    size_t i = 0, j = 0;
    for (;;) {
        const auto [ri, wj] = std::mismatch(r.begin() + qsizetype(i), r.end(), w.begin() + qsizetype(j), w.end());
        i = size_t(ri - r.begin());
        j = size_t(wj - w.begin());
        if (i == r.size() && j == w.size())
            return true;
        if (i == r.size() || j == w.size())
            return false;
        const qsizetype re = StampValueEnd(r.data(), qsizetype(r.size()), qsizetype(i));
        const qsizetype we = StampValueEnd(w.data(), qsizetype(w.size()), qsizetype(j));
        if (re < 0 || we < 0)
            return false;
        i = size_t(re);
        j = size_t(we);
    }
}

// Units without a byte-order mark.
std::u16string_view Unmarked(const char16_t* d, qsizetype size)
{
    std::u16string_view v(d, size_t(size));
    if (!v.empty() && v.front() == u'\xFEFF')
        v.remove_prefix(1);
    return v;
}

}  // namespace

namespace {

std::vector<XmlFinding> Findings(const SaveTree& r, const SaveTree& w, const CXmlLexer& read,
                                 const std::vector<XmlFinding>& told, const std::vector<int>& toldLines, size_t limit,
                                 int* total)
{
    const SaveTold t(told, read, toldLines);
    SaveComparison c(r, w, t);
    c.Compare(0, 0, false);
    std::vector<XmlFinding> out = std::move(c.out);
    std::stable_sort(out.begin(), out.end(), [](const XmlFinding& a, const XmlFinding& b) { return a.at < b.at; });
    if (total)
        *total = int(out.size());
    if (out.size() > limit)
        out.resize(limit);
    for (XmlFinding& f : out)
        f.line = r.LineOf(f.at);
    return out;
}

}  // namespace

std::vector<XmlFinding> SaveCheckFindings(const CXmlLexer& read, const CXmlBuilder* placed, const QByteArray& written,
                                          const std::vector<XmlFinding>& told, const std::vector<int>& toldLines,
                                          size_t limit, int* total)
{
    if (total)
        *total = 0;
    // Our writer's bytes: UTF-16LE, its byte-order mark first.
    const char16_t* wd = reinterpret_cast<const char16_t*>(written.constData());
    const qsizetype wsize = written.size() / 2;
    const std::u16string_view rv = Unmarked(read.Units(), read.Size());
    const std::u16string_view wv = Unmarked(wd, wsize);
    if (SameButStamps(rv, wv))
        return {};
    const SaveTree r = placed ? SaveTree(read, *placed) : SaveTree(read);
    const SaveTree w(wv.data(), qsizetype(wv.size()));
    return Findings(r, w, read, told, toldLines, limit, total);
}

CSaveCheckSink::CSaveCheckSink(const CXmlLexer& read, const CXmlBuilder* placed) : m_lex(read), m_placed(placed)
{
    const std::u16string_view r = Unmarked(read.Units(), read.Size());
    m_r = read.Units();
    m_rBase = qsizetype(r.data() - read.Units());
    m_rSize = read.Size();
    FindSections();
}

void CSaveCheckSink::FindSections()
{
    // The root's children as the builder placed them; the root is the document's first element.
    if (!m_placed)
        return;
    const std::vector<XmlElem>& elems = m_placed->Elems();
    const std::vector<XmlToken>& tokens = m_lex.Tokens();
    if (elems.empty() || elems[0].first < 0)
        return;
    const XmlElem& root = elems[size_t(elems[0].first)];
    if (root.start == kXmlNone || (tokens[root.start].bits & XMLTOK_KIND) != XMLTAG_START)
        return;
    for (int32_t c = root.first; c >= 0; c = elems[size_t(c)].next) {
        const XmlElem& e = elems[size_t(c)];
        if (e.start == kXmlNone)
            continue;
        const XmlToken& t = tokens[e.start];
        const bool empty = (t.bits & XMLTOK_KIND) == XMLTAG_EMPTY;
        // Only one whose tags stand as written can be compared as units.
        if (e.nameTok != kXmlNone && e.nameTok != e.start)
            continue;
        if (!empty && ((t.bits & XMLTOK_KIND) != XMLTAG_START || e.end == kXmlNone))
            continue;
        const qsizetype b = qsizetype(t.off);
        const qsizetype end = empty ? b + qsizetype(t.len) : qsizetype(tokens[e.end].off + tokens[e.end].len);
        m_sections.push_back(Section{c, b, end, QStringView(m_r + t.off + t.nameSkip, qsizetype(t.nameLen))});
    }
}

qint64 CSaveCheckSink::writeData(const char* data, qint64 len)
{
    QByteArray bytes = m_odd + QByteArray::fromRawData(data, qsizetype(len));
    const qsizetype units = bytes.size() / 2;
    m_odd = bytes.right(bytes.size() & 1);
    const size_t at = m_w.size();
    m_w.resize(at + size_t(units));
    std::memcpy(m_w.data() + at, bytes.constData(), size_t(units) * 2);
    // Our writer's byte-order mark goes first.
    if (!m_marked && !m_w.empty()) {
        m_marked = true;
        if (m_w.front() == u'\xFEFF')
            m_w.erase(m_w.begin());
    }
    Advance(false);
    return len;
}

void CSaveCheckSink::KeepUnit(char16_t c)
{
    m_keep.push_back(c);
    // Our writer escapes every "<" and ">" in values and texts: its tags are found by a plain scan.
    if (!m_inTag) {
        if (c == u'<') {
            m_inTag = true;
            m_tagFirst = 0;
        }
    } else if (m_tagFirst == 0) {
        m_tagFirst = c;
    } else if (c == u'>') {
        m_inTag = false;
        if (m_tagFirst == u'/')
            --m_depth;
        else if (m_tagFirst != u'?' && m_tagFirst != u'!' && m_prev != u'/')
            ++m_depth;
        if (m_mode == Keep && m_depth <= 1)
            m_mode = Between;
    }
    m_prev = c;
}

qsizetype CSaveCheckSink::KeepRun(const char16_t* d, qsizetype n)
{
    // Between the tags' brackets the units are taken as they stand, in bulk.
    qsizetype k = 0;
    while (k < n && m_mode == Keep) {
        if (m_inTag && m_tagFirst == 0) {
            KeepUnit(d[k++]);
            continue;
        }
        const char16_t* at = std::char_traits<char16_t>::find(d + k, size_t(n - k), m_inTag ? u'>' : u'<');
        const qsizetype e = at ? qsizetype(at - d) : n;
        if (e > k) {
            m_keep.append(d + k, d + e);
            m_prev = d[e - 1];
            k = e;
        }
        if (!at)
            break;
        KeepUnit(d[k++]);
    }
    return k;
}

void CSaveCheckSink::Diverge()
{
    // What was written of it so far is the read units with the stamps written instead.
    const Section& sec = m_sections[m_sec];
    m_mode = Keep;
    // About the read section's size: grown once at most.
    m_keep.reserve(m_keep.size() + size_t(sec.e - sec.b) + size_t(sec.e - sec.b) / 8 + 256);
    qsizetype p = sec.b;
    for (const Stamp& s : m_stamps) {
        KeepRun(m_r + p, s.rb - p);
        KeepRun(s.w.data(), qsizetype(s.w.size()));
        p = s.re;
    }
    KeepRun(m_r + p, m_i - p);
    m_stamps.clear();
}

void CSaveCheckSink::Advance(bool last)
{
    // Room to look back for a stamp's name, and ahead for its value's end.
    constexpr qsizetype kLook = 512;
    const qsizetype wEnd = m_wBase + qsizetype(m_w.size());
    while (m_j < wEnd) {
        if (m_mode == Compare) {
            const Section& sec = m_sections[m_sec];
            const qsizetype n = std::min(sec.e - m_i, wEnd - m_j);
            const char16_t* r = m_r + m_i;
            const char16_t* w = m_w.data() + (m_j - m_wBase);
            const qsizetype same = qsizetype(std::mismatch(r, r + n, w).first - r);
            m_i += same;
            m_j += same;
            if (m_i == sec.e) {
                // Written as read: nothing of it is kept.
                m_sections[m_sec].matched = true;
                m_next = m_sec + 1;
                m_stamps.clear();
                m_mode = Between;
                continue;
            }
            if (m_j == wEnd && !last)
                break;  // more to come
            if (!last && wEnd - m_j < kLook)
                break;  // the value's end may come with the next units
            const qsizetype re = m_j < wEnd ? StampValueEnd(m_r, m_rSize, m_i) : -1;
            const qsizetype we = m_j < wEnd ? StampValueEnd(m_w.data(), qsizetype(m_w.size()), m_j - m_wBase) : -1;
            if (re < 0 || we < 0 || re >= sec.e) {
                Diverge();
                continue;
            }
            m_stamps.push_back(Stamp{m_i, re, std::u16string(m_w.data() + (m_j - m_wBase), m_w.data() + we)});
            m_i = re;
            m_j = m_wBase + we;
            continue;
        }
        if (m_mode == Keep) {
            m_j += KeepRun(m_w.data() + (m_j - m_wBase), wEnd - m_j);
            continue;
        }
        const char16_t c = W(m_j);
        if (m_mode == Between && !m_inTag && c == u'<' && m_depth == 1) {
            // A section of the root begins, unless this is the root's end: its name picks the read
            // section to compare it with, the next one of that name not yet matched.
            qsizetype k = m_j + 1;
            while (k < wEnd && W(k) != u' ' && W(k) != u'>' && W(k) != u'/')
                ++k;
            if (k == wEnd && !last)
                break;
            if (k > m_j + 1) {
                std::u16string name;
                for (qsizetype q = m_j + 1; q < k; ++q)
                    name.push_back(W(q));
                const QStringView nameView(name.data(), qsizetype(name.size()));
                const size_t count = m_sections.size();
                for (size_t s = 0; s < count; ++s) {
                    const size_t at = (m_next + s) % count;
                    if (!m_sections[at].matched && m_sections[at].name == nameView) {
                        m_sec = at;
                        m_i = m_sections[at].b;
                        m_mode = Compare;
                        break;
                    }
                }
                if (m_mode == Compare)
                    continue;
                m_mode = Keep;
            }
        }
        KeepUnit(c);
        ++m_j;
    }
    if (last && m_mode == Compare)
        Diverge();
    // What lies well behind is taken.
    const qsizetype drop = m_j - m_wBase - kLook;
    if (drop > kLook) {
        m_w.erase(m_w.begin(), m_w.begin() + drop);
        m_wBase += drop;
    }
}

bool CSaveCheckSink::Same()
{
    Advance(true);
    if (!m_odd.isEmpty())
        return false;
    for (const Section& s : m_sections)
        if (!s.matched)
            return false;
    // What stands outside the sections: the prolog, the root's tags and the layout between.
    std::u16string read;
    qsizetype p = m_rBase;
    for (const Section& s : m_sections) {
        read.append(m_r + p, m_r + s.b);
        p = s.e;
    }
    read.append(m_r + p, m_r + m_rSize);
    return SameButStamps(read, m_keep);
}

std::vector<XmlFinding> CSaveCheckSink::Findings(const std::vector<XmlFinding>& told, const std::vector<int>& toldLines,
                                                 size_t limit, int* total)
{
    if (total)
        *total = 0;
    std::vector<XmlFinding> out;
    {
        // The sections written as read are left out of both sides.
        std::unique_ptr<SaveTree> r;
        if (m_placed) {
            std::vector<bool> skip(m_placed->Elems().size(), false);
            for (const Section& s : m_sections)
                skip[size_t(s.elem)] = s.matched;
            r = std::make_unique<SaveTree>(m_lex, *m_placed, skip);
        } else {
            r = std::make_unique<SaveTree>(m_lex);
        }
        const SaveTree w(m_keep.data(), qsizetype(m_keep.size()));
        out = ::Findings(*r, w, m_lex, told, toldLines, limit, total);
    }
    std::u16string().swap(m_keep);
    std::vector<char16_t>().swap(m_w);
    return out;
}
