#pragma once
// Text assembly: the text between tags as the readers get it (CXmlLexer::AppendText), and what counts
// as no text at all.
#include <QtGlobal>

// Only blanks in d[b, e), written or as references (`&#32;`, `&#10;`): layout between elements, not text.
bool XmlOnlyBlanks(const char16_t* d, qsizetype b, qsizetype e);
