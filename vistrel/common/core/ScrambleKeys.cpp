#include "vistrel/common/core/Scramble.h"

QString ScrambleKeyCfig() { return QString::fromUtf16(kDefaultKeyCfig); }
QString ScrambleKeySimul() { return QString::fromUtf16(kDefaultKeySimul); }
QString ScrambleKeyHttp() { return QString::fromUtf16(kDefaultKeyHttp); }
