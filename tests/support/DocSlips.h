#pragma once
// A text-level model of a sound document as our writer lays it out (tags never hold a raw ">", values
// are escaped), and the single slips a hand edit makes in it. Each slip comes with its twin: the edits
// that give the sound document with the slip's cost applied, so that the twin itself can be read and
// written by the tool like any document.
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

#include "vistrel/model/CXmlStream.h"

namespace docslips {

// Where the damage message must point; taken out before the document is written.
inline constexpr char16_t kMark = 0xE000;

struct Edit {
    qsizetype at = 0, len = 0;  // the text replaced, in the sound document
    QString ins;
};

struct Slip {
    QString kind;
    QString elem;  // the element slipped, for the summary
    int line = 0;  // its start line in the sound document
    std::vector<Edit> slip, twin;
    bool message = true;       // damage is reported (the mark stands where)
    qsizetype lo = 0, hi = 0;  // what the slip and its twin touch, for keeping two slips apart
};

// The edits applied; no two of them overlap. At one offset a replacement goes before an insertion.
inline QString Applied(QString text, std::vector<Edit> edits)
{
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.at != b.at ? a.at > b.at : a.len > b.len;
    });
    for (const Edit& e : edits)
        text.replace(e.at, e.len, e.ins);
    return text;
}

// The line (1-based) of the first mark, 0 when there is none; the marks are taken out of the text.
inline int TakeMark(QString& text)
{
    const qsizetype at = text.indexOf(QChar(kMark));
    const int line = at < 0 ? 0 : int(QStringView(text).left(at).count(u'\n')) + 1;
    text.remove(QChar(kMark));
    return line;
}

class DocModel
{
public:
    struct Elem {
        QString name;
        int parent = -1;
        std::vector<int> kids;
        int type = -1;  // in the structure; -1 unknown
        qsizetype s0 = 0, s1 = 0;  // the start tag
        qsizetype e0 = 0, e1 = 0;  // the end tag; both the start tag's end when self-closed
        bool selfClosed = false;
        bool text = false;  // holds text that is not blank
        QString Text(const QString& doc) const { return doc.mid(s0, e1 - s0); }
    };
    static constexpr int kInPlace = -1, kDropped = -2;

    DocModel(const QString& text, const XmlStructure& structure) : m_text(text), m_st(structure)
    {
        std::vector<int> open;
        qsizetype i = m_text.indexOf(u'<');
        while (i >= 0) {
            qsizetype next;
            if (QStringView(m_text).mid(i, 4) == u"<!--") {
                next = m_text.indexOf(u"-->", i) + 3;
            } else if (m_text.at(i + 1) == u'?') {
                next = m_text.indexOf(u"?>", i) + 2;
            } else {
                const qsizetype gt = m_text.indexOf(u'>', i);
                next = gt + 1;
                if (m_text.at(i + 1) == u'/') {
                    Elem& e = m_el[size_t(open.back())];
                    open.pop_back();
                    e.e0 = i;
                    e.e1 = next;
                } else {
                    Elem e;
                    qsizetype n = i + 1;
                    while (n < gt && !m_text.at(n).isSpace() && m_text.at(n) != u'/')
                        ++n;
                    e.name = m_text.mid(i + 1, n - i - 1);
                    e.s0 = i;
                    e.s1 = next;
                    e.selfClosed = m_text.at(gt - 1) == u'/';
                    e.parent = open.empty() ? -1 : open.back();
                    e.type = ChildType(e.parent < 0 ? 0 : m_el[size_t(e.parent)].type, e.name);
                    if (e.selfClosed)
                        e.e0 = e.e1 = next;
                    const int index = int(m_el.size());
                    if (e.parent >= 0)
                        m_el[size_t(e.parent)].kids.push_back(index);
                    m_el.push_back(e);
                    if (!e.selfClosed)
                        open.push_back(index);
                }
            }
            const qsizetype lt = m_text.indexOf(u'<', next);
            if (!open.empty() && !QStringView(m_text).mid(next, (lt < 0 ? m_text.size() : lt) - next).trimmed().isEmpty())
                m_el[size_t(open.back())].text = true;
            i = lt;
        }
    }

    const std::vector<Elem>& Elements() const { return m_el; }
    const QString& Text() const { return m_text; }
    int Line(qsizetype at) const { return int(QStringView(m_text).left(at).count(u'\n')) + 1; }

    bool Holds(int type, const QString& name) const { return ChildType(type, name) >= 0; }

    // Where an element named `name` that stands inside `host` (-1: outside the root) is read: in
    // place when the host holds it, else at the nearest open level that does, after the end of the
    // element of that level it stood in (its index), or nowhere (kDropped).
    int Placed(const QString& name, int host) const
    {
        int below = kInPlace;
        for (int h = host;; below = h, h = m_el[size_t(h)].parent) {
            if (Holds(h < 0 ? 0 : m_el[size_t(h)].type, name))
                return below;
            if (h < 0)
                return kDropped;
        }
    }

    // Every single slip of every kind at every element it fits.
    std::vector<Slip> Slips() const
    {
        std::vector<Slip> out;
        for (int i = 0; i < int(m_el.size()); ++i) {
            const Elem& e = m_el[size_t(i)];
            const int next = NextSibling(i);
            const Elem* s = next < 0 ? nullptr : &m_el[size_t(next)];
            const QString endTag = u"</"_qs + e.name + u'>';
            const QString mark(QChar{kMark});
            auto add = [&](const char* kind, std::vector<Edit> slip, std::vector<Edit> twin, bool message = true) {
                Slip x{QString::fromLatin1(kind), e.name, Line(e.s0), std::move(slip), std::move(twin), message};
                x.lo = e.s0;
                x.hi = e.e1;
                for (const auto* list : {&x.slip, &x.twin})
                    for (const Edit& d : *list) {
                        x.lo = std::min(x.lo, d.at);
                        x.hi = std::max(x.hi, d.at + d.len);
                    }
                out.push_back(std::move(x));
            };
            // A sibling the element could hold would read as its child: legal XML, not a slip.
            const bool sibFits = s && e.type >= 0 && s->type >= 0 && !Holds(e.type, s->name);
            if (!e.selfClosed) {
                add("end tag deleted", {{e.e0, e.e1 - e.e0, mark}}, {});
                if (sibFits)
                    add("end tag moved past the next sibling", {{e.e0, e.e1 - e.e0, mark}, {s->e1, 0, endTag}}, {});
                if (sibFits && !s->selfClosed && s->name != e.name && !Holds(s->type, e.name))
                    add("end tags of two siblings swapped",
                        {{e.e0, e.e1 - e.e0, mark + u"</"_qs + s->name + u'>'}, {s->e0, s->e1 - s->e0, endTag}}, {});
                add("end tag doubled", {{e.e1, 0, mark + endTag}}, {});
                add("self-closed start tag", {{e.s1 - 1, 1, u"/>"_qs + mark}}, {});
                if (e.parent >= 0)
                    add("start tag deleted", StartDeleted(i), StartDeletedTwin(i));
            }
            const QString whole = e.Text(m_text);
            // One level down: into the next sibling that has children and cannot hold it.
            if (s && !s->kids.empty() && s->type >= 0 && !Holds(s->type, e.name)) {
                std::vector<Edit> twin = {{e.s0, e.e1 - e.s0, {}}};
                const int placed = Placed(e.name, next);
                if (placed >= 0)
                    twin.push_back({m_el[size_t(placed)].e1, 0, u' ' + whole});
                add("pasted one level down", {{e.s0, e.e1 - e.s0, {}}, {s->s1, 0, mark + whole}}, twin);
            }
            // One level up: after its parent's end. Where the level there holds it, that is legal XML,
            // not a slip. Else it is read at the nearest open level above that holds it, after the
            // element of that level it stood in; where none does, the text is just as well the
            // parent's end tag moved above it, which costs nothing: it is the parent's last child.
            if (e.parent >= 0) {
                const Elem& p = m_el[size_t(e.parent)];
                const int placed = Placed(e.name, p.parent);
                std::vector<Edit> twin = {{e.s0, e.e1 - e.s0, {}}};
                if (placed >= 0)
                    twin.push_back({m_el[size_t(placed)].e1, 0, u' ' + whole});
                else
                    twin.push_back({p.e0, 0, whole + u' '});
                if (placed != kInPlace)
                    add("pasted one level up", {{e.s0, e.e1 - e.s0, {}}, {p.e1, 0, mark + whole}}, twin);
            }
            const QString split = SplitStartTag(i);
            if (!split.isEmpty())
                add("start tag split over lines", {{e.s0, e.s1 - e.s0, split}}, {}, false);
            if (e.parent >= 0 && !whole.contains(u"--"_qs))
                add("commented out", {{e.s0, 0, u"<!-- "_qs}, {e.e1, 0, u" -->"_qs}}, {{e.s0, e.e1 - e.s0, {}}}, false);
        }
        return out;
    }

private:
    int ChildType(int type, QStringView name) const
    {
        if (type < 0 || type >= m_st.count)
            return -1;
        const XmlElemType& t = m_st.types[type];
        for (int c = 0; c < t.count; ++c)
            if (QStringView(t.children[c].name) == name)
                return t.children[c].type;
        return -1;
    }

    int NextSibling(int i) const
    {
        const int p = m_el[size_t(i)].parent;
        if (p < 0)
            return -1;
        const auto& kids = m_el[size_t(p)].kids;
        const auto it = std::find(kids.begin(), kids.end(), i);
        return it + 1 == kids.end() ? -1 : *(it + 1);
    }

    // The start tag goes; the damage shows at the first child the parent cannot hold, else at the
    // lone end tag.
    std::vector<Edit> StartDeleted(int i) const
    {
        const Elem& e = m_el[size_t(i)];
        qsizetype markAt = e.e0;
        for (int k : e.kids)
            if (!Holds(m_el[size_t(e.parent)].type, m_el[size_t(k)].name)) {
                markAt = m_el[size_t(k)].s0;
                break;
            }
        return {{e.s0, e.s1 - e.s0, {}}, {markAt, 0, QString(QChar{kMark})}};
    }

    // Without the element; its children are read where the parent's level, or an open level above,
    // holds them, and lost where none does.
    std::vector<Edit> StartDeletedTwin(int i) const
    {
        const Elem& e = m_el[size_t(i)];
        QString inPlace;
        std::vector<Edit> edits;
        for (int k : e.kids) {
            const QString kid = m_el[size_t(k)].Text(m_text);
            const int placed = Placed(m_el[size_t(k)].name, e.parent);
            if (placed == kInPlace)
                inPlace += u' ' + kid;
            else if (placed >= 0) {
                const qsizetype at = m_el[size_t(placed)].e1;
                auto same = std::find_if(edits.begin(), edits.end(), [&](const Edit& d) { return d.at == at; });
                if (same == edits.end())
                    edits.push_back({at, 0, u' ' + kid});
                else
                    same->ins += u' ' + kid;
            }
        }
        edits.push_back({e.s0, e.e1 - e.s0, inPlace});
        return edits;
    }

    // The start tag with a line feed (and the line's indent) between every two attributes; empty when
    // it has fewer than two.
    QString SplitStartTag(int i) const
    {
        const Elem& e = m_el[size_t(i)];
        const QStringView tag = QStringView(m_text).mid(e.s0, e.s1 - e.s0);
        qsizetype lineEnd = m_text.lastIndexOf(u'\n', e.s0) + 1;
        while (m_text.at(lineEnd) == u' ')
            ++lineEnd;
        const QString indent = u'\n' + QString(lineEnd - m_text.lastIndexOf(u'\n', e.s0) - 1 + 2, u' ');
        QStringList attrs;
        qsizetype p = 1 + e.name.size();
        for (;;) {
            while (p < tag.size() && tag[p].isSpace())
                ++p;
            const qsizetype eq = tag.indexOf(u'=', p);
            if (eq < 0)
                break;
            const qsizetype q1 = eq + 1;  // our writer puts the quote right after "="
            const qsizetype q2 = tag.indexOf(tag[q1], q1 + 1);
            attrs << tag.mid(p, q2 + 1 - p).toString();
            p = q2 + 1;
        }
        if (attrs.size() < 2)
            return {};
        return u'<' + e.name + u' ' + attrs.join(indent) + tag.mid(p).toString();
    }

    QString m_text;
    const XmlStructure& m_st;
    std::vector<Elem> m_el;
};

}  // namespace docslips
