#include "vistrel/model/CXmlNameTable.h"

#include <QString>
#include <map>
#include <memory>
#include <mutex>

#include "vistrel/model/CXmlStream.h"

namespace {

// The table holds the structure's names only, so a probe's length does not depend on the file: the
// length and three units spread our few names well enough, at the same cost for every name.
uint32_t HashOf(const char16_t* p, qsizetype n)
{
    if (n <= 0)
        return 0;
    uint32_t h = uint32_t(n) * 0x9E3779B1u;
    h ^= uint32_t(p[0]) | uint32_t(p[n - 1]) << 16;
    h = (h ^ (h >> 15)) * 0x85EBCA6Bu;
    h ^= p[n / 2];
    h = (h ^ (h >> 13)) * 0xC2B2AE35u;
    return h ^ (h >> 16);
}

}  // namespace

bool XmlOnlyCaseDiffersFolded(QStringView n, std::u16string_view want)
{
    return n.compare(QStringView(want.data(), qsizetype(want.size())), Qt::CaseInsensitive) == 0;
}

const CXmlNameTable& CXmlNameTable::Of(const XmlStructure& structure)
{
    static std::mutex lock;
    static std::map<const XmlStructure*, std::unique_ptr<CXmlNameTable>> tables;
    const std::lock_guard<std::mutex> held(lock);
    std::unique_ptr<CXmlNameTable>& table = tables[&structure];
    if (!table)
        table = std::make_unique<CXmlNameTable>(structure);
    return *table;
}

CXmlNameTable::CXmlNameTable(const XmlStructure& structure) : m_structure(structure)
{
    for (int t = 0; t < structure.count; ++t)
        for (int a = 0; a < structure.types[t].attrCount; ++a) {
            const std::u16string_view n = structure.types[t].attrs[a];
            if (std::find(m_names.begin(), m_names.end(), n) == m_names.end())
                m_names.push_back(n);
        }
    size_t size = 16;
    while (size < m_names.size() * 4)
        size *= 2;
    m_slots.assign(size, 0);
    for (size_t i = 0; i < m_names.size(); ++i) {
        size_t s = HashOf(m_names[i].data(), qsizetype(m_names[i].size())) & (size - 1);
        while (m_slots[s])
            s = (s + 1) & (size - 1);
        m_slots[s] = int32_t(i + 1);
    }
    m_words = (m_names.size() + 63) / 64;
    m_bits.assign(size_t(structure.count) * std::max<size_t>(m_words, 1), 0);
    for (int t = 0; t < structure.count; ++t)
        for (int a = 0; a < structure.types[t].attrCount; ++a) {
            const size_t i = size_t(Find(QStringView(structure.types[t].attrs[a].data(),
                                                     qsizetype(structure.types[t].attrs[a].size()))));
            m_bits[size_t(t) * m_words + i / 64] |= uint64_t(1) << (i % 64);
        }
}

int CXmlNameTable::Find(QStringView name) const
{
    const size_t mask = m_slots.size() - 1;
    const char16_t* p = reinterpret_cast<const char16_t*>(name.utf16());
    for (size_t s = HashOf(p, name.size()) & mask;; s = (s + 1) & mask) {
        const int32_t k = m_slots[s];
        if (!k)
            return -1;
        const std::u16string_view n = m_names[size_t(k - 1)];
        if (n.size() != size_t(name.size()))
            continue;
        // A few units: compared here rather than through a call.
        size_t same = 0;
        while (same < n.size() && n[same] == p[same])
            ++same;
        if (same == n.size())
            return k - 1;
    }
}

bool CXmlNameTable::Has(int type, QStringView name) const
{
    if (type < 0 || type >= m_structure.count || !m_structure.types[type].attrs)
        return true;
    const int i = Find(name);
    return i >= 0 && (m_bits[size_t(type) * m_words + size_t(i) / 64] >> (i % 64) & 1) != 0;
}

std::u16string_view CXmlNameTable::CaseOf(int type, QStringView name) const
{
    if (type < 0 || type >= m_structure.count)
        return {};
    const XmlElemType& t = m_structure.types[type];
    for (int a = 0; a < t.attrCount; ++a)
        if (XmlOnlyCaseDiffers(name, t.attrs[a]))
            return t.attrs[a];
    return {};
}

std::u16string_view CXmlNameTable::ChildCaseOf(int type, QStringView name) const
{
    if (type < 0 || type >= m_structure.count)
        return {};
    const XmlElemType& t = m_structure.types[type];
    for (int c = 0; c < t.count; ++c)
        if (XmlOnlyCaseDiffers(name, t.children[c].name))
            return t.children[c].name;
    return {};
}
