#pragma once
// The SMS section as text: a section read from a document, the lines a writer gives, and the network
// descriptors the references are checked against (own service 1 and service 2, both Velmor).
#include <QBuffer>
#include <QFile>
#include <QString>
#include <memory>
#include <vector>

#include "tests/support/TestDocs.h"
#include "vistrel/assign/sms/SmsSettings.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNodeDesc.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/NodeFactory.h"

inline QString SmsFixture(const char* name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Service 1 (own) with node 7 of type 518; service 2 with node 5 of type 515 (Zendra).
struct SmsDescs {
    CNetDesc d[10];
    std::vector<CNodeDesc*> own, other;
    std::vector<std::unique_ptr<CNodeDesc>> nodes;

    SmsDescs()
    {
        int capacity = 0;
        CNetDesc::NetGeometry(NETTYPE_VM, &capacity, nullptr, nullptr);
        own.assign(size_t(capacity), nullptr);
        other.assign(size_t(capacity), nullptr);
        d[0].m_nSvc = 1;
        d[0].SetNet(NETTYPE_VM, own.data());
        d[1].m_nSvc = 2;
        d[1].SetNet(NETTYPE_VM, other.data());
        Add(0, 7, 518);
        Add(1, 5, 515);
    }
    ~SmsDescs()
    {
        for (CNetDesc& n : d)
            n.SetNone();
    }
    void Add(int index, int addr, int type)
    {
        nodes.push_back(CreateNetNodeDesc(addr, type));
        std::vector<CNodeDesc*>& arr = index == 0 ? own : other;
        arr[size_t(addr - d[index].m_nFirstAddr)] = nodes.back().get();
    }
};

// Reads the first SMS section of a document (declaration added when missing) into s; -1 without one.
inline int ReadSmsDoc(const QString& doc, SmsSettings& s, const CNetDesc* descs, int ownService = 1)
{
    QByteArray bytes = Utf16Doc(doc.startsWith(u"<?xml") ? doc : QString::fromLatin1(kDecl) + doc);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    CXmlStream xml(&buf, XMLSTREAM_READ);
    QString name;
    for (;;) {
        const int kind = xml.NextTag(name);
        if (kind == XMLTAG_EOF)
            return -1;
        if (kind == XMLTAG_START && name == u"SMS")
            return ReadSmsSection(xml, s, ownService, descs);
    }
}

// The section as the writer prints it, with "\n" line ends.
inline QString WriteSmsText(const SmsSettings& s, const CNetDesc* descs)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    {
        CXmlStream xml(&buf, XMLSTREAM_WRITE);
        WriteSmsSection(xml, s, descs);
        xml.Flush();
    }
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    text.remove(0, 1);  // byte-order mark
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.mid(text.indexOf(u'\n') + 1);  // after the declaration
}

inline QString ReportText(const QByteArray& bytes)
{
    QString t = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
