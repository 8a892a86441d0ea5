#pragma once
#include <QString>

#include <cstdint>

// The three-letter abbreviated name of a language id (1042 -> "KOR"), as the language libraries and
// help files are named; empty for an id without one (the default language 1024 included).
QString AbbreviatedLanguageName(uint32_t languageId);
