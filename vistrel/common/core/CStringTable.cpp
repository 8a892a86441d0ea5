#include "vistrel/common/core/CStringTable.h"

#include "vistrel/res/ResStrings.h"

CStringTable CStringTable::FromTsv(QByteArrayView utf8)
{
    return CStringTable(ParseStringTable(utf8));
}

QString CStringTable::Escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\n': out += u"\\n"; break;
        case '\t': out += u"\\t"; break;
        case '\\': out += u"\\\\"; break;
        default: out += c; break;
        }
    }
    return out;
}
