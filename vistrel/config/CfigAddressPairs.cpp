#include "vistrel/config/CfigAddressPairs.h"

#include "vistrel/config/NiuSection.h"

CfigAddressPair AddressWithPorts(QString name, std::function<bool()> empty, std::vector<CfigPortBeside> ports,
                                 std::function<void()> show)
{
    return {CfigAddressPair::LEAVES_OUT, std::move(name), std::move(empty),
            [ports = std::move(ports)] {
                QStringList lost;
                for (const CfigPortBeside& p : ports) {
                    const int port = p.port();
                    if (port != p.reload())
                        lost << p.what + u' ' + QString::number(port);
                }
                return lost;
            },
            std::move(show)};
}

QString EntryOnPage(const QString& entry, const QString& page)
{
    return QStringLiteral("%1 on the %2 page").arg(entry, page);
}

CfigAddressPair NiuChannelPair(QString name, const NiuChannel& channel, std::function<bool()> inUse,
                               std::function<void()> show)
{
    return AddressWithPorts(std::move(name), [&channel, inUse = std::move(inUse)] { return channel.ip == 0 && inUse(); },
                            {{QStringLiteral("TCP port"), [&channel] { return int(channel.tcpPort); },
                              [] { return int(DefaultNiuChannel().tcpPort); }}},
                            std::move(show));
}
