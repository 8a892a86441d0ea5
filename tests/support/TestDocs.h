#pragma once
// Documents for the tests: UTF-16LE with byte-order mark and CR LF, as our writer makes them.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtEndian>

inline QByteArray Utf16Doc(const QString& text, bool bom = true)
{
    QString t = text;
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    if (bom)
        t.prepend(QChar(0xFEFF));
    QByteArray bytes(t.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(t.utf16(), t.size(), bytes.data());
    return bytes;
}

inline bool WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray ReadFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline const char* kDecl = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n";

// The first line (of CR LF lines) where two written documents differ, and both its texts.
inline QString FirstDifference(const QString& got, const QString& want)
{
    const QStringList g = got.split(QStringLiteral("\r\n")), w = want.split(QStringLiteral("\r\n"));
    qsizetype i = 0;
    while (i < g.size() && i < w.size() && g[i] == w[i])
        ++i;
    return QStringLiteral("at written line %1:\n      got  %2\n      want %3")
        .arg(i + 1)
        .arg(i < g.size() ? g[i] : QStringLiteral("(end)"), i < w.size() ? w[i] : QStringLiteral("(end)"));
}
