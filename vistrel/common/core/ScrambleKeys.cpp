#include "vistrel/common/core/Globals.h"
#include "vistrel/common/core/Scramble.h"
#include "vistrel/framework/core/Cp1252.h"
#include "vistrel/framework/core/RegKey.h"

namespace {

// The keys come with the installation, next to the other machine-wide settings; the shipped keys are
// used where the installation has none.
QString ReadKey(const char* valueName, const char16_t* shipped)
{
    CRegKey key;
    QString text;
    if (key.Open(HKEY_LOCAL_MACHINE, g_RegKeyPath) == ERROR_SUCCESS) {
        if (key.QueryString(QString::fromLatin1(valueName), text) != ERROR_SUCCESS) {
            QByteArray bytes;
            if (key.QueryString8(QString::fromLatin1(valueName), bytes) == ERROR_SUCCESS)
                text = FromCp1252(bytes);
        }
    }
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text.isEmpty() ? QString::fromUtf16(shipped) : text;
}

}  // namespace

QString ScrambleKeyCfig() { return ReadKey(kScrambleKeyCfigValue, kDefaultKeyCfig); }
QString ScrambleKeySimul() { return ReadKey(kScrambleKeySimulValue, kDefaultKeySimul); }
QString ScrambleKeyHttp() { return ReadKey(kScrambleKeyHttpValue, kDefaultKeyHttp); }
