#include "vistrel/app/CUdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "vistrel/app/EventFrame.h"
#include "vistrel/common/core/Trace.h"

namespace {
// The error numbers the trace lines have always shown.
constexpr int kErrMsgSize = 10040;
// Room for bursts while the system schedules the receiver's thread.
constexpr int kReceiveBuffer = 4 * 1024 * 1024;
// How often a waiting receive looks whether the receiver is to stop.
constexpr int kStopPollMs = 100;
}  // namespace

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
    m_open = true;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CUdpSocket::Run()
{
    char buf[kEventMaxDatagram];
    while (!m_stop) {
        sockaddr_in from{};
        socklen_t fl = sizeof from;
        // MSG_TRUNC gives the datagram's real length, so that a longer one is seen and dropped
        // rather than taken cut.
        const ssize_t n = ::recvfrom(m_fd, buf, sizeof buf, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &fl);
        if (m_stop)
            break;
        if (n < 0) {
            const int err = errno;
            if (err == EAGAIN || err == EWOULDBLOCK || err == EINTR || err == ECONNREFUSED)
                continue;   // a wait that timed out, or an acknowledgement to a port that has gone
            TracePrint("Receive failed on %s(Error %d)", m_name, err);
            break;
        }
        if (n > kEventMaxDatagram) {
            TracePrint("Receive failed on %s(Error %d)", m_name, kErrMsgSize);
            continue;
        }
        if (n == 0)
            continue;   // an empty datagram says nothing; the receiver stays open
        Handle(buf, static_cast<int>(n), QHostAddress(ntohl(from.sin_addr.s_addr)), ntohs(from.sin_port));
    }
    m_open = false;
}

void CUdpSocket::Handle(const char* data, int n, const QHostAddress& from, quint16 port)
{
    const QByteArray datagram = QByteArray::fromRawData(data, n);
    QByteArray body;
    switch (ClassifyEventDatagram(datagram, &body)) {
    case EventDatagramKind::Event: {
        if (!Accept(from)) {
            ++m_refused;
            return;
        }
        TracePrint("UDP packet received from %d", static_cast<int>(port));
        if (m_target) {
            auto msg = std::make_unique<UdpEventMsg>();
            msg->senderAddr = from;
            msg->senderPort = port;
            msg->body.assign(body.begin(), body.end());
            PostMsg(m_target, m_msg, 0, 0, CMsgPayload::Object(std::move(msg)));
            ++m_posted;
        }
        SendAck(from, port);
        return;
    }
    case EventDatagramKind::Ack:
        if (g_TraceLevel >= 3)
            TracePrint("UDP ACK received from %d", static_cast<int>(port));
        return;
    case EventDatagramKind::Other:
        return;
    }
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
