#include "vistrel/model/XmlCharValidity.h"

#include <QString>

#include "vistrel/model/XmlScan.h"

using namespace xmlscan;

qsizetype XmlFirstUnheldUnit(const char16_t* d, qsizetype n)
{
    // Units that need a second look: controls but tab and line breaks, surrogates, U+FFFE and U+FFFF.
    const auto suspect = Any(Except<InRange, AnyOf<Is, Is, Is>>{{0x00, 0x1F}, Any(Is{u'\t'}, Is{u'\n'}, Is{u'\r'})},
                             Masked{0xF800, 0xD800}, Above{0xFFFD});
    // Most units lie between the blank and the surrogates: only a stretch with another is looked at.
    const Outside quick{0x20, 0xD7FF};
    for (qsizetype i = ScanForLong(d, 0, n, suspect, quick); i < n; i = ScanForLong(d, i, n, suspect, quick)) {
        const char16_t u = d[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && d[i + 1] >= 0xDC00 && d[i + 1] <= 0xDFFF) {
            i += 2;  // a pair
            continue;
        }
        return i;
    }
    return -1;
}

void XmlSpellUnheld(QString& value)
{
    const char16_t* d = reinterpret_cast<const char16_t*>(value.utf16());
    const qsizetype n = value.size();
    qsizetype at = XmlFirstUnheldUnit(d, n);
    if (at < 0)
        return;
    QString out;
    out.reserve(n + 8);
    qsizetype from = 0;
    while (at >= 0) {
        out.append(QStringView(d + from, at - from));
        out.append(u"&#").append(QString::number(unsigned(d[at]))).append(u';');
        from = at + 1;
        const qsizetype next = XmlFirstUnheldUnit(d + from, n - from);
        at = next < 0 ? -1 : from + next;
    }
    out.append(QStringView(d + from, n - from));
    value = std::move(out);
}
