#include "vistrel/model/XmlCharValidity.h"

#include "vistrel/model/XmlScan.h"

using namespace xmlscan;

qsizetype XmlFirstUnheldUnit(const char16_t* d, qsizetype n)
{
    // Units that need a second look: controls but tab and line breaks, surrogates, U+FFFE and U+FFFF.
    const auto suspect = Any(InRange{0x00, 0x08}, InRange{0x0B, 0x0C}, InRange{0x0E, 0x1F}, InRange{0xD800, 0xDFFF},
                             InRange{0xFFFE, 0xFFFF});
    for (qsizetype i = ScanFor(d, 0, n, suspect); i < n; i = ScanFor(d, i, n, suspect)) {
        const char16_t u = d[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && d[i + 1] >= 0xDC00 && d[i + 1] <= 0xDFFF) {
            i += 2;  // a pair
            continue;
        }
        return i;
    }
    return -1;
}
