#include "vistrel/app/CUdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QPointer>

#include "vistrel/app/EventFrame.h"
#include "vistrel/common/core/Trace.h"

namespace {
// The error numbers the trace lines have always shown.
constexpr int kErrMsgSize = 10040;
// Datagrams taken from the system in one call.
constexpr int kBatch = 64;
// Room for bursts while the system schedules the receiver's thread.
constexpr int kReceiveBuffer = 4 * 1024 * 1024;
// How often a waiting receive looks whether the receiver is to stop.
constexpr int kStopPollMs = 100;
}  // namespace

struct CUdpSocket::Inbox {
    std::mutex lock;
    std::vector<std::unique_ptr<UdpEventMsg>> events;
    QPointer<QObject> target;   // read on the target's thread only
    uint32_t msg = 0;

    // On the target's thread: every event that has arrived, one message each, in order.
    void HandOver()
    {
        std::vector<std::unique_ptr<UdpEventMsg>> batch;
        for (;;) {
            {
                std::lock_guard<std::mutex> g(lock);
                batch.swap(events);
            }
            if (batch.empty())
                return;
            for (std::unique_ptr<UdpEventMsg>& e : batch) {
                if (!target)
                    return;   // the events go with the batch
                TracePrint("UDP packet received from %d", static_cast<int>(e->senderPort));
                SendMsg(target, msg, 0, 0, CMsgPayload::Object(std::move(e)));
            }
            batch.clear();
        }
    }
};

CUdpSocket::CUdpSocket() = default;

CUdpSocket::~CUdpSocket()
{
    m_stop = true;
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

void CUdpSocket::SetSenderFilter(std::function<bool(const QHostAddress&)> accept)
{
    std::lock_guard<std::mutex> lock(m_filterLock);
    m_accept = std::move(accept);
}

bool CUdpSocket::Accept(const QHostAddress& from)
{
    std::lock_guard<std::mutex> lock(m_filterLock);
    return !m_accept || m_accept(from);
}

bool CUdpSocket::Open()
{
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        TracePrint("Failed to create UDP socket on %s (Error %d)", m_name, errno);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return false;
    }
    socklen_t len = sizeof a;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
    m_localPort = ntohs(a.sin_port);
    m_name = QStringLiteral("%1-%2").arg(QHostAddress(ntohl(a.sin_addr.s_addr)).toString()).arg(m_localPort);
    TracePrint("Created UDP socket on port %s", m_name);
    int one = 1;
    if (::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0)
        TracePrint("Set Sock Opt %d failed (%d)", 4, errno);
    int buf = kReceiveBuffer;
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &buf, sizeof buf);
    timeval tv{0, kStopPollMs * 1000};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    m_inbox = std::make_shared<Inbox>();
    m_inbox->target = m_target;
    m_inbox->msg = m_msg;
    m_open = true;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CUdpSocket::Run()
{
    std::vector<char> storage(size_t(kBatch) * kEventMaxDatagram);
    mmsghdr msgs[kBatch];
    iovec iov[kBatch];
    sockaddr_in from[kBatch];
    mmsghdr acks[kBatch];
    iovec ackIov[kBatch];
    sockaddr_in ackTo[kBatch];
    const QByteArray ack = EventAckDatagram();
    for (int i = 0; i < kBatch; ++i) {
        iov[i] = {storage.data() + size_t(i) * kEventMaxDatagram, size_t(kEventMaxDatagram)};
        ackIov[i] = {const_cast<char*>(ack.constData()), size_t(ack.size())};
    }
    while (!m_stop) {
        for (int i = 0; i < kBatch; ++i) {
            msgs[i] = {};
            msgs[i].msg_hdr.msg_name = &from[i];
            msgs[i].msg_hdr.msg_namelen = sizeof from[i];
            msgs[i].msg_hdr.msg_iov = &iov[i];
            msgs[i].msg_hdr.msg_iovlen = 1;
        }
        // Waits for one datagram, then takes whatever else has arrived. MSG_TRUNC gives each datagram's
        // real length, so that a longer one is seen and dropped rather than taken cut.
        const int got = ::recvmmsg(m_fd, msgs, kBatch, MSG_WAITFORONE | MSG_TRUNC, nullptr);
        if (m_stop)
            break;
        if (got < 0) {
            const int err = errno;
            if (err == EAGAIN || err == EWOULDBLOCK || err == EINTR || err == ECONNREFUSED)
                continue;   // a wait that timed out, or an acknowledgement to a port that has gone
            TracePrint("Receive failed on %s(Error %d)", m_name, err);
            break;
        }
        int nAcks = 0;
        for (int i = 0; i < got; ++i) {
            const unsigned n = msgs[i].msg_len;
            if (n > unsigned(kEventMaxDatagram)) {
                TracePrint("Receive failed on %s(Error %d)", m_name, kErrMsgSize);
                continue;
            }
            if (n == 0)
                continue;   // an empty datagram says nothing; the receiver stays open
            if (!Handle(static_cast<const char*>(iov[i].iov_base), int(n), QHostAddress(ntohl(from[i].sin_addr.s_addr)),
                        ntohs(from[i].sin_port)))
                continue;
            ackTo[nAcks] = from[i];
            acks[nAcks] = {};
            acks[nAcks].msg_hdr.msg_name = &ackTo[nAcks];
            acks[nAcks].msg_hdr.msg_namelen = sizeof ackTo[nAcks];
            acks[nAcks].msg_hdr.msg_iov = &ackIov[nAcks];
            acks[nAcks].msg_hdr.msg_iovlen = 1;
            ++nAcks;
        }
        // The events are posted; now every one of them is acknowledged, in one call.
        for (int done = 0; done < nAcks;) {
            const int sent = ::sendmmsg(m_fd, acks + done, unsigned(nAcks - done), 0);
            if (sent < 0) {
                TracePrint("UDP SendTo error %d", errno);
                ++done;   // that one is lost; the others still go
                continue;
            }
            for (int k = done; k < done + sent; ++k) {
                if (acks[k].msg_len < unsigned(ack.size())) {
                    TracePrint(" UDP SendTo error, Partial message sent");
                } else {
                    ++m_acks;
                    if (g_TraceLevel >= 3)
                        TraceHexDump(QStringLiteral("UDP S:"), nullptr, 0);
                }
            }
            done += sent;
        }
    }
    m_open = false;
}

bool CUdpSocket::Handle(const char* data, int n, const QHostAddress& from, quint16 port)
{
    const QByteArray datagram = QByteArray::fromRawData(data, n);
    QByteArray body;
    switch (ClassifyEventDatagram(datagram, &body)) {
    case EventDatagramKind::Event: {
        if (!Accept(from)) {
            ++m_refused;
            return false;
        }
        auto msg = std::make_unique<UdpEventMsg>();
        msg->senderAddr = from;
        msg->senderPort = port;
        msg->body.assign(body.begin(), body.end());
        Post(std::move(msg));
        return true;
    }
    case EventDatagramKind::Ack:
        if (g_TraceLevel >= 3)
            TracePrint("UDP ACK received from %d", static_cast<int>(port));
        return false;
    case EventDatagramKind::Other:
        return false;
    }
    return false;
}

void CUdpSocket::Post(std::unique_ptr<UdpEventMsg> msg)
{
    if (!m_target) {
        TracePrint("UDP packet received from %d", static_cast<int>(msg->senderPort));
        return;
    }
    bool wake = false;
    {
        std::lock_guard<std::mutex> g(m_inbox->lock);
        wake = m_inbox->events.empty();
        m_inbox->events.push_back(std::move(msg));
    }
    ++m_posted;
    // The first event of a burst wakes the target's thread; that one hand-over takes the whole burst.
    if (wake)
        QMetaObject::invokeMethod(
            m_target, [inbox = m_inbox] { inbox->HandOver(); }, Qt::QueuedConnection);
}

void CUdpSocket::SendAck(const QHostAddress& addr, quint16 port)
{
    if (m_fd < 0)
        return;
    const QByteArray ack = EventAckDatagram();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(addr.toIPv4Address());
    to.sin_port = htons(port);
    const ssize_t sent = ::sendto(m_fd, ack.constData(), static_cast<size_t>(ack.size()), 0,
                                  reinterpret_cast<sockaddr*>(&to), sizeof to);
    if (sent < 0) {
        TracePrint("UDP SendTo error %d", errno);
    } else if (sent < ack.size()) {
        TracePrint(" UDP SendTo error, Partial message sent");
    } else {
        ++m_acks;
        if (g_TraceLevel >= 3)
            TraceHexDump(QStringLiteral("UDP S:"), nullptr, 0);
    }
}
