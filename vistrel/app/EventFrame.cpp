#include "vistrel/app/EventFrame.h"

#include <cstring>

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

QString DecodeCp1252(const char* data, qsizetype len)
{
    // 0x80-0x9F differ from Latin-1; unassigned codes become U+FFFD.
    static const char16_t high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    QString out;
    out.resize(len);
    QChar* p = out.data();
    for (qsizetype i = 0; i < len; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        p[i] = QChar((c >= 0x80 && c < 0xA0) ? high[c - 0x80] : char16_t(c));
    }
    return out;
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
        *text = DecodeCp1252(p, nul ? static_cast<const char*>(nul) - p : n);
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
