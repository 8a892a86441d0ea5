#pragma once
// The attribute names of a structure's element types as one table: a name of the file is looked up
// once and answered for its element's type by a bit, so that the check of every tag's names costs a
// look-up per attribute, never a scan of lists.
#include <QStringView>
#include <cstdint>
#include <string_view>
#include <vector>

struct XmlStructure;

class CXmlNameTable
{
public:
    // The table of a structure, made the first time it is asked for and kept for the program's life
    // (structures are constants).
    static const CXmlNameTable& Of(const XmlStructure& structure);

    // Whether an element of that type has an attribute of that name; true where its type does not say.
    bool Has(int type, QStringView name) const;
    // The type's attribute that the name is but for case, empty when none.
    std::u16string_view CaseOf(int type, QStringView name) const;
    // The element its parent of that type holds that the name is but for case, empty when none.
    std::u16string_view ChildCaseOf(int type, QStringView name) const;

    explicit CXmlNameTable(const XmlStructure& structure);

private:
    int Find(QStringView name) const;

    const XmlStructure& m_structure;
    std::vector<std::u16string_view> m_names;  // distinct attribute names
    std::vector<int32_t> m_slots;              // open addressing: name index + 1, 0 free
    std::vector<uint64_t> m_bits;              // type * m_words + word: the type has that name
    size_t m_words = 0;
};

// The same name in another case: our names are ASCII and compared unit by unit; a name with any other
// character is left to Qt's case folding. Inline: readers ask it of every attribute for each name they
// take, and nearly every answer is no at the first unit or at the length.
// The same where a unit lies beyond ASCII: through Qt's case folding.
bool XmlOnlyCaseDiffersFolded(QStringView name, std::u16string_view known);
inline bool XmlOnlyCaseDiffers(QStringView n, std::u16string_view want)
{
    if (size_t(n.size()) != want.size())
        return false;
    bool differs = false;
    for (qsizetype i = 0; i < n.size(); ++i) {
        const char16_t a = n[i].unicode(), b = want[size_t(i)];
        if (a == b)
            continue;
        if (a >= 0x80 || b >= 0x80)
            return XmlOnlyCaseDiffersFolded(n, want);
        const char16_t la = a >= u'A' && a <= u'Z' ? char16_t(a + 32) : a;
        const char16_t lb = b >= u'A' && b <= u'Z' ? char16_t(b + 32) : b;
        if (la != lb)
            return false;
        differs = true;
    }
    return differs;
}
