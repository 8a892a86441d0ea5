#pragma once
// Documents for the tests: UTF-16LE with byte-order mark and CR LF, as our writer makes them.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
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
