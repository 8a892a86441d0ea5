#pragma once
// Entities and character references: the one place that reads "&amp;", "&#38;" and "&#x26;", and the
// unescaping of values and texts built on it.
#include <QString>
#include <QStringView>

// What an "&" starts.
struct XmlReference {
    qsizetype len = 0;     // through its ";", 0 when it starts none (an "&" kept as it stands)
    char32_t cp = 0;       // the character it stands for
    bool holdable = true;  // false for a character reference to a character XML cannot hold ("&#0;")
};

// The entity or character reference at d[at] ("&"), up to end. Leading zeros may make a reference as
// long as it likes.
XmlReference XmlReferenceAt(const char16_t* d, qsizetype at, qsizetype end);

// The character appended, as a surrogate pair above U+FFFF.
void XmlAppendCodePoint(QString& out, char32_t cp);

// Entities and references replaced; one to a character XML cannot hold stays as its text. In an
// attribute value (attr) a tab or a line break as written is a blank, a CR LF one blank.
void XmlAppendDecoded(QString& out, const char16_t* d, qsizetype n, bool attr);
