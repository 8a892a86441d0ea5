#pragma once
// What the document tool lists below a message for each thing it found, one line each after two blanks
// ("  line 14: timeout="77" is outside 5 to 60; Save writes 15"). The value tests build the lines they
// expect from the row a value stands outside and from what Save is to do with it, so that a message says
// what it found, where, and what Save does.
#include <QString>
#include <QStringList>
#include <QStringView>

#include "vistrel/framework/core/ValueMeaning.h"
#include "vistrel/model/CConfigDoc.h"
#include "vistrel/model/CXmlStream.h"

namespace toldlines {

// What the row holds, as the message puts it after "is".
inline QString Holds(const ValueMeaning& m)
{
    QStringList listed;
    switch (m.kind) {
    case VALUE_LISTED:
        for (int v : m.listed)
            listed << QString::number(v);
        return QStringLiteral("none of ") + listed.join(QStringLiteral(", "));
    case VALUE_WORD:
        for (std::u16string_view w : m.words)
            listed << QString::fromUtf16(w.data(), qsizetype(w.size()));
        return QStringLiteral("none of ") + listed.join(QStringLiteral(", "));
    case VALUE_TEXT: return QStringLiteral("longer than %1 characters").arg(m.hi);
    case VALUE_ADDRESS: return QStringLiteral("not an IPv4 address");
    default: return QStringLiteral("outside %1 to %2").arg(ValueLowest(m)).arg(ValueHighest(m));
    }
}

inline QString NotANumber() { return QStringLiteral("not a number"); }

// What Save does with it.
inline QString Writes(QStringView value) { return QStringLiteral("Save writes %1").arg(value); }
inline QString WritesText(QStringView text) { return Writes(QStringLiteral("\"%1\"").arg(XmlFindingElided(text))); }
inline QString WritesNoAddress() { return QStringLiteral("Save writes no address"); }
inline QString Refused() { return QStringLiteral("the page shows it as read; Save refuses it while its box is in use"); }
inline QString LeavesOut(QStringView tag) { return QStringLiteral("Save leaves <%1> out").arg(tag); }

// The line of a value: its line in the file, its name, the text read (its first 40 characters), what it
// is and what Save does.
inline QString Value(int line, QStringView name, QStringView text, const QString& is, const QString& does)
{
    return QStringLiteral("  line %1: %2=\"%3\" is %4; %5\n").arg(line).arg(name, XmlFindingElided(text), is, does);
}

// The line of an element: not read at all (Save leaves it out), or not read as written (a reference
// whose node or type the rest of the document does not give).
inline QString Element(int line, QStringView tag, bool leftOut)
{
    return QStringLiteral("  line %1: <%2> is not read").arg(line).arg(tag) +
           (leftOut ? QStringLiteral("; Save leaves it out\n")
                    : QStringLiteral(" as written; Save writes what could be read of it\n"));
}

// The damage message at that line with what it lists, then the copy the file as read is kept in (none
// where Save refused).
inline QString Damage(int line, const QString& listed, const char* kept = nullptr)
{
    QString out = QStringLiteral("problem %1 line %2\n").arg(IDS_DOC_DAMAGED).arg(line) + listed;
    if (kept)
        out += QStringLiteral("kept \"%1\"\n").arg(QLatin1String(kept));
    return out;
}

}  // namespace toldlines
