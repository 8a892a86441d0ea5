#pragma once
// The address pairs the pages register for Save's question (CfigAddressPair, vistrel/model/CCfigTab.h)
// when what stands beside an address is a port the document keeps only with it.
#include <QString>
#include <functional>
#include <vector>

#include "vistrel/model/CCfigTab.h"

struct NiuChannel;

// A port Save writes only with its address: the question's name for it ("TCP port"), its value now, and
// the value a reload of the document gives in its place.
struct CfigPortBeside {
    QString what;
    std::function<int()> port;
    std::function<int()> reload;
};

// An address that takes its ports with it when empty; the question names only the ports a reload would
// not give back, and none of them: no question. An address whose interface is not the one chosen is
// not in use, and not asked about (empty gives false).
CfigAddressPair AddressWithPorts(QString name, std::function<bool()> empty, std::vector<CfigPortBeside> ports,
                                 std::function<void()> show);

// The question's name of an entry of a page: "<entry> on the <page> page".
QString EntryOnPage(const QString& entry, const QString& page);

// A network page's channel: its converter address and TCP port, while inUse (the page's interface is the
// one the channel's box serves).
CfigAddressPair NiuChannelPair(QString name, const NiuChannel& channel, std::function<bool()> inUse,
                               std::function<void()> show);
