#pragma once
#include "vistrel/common/core/CStringTable.h"

#include <QString>
#include <memory>

// A language library "QVS Vistrel - <abbr>.dll": a data file of our own (never loaded as code) that
// supplies the string-table texts of one language under the same ids as the built-in table.
// Format: UTF-8, a first line "QVSLANG 1", then the lines of a string table ("id<TAB>text").
namespace CLangLibrary {

constexpr const char* kMagic = "QVSLANG 1";
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

// The file name of a language's library and help file, for example "QVS Vistrel - KOR.dll".
QString LibraryFileName(const QString& abbreviation);
QString HelpFileName(const QString& abbreviation);

// Parses the bytes of a library; null when they are not a language library.
std::shared_ptr<const CStringTable> Parse(const QByteArray& bytes);
// Reads a library by its full path; null when it is missing, unreadable, too large or not a library.
std::shared_ptr<const CStringTable> Load(const QString& fullPath);
// The bytes of a library holding the given table (used to make libraries and by the tests).
QByteArray Serialize(const QList<QPair<unsigned, QString>>& texts);

}  // namespace CLangLibrary
