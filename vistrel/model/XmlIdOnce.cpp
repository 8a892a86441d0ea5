#include "vistrel/model/XmlIdOnce.h"

#include <algorithm>

#include "vistrel/model/CXmlStream.h"

void CXmlIdOnce::Begin(size_t dense)
{
    if (m_dense.size() < dense)
        m_dense.resize(dense);
    // Marks by generation: a list begins without clearing anything, but once in four billion lists.
    if (++m_gen == 0) {
        std::fill(m_dense.begin(), m_dense.end(), Mark());
        m_gen = 1;
    }
    if (!m_others.empty())
        m_others.clear();
}

qsizetype CXmlIdOnce::Read(qint64 id, qsizetype place)
{
    if (id < qint64(m_dense.size())) {
        Mark& mark = m_dense[size_t(id)];
        if (mark.gen == m_gen)
            return mark.place;
        mark = Mark{m_gen, place};
        return -1;
    }
    const auto [it, added] = m_others.try_emplace(id, place);
    return added ? -1 : it->second;
}

bool CXmlIdOnce::Once(CXmlStream& xml, std::initializer_list<qint64> ids)
{
    const qsizetype place = xml.TagPlace();
    if (place < 0)
        return true;
    qsizetype first = -1;
    for (const qint64 id : ids) {
        if (id < 0)
            continue;
        const qsizetype before = Read(id, place);
        if (first < 0)
            first = before;
    }
    if (first < 0)
        return true;
    xml.MarkDuplicate(first);
    return false;
}
