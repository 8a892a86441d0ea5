#pragma once
// The event receiver: one datagram socket on a port the system chooses. Each event datagram is
// acknowledged to its sender at once and posted to the owner window as a UdpEventMsg.
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "vistrel/framework/core/WndMessage.h"

class QUdpSocket;

// What the receiver posts: the sender and the body (as many bytes as the header says, never more
// than arrived).
struct UdpEventMsg : CMsgObject {
    QHostAddress senderAddr;
    quint16 senderPort = 0;
    std::vector<uint8_t> body;
};

class CUdpSocket : public QObject
{
    Q_OBJECT
public:
    explicit CUdpSocket(QObject* parent = nullptr);
    ~CUdpSocket() override;

    // Where events go: the receiver and the message id it is posted with.
    void SetTarget(QObject* target, uint32_t msg) { m_target = target; m_msg = msg; }
    // Events are taken only from senders this accepts (when set); others are neither acknowledged
    // nor posted.
    void SetSenderFilter(std::function<bool(const QHostAddress&)> accept) { m_accept = std::move(accept); }

    bool Open();
    void SendAck(const QHostAddress& addr, quint16 port);

    bool IsOpen() const;
    int LocalPort() const { return m_localPort; }
    const QString& Name() const { return m_name; }

    // Counters, for the trace window and the measurements.
    quint64 EventsPosted() const { return m_posted; }
    quint64 AcksSent() const { return m_acks; }
    quint64 Refused() const { return m_refused; }

private:
    void OnReceive();
    void OnError();
    void Close();

    std::unique_ptr<QUdpSocket> m_sock;
    QString m_name;
    int m_localPort = 0;
    QObject* m_target = nullptr;
    uint32_t m_msg = 0;
    std::function<bool(const QHostAddress&)> m_accept;
    std::vector<char> m_buf;
    quint64 m_posted = 0, m_acks = 0, m_refused = 0;
};
