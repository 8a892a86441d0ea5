#include "vistrel/common/core/Scramble.h"

void ScramblePassword(QByteArray& out, const QString& key, const QString& typed)
{
    out.clear();
    if (key.isEmpty())
        return;
    out.reserve(typed.size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const auto k = static_cast<unsigned char>((key[i % key.size()].unicode() & 0xFF) | 0x80);
        const auto t = static_cast<unsigned char>(typed[i].unicode() & 0xFF);
        out.append(static_cast<char>(k ^ t));
    }
}

void ScrambleHttpPswd(QString& out, const QString& in, const QString& key)
{
    out.clear();
    if (key.isEmpty())
        return;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char16_t k = static_cast<char16_t>(key[i % key.size()].unicode() | 0x100);
        out.append(QChar(static_cast<char16_t>(k ^ in[i].unicode())));
    }
}

void ScrambleHttpPswd(QString& out, const QString& in)
{
    ScrambleHttpPswd(out, in, ScrambleKeyHttp());
}
