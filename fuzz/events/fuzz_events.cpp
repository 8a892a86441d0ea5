// Event datagrams from the network: classification, body parsing and cutting the text into rows.
#include "vistrel/app/EventFrame.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QByteArray body;
    if (ClassifyEventDatagram(datagram, &body) != EventDatagramKind::Event)
        return 0;
    if (body.size() > datagram.size() - kEventHeaderLen)
        __builtin_trap();
    int serviceNo = 0;
    QString text;
    if (!ParseEventBody(body, &serviceNo, &text))
        return 0;
    for (const EventRow& row : SplitEventText(text)) {
        if (row.time.contains(u'\r') || row.device.contains(u'\t'))
            __builtin_trap();
    }
    return 0;
}
