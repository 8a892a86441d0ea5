#pragma once
// The file's bytes to UTF-16 units: the encoding told by the byte-order mark, else by the first bytes and
// the declaration; then the decoder of that encoding, one each.
#include <QByteArray>
#include <QString>

#include "vistrel/model/CXmlLexer.h"

struct XmlDecoded {
    XmlEncoding encoding = XMLENC_EMPTY;
    const char16_t* units = u"";  // into the bytes (UTF-16LE in place) or into `converted`
    qsizetype size = 0;
    QString converted;            // the units, when they had to be converted
    QString unsupported;          // the encoding the declaration names when none here reads it
    qsizetype firstBad = -1;      // the first unit that stands for no character of the encoding
    qint64 steps = 0;             // units looked at
};

// The bytes decoded; they must outlive the result. Empty when there are none, or the declaration names
// an encoding that is not read here (its name then in `unsupported`).
XmlDecoded XmlDecode(const QByteArray& bytes);
