// The SMS section as its reader takes it from a document, and what the writer makes of it: reading what
// was written and writing it again must give the same lines (nothing is lost or changed in between).
#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "vistrel/assign/sms/SmsSettings.h"
#include "vistrel/model/CNetDesc.h"
#include "vistrel/model/CNodeDesc.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/NodeFactory.h"

namespace {

// Service 2 has node 5 of type 515, so that kept references reach the writer.
struct Descs {
    CNetDesc d[10];
    std::vector<CNodeDesc*> arr;
    std::unique_ptr<CNodeDesc> node = CreateNetNodeDesc(5, 515);
    Descs()
    {
        int capacity = 0;
        CNetDesc::NetGeometry(NETTYPE_VM, &capacity, nullptr, nullptr);
        arr.assign(size_t(capacity), nullptr);
        d[1].m_nSvc = 2;
        d[1].SetNet(NETTYPE_VM, arr.data());
        arr[size_t(5 - d[1].m_nFirstAddr)] = node.get();
    }
};

// Reads the first SMS section of a document; false when there is none.
bool ReadSection(QByteArray bytes, SmsSettings& s, const CNetDesc* descs)
{
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    CXmlStream xml(&buf, XMLSTREAM_READ);
    QString name;
    for (;;) {
        const int kind = xml.NextTag(name);
        if (kind == XMLTAG_EOF)
            return false;
        if (kind == XMLTAG_START && name == u"SMS") {
            ReadSmsSection(xml, s, 1, descs);
            return true;
        }
    }
}

QByteArray WriteSection(const SmsSettings& s, const CNetDesc* descs)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    {
        CXmlStream xml(&buf, XMLSTREAM_WRITE);
        WriteSmsSection(xml, s, descs);
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Descs descs;

    SmsSettings s;
    s.SetDefaults(1);
    if (!ReadSection(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), s, descs.d))
        return 0;
    const QByteArray first = WriteSection(s, descs.d);
    SmsSettings again;
    again.SetDefaults(1);
    if (!ReadSection(first, again, descs.d))
        abort();
    if (WriteSection(again, descs.d) != first)
        abort();
    return 0;
}
