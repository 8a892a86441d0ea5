// A language library is a file anyone can drop into the program folder: parse it and format every text
// as a message pattern with inserts of each kind.
#include "vistrel/common/core/CLangLibrary.h"
#include "vistrel/common/core/Strings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (auto table = CLangLibrary::Parse(bytes)) {
        for (unsigned id : {99u, 100u, 103u, 104u, 105u, 1u, 0u})
            (void)FormatMessage(table->Text(id), 7, QStringLiteral("text"), 2.5, -1);
    }
    // The bytes as a pattern themselves.
    (void)FormatMessage(QString::fromUtf8(bytes), 1, 2u, QStringLiteral("three"), 4.0);
    return 0;
}
