#include "vistrel/common/core/SerialPorts.h"

#include "vistrel/common/core/Strings.h"

#include "vistrel/framework/core/Cp1252.h"
#include "vistrel/framework/core/RegKey.h"
#include "vistrel/framework/core/SerialComm.h"

#include <limits>

namespace {
constexpr int kMaxValueName = 255;
}

bool EnumSerialPorts(QStringList& ports)
{
    ports.clear();
    if (ISerialCommProvider* p = SerialCommProvider(); p && !p->Refresh()) {
        // A user who may not write the store still sees the machine's ports.
        ports = p->PortNames();
        return true;
    }
    CRegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, QString::fromUtf16(kSerialCommKey)) != ERROR_SUCCESS)
        return false;
    for (const QString& name : key.ValueNames()) {
        RegValue v;
        if (name.size() > kMaxValueName || key.QueryValue(name, v) != ERROR_SUCCESS)
            continue;
        if (v.type == RegType::String)
            ports << v.text;
        else if (v.type == RegType::String8)
            ports << FromCp1252(v.bytes.endsWith('\0') ? v.bytes.chopped(1) : v.bytes);
    }
    return true;
}

QStringList EnumSerialPorts()
{
    QStringList ports;
    EnumSerialPorts(ports);
    return ports;
}

int ComPortOfText(const QString& text)
{
    // As "COM%d" reads it: the letters as they stand, then blanks, a sign and ASCII digits (held at the
    // int bounds, as the document numbers are); no digits give 0.
    if (!text.startsWith(QLatin1String("COM")))
        return 0;
    qsizetype i = 3;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        neg = text[i++] == u'-';
    long long n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        n = n * 10 + (text[i].unicode() - u'0');
        if (n > std::numeric_limits<int>::max())
            return neg ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(neg ? -n : n);
}

QString ComTextOfPort(int port)
{
    return QStringLiteral("COM%1").arg(port);
}

QString BnComTextOfPort(int port)
{
    return port != 0 ? ComTextOfPort(port) : LoadString(125);
}

bool PortListed(const QStringList& list, const QString& portText)
{
    return list.contains(portText, Qt::CaseInsensitive);
}
