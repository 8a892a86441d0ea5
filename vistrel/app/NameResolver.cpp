#include "vistrel/app/NameResolver.h"

#include <QStringList>
#include <algorithm>
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include "vistrel/framework/ipv4/Ipv4Text.h"

namespace {
const INameResolver* g_resolver = nullptr;
}  // namespace

bool CSystemResolver::Resolve(const QString& name, uint32_t* address) const
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    const QByteArray host = name.toUtf8();
    if (host.isEmpty() || ::getaddrinfo(host.constData(), nullptr, &hints, &res) != 0 || !res)
        return false;
    bool ok = false;
    for (addrinfo* p = res; p; p = p->ai_next) {
        if (p->ai_family == AF_INET && p->ai_addr) {
            *address = ntohl(reinterpret_cast<const sockaddr_in*>(p->ai_addr)->sin_addr.s_addr);
            ok = true;
            break;
        }
    }
    ::freeaddrinfo(res);
    return ok;
}

bool CSystemResolver::Reverse(uint32_t address, QString* name) const
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    char host[1025] = {};
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0,
                      NI_NAMEREQD) != 0)
        return false;
    *name = QString::fromUtf8(host);
    return true;
}

QString CSystemResolver::LocalHostName() const
{
    char host[1026] = {};
    if (::gethostname(host, 1025) != 0)
        return {};
    return QString::fromUtf8(host);
}

const INameResolver& NameResolver()
{
    static const CSystemResolver system;
    return g_resolver ? *g_resolver : system;
}

void SetNameResolver(const INameResolver* resolver) { g_resolver = resolver; }

TypedComputer ReadTypedComputer(const QString& text, uint32_t* address)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return TypedComputer::Neither;
    if (ReadIpv4Address(t.toStdU16String(), *address))
        return TypedComputer::Address;
    // Digits and dots alone are an address, however badly typed; the system reads more forms still.
    const bool dotsAndDigits = std::all_of(t.begin(), t.end(), [](QChar c) { return c == u'.' || (c >= u'0' && c <= u'9'); });
    in_addr numeric{};
    if (dotsAndDigits || ::inet_aton(t.toUtf8().constData(), &numeric) != 0)
        return TypedComputer::Neither;
    return TypedComputer::Name;
}

uint32_t ParseDottedAddress(const QString& text)
{
    uint32_t a = 0;
    const QStringList fields = text.split(u'.');
    for (int i = 0; i < fields.size() && i < 4; ++i)
        a = (a << 8) | (fields[i].trimmed().toUInt() % 256);
    return a;
}
