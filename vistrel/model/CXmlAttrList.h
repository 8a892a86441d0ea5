#pragma once
// The attributes of one tag, read once when the tag is reached: every later question about them (a
// value by name, the next in order, a name written twice or in another case) is a look-up here, never
// a new scan of the tag's text.
#include <QStringView>
#include <cstdint>
#include <vector>

class CXmlLexer;

class CXmlAttrList
{
public:
    // One attribute: places in the lexer's units.
    struct Attr {
        uint32_t nameB, nameE, valB, valE;
        bool entity;  // the value needs XmlAppendUnescaped
    };

    // The attributes of the lexer's tag `tok` (a start or empty tag), in file order; a list read before
    // is replaced, its storage kept.
    void Read(const CXmlLexer& lex, uint32_t tok);
    void Clear();
    // The tag they are of, kNoTag when none.
    static constexpr uint32_t kNoTag = 0xFFFFFFFFu;
    uint32_t Tag() const { return m_tag; }

    int Count() const { return int(m_attrs.size()); }
    const Attr& At(int i) const { return m_attrs[size_t(i)]; }
    QStringView Name(int i) const;
    // The attribute's name is exactly that one. Names are a few units long: compared here, inline, as
    // readers ask it several times for every tag.
    bool NameIs(int i, QStringView name) const
    {
        const Attr& a = m_attrs[size_t(i)];
        const qsizetype len = name.size();
        if (qsizetype(a.nameE - a.nameB) != len)
            return false;
        const char16_t* n = m_units + a.nameB;
        const char16_t* w = name.utf16();
        for (qsizetype k = 0; k < len; ++k)
            if (n[k] != w[k])
                return false;
        return true;
    }
    // The value as written, its entities not replaced.
    QStringView RawValue(int i) const;
    // The last attribute of that name (the one read where it stands twice), or the first; -1 none.
    int FindLast(QStringView name)
    {
        for (int i = Count() - 1; i >= 0; --i) {
            ++m_steps;
            if (NameIs(i, name))
                return i;
        }
        return -1;
    }
    int FindFirst(QStringView name);
    // Units looked at and entries compared, since the last call: the reader's work, for its bound.
    qint64 TakeSteps();

private:
    std::vector<Attr> m_attrs;
    const char16_t* m_units = nullptr;
    uint32_t m_tag = kNoTag;
    qint64 m_steps = 0;
};
