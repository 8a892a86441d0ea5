#pragma once
// The program's own string table (strings.tsv: "<id>\t<text>" per line, UTF-8). In a text, "\n" and "\t"
// stand for a line break and a tab, and "\\" for a backslash; every other character is kept as written.
#include <QByteArrayView>
#include <QHash>
#include <QString>

// The built-in text of id; false (and out untouched) when the table has no such id.
bool FindBuiltInString(unsigned id, QString* out);
// The built-in text of id, empty when missing.
QString BuiltInString(unsigned id);

// Parses a table in the same format (also used for language data files). Lines that are empty, start with
// '#' or have no valid decimal id before the tab are skipped; a trailing CR is dropped; a later line with
// the same id replaces an earlier one.
QHash<unsigned, QString> ParseStringTable(QByteArrayView tsv);
// Turns the "\n", "\t" and "\\" escapes of a table text into their characters.
QString UnescapeResText(QStringView text);
