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

class QString;
// Each unit of the value XML cannot hold as the text of its reference ("&#65535;"), which is what Save
// writes it as and what a later read gives: read from the file or from its save, the value is the same
// (and a limit on its length cuts both at one place).
void XmlSpellUnheld(QString& value);
