#pragma once
// Which characters XML 1.0 can hold: a control character (but tab and line breaks), a lone surrogate,
// U+FFFE and U+FFFF it cannot, written or given as a reference.
#include <QtGlobal>

inline bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The first unit of d[0, n) that is no character XML can hold (a surrogate pair is one character), -1
// when there is none.
qsizetype XmlFirstUnheldUnit(const char16_t* d, qsizetype n);
