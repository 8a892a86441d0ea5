#pragma once
#include "vistrel/common/core/CStringTable.h"

#include <QString>
#include <initializer_list>
#include <memory>
#include <variant>

// The string table of the accepted language library, or null while the built-in texts are in use.
// Set once by start-up; a null pointer goes back to the built-in table.
void SetLanguageStrings(std::shared_ptr<const CStringTable> table);
std::shared_ptr<const CStringTable> LanguageStrings();
// Counts the changes of the screen language: a cache of loaded texts is good while it stays the same.
unsigned LanguageGeneration();

// A text for the screen: from the language library when one is active and has the id, else built-in.
// An id found nowhere gives an empty text.
QString LoadString(unsigned id);

// A text from the program's own table even while a language library is active; every text written to
// files and reports comes through here so that files do not depend on the language on screen.
QString LoadBuiltInString(unsigned id);
void LoadBuiltInString(QString& out, unsigned id);

// One insert of a FormatMessage pattern.
class FmtArg
{
public:
    FmtArg(int v) : m_v(qint64(v)) {}
    FmtArg(long v) : m_v(qint64(v)) {}
    FmtArg(long long v) : m_v(qint64(v)) {}
    FmtArg(unsigned v) : m_v(quint64(v)) {}
    FmtArg(unsigned long v) : m_v(quint64(v)) {}
    FmtArg(unsigned long long v) : m_v(quint64(v)) {}
    FmtArg(double v) : m_v(v) {}
    FmtArg(const QString& v) : m_v(v) {}
    FmtArg(const char* v) : m_v(QString::fromUtf8(v)) {}
    FmtArg(const char16_t* v) : m_v(QString::fromUtf16(v)) {}

    const std::variant<qint64, quint64, double, QString>& Value() const { return m_v; }

private:
    std::variant<qint64, quint64, double, QString> m_v;
};

// FormatMessage-style inserts: "%1" to "%99", each optionally with a printf conversion between
// exclamation marks ("%1!d!", "%2!s!", "%1!04X!"; without one "!s!"); "%n" a line break, "%t" a tab,
// "%r" a carriage return, "%0" ends the text, "%%", "%!", "%." and "% " the character itself.
// An insert without an argument stays as written. Numbers are formatted in the C locale.
QString FormatMessageV(const QString& pattern, std::initializer_list<FmtArg> args);
// The same text appended to out (a text built from many pieces).
void AppendFormatMessage(QString& out, const QString& pattern, std::initializer_list<FmtArg> args);

template <typename... A>
QString FormatMessage(const QString& pattern, const A&... args)
{
    return FormatMessageV(pattern, {FmtArg(args)...});
}

// The screen text of a string id with its inserts.
template <typename... A>
QString LoadFormatMessage(unsigned id, const A&... args)
{
    return FormatMessageV(LoadString(id), {FmtArg(args)...});
}

// The built-in text of a string id with its inserts (for files and reports).
template <typename... A>
QString LoadBuiltInFormatMessage(unsigned id, const A&... args)
{
    return FormatMessageV(LoadBuiltInString(id), {FmtArg(args)...});
}
