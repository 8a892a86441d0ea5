#include "vistrel/app/EventFrame.h"

#include <cstring>

#include "vistrel/framework/core/Cp1252.h"

EventDatagramKind ClassifyEventDatagram(const QByteArray& datagram, QByteArray* body)
{
    const qsizetype n = datagram.size();
    if (n < kEventHeaderLen || static_cast<unsigned char>(datagram[0]) != kEventStart0 ||
        static_cast<unsigned char>(datagram[1]) != kEventStart1)
        return EventDatagramKind::Other;
    if (n == kEventHeaderLen)
        return EventDatagramKind::Ack;
    const int announced = static_cast<unsigned char>(datagram[2]) | (static_cast<unsigned char>(datagram[3]) << 8);
    const qsizetype take = std::min<qsizetype>(announced, n - kEventHeaderLen);
    if (body)
        *body = datagram.mid(kEventHeaderLen, take);
    return EventDatagramKind::Event;
}

QByteArray EventAckDatagram()
{
    static const char ack[] = {static_cast<char>(kEventStart0), static_cast<char>(kEventStart1), 0, 0};
    return QByteArray(ack, 4);
}

bool ParseEventBody(const QByteArray& body, int* serviceNo, QString* text)
{
    if (body.size() < kEventTextOffset || static_cast<unsigned char>(body[0]) != kEventBodyText)
        return false;
    const bool ansi = static_cast<unsigned char>(body[1]) == 1;
    if (serviceNo)
        *serviceNo = static_cast<unsigned char>(body[2]);
    if (!text)
        return true;
    const char* p = body.constData() + kEventTextOffset;
    const qsizetype n = body.size() - kEventTextOffset;
    if (ansi) {
        const void* nul = std::memchr(p, 0, static_cast<size_t>(n));
        *text = FromCp1252(QByteArrayView(p, nul ? static_cast<const char*>(nul) - p : n));
    } else {
        const qsizetype units = n / 2;
        QString t;
        t.reserve(units);
        for (qsizetype i = 0; i < units; ++i) {
            const char16_t u = static_cast<char16_t>(static_cast<unsigned char>(p[2 * i]) |
                                                     (static_cast<unsigned char>(p[2 * i + 1]) << 8));
            if (u == 0)
                break;
            t.append(QChar(u));
        }
        *text = std::move(t);
    }
    return true;
}

EventRow SplitEventLine(QStringView line)
{
    EventRow row;
    qsizetype pos = 0;
    const qsizetype n = line.size();
    while (pos < n && line[pos] == u'\t')
        ++pos;
    QString* fields[5] = {&row.time, &row.device, &row.point, &row.status, &row.description};
    for (int f = 0; f < 5 && pos <= n; ++f) {
        qsizetype tab = line.indexOf(u'\t', pos);
        const qsizetype end = tab < 0 ? n : tab;
        *fields[f] = line.mid(pos, end - pos).toString();
        if (tab < 0)
            break;
        pos = tab + 1;
    }
    return row;
}

std::vector<EventRow> SplitEventText(QStringView text)
{
    std::vector<EventRow> rows;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype cr = text.indexOf(u'\r', pos);
        const qsizetype end = cr < 0 ? n : cr;
        if (end > pos)
            rows.push_back(SplitEventLine(text.mid(pos, end - pos)));
        pos = end + 1;
    }
    return rows;
}
