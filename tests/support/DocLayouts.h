#pragma once
// The same XML information written in the layouts the common XML tools write. Each element gets a form
// (how its tags, attributes and text are spelt) and the file one (encoding, declaration, line ends); a
// small table of layout kinds sets them, one kind at a time or several mixed. The sound document's model
// (docslips::DocModel) says where each element stands; an untouched form writes it as it stood.
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <random>
#include <string_view>
#include <vector>

#include "tests/support/DocSlips.h"

namespace doclayouts {

using docslips::DocModel;

// One start tag as the sound document spells it.
struct Tag {
    struct Attr {
        QString name, raw;  // raw: the value as written, its references standing
    };
    std::vector<Attr> attrs;
    QString lead;               // between the name and the first attribute
    std::vector<QString> gaps;  // between two attributes
    QString tail;               // before ">" or "/>"
};

// Element i's start tag, from the model's attributes.
inline Tag ParseTag(const DocModel& model, int i)
{
    const QString& text = model.Text();
    const DocModel::Elem& e = model.Elements()[size_t(i)];
    Tag t;
    qsizetype p = e.s0 + 1 + e.name.size();
    for (const DocModel::Attr& a : model.Attributes(i)) {
        (t.attrs.empty() ? t.lead : t.gaps.emplace_back()) = text.mid(p, a.n0 - p);
        t.attrs.push_back({text.mid(a.n0, a.n1 - a.n0), text.mid(a.v0 + 1, a.v1 - a.v0 - 2)});
        p = a.v1;
    }
    t.tail = text.mid(p, e.s1 - (e.selfClosed ? 2 : 1) - p);
    return t;
}

// The characters a value or text stands for. A reference XML cannot hold (&#0;) is kept as a negative
// code, so that it is written back as it stood.
inline std::vector<char32_t> Decoded(const QString& raw)
{
    static const QString entities[] = {u"&amp;"_qs, u"&lt;"_qs, u"&gt;"_qs, u"&apos;"_qs, u"&quot;"_qs};
    static const char32_t chars[] = {U'&', U'<', U'>', U'\'', U'"'};
    std::vector<char32_t> out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QStringView rest = QStringView(raw).mid(i);
        if (raw[i].isHighSurrogate() && i + 1 < raw.size()) {
            out.push_back(QChar::surrogateToUcs4(raw[i], raw[i + 1]));
            ++i;
            continue;
        }
        if (raw[i] != u'&') {
            out.push_back(raw[i].unicode());
            continue;
        }
        bool done = false;
        for (int e = 0; e < 5 && !done; ++e)
            if (rest.startsWith(entities[e])) {
                out.push_back(chars[e]);
                i += entities[e].size() - 1;
                done = true;
            }
        const qsizetype semi = rest.indexOf(u';');
        if (!done && rest.startsWith(u"&#") && semi > 2) {
            const bool hex = rest[2] == u'x';
            bool ok = false;
            const uint code = rest.mid(hex ? 3 : 2, semi - (hex ? 3 : 2)).toUInt(&ok, hex ? 16 : 10);
            if (ok) {
                const bool legal = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code < 0xD800) ||
                                   (code >= 0xE000 && code < 0xFFFE) || (code >= 0x10000 && code <= 0x10FFFF);
                out.push_back(legal ? char32_t(code) : char32_t(-1 - int(code)));
                i += semi;
                done = true;
            }
        }
        if (!done)
            out.push_back(U'&');
    }
    return out;
}

// How characters are spelt: as our writer does, as references, escaped only where XML must, or in
// CDATA (texts only).
enum class Coding { AsWritten, References, Minimal, Cdata };

struct Spelling {
    Coding coding = Coding::AsWritten;
    QChar quote = u'"';    // of the value; 0 in a text
    bool latin1 = false;  // the file cannot hold characters above U+00FF
    bool breaks = false;  // a text's line feeds and tabs as they stand, not as references
};

inline QString Ref(char32_t c, bool hex)
{
    return hex ? u"&#x"_qs + QString::number(uint(c), 16).toUpper() + u';' : u"&#"_qs + QString::number(uint(c)) + u';';
}

inline QString Spelt(const QString& raw, const Spelling& s)
{
    if (s.coding == Coding::AsWritten && !s.latin1 && !s.breaks && (s.quote.isNull() || !raw.contains(s.quote)))
        return raw;
    QString out;
    bool inCdata = false;
    int n = 0;
    for (const char32_t c : Decoded(raw)) {
        const bool bad = int32_t(c) < 0;
        const bool control = !bad && c < 0x20;
        const bool wide = !bad && c > 0xFF && s.latin1;
        const bool special = c == U'&' || c == U'<' || c == U'>' || c == U'\'' || c == U'"';
        const bool cdata = s.coding == Coding::Cdata && !bad && !control && !wide;
        if (inCdata && !cdata) {
            out += u"]]>"_qs;
            inCdata = false;
        }
        if (cdata) {
            if (!inCdata)
                out += u"<![CDATA["_qs;
            inCdata = true;
            // "]]>" cannot stand in a section: its ">" goes into the next one.
            if (c == U'>' && out.endsWith(u"]]"_qs))
                out += u"]]><![CDATA["_qs;
            out += QString::fromUcs4(&c, 1);
            continue;
        }
        ++n;
        if (bad)
            out += Ref(char32_t(-1 - int32_t(c)), false);
        else if (s.breaks && s.quote.isNull() && (c == U'\n' || c == U'\t'))
            out += QChar(char16_t(c));
        else if (control || wide)
            out += Ref(c, s.coding == Coding::References);
        else if (s.coding == Coding::References && (special || c > 0x7E || n == 1))
            out += Ref(c, n % 2 == 0);
        else if (special && s.coding == Coding::Minimal) {
            if (c == U'&')
                out += u"&amp;"_qs;
            else if (c == U'<')
                out += u"&lt;"_qs;
            else if (c == U'>' && s.quote.isNull())
                out += u"&gt;"_qs;
            else if (c == s.quote.unicode())
                out += c == U'"' ? u"&quot;"_qs : u"&apos;"_qs;
            else
                out += QString::fromUcs4(&c, 1);
        } else if (special) {
            const char* e[] = {"&amp;", "&lt;", "&gt;", "&apos;", "&quot;"};
            out += QLatin1String(e[std::u32string_view(U"&<>'\"").find(c)]);
        } else
            out += QString::fromUcs4(&c, 1);
    }
    if (inCdata)
        out += u"]]>"_qs;
    return out;
}

// How one element is written. A null blank or AsWritten keeps what the sound document has.
struct Form {
    std::vector<int> order;  // of the attributes
    QChar quote = u'"';
    QString eq = u"="_qs;
    QString lead, gap, tail, endBlank;  // blanks inside the tags
    enum class Empty { AsWritten, SelfClosed, Paired } empty = Empty::AsWritten;
    Coding values = Coding::AsWritten, text = Coding::AsWritten;
    int entityAttr = -1;      // the attribute written as an entity of the DOCTYPE
    bool entityText = false;  // the text written so
    bool breaks = false;      // the text's line feeds and tabs as they stand
    QString before, inside;   // a comment or instruction ahead of the start tag, inside an empty element
};

struct Ctx {
    const DocModel& model;
    int elem;
    const Tag& tag;
    bool Empty() const  // no children, no text: "<X/>" and "<X></X>" are the same
    {
        const DocModel::Elem& e = model.Elements()[size_t(elem)];
        return e.kids.empty() && !e.text;
    }
    bool TextOnly() const
    {
        const DocModel::Elem& e = model.Elements()[size_t(elem)];
        return e.kids.empty() && e.text;
    }
};

// A layout kind: where it fits and what it does to an element's form.
struct Kind {
    const char* name;
    bool (*fits)(const Ctx&);
    void (*apply)(const Ctx&, Form&, std::mt19937&);
};

// Values and texts that an entity of the internal subset can stand for: no reference (which the
// declaration would already resolve: a line feed would come back a blank), no "%".
inline bool EntityFits(const QString& raw)
{
    return !raw.contains(u"&#"_qs) && !raw.contains(u'%') && !raw.isEmpty();
}

inline QString TextRaw(const Ctx& c)
{
    const DocModel::Elem& e = c.model.Elements()[size_t(c.elem)];
    return c.model.Text().mid(e.s1, e.e0 - e.s1);
}

// The comments and instructions the tools and editors leave between elements, one after the other.
inline const QString kNotes[] = {
    u"<!-- checked 2026-12-01 -->"_qs,
    u"<?qvtool keep=\"1\"?>"_qs,
    u"<!-- <NODE id=\"9\" type=\"515\"> was here -->\n"_qs,
    u"<!---->"_qs,
    u"<?editor\n  mark?>\n"_qs,
};

inline const Kind kKinds[] = {
    {"attributes sorted by name", [](const Ctx& c) { return c.tag.attrs.size() >= 2; },
     [](const Ctx& c, Form& f, std::mt19937&) {
         std::sort(f.order.begin(), f.order.end(),
                   [&](int a, int b) { return c.tag.attrs[size_t(a)].name < c.tag.attrs[size_t(b)].name; });
     }},
    {"attributes shuffled", [](const Ctx& c) { return c.tag.attrs.size() >= 2; },
     [](const Ctx&, Form& f, std::mt19937& random) {
         const std::vector<int> was = f.order;
         std::shuffle(f.order.begin(), f.order.end(), random);
         if (f.order == was)
             std::rotate(f.order.begin(), f.order.begin() + 1, f.order.end());
     }},
    {"empty elements the other way", [](const Ctx& c) { return c.Empty() && c.elem > 0; },
     [](const Ctx& c, Form& f, std::mt19937&) {
         f.empty = c.model.Elements()[size_t(c.elem)].selfClosed ? Form::Empty::Paired : Form::Empty::SelfClosed;
     }},
    {"blanks, tabs and line ends inside tags", [](const Ctx&) { return true; },
     [](const Ctx& c, Form& f, std::mt19937&) {
         f.lead = u"\n\t"_qs;
         f.gap = c.elem % 2 ? u"\t \n  "_qs : u"\t"_qs;
         f.eq = c.elem % 2 ? u" = "_qs : u"\n=\t"_qs;
         f.tail = u" \n"_qs;
         f.endBlank = u"\t\n"_qs;
     }},
    {"values in single quotes", [](const Ctx& c) { return !c.tag.attrs.empty(); },
     [](const Ctx&, Form& f, std::mt19937&) { f.quote = u'\''; }},
    {"character references", [](const Ctx& c) { return !c.tag.attrs.empty() || c.TextOnly(); },
     [](const Ctx&, Form& f, std::mt19937&) { f.values = f.text = Coding::References; }},
    {"escaped only where XML must", [](const Ctx& c) { return !c.tag.attrs.empty() || c.TextOnly(); },
     [](const Ctx&, Form& f, std::mt19937&) { f.values = f.text = Coding::Minimal; }},
    {"comments and instructions between elements", [](const Ctx&) { return true; },
     [](const Ctx& c, Form& f, std::mt19937&) {
         f.before = kNotes[c.elem % std::size(kNotes)];
         if (c.Empty())
             f.inside = kNotes[(c.elem + 1) % std::size(kNotes)];
     }},
    {"texts in CDATA", [](const Ctx& c) { return c.TextOnly(); },
     [](const Ctx&, Form& f, std::mt19937&) { f.text = Coding::Cdata; }},
    // As every tool writes them: a line feed in a text is one, where in a value it would read as a blank.
    {"line breaks in texts as they stand",
     [](const Ctx& c) { return c.TextOnly() && (TextRaw(c).contains(u"&#10;"_qs) || TextRaw(c).contains(u"&#9;"_qs)); },
     [](const Ctx&, Form& f, std::mt19937&) { f.breaks = true; }},
    {"entities of an internal DOCTYPE",
     [](const Ctx& c) {
         return std::any_of(c.tag.attrs.begin(), c.tag.attrs.end(), [](const Tag::Attr& a) { return EntityFits(a.raw); }) ||
                (c.TextOnly() && EntityFits(TextRaw(c)));
     },
     [](const Ctx& c, Form& f, std::mt19937&) {
         for (size_t a = c.tag.attrs.size(); a-- > 0;)
             if (EntityFits(c.tag.attrs[a].raw))
                 f.entityAttr = int(a);
         f.entityText = c.TextOnly() && EntityFits(TextRaw(c));
     }},
};

// How the file is encoded; the first is our writer's.
struct Encoding {
    const char* name;
    enum { Utf16LE, Utf16BE, Utf8, Latin1 } code;
    bool bom;
    const char* decl;  // the declaration line, none when null
};

inline const Encoding kEncodings[] = {
    {"UTF-16LE with BOM and declaration", Encoding::Utf16LE, true, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"},
    {"UTF-16LE without BOM", Encoding::Utf16LE, false, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"},
    {"UTF-16LE without declaration", Encoding::Utf16LE, true, nullptr},
    {"UTF-16LE without BOM and declaration", Encoding::Utf16LE, false, nullptr},
    {"UTF-16BE with BOM and declaration", Encoding::Utf16BE, true, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"},
    {"UTF-16BE without BOM", Encoding::Utf16BE, false, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"},
    {"UTF-16BE without declaration", Encoding::Utf16BE, true, nullptr},
    {"UTF-16BE without BOM and declaration", Encoding::Utf16BE, false, nullptr},
    {"UTF-8 with BOM and declaration", Encoding::Utf8, true, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
    {"UTF-8 with declaration", Encoding::Utf8, false, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
    {"UTF-8 with a declaration in single quotes", Encoding::Utf8, false,
     "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>"},
    {"UTF-8 with a declaration naming no encoding", Encoding::Utf8, false, "<?xml version=\"1.0\"?>"},
    {"UTF-8 without declaration", Encoding::Utf8, false, nullptr},
    {"ISO-8859-1 declared", Encoding::Latin1, false, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"},
};

// The file as a whole: its encoding, and its line ends (a line feed alone, as the tools on this
// system write, or our writer's CR LF).
struct FileForm {
    const Encoding* encoding = &kEncodings[0];
    bool lineFeeds = false;
    bool doctype = false;  // led by a DOCTYPE whose declarations change nothing (below)
};

// Declarations that change nothing in the document: of elements, of attribute lists without defaults,
// of a notation, and entities that nothing refers to (a parameter entity, one holding markup, an external
// one); with comments and an instruction that hold quotes, brackets and ">".
inline const QString kDoctypeOfNothing =
    u" <!-- the site's list: [NODES] > \"every node\" -->\n <?editor checked='yes' [ok]?>\n <!ELEMENT QV_Serv ANY>\n"
    " <!ELEMENT NODES (NODE)*>\n <!ELEMENT NODE (#PCDATA|INPT|OUTP)*>\n <!ATTLIST QV_Serv type CDATA #REQUIRED>\n"
    " <!ATTLIST NODE id CDATA #REQUIRED\n   desc CDATA #IMPLIED\n   kind (panel|loop) #IMPLIED>\n"
    " <!NOTATION png SYSTEM \"image/png\">\n <!ENTITY % site \"<!ELEMENT SITE ANY>\">\n"
    " <!ENTITY spare 'not referred to'>\n <!ENTITY markup \"<NODE id='9'/>\">\n <!ENTITY far SYSTEM \"far.xml\">\n"_qs;

// The sound document written in the forms given, one per element (the model's order).
class Layout
{
public:
    explicit Layout(const DocModel& model) : m_model(model)
    {
        for (int i = 0; i < int(model.Elements().size()); ++i)
            m_tags.push_back(ParseTag(model, i));
    }

    size_t Count() const { return m_tags.size(); }
    Ctx At(int elem) const { return {m_model, elem, m_tags[size_t(elem)]}; }

    std::vector<Form> Untouched() const
    {
        std::vector<Form> forms(m_tags.size());
        for (size_t i = 0; i < forms.size(); ++i) {
            forms[i].order.resize(m_tags[i].attrs.size());
            for (size_t a = 0; a < forms[i].order.size(); ++a)
                forms[i].order[a] = int(a);
        }
        return forms;
    }

    // The text of the document (with line feeds, before it is encoded).
    QString Text(const std::vector<Form>& forms, const FileForm& file) const
    {
        const QString& sound = m_model.Text();
        const bool latin1 = file.encoding->code == Encoding::Latin1;
        QStringList entities;
        std::vector<docslips::Edit> edits;
        auto entity = [&](const QString& raw) {
            entities << QStringLiteral(" <!ENTITY v%1 \"%2\">\n").arg(entities.size()).arg(Spelt(raw, {Coding::AsWritten, u'"', latin1}));
            return QStringLiteral("&v%1;").arg(entities.size() - 1);
        };
        for (size_t i = 0; i < m_tags.size(); ++i) {
            const DocModel::Elem& e = m_model.Elements()[i];
            const Tag& t = m_tags[i];
            const Form& f = forms[i];
            const QChar quote = f.quote;
            QString start = f.before + u'<' + e.name;
            for (size_t k = 0; k < f.order.size(); ++k) {
                const Tag::Attr& a = t.attrs[size_t(f.order[k])];
                start += k == 0 ? (f.lead.isNull() ? t.lead : f.lead)
                                : (f.gap.isNull() ? t.gaps[std::min(k - 1, t.gaps.size() - 1)] : f.gap);
                const QString value = f.entityAttr == f.order[k] ? entity(a.raw) : Spelt(a.raw, {f.values, quote, latin1});
                start += a.name + f.eq + quote + value + quote;
            }
            start += f.tail.isNull() ? t.tail : f.tail;
            const bool selfClosed =
                f.empty == Form::Empty::AsWritten ? e.selfClosed : f.empty == Form::Empty::SelfClosed;
            const QString endTag = u"</"_qs + e.name + f.endBlank + u'>';
            if (selfClosed)
                start += u"/>"_qs;
            else if (e.selfClosed)
                start += u'>' + f.inside + endTag;
            else
                start += u'>';
            edits.push_back({e.s0, e.s1 - e.s0, start});
            if (selfClosed && !e.selfClosed) {
                edits.push_back({e.s1, e.e1 - e.s1, {}});
                continue;
            }
            if (e.selfClosed)
                continue;
            if (!f.inside.isEmpty() && e.kids.empty() && !e.text)
                edits.push_back({e.s1, 0, f.inside});
            if (e.kids.empty() && e.text) {
                const QString raw = sound.mid(e.s1, e.e0 - e.s1);
                edits.push_back({e.s1, e.e0 - e.s1, f.entityText ? entity(raw) : Spelt(raw, {f.text, QChar(), latin1, f.breaks})});
            }
            if (!f.endBlank.isEmpty())
                edits.push_back({e.e0, e.e1 - e.e0, endTag});
        }
        QString text = docslips::Applied(sound, edits);
        // Our writer's declaration goes; the file's own, and the DOCTYPE, lead the document.
        if (text.startsWith(u"<?xml "_qs))
            text.remove(0, text.indexOf(u'\n') + 1);
        if (!entities.isEmpty())
            text.prepend(u"<!DOCTYPE QV_Serv [\n <!ELEMENT QV_Serv ANY>\n <!-- values the document names -->\n"_qs +
                         entities.join(QString()) + (file.doctype ? kDoctypeOfNothing : QString()) + u"]>\n"_qs);
        else if (file.doctype)
            text.prepend(u"<!DOCTYPE QV_Serv [\n"_qs + kDoctypeOfNothing + u"]>\n"_qs);
        if (file.encoding->decl)
            text.prepend(QLatin1String(file.encoding->decl) + u'\n');
        return text;
    }

    static QByteArray Bytes(QString text, const FileForm& file)
    {
        if (!file.lineFeeds)
            text.replace(u"\n"_qs, u"\r\n"_qs);
        if (file.encoding->bom)
            text.prepend(QChar(0xFEFF));
        switch (file.encoding->code) {
        case Encoding::Utf8:
            return text.toUtf8();
        case Encoding::Latin1:
            return text.toLatin1();
        default: {
            QByteArray bytes(text.size() * 2, Qt::Uninitialized);
            if (file.encoding->code == Encoding::Utf16LE)
                qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data());
            else
                qToBigEndian<quint16>(text.utf16(), text.size(), bytes.data());
            return bytes;
        }
        }
    }

private:
    const DocModel& m_model;
    std::vector<Tag> m_tags;
};

}  // namespace doclayouts
