#include "vistrel/model/CXmlAttrList.h"

#include <utility>

#include "vistrel/model/CXmlLexer.h"

void CXmlAttrList::Read(const CXmlLexer& lex, uint32_t tok)
{
    m_attrs.clear();
    m_tag = tok;
    m_units = lex.Units();
    const XmlToken& t = lex.Tokens()[tok];
    const bool clean = (t.bits & XMLTOK_CLEAN) != 0;
    qsizetype p = lex.AttrBegin(t);
    const qsizetype end = lex.AttrEnd(t);
    XmlAttrSpan a;  // kept over the tag: its lines' quotes are counted once
    while (clean ? CXmlLexer::ScanCleanAttribute(m_units, p, end, a) : CXmlLexer::ScanAttribute(m_units, p, end, a)) {
        m_attrs.push_back(Attr{uint32_t(a.nameB), uint32_t(a.nameE), uint32_t(a.valB), uint32_t(a.valE), a.entity});
        ++m_steps;
    }
    m_steps += 1 + std::exchange(a.steps, 0);
    // What the DOCTYPE gives the element where its tag lacks it, as XML reads the tag.
    if (const std::vector<XmlAttrDefault>* defaults = lex.AttrDefaultsOf(lex.TagName(t)))
        for (const XmlAttrDefault& def : *defaults)
            if (FindFirst(QStringView(m_units + def.attrB, def.attrE - def.attrB)) < 0)
                m_attrs.push_back(Attr{uint32_t(def.attrB), uint32_t(def.attrE), uint32_t(def.valB), uint32_t(def.valE), def.entity});
}

void CXmlAttrList::Clear()
{
    m_attrs.clear();
    m_tag = kNoTag;
}

QStringView CXmlAttrList::Name(int i) const
{
    const Attr& a = m_attrs[size_t(i)];
    return QStringView(m_units + a.nameB, qsizetype(a.nameE - a.nameB));
}

QStringView CXmlAttrList::RawValue(int i) const
{
    const Attr& a = m_attrs[size_t(i)];
    return QStringView(m_units + a.valB, qsizetype(a.valE - a.valB));
}

int CXmlAttrList::FindFirst(QStringView name)
{
    for (int i = 0; i < Count(); ++i) {
        ++m_steps;
        if (NameIs(i, name))
            return i;
    }
    return -1;
}

qint64 CXmlAttrList::TakeSteps()
{
    return std::exchange(m_steps, 0);
}
