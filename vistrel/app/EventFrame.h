#pragma once
// The event channel's datagrams and the event text that they carry.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

inline constexpr int kEventHeaderLen = 4;
inline constexpr int kEventMaxDatagram = 1028;   // a body of at most 1024 bytes
inline constexpr int kEventTextOffset = 17;      // type, encoding, service number, 14 unused bytes
inline constexpr unsigned char kEventStart0 = 0xE0;
inline constexpr unsigned char kEventStart1 = 0x30;
inline constexpr unsigned char kEventBodyText = 3;

enum class EventDatagramKind {
    Event,   // header and at least one body byte
    Ack,     // the bare header
    Other,   // dropped without a word
};

// Classifies one datagram; for an event, body gets the bytes that the header announces, never more
// than arrived after the header.
EventDatagramKind ClassifyEventDatagram(const QByteArray& datagram, QByteArray* body);

// The acknowledgement: E0 30 00 00.
QByteArray EventAckDatagram();

// An event text body: type 3, at least the fixed header, its text decoded by the encoding byte.
// False for any other body (too short, another type).
bool ParseEventBody(const QByteArray& body, int* serviceNo, QString* text);

struct EventRow {
    QString time, device, point, status, description;
};

// Cuts an event text into rows: lines at CR (empty lines skipped), five fields at tabs.
std::vector<EventRow> SplitEventText(QStringView text);
// One line into its five fields.
EventRow SplitEventLine(QStringView line);
