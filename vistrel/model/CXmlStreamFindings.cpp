// What the readers and the stream itself find that Save does not write back as the file holds it: each
// finding with its place, the names and the value it concerns and what Save does, for the message at
// open; and the check of every tag's names against the structure.
#include "vistrel/model/CXmlStream.h"

#include <algorithm>

#include "vistrel/model/CXmlBuilder.h"
#include "vistrel/model/CXmlLexer.h"
#include "vistrel/model/CXmlNameTable.h"

QString XmlFindingElided(QStringView text)
{
    constexpr qsizetype kShown = 40;
    if (text.size() <= kShown)
        return text.toString();
    const qsizetype cut = TextCutLength(text, kShown);
    return text.left(cut).toString() + QChar(0x2026);
}

QString CXmlStream::CurrentTagName() const
{
    if (m_mode != XMLSTREAM_READ || m_cur <= 0)
        return QString();
    const XmlToken& t = m_lex->Tokens()[m_builder->Elems()[size_t(m_cur)].nameTok];
    return QStringView(m_lex->Units() + t.off + t.nameSkip, t.nameLen).toString();
}

QString CXmlStream::TagNameAt(qsizetype place) const
{
    if (m_mode != XMLSTREAM_READ)
        return QString();
    const std::vector<XmlToken>& tokens = m_lex->Tokens();
    const auto t = std::lower_bound(tokens.begin(), tokens.end(), place,
                                    [](const XmlToken& tok, qsizetype at) { return qsizetype(tok.off) < at; });
    if (t == tokens.end() || qsizetype(t->off) != place)
        return QString();
    return QStringView(m_lex->Units() + t->off + t->nameSkip, t->nameLen).toString();
}

qsizetype CXmlStream::ValuePlace(QStringView name) const
{
    if (m_mode != XMLSTREAM_READ || m_cur <= 0)
        return -1;
    // The element's own text, or one of its attributes: the one of the name, else the last read.
    const XmlToken& t = m_lex->Tokens()[m_builder->Elems()[size_t(m_cur)].nameTok];
    if (!name.isEmpty() && QStringView(m_lex->Units() + t.off + t.nameSkip, t.nameLen) == name)
        return TagPlace();
    int i = -1;
    for (int k = m_attrs.Count() - 1; k >= 0 && !name.isEmpty(); --k)
        if (m_attrs.NameIs(k, name)) {
            i = k;
            break;
        }
    if (i < 0)
        i = m_lastAttr;
    return i >= 0 && i < m_attrs.Count() ? qsizetype(m_attrs.At(i).nameB) : TagPlace();
}

void CXmlStream::Tell(XmlFinding f, bool damage)
{
    if (m_mode != XMLSTREAM_READ || f.at < 0)
        return;
    if (f.elem <= 0)
        f.elem = m_cur;
    if (!m_findings.empty() && m_findings.back().elem == f.elem) {
        XmlFinding& last = m_findings.back();
        // A reason told at this element stands for the reader's plain "not read as written"; that the
        // element is dropped says more than that it is not read whole, and more than that an attribute
        // of it is not read.
        if (f.kind == XMLFIND_ELEMENT && (last.kind != XMLFIND_ATTRIBUTE || f.outcome != XMLOUT_LEFT_OUT)) {
            if (last.kind == XMLFIND_ELEMENT && f.outcome == XMLOUT_LEFT_OUT)
                last.outcome = XMLOUT_LEFT_OUT;
            return;
        }
        // The same value judged again: what Save does is the later word, the reader's own; that it
        // is no number at all says more than the row it is outside.
        if (last.kind == f.kind && last.at == f.at && last.name == f.name) {
            const bool noNumber = last.kind == XMLFIND_VALUE && !last.hasRow && !XmlIsNumber(last.value);
            last.outcome = f.outcome;
            last.writes = std::move(f.writes);
            last.tag = std::move(f.tag);
            if (!noNumber) {
                last.hasRow = f.hasRow;
                last.row = f.row;
            }
            return;
        }
        if (last.kind == XMLFIND_ELEMENT) {
            m_findings.pop_back();
            --m_findingCount;
        }
    }
    if (damage)
        MarkDamageAt(f.at);
    ++m_findingCount;
    if (m_findings.size() < kFindingsKept)
        m_findings.push_back(std::move(f));
}

void CXmlStream::TellValue(const ValueMeaning* row, QStringView name, QStringView text, uint8_t outcome, QString writes)
{
    XmlFinding f;
    f.at = ValuePlace(name);
    f.kind = XMLFIND_VALUE;
    f.outcome = outcome;
    if (row) {
        f.hasRow = true;
        f.row = *row;
        f.row.name = {};
    }
    f.tag = CurrentTagName();
    f.name = name.isEmpty() ? f.tag : name.toString();
    f.value = XmlFindingElided(text);
    f.writes = std::move(writes);
    Tell(std::move(f));
}

void CXmlStream::TellValueWhy(uint8_t why, QStringView name, QStringView text, uint8_t outcome, QString writes,
                              QString beside)
{
    XmlFinding f;
    f.at = ValuePlace(name);
    f.kind = XMLFIND_VALUE;
    f.outcome = outcome;
    f.why = why;
    f.tag = CurrentTagName();
    f.name = name.isEmpty() ? f.tag : name.toString();
    f.value = XmlFindingElided(text);
    f.writes = std::move(writes);
    f.beside = std::move(beside);
    Tell(std::move(f));
}

void CXmlStream::CheckElementNames(const XmlElem& e)
{
    const XmlStructure* st = m_builder->Structure();
    if (st != m_namesOf) {
        m_namesOf = st;
        m_names = &CXmlNameTable::Of(*st);
    }
    if (e.type >= 0) {
        TellUnknownAttributes(m_attrs, m_cur, e.type, e.nameTok);
        return;
    }
    // An element its parent does not hold: told where it stands, not each of the elements inside it.
    const int parentType = e.parent >= 0 ? m_builder->Elems()[size_t(e.parent)].type : -1;
    if (parentType >= 0)
        TellUnheld(e, parentType);
}

void CXmlStream::TellUnknownAttributes(const CXmlAttrList& attrs, int32_t elem, int type, uint32_t nameTok)
{
    const XmlElemType& et = m_builder->Structure()->types[type];
    if (!et.attrs)
        return;
    // Nearly every tag has only its own attributes: its name is made into a string only to tell one.
    QString tag;
    int expect = 0;  // our writer writes them in the type's order: the one its list has next, first
    for (int i = 0; i < attrs.Count(); ++i) {
        ++m_steps;
        if (expect < et.attrCount &&
            attrs.NameIs(i, QStringView(et.attrs[expect].data(), qsizetype(et.attrs[expect].size())))) {
            ++expect;
            continue;
        }
        const QStringView n = attrs.Name(i);
        if (m_names->Has(type, n))
            continue;
        if (tag.isNull())
            tag = m_lex->TagName(m_lex->Tokens()[nameTok]).toString();
        const std::u16string_view known = m_names->CaseOf(type, n);
        TellUnreadAttribute(attrs, i, elem, tag, QStringView(known.data(), qsizetype(known.size())));
    }
}

void CXmlStream::TellUnreadAttribute(int i, QStringView known)
{
    TellUnreadAttribute(m_attrs, i, m_cur, CurrentTagName(), known);
}

void CXmlStream::TellUnreadAttribute(const CXmlAttrList& attrs, int i, int32_t elem, const QString& tag,
                                     QStringView known)
{
    XmlFinding f;
    f.elem = elem;
    f.at = qsizetype(attrs.At(i).nameB);
    f.kind = XMLFIND_ATTRIBUTE;
    f.tag = tag;
    f.name = attrs.Name(i).toString();
    f.value = XmlFindingElided(attrs.RawValue(i));
    f.known = known.toString();
    Tell(std::move(f));
}

void CXmlStream::TellUnheld(const XmlElem& e, int parentType)
{
    const XmlToken& t = m_lex->Tokens()[e.nameTok];
    XmlFinding f;
    f.elem = int32_t(&e - m_builder->Elems().data());
    f.at = qsizetype(m_lex->Tokens()[e.start].off);
    f.kind = XMLFIND_CHILD;
    f.tag = QStringView(m_lex->Units() + t.off + t.nameSkip, t.nameLen).toString();
    const std::u16string_view known = m_names->ChildCaseOf(parentType, f.tag);
    f.known = QStringView(known.data(), qsizetype(known.size())).toString();
    // One around known elements is the builder's notice already, which gives way to any other damage
    // in its message, not in its line.
    const bool notice = e.flags & XMLELEM_HOLDS_KNOWN;
    if (notice && (m_wrapperAt < 0 || f.at < m_wrapperAt))
        m_wrapperAt = f.at;
    Tell(std::move(f), !notice);
}

void CXmlStream::CheckSkippedNames()
{
    // A known element passed over whole: what it holds is never entered, so its names are checked here,
    // at any depth, unless the element is told left out, which says it all.
    if (!m_nameCheck || m_cur <= 0 || m_namesElem != m_cur || !m_names)
        return;
    if (!m_findings.empty() && m_findings.back().elem == m_cur && m_findings.back().kind == XMLFIND_ELEMENT &&
        m_findings.back().outcome == XMLOUT_LEFT_OUT)
        return;
    const std::vector<XmlElem>& elems = m_builder->Elems();
    const XmlElem& e = elems[size_t(m_cur)];
    if (e.type < 0 || e.first < 0)
        return;
    CXmlAttrList attrs;
    std::vector<int32_t> open{e.first};
    while (!open.empty()) {
        const int32_t c = open.back();
        if (c < 0) {
            open.pop_back();
            continue;
        }
        ++m_steps;
        const XmlElem& child = elems[size_t(c)];
        open.back() = child.next;
        const XmlElem& parent = elems[size_t(child.parent)];
        if (child.type < 0) {
            // Told where it stands, not what it holds, as when it is entered.
            if (parent.type >= 0)
                TellUnheld(child, parent.type);
            continue;
        }
        attrs.Read(*m_lex, child.start);
        TellUnknownAttributes(attrs, c, child.type, child.nameTok);
        m_steps += attrs.TakeSteps();
        open.push_back(child.first);
    }
}

std::vector<XmlFinding> CXmlStream::InFileOrder(std::vector<XmlFinding> out) const
{
    std::stable_sort(out.begin(), out.end(), [](const XmlFinding& a, const XmlFinding& b) { return a.at < b.at; });
    for (XmlFinding& f : out)
        f.line = LineOf(f.at);
    return out;
}

std::vector<XmlFinding> CXmlStream::Findings() const
{
    if (m_mode != XMLSTREAM_READ || m_builder->Unheld().empty())
        return InFileOrder(m_findings);
    // A known element where no open level holds it never reaches a reader: it is told here, by name.
    std::vector<XmlFinding> out = m_findings;
    for (const uint32_t i : m_builder->Unheld()) {
        const XmlToken& t = m_lex->Tokens()[i];
        XmlFinding f;
        f.at = qsizetype(t.off);
        f.kind = XMLFIND_CHILD;
        f.tag = QStringView(m_lex->Units() + t.off + t.nameSkip, t.nameLen).toString();
        out.push_back(std::move(f));
    }
    return InFileOrder(std::move(out));
}

int CXmlStream::FindingCount() const
{
    return m_findingCount + (m_mode == XMLSTREAM_READ ? int(m_builder->Unheld().size()) : 0);
}

std::vector<XmlFinding> CXmlStream::DeferredFindings() const
{
    return InFileOrder(m_deferredFindings);
}

int CXmlStream::LineOf(qsizetype place) const
{
    return m_mode == XMLSTREAM_READ && place >= 0 ? m_lex->LineOf(place) : 0;
}

void CXmlStream::AcceptAttribute(QStringView name)
{
    if (m_mode != XMLSTREAM_READ || m_cur <= 0 || m_namesElem != m_cur)
        return;
    bool removed = false;
    for (size_t i = m_findings.size(); i-- > 0 && m_findings[i].elem == m_cur;)
        if (m_findings[i].kind == XMLFIND_ATTRIBUTE && m_findings[i].name == name) {
            m_findings.erase(m_findings.begin() + qsizetype(i));
            --m_findingCount;
            removed = true;
        }
    if (!removed)
        return;
    // The damage stands as before the names check, with what else was told at this element.
    m_readerDamageAt = m_damageBeforeNames;
    m_readerDuplicateOf = m_duplicateBeforeNames;
    for (size_t i = m_findings.size(); i-- > 0 && m_findings[i].elem == m_cur;)
        MarkDamageAt(m_findings[i].at);
}

void CXmlStream::MarkLeftOut(qsizetype place, QStringView tag)
{
    const bool current = place < 0;
    if (current)
        place = TagPlace();
    if (place < 0)
        return;
    const QString name = current ? CurrentTagName() : tag.toString();
    const std::vector<XmlToken>& tokens = m_lex->Tokens();
    const auto t = std::lower_bound(tokens.begin(), tokens.end(), place,
                                    [](const XmlToken& tok, qsizetype at) { return qsizetype(tok.off) < at; });
    LeftOutIn(place, t == tokens.end() ? place + 1 : qsizetype(t->off) + qsizetype(t->len), name);
    if (m_leftOutAt < 0 || place < m_leftOutAt) {
        m_leftOutAt = place;
        m_leftOutTag = name;
    }
}

bool CXmlStream::LeftOutIn(qsizetype place, qsizetype end, const QString& tag)
{
    if (m_mode != XMLSTREAM_READ || place < 0)
        return false;
    // What was told there since it was read stands last. True where one of them now says that the
    // element goes: a value or element in it, or the element itself told not read.
    bool any = false;
    for (size_t i = m_findings.size(); i-- > 0 && m_findings[i].at >= place;) {
        XmlFinding& f = m_findings[i];
        if (f.at >= end)
            continue;
        f.outcome = XMLOUT_LEFT_OUT;
        if (f.kind == XMLFIND_VALUE || f.kind == XMLFIND_ELEMENT)
            f.tag = tag;
        any = any || f.kind == XMLFIND_VALUE || f.kind == XMLFIND_ELEMENT || (f.kind == XMLFIND_CHILD && f.at == place);
    }
    return any;
}

int CXmlStream::TakeLeftOut(QString* tag)
{
    const int line = LineOf(m_leftOutAt);
    if (tag)
        *tag = m_leftOutTag;
    m_leftOutAt = -1;
    m_leftOutTag.clear();
    return line;
}

qsizetype CXmlStream::DoctypePlace() const
{
    return m_mode == XMLSTREAM_READ ? m_lex->DoctypeAt() : -1;
}

QString CXmlStream::DoctypeOutline() const
{
    return m_mode == XMLSTREAM_READ ? m_lex->DoctypeOutline() : QString();
}

void CXmlStream::MarkAttributeUnread()
{
    if (m_mode != XMLSTREAM_READ || m_cur <= 0 || m_lastAttr < 0 || m_lastAttr >= m_attrs.Count())
        return;
    TellUnreadAttribute(m_lastAttr, {});
}
