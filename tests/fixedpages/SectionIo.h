#pragma once
// Sections in and out of memory: a writer's lines as text (after the declaration, "\n" for CR LF), and a
// reader entered just behind a section's tag, as the configuration dialog enters it.
#include <QBuffer>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/NodeFactory.h"

// A file of the folder's data, as text; empty when it cannot be read.
inline QString Fixture(const char* name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline QString WrittenLines(const std::function<void(CXmlStream&)>& write)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        CXmlStream xml(&buf, XMLSTREAM_WRITE);
        write(xml);
    }
    const QByteArray b = buf.data();
    QString text(b.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<quint16>(b.constData(), text.size(), text.data());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const qsizetype nl = text.indexOf(u'\n');
    return nl < 0 ? text : text.mid(nl + 1);
}

inline QString ReportText(const QByteArray& b)
{
    QString text(b.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<quint16>(b.constData(), text.size(), text.data());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// A file's text as written, without its byte-order mark, LF line ends.
inline QString FileText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString t = ReportText(f.readAll());
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    return t;
}

// A document whose first element is the section; Kind() is the kind of its tag.
class SectionDoc
{
public:
    explicit SectionDoc(const QString& section)
    {
        QString t = QChar(0xFEFF) + QString::fromUtf16(kXmlDeclaration) + QStringLiteral("\n") + section +
                    QStringLiteral("\n<AFTER/>\n");
        t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        m_bytes.resize(t.size() * 2);
        qToLittleEndian<quint16>(t.utf16(), t.size(), m_bytes.data());
        m_buf.setData(m_bytes);
        m_buf.open(QIODevice::ReadOnly);
        m_xml = std::make_unique<CXmlStream>(&m_buf, XMLSTREAM_READ);
        QString name;
        m_kind = m_xml->NextTag(name);
    }
    CXmlStream& Xml() { return *m_xml; }
    int Kind() const { return m_kind; }
    // The name of the tag after the section: where the reader left the stream.
    QString NextTagName()
    {
        QString name;
        m_xml->NextTag(name);
        return name;
    }

private:
    QByteArray m_bytes;
    QBuffer m_buf;
    std::unique_ptr<CXmlStream> m_xml;
    int m_kind = XMLTAG_EOF;
};

// The ten descriptors with nodes of other services as the dialog holds them.
class TestNets
{
public:
    TestNets()
    {
        for (int i = 0; i < 10; ++i)
            m_desc[i].m_nSvc = i + 1;
    }
    void SetNet(int service, int netType)
    {
        m_arrays[service - 1].assign(200, nullptr);
        m_desc[service - 1].SetNet(netType, m_arrays[service - 1].data());
    }
    CNodeDesc* AddNode(int service, int addr, int type)
    {
        CNetDesc& d = m_desc[service - 1];
        m_nodes.push_back(CreateNetNodeDesc(addr, type));
        m_arrays[service - 1][size_t(addr - d.m_nFirstAddr)] = m_nodes.back().get();
        return m_nodes.back().get();
    }
    void RemoveNode(int service, int addr)
    {
        m_arrays[service - 1][size_t(addr - m_desc[service - 1].m_nFirstAddr)] = nullptr;
    }
    const CNetDesc* Descs() const { return m_desc; }

private:
    CNetDesc m_desc[10];
    std::vector<CNodeDesc*> m_arrays[10];
    std::vector<std::unique_ptr<CNodeDesc>> m_nodes;
};
