#pragma once
// Decimals as the C library reads them in the "C" locale, whatever locale the program runs under (Qt
// may set the user's, where a comma is the decimal separator): the editor pages read their edits and
// their path texts with these, never with sscanf.
#include <QStringView>

// "%lf" at pos: leading blanks, an optional sign, the longest number there; pos moves past it. False
// (pos and value unchanged) when no number starts there.
bool ScanDouble(QStringView text, qsizetype& pos, double& value);
// sscanf(text, pattern) for a pattern of literal characters and "%lf": the count of numbers read, at
// most max.
int ScanDoubles(QStringView text, const char* pattern, double* values, int max);
// The leading hexadecimal digits of a text after blanks, either case, kept in 16 bits; none gives 0.
unsigned ScanHex16(QStringView text);
