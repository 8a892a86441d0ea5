#pragma once
// A node page's NODES section in and out as text, through the document stream: the reader fed from a
// section text, the writer's lines given back with LF line ends.
#include <QBuffer>
#include <QString>
#include <QtEndian>

#include "vistrel/model/CCfigNodeTab.h"
#include "vistrel/model/CXmlStream.h"

// UTF-16LE with CR LF line ends (a text's own CR LF stays one line end); no byte-order mark of its own.
inline QByteArray Utf16(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QByteArray bytes(t.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(t.utf16(), t.size(), bytes.data());
    return bytes;
}

// The section as the page writes it (after the stream's own declaration; LF line ends).
inline QString Written(CCfigNodeTab& page)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        CXmlStream xml(&buf, XMLSTREAM_WRITE);
        page.WriteXml(xml);
    }
    const QByteArray b = buf.data();
    QString s = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
    s.remove(0, 1);                     // byte-order mark
    s.remove(0, s.indexOf(u'\n') + 1);  // declaration
    return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Reads a section text (from its NODES start tag) into the page; the reader's result, -1 without NODES.
inline int Read(CCfigNodeTab& page, const QString& section)
{
    QByteArray bytes = Utf16(QString(QChar(0xFEFF)) + QString::fromUtf16(kXmlDeclaration) + u'\n' + section);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    CXmlStream xml(&buf, XMLSTREAM_READ);
    QString name;
    while (xml.NextTag(name) != XMLTAG_EOF)
        if (name == u"NODES")
            return page.ReadXml(xml);
    return -1;
}
