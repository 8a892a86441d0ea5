#pragma once
// The event receiver: one datagram socket on a port the system chooses. Each event datagram is
// acknowledged to its sender at once and posted to the owner window as a UdpEventMsg.
//
// The socket is served by a thread of its own, so that the acknowledgements and the kernel's small
// receive queue never wait for the user-interface thread (a sort or a repaint would otherwise make
// events pile up and drop at high rates); the events themselves are handled on the user-interface
// thread, in the order of arrival, as one message each. The thread takes what has arrived in one call
// and acknowledges it in one call, and a burst of events wakes the user-interface thread once; the
// trace line of an event is written there as it is handed on, so that the thread never waits for the
// trace window.
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "vistrel/framework/core/WndMessage.h"

// What the receiver posts: the sender and the body (as many bytes as the header says, never more
// than arrived).
struct UdpEventMsg : CMsgObject {
    QHostAddress senderAddr;
    quint16 senderPort = 0;
    std::vector<uint8_t> body;
};

class CUdpSocket
{
public:
    CUdpSocket();
    ~CUdpSocket();
    CUdpSocket(const CUdpSocket&) = delete;
    CUdpSocket& operator=(const CUdpSocket&) = delete;

    // Where events go: the receiver and the message id it is posted with. Set before Open.
    void SetTarget(QObject* target, uint32_t msg) { m_target = target; m_msg = msg; }
    // Events are taken only from senders this accepts (when set); others are neither acknowledged
    // nor posted. Called on the receiver's thread.
    void SetSenderFilter(std::function<bool(const QHostAddress&)> accept);

    bool Open();
    // Sends the acknowledgement E0 30 00 00 to an address.
    void SendAck(const QHostAddress& addr, quint16 port);

    bool IsOpen() const { return m_open; }
    int LocalPort() const { return m_localPort; }
    const QString& Name() const { return m_name; }

    // Counters, for the trace window and the measurements.
    quint64 EventsPosted() const { return m_posted; }
    quint64 AcksSent() const { return m_acks; }
    quint64 Refused() const { return m_refused; }

    // Events received and not yet handed to the target, shared with the hand-over on the target's thread.
    struct Inbox;

private:
    void Run();
    // One datagram; true when it is to be acknowledged.
    bool Handle(const char* data, int n, const QHostAddress& from, quint16 port);
    bool Accept(const QHostAddress& from);
    void Post(std::unique_ptr<UdpEventMsg> msg);

    int m_fd = -1;
    QString m_name;
    int m_localPort = 0;
    QObject* m_target = nullptr;
    uint32_t m_msg = 0;
    std::mutex m_filterLock;
    std::function<bool(const QHostAddress&)> m_accept;
    std::shared_ptr<Inbox> m_inbox;
    std::thread m_thread;
    std::atomic<bool> m_open{false}, m_stop{false};
    std::atomic<quint64> m_posted{0}, m_acks{0}, m_refused{0};
};
