#include "vistrel/common/core/RegHelpers.h"

#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/core/Cp1252.h"

QByteArray ReadHklmValueA(const QByteArray& valueName)
{
    CRegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, g_RegKeyPath) != ERROR_SUCCESS)
        return {};
    QByteArray bytes;
    if (key.QueryString8(FromCp1252(valueName), bytes) != ERROR_SUCCESS)
        return {};
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return bytes;
}

void ReadHklmValueA(QByteArray& out, const QByteArray& valueName)
{
    out = ReadHklmValueA(valueName);
}

QString ReadHkcuValue(const QString& valueName, const QString& defaultText)
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, g_RegKeyPath) != ERROR_SUCCESS)
        return defaultText;
    QString text;
    if (key.QueryString(valueName, text) != ERROR_SUCCESS)
        return defaultText;
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

void ReadHkcuValue(QString& out, const QString& valueName, const QString& defaultText)
{
    out = ReadHkcuValue(valueName, defaultText);
}

long WriteRegValue(HKEY_ROOT root, const QString& valueName, const QString& text)
{
    CRegKey key;
    if (const long status = key.Open(root, g_RegKeyPath); status != ERROR_SUCCESS)
        return status;
    return text.isEmpty() ? key.DeleteValue(valueName) : key.SetString(valueName, text);
}
