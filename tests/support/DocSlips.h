#pragma once
// A text-level model of a sound document as our writer lays it out (tags never hold a raw ">", values
// are escaped), and the single slips a hand edit makes in it. Each slip comes with its twin: the edits
// that give the sound document with the slip's cost applied, so that the twin itself can be read and
// written by the tool like any document.
//
// Below the model: the fixture the generated sweeps share, which runs the document tool over one
// family's full document and what is made of it, and sums the failures up by kind.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <vector>

#include "QvCfgDoc.h"
#include "tests/support/DocToolTest.h"
#include "tests/support/FolderState.h"
#include "tests/support/TestDocs.h"
#include "vistrel/app/CfigPagesSetup.h"
#include "vistrel/assign/AsgnDefs.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/config/CfigPageRegistry.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/DevTypes.h"

namespace docslips {

// Where the damage message must point; taken out before the document is written.
inline constexpr char16_t kMark = 0xE000;
// Where the note of a comment, which Save does not keep, must point.
inline constexpr char16_t kCommentMark = 0xE001;

// The copy a damaged document saved in place is kept in, named by the minute of the fake clock.
inline constexpr const char* kKept = "QV damaged 20261216_1433.xml";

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
    bool twinTold = false;     // the twin itself is told at the mark's line (a key attribute missing)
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
inline int TakeMark(QString& text, char16_t mark = kMark)
{
    const qsizetype at = text.indexOf(QChar(mark));
    const int line = at < 0 ? 0 : int(QStringView(text).left(at).count(u'\n')) + 1;
    text.remove(QChar(mark));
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

    // wrapperGivesPoints: the family's node reader reads the points in an unknown wrapper as the
    // node's (else the wrapper goes with what it holds).
    DocModel(const QString& text, const XmlStructure& structure, bool wrapperGivesPoints = false)
        : m_text(text), m_st(structure), m_wrapperGivesPoints(wrapperGivesPoints)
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

    // An attribute of a start tag: its name and its value (quotes included), as offsets in the text.
    struct Attr {
        qsizetype n0, n1, v0, v1;
    };

    // The attributes of element i's start tag (the quote stands right after "=", as our writer puts it).
    std::vector<Attr> Attributes(int i) const
    {
        const Elem& e = m_el[size_t(i)];
        std::vector<Attr> out;
        qsizetype p = e.s0 + 1 + e.name.size();
        for (;;) {
            while (p < e.s1 && m_text.at(p).isSpace())
                ++p;
            const qsizetype eq = m_text.indexOf(u'=', p);
            if (eq < 0 || eq >= e.s1)
                return out;
            const qsizetype q2 = m_text.indexOf(m_text.at(eq + 1), eq + 2);
            out.push_back({p, eq, eq + 1, q2 + 1});
            p = q2 + 1;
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
            const int next = Sibling(i);
            const Elem* s = next < 0 ? nullptr : &m_el[size_t(next)];
            const QString endTag = u"</"_qs + e.name + u'>';
            const QString mark(QChar{kMark});
            auto add = [&](const char* kind, std::vector<Edit> slip, std::vector<Edit> twin,
                           bool message = true) -> Slip& {
                Slip x{QString::fromLatin1(kind), e.name, Line(e.s0), std::move(slip), std::move(twin), message};
                x.lo = e.s0;
                x.hi = e.e1;
                for (const auto* list : {&x.slip, &x.twin})
                    for (const Edit& d : *list) {
                        x.lo = std::min(x.lo, d.at);
                        x.hi = std::max(x.hi, d.at + d.len);
                    }
                out.push_back(std::move(x));
                return out.back();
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
            // parent's end tag moved above it, which costs nothing: it is the parent's last child. Not
            // so after one of many siblings by their key that holds more: it may be the next one's,
            // and is lost (a point below its node's end tag).
            if (e.parent >= 0) {
                const Elem& p = m_el[size_t(e.parent)];
                const int placed = Placed(e.name, p.parent);
                std::vector<Edit> twin = {{e.s0, e.e1 - e.s0, {}}};
                if (placed >= 0)
                    twin.push_back({m_el[size_t(placed)].e1, 0, u' ' + whole});
                else if (!Keyed(p.type) || p.kids.size() < 2)
                    twin.push_back({p.e0, 0, whole + u' '});
                if (placed != kInPlace)
                    add("pasted one level up", {{e.s0, e.e1 - e.s0, {}}, {p.e1, 0, mark + whole}}, twin);
            }
            const QString split = SplitStartTag(i);
            if (!split.isEmpty())
                add("start tag split over lines", {{e.s0, e.s1 - e.s0, split}}, {}, false);
            // Told as a comment, which Save does not keep; no damage.
            if (e.parent >= 0 && !whole.contains(u"--"_qs))
                add("commented out", {{e.s0, 0, QChar(kCommentMark) + u"<!-- "_qs}, {e.e1, 0, u" -->"_qs}},
                    {{e.s0, e.e1 - e.s0, {}}}, false);
            AttributeSlips(i, add);
            if (e.parent < 0)
                RootSlips(i, add);
            // An end tag moved up over the children, to right under its start tag: they are still the
            // element's. Where an enclosing element holds every one of them, that is legal XML read as
            // theirs (an element pasted one level up), not a slip.
            const bool kidsMisfit = e.parent >= 0 && std::any_of(e.kids.begin(), e.kids.end(), [&](int k) {
                for (int a = e.parent; a >= 0; a = m_el[size_t(a)].parent)
                    if (Holds(m_el[size_t(a)].type, m_el[size_t(k)].name))
                        return false;
                return true;
            });
            if (e.type >= 0 && kidsMisfit)
                add("end tag moved up over its children", {{e.s1, 0, mark + endTag}, {e.e0, e.e1 - e.e0, {}}}, {});
            // The next sibling's end tag moved up into one of many by their key, after its first child:
            // the element's own end tag follows, so it costs nothing but the move. (Children an enclosing
            // level holds would be read there.)
            const bool laterKidsMisfit = e.kids.size() >= 2 && std::all_of(e.kids.begin() + 1, e.kids.end(), [&](int k) {
                return Placed(m_el[size_t(k)].name, e.parent) == kDropped;
            });
            if (Keyed(e.type) && s && s->name == e.name && !s->selfClosed && laterKidsMisfit)
                add("the next sibling's end tag moved up into it",
                    {{m_el[size_t(e.kids.front())].e1, 0, mark + endTag}, {s->e0, s->e1 - s->e0, {}}}, {});
            // The next tag's "<" lost right after a text element's end tag: that tag is lost, and told.
            if (e.kids.empty() && e.text && s && s->kids.empty())
                add("a < lost after a text element's end tag", {{s->s0, 1, mark}}, {{s->s0, s->e1 - s->s0, {}}});
            if (e.selfClosed && e.parent >= 0)
                add("stray end tag after a self-closed element", {{e.e1, 0, mark + endTag}}, {});
            if (e.parent >= 0 && Keyed(m_el[size_t(e.parent)].type) && m_el[size_t(e.parent)].kids.front() == i)
                KeyedChildSlips(i, add);
        }
        return out;
    }

    // The kinds of slip that only the readers of the sections see, next to the structure's own.
    static bool AttributeKind(const QString& kind)
    {
        return kind.startsWith(u"root start tag"_qs) || kind.startsWith(u"attribute"_qs) ||
               kind == u"end tag moved up over its children" || kind == u"a < lost after a text element's end tag" ||
               kind == u"stray end tag after a self-closed element";
    }

private:
    bool Keyed(int type) const
    {
        return type >= 0 && type < m_st.count && m_st.types[type].key && m_st.types[type].key[0];
    }

    // The slips of the children of an element that stands by its key among many (a node's points),
    // made once for each such element, at its first child i.
    template <class Add>
    void KeyedChildSlips(int i, Add& add) const
    {
        const Elem& e = m_el[size_t(i)];
        const Elem& p = m_el[size_t(e.parent)];
        const QString mark(QChar{kMark});
        // The first child's line moved up just below the end tag of the sibling before, where no level
        // holds it: it may be either's, so it is neither's (never over one of the other's own).
        const int prev = Sibling(e.parent, -1);
        if (prev >= 0 && m_el[size_t(prev)].name == p.name && !m_el[size_t(prev)].kids.empty() &&
            Placed(e.name, p.parent) == kDropped) {
            qsizetype indent = m_text.lastIndexOf(u'\n', e.s0) + 1;
            const qsizetype lineStart = indent;
            while (m_text.at(indent) == u' ')
                ++indent;
            add("a child line moved up between two siblings by their key",
                {{e.s0, e.e1 - e.s0, {}},
                 {m_el[size_t(prev)].e1, 0, u'\n' + m_text.mid(lineStart, indent - lineStart) + mark + e.Text(m_text)}},
                {{e.s0, e.e1 - e.s0, {}}});
        }
        // The first two children of one name in an unknown wrapper, the first without its end tag: the
        // next of its name ends it, and the end tag missing is told. The wrapper's points are the
        // element's where the family reads them so, else they go with the wrapper.
        for (size_t k = 0; k + 1 < p.kids.size(); ++k) {
            const Elem& a = m_el[size_t(p.kids[k])];
            const Elem& b = m_el[size_t(p.kids[k + 1])];
            if (a.name != b.name || a.selfClosed || b.selfClosed || a.kids.empty())
                continue;
            std::vector<Edit> twin;
            if (!m_wrapperGivesPoints)
                twin.push_back({a.s0, b.e1 - a.s0, {}});
            add("an end tag deleted inside an unknown wrapper",
                {{a.s0, 0, u"<GROUP name=\"w\">"_qs}, {a.e0, a.e1 - a.e0, mark}, {b.e1, 0, u"</GROUP>"_qs}}, twin);
            break;
        }
    }


    // Slips inside a start tag; each costs at most what the attribute costs, and is told at its line.
    template <class Add>
    void AttributeSlips(int i, Add& add) const
    {
        const Elem& e = m_el[size_t(i)];
        const std::vector<Attr> attrs = Attributes(i);
        if (attrs.empty())
            return;
        const QString mark(QChar{kMark});
        const Attr& a = attrs[size_t(i) % attrs.size()];
        add("attribute with a doubled =", {{e.s0, 0, mark}, {a.v0, 0, u"="_qs}}, {});
        if (attrs.size() >= 2) {
            const Attr& b = attrs[1 + size_t(i) % (attrs.size() - 1)];
            const qsizetype gap = (&b - 1)->v1;
            add("attributes without a blank between", {{e.s0, 0, mark}, {gap, b.n0 - gap, {}}}, {});
        }
        // A key's name in another case: its value is not taken, as if it were missing (the root's type
        // excepted: the family is still taken from it).
        static const QStringList keys = {u"id"_qs, u"type"_qs, u"net"_qs, u"node"_qs, u"pnt"_qs, u"channel"_qs};
        const auto key = std::find_if(attrs.begin(), attrs.end(), [&](const Attr& at) {
            return keys.contains(m_text.mid(at.n0, at.n1 - at.n0));
        });
        if (key != attrs.end()) {
            const QString name = m_text.mid(key->n0, key->n1 - key->n0);
            const QString other = name.size() <= 3 ? name.toUpper() : name.left(1).toUpper() + name.mid(1);
            const qsizetype from = key == attrs.begin() ? e.s0 + 1 + e.name.size() : (key - 1)->v1;
            // An element's own key (its id, an audio channel, a node's type) in another case costs the element,
            // never a default in its place that would overwrite another (client 1, node 0).
            const bool ownKey = e.parent >= 0 && e.name != u"RELAY" && e.name != u"PA" &&
                                (name == u"id" || name == u"channel" || (e.name == u"NODE" && name == u"type"));
            auto& x = add("attribute name in another case", {{e.s0, 0, mark}, {key->n0, key->n1 - key->n0, other}},
                          e.parent < 0 ? std::vector<Edit>{}
                          : ownKey     ? std::vector<Edit>{{e.s0, e.e1 - e.s0, {}}}
                                       : std::vector<Edit>{{from, key->v1 - from, {}}});
            x.twinTold = e.parent >= 0;
        }
        IdSlips(i, attrs, add);
    }

    template <class Add>
    void IdSlips(int i, const std::vector<Attr>& attrs, Add& add) const
    {
        const Elem& e = m_el[size_t(i)];
        const QString mark(QChar{kMark});
        // A relay's id is a value, not a key: any number is taken.
        if (e.name == u"RELAY")
            return;
        for (const Attr& id : attrs)
            if (QStringView(m_text).mid(id.n0, id.n1 - id.n0) == u"id") {
                static const QString outOfRange[] = {u"9999"_qs, u"-2"_qs, u"0x2"_qs, QString()};
                add("attribute id out of range",
                    {{e.s0, 0, mark}, {id.v0 + 1, id.v1 - id.v0 - 2, outOfRange[size_t(i) % std::size(outOfRange)]}},
                    {{e.s0, e.e1 - e.s0, {}}});
            }
    }

    // The root's start line slipped: the sections after it are still read as the root's, and told.
    template <class Add>
    void RootSlips(int i, Add& add) const
    {
        const Elem& e = m_el[size_t(i)];
        const QString mark(QChar{kMark});
        const qsizetype from = m_text.lastIndexOf(u'\n', e.s0) + 1, to = m_text.indexOf(u'\n', e.s1) + 1;
        const QString line = m_text.mid(from, to - from);
        add("root start tag deleted", {{from, to - from, mark}}, {});
        if (!e.kids.empty()) {
            const Elem& first = m_el[size_t(e.kids.front())];
            const qsizetype below = m_text.indexOf(u'\n', first.s1) + 1;
            add("root start tag moved below the first section", {{from, to - from, {}}, {below, 0, mark + line}}, {});
        }
        add("root start tag without its <", {{e.s0, 1, mark}}, {});
        add("root start tag name in another case", {{e.s0, 0, mark}, {e.s0 + 1, e.name.size(), e.name.toUpper()}}, {});
    }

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

    // The sibling after element i (step 1) or before it (-1), -1 for none.
    int Sibling(int i, int step = 1) const
    {
        const int p = m_el[size_t(i)].parent;
        if (p < 0)
            return -1;
        const auto& kids = m_el[size_t(p)].kids;
        const qsizetype at = std::find(kids.begin(), kids.end(), i) - kids.begin() + step;
        return at < 0 || at >= qsizetype(kids.size()) ? -1 : kids[size_t(at)];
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
        qsizetype p = e.s1 - e.s0 - 1;
        for (const Attr& a : Attributes(i)) {
            attrs << m_text.mid(a.n0, a.v1 - a.n0);
            p = a.v1 - e.s0;
        }
        if (attrs.size() < 2)
            return {};
        return u'<' + e.name + u' ' + attrs.join(indent) + tag.mid(p).toString();
    }

    QString m_text;
    const XmlStructure& m_st;
    bool m_wrapperGivesPoints = false;
    std::vector<Elem> m_el;
};

// A family's full document from the fuzz corpus (CORPUS_DIR), as text with line feeds.
// Only this family's pages read and write a document of its own; the other families' pages, built for
// every run of the tool, cost most of the run.
inline void RegisterOnlyFamilyPages(int family)
{
    RegisterVistrelCfigPages();
    for (int netType : kCfigFamilies)
        if (netType != family) {
            UnregisterCfigPage(CFIG_ROLE_NET, netType);
            UnregisterCfigPage(CFIG_ROLE_NODE, netType);
        }
}

inline QString Fixture(const char* name)
{
    const QByteArray bytes = ReadFileBytes(QStringLiteral(CORPUS_DIR "/") + QLatin1String(name));
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

inline int NetTypeOf(const QString& doc)
{
    static const QRegularExpression type(QStringLiteral("<QV_Serv type=\"([^\"]*)\""));
    const NetFamilyInfo* family = FamilyByDocText(type.match(doc).captured(1));
    return family ? family->netType : NETTYPE_NONE;
}

struct Saved {
    int rc = -1;
    QString out, err, written;
};

// One row's outcome, for the summary.
struct Failure {
    QString kind, elem, what;
};

// The document tool run over one family's documents (the test's parameter names the full document).
class DocSweepBase : public DocToolTest<const char*>
{
protected:
    void TearDown() override
    {
        m_runner.Drop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DocToolTest::TearDown();
    }

    // The file read and saved by the tool as service 1, db_ver masked.
    Saved SaveBytes(const QByteArray& file)
    {
        const QString outPath = m_dir.filePath(QStringLiteral("out.xml"));
        QFile::remove(outPath);
        Saved run = RunDocTool(file, {QStringLiteral("--out"), outPath});
        run.written = Masked(ReadFileBytes(outPath));
        return run;
    }

    // The document as our writer lays it out.
    Saved Save(const QString& doc) { return SaveBytes(Utf16Doc(doc)); }

    // The file as service 1's document, read and saved by the tool with these arguments besides. The runs
    // of one test read into the dialog the run before left (building it costs most of a run); the first
    // such run after each build, and one in thirty-two by their files, run again from the same files in
    // a dialog of their own, and must give exactly what it gives: the output, the messages, every file
    // left with its rights. DOCSWEEP_FRESH=check runs every one again so, DOCSWEEP_FRESH=only gives every
    // run a dialog of its own.
    Saved RunDocTool(const QByteArray& file, const QStringList& more)
    {
        ++m_runs;
        EXPECT_TRUE(WriteFileBytes(m_dir.filePath(QStringLiteral("Network 1/QV.xml")), file));
        static const QByteArray mode = qgetenv("DOCSWEEP_FRESH");
        if (m_runnerNetType != m_netType || mode == "only") {
            m_runner.Drop();
            m_runnerNetType = m_netType;
        }
        const bool reused = m_runner.HasDialog();
        const bool check = reused && (m_checkEveryRun || mode == "check" || !m_reusedSinceBuild || qHash(file) % 32 == 0);
        m_reusedSinceBuild = reused;
        const FolderState before = check ? FolderState::Of(m_dir.path()) : FolderState{};
        const qint64 from = CurrentLocalTime().toSecsSinceEpoch();
        Saved run = RunToolOnce(more, mode == "only" ? nullptr : &m_runner);
        if (check) {
            ++m_freshChecks;
            FolderState after = FolderState::Of(m_dir.path());
            before.Restore(m_dir.path());
            const Saved fresh = RunToolOnce(more, nullptr);
            FolderState freshAfter = FolderState::Of(m_dir.path());
            // A node page stamps db_ver with the time (at its defaults, and Kavra's at every write): each
            // of the two runs has its own second.
            const qint64 to = CurrentLocalTime().toSecsSinceEpoch();
            for (FolderState* state : {&after, &freshAfter})
                for (auto& [name, f] : state->files)
                    f.bytes = Unstamped(f.bytes, quint32(from), quint32(to));
            QString what;
            if (fresh.rc != run.rc || fresh.out != run.out || fresh.err != run.err)
                what = QStringLiteral("rc %1, output \"%2\", messages \"%3\"; in its own: rc %4, \"%5\", \"%6\"")
                           .arg(run.rc)
                           .arg(run.out.simplified(), run.err.simplified())
                           .arg(fresh.rc)
                           .arg(fresh.out.simplified(), fresh.err.simplified());
            else
                what = after.Difference(freshAfter);
            if (!what.isEmpty())
                ADD_FAILURE() << GetParam() << ": run " << m_runs << " in the kept dialog differs from its run in a dialog of its own: "
                              << what.toStdString();
        }
        return run;
    }

    // One run of the tool, in the runner's dialog or (null) in one of its own.
    Saved RunToolOnce(const QStringList& more, CQvCfgDocRunner* runner)
    {
        ClearCfigPageRegistry();
        ResetProgramGlobals();
        g_OnGuardConfigured = true;
        g_VersionText = QStringLiteral("2.4.1");
        Saved run;
        QTextStream out(&run.out), err(&run.err);
        const QStringList args = QStringList{QStringLiteral("--root"), m_dir.path(), QStringLiteral("--service"),
                                             QStringLiteral("1")} + more;
        const auto pages = [this] { RegisterOnlyFamilyPages(m_netType); };
        run.rc = runner ? runner->Run(args, out, err, pages) : RunQvCfgDoc(args, out, err, pages);
        out.flush();
        err.flush();
        // The dialog's widgets go now, not piled up for an event loop that never runs here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return run;
    }

    // A UTF-16 document with each db_ver stamped between two times (seconds, the low 32 bits) alike.
    static QByteArray Unstamped(const QByteArray& bytes, quint32 from, quint32 to)
    {
        static const QRegularExpression dbVer(QStringLiteral("db_ver=\"(-?[0-9]+)\""));
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        for (qsizetype at = 0;;) {
            const QRegularExpressionMatch m = dbVer.match(text, at);
            if (!m.hasMatch())
                break;
            const quint32 stamp = quint32(m.captured(1).toLongLong());
            if (stamp >= from && stamp <= to)
                text.replace(m.capturedStart(1), m.capturedLength(1), u"(now)"_qs);
            at = m.capturedStart(0) + 1;
        }
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }

    // The line (1-based) of a place in a text.
    static int LineAt(const QString& text, qsizetype at) { return int(QStringView(text).left(at).count(u'\n')) + 1; }

    // A document written, the stamp the Kavra page puts into db_ver masked.
    static QString Masked(const QByteArray& bytes)
    {
        static const QRegularExpression stamp(QStringLiteral("db_ver=\"[0-9]+\""));
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2)
            .replace(stamp, QStringLiteral("db_ver=\"0\""));
    }

    struct InPlace {
        Saved run;
        QByteArray kept;  // the copy beside the document, empty when none was made
        QString raw;      // the document written, its db_ver as it stands
        QByteArray file;  // the document as the run left it
    };

    // The file saved over itself by the tool, as an engineer runs it, at 2026-12-16 14:33 by the fake
    // clock (which names the kept copy, "QV damaged …" or "QV as read …").
    InPlace SaveInPlace(const QString& doc) { return SaveFileInPlace(Utf16Doc(doc)); }
    // The file a save in place wrote, read and saved in place again.
    InPlace SaveAgain(const InPlace& first) { return SaveFileInPlace(first.file); }
    InPlace SaveFileInPlace(const QByteArray& file)
    {
        const CFakeClock clock(1000, QDateTime(QDate(2026, 12, 16), QTime(14, 33)));
        const CScopedClock useClock(clock);
        const QDir folder(m_dir.filePath(QStringLiteral("Network 1")));
        auto keptCopies = [&] { return folder.entryList({QStringLiteral("QV *.xml")}, QDir::Files); };
        for (const QString& old : keptCopies())
            QFile::remove(folder.filePath(old));
        InPlace got;
        got.run = RunDocTool(file, {});
        got.file = ReadFileBytes(folder.filePath(QStringLiteral("QV.xml")));
        got.raw = QString::fromUtf16(reinterpret_cast<const char16_t*>(got.file.constData()), got.file.size() / 2);
        got.run.written = Masked(got.file);
        const QStringList kept = keptCopies();
        if (!kept.isEmpty())
            got.kept = ReadFileBytes(folder.filePath(kept.front()));
        return got;
    }

    // The twin's save; twins repeat (most are the sound document), so each is saved once.
    const Saved& Twin(const QString& doc)
    {
        auto it = m_twins.find(doc);
        if (it == m_twins.end())
            it = m_twins.emplace(doc, Save(doc)).first;
        return it->second;
    }

    // Each row of a table of hand edits written for the parameter's document (its `file`), given the
    // sound document with the row's `find` replaced by its `replace`; how many rows there were.
    template <class Row, size_t N, class F>
    int ForEachEditedRow(const Row (&rows)[N], const QString& sound, F&& f)
    {
        int cases = 0;
        for (const Row& c : rows) {
            if (QLatin1String(c.file) != QLatin1String(GetParam()))
                continue;
            SCOPED_TRACE(c.replace);
            ++cases;
            const QString find = QString::fromUtf8(c.find);
            EXPECT_TRUE(sound.contains(find)) << c.find;
            f(c, QString(sound).replace(find, QString::fromUtf8(c.replace)));
        }
        return cases;
    }

    // The sound document of the parameter's family, its family set for the runs. The corpus document
    // also holds a reference to U+0000, which XML cannot hold (and the tools refuse): it goes.
    QString Sound()
    {
        const QString sound = Fixture(GetParam()).remove(u"&#0;"_qs);
        m_netType = NetTypeOf(sound);
        return sound;
    }

    static QString Around(const QString& text, int line)
    {
        const QStringList lines = text.split(u'\n');
        QString out;
        for (int l = std::max(1, line - 2); l <= std::min(int(lines.size()), line + 2); ++l)
            out += QStringLiteral("    %1| %2\n").arg(l, 3).arg(lines[l - 1]);
        return out;
    }


    // One line per kind with failures (and the first of them in full); every failing row with
    // DOCSWEEP_ALL set.
    void Summary(const std::vector<Failure>& failures, const std::map<QString, int>& rows, qint64 ms)
    {
        std::cout << GetParam() << ": " << m_runs << " tool runs (" << m_freshChecks << " also in a dialog of their own) in "
                  << ms << " ms\n";
        const bool all = qEnvironmentVariableIsSet("DOCSWEEP_ALL");
        for (const auto& [kind, count] : rows) {
            std::map<QString, int> byElem;
            const Failure* first = nullptr;
            QString list;
            for (const Failure& f : failures)
                if (f.kind == kind) {
                    ++byElem[f.elem];
                    first = first ? first : &f;
                    if (all)
                        list += u"\n  "_qs + f.elem + u": "_qs + f.what;
                }
            if (!first)
                continue;
            int failed = 0;
            QStringList elems;
            for (const auto& [elem, n] : byElem) {
                failed += n;
                if (elems.size() < 12)
                    elems << QStringLiteral("%1 x%2").arg(elem).arg(n);
                else if (elems.size() == 12)
                    elems << u"..."_qs;
            }
            ADD_FAILURE() << GetParam() << ": " << kind.toStdString() << ": " << failed << " of " << count
                          << " rows fail (" << elems.join(u", "_qs).toStdString() << ")\n  first: "
                          << first->elem.toStdString() << ": " << first->what.toStdString() << list.toStdString();
        }
    }

    int m_runs = 0;
    int m_freshChecks = 0;
    int m_netType = NETTYPE_NONE;
    // The tool syncs every document it writes: in memory, where there is memory, that costs nothing.
    QTemporaryDir m_dir{QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/docsweep-XXXXXX")
                                                                  : QDir::tempPath() + QStringLiteral("/docsweep-XXXXXX")};
    std::map<QString, Saved> m_twins;
    // After m_dir: the kept dialog goes before its files.
    CQvCfgDocRunner m_runner;
    int m_runnerNetType = NETTYPE_NONE;
    bool m_reusedSinceBuild = false;
    bool m_checkEveryRun = false;  // every run in the kept dialog also in one of its own
};

// The nine families' full documents, for INSTANTIATE_TEST_SUITE_P.
#define DOCSWEEP_FAMILIES                                                                                          \
    ::testing::Values("full_bn.xml", "full_dn.xml", "full_kv.xml", "full_ld.xml", "full_os.xml", "full_px.xml",    \
                      "full_snv.xml", "full_tl.xml", "full_vm.xml"),                                                \
        [](const ::testing::TestParamInfo<const char*>& info) {                                                     \
            return QString::fromLatin1(info.param).section(u'.', 0, 0).toStdString();                              \
        }

}  // namespace docslips
