#include "vistrel/app/CUdpSocket.h"

#include <QUdpSocket>
#include <QVariant>
#include <sys/socket.h>

#include "vistrel/app/EventFrame.h"
#include "vistrel/common/core/Trace.h"

namespace {
// The error numbers the trace lines have always shown.
constexpr int kErrMsgSize = 10040;
// Room for bursts: the user-interface thread may be busy sorting or painting for a moment.
constexpr int kReceiveBuffer = 4 * 1024 * 1024;
}  // namespace

CUdpSocket::CUdpSocket(QObject* parent) : QObject(parent), m_buf(kEventMaxDatagram) {}

CUdpSocket::~CUdpSocket() = default;

bool CUdpSocket::IsOpen() const
{
    return m_sock && m_sock->state() == QAbstractSocket::BoundState;
}

bool CUdpSocket::Open()
{
    m_sock = std::make_unique<QUdpSocket>();
    if (!m_sock->bind(QHostAddress::AnyIPv4, 0)) {
        TracePrint("Failed to create UDP socket on %s (Error %d)", m_name, static_cast<int>(m_sock->error()));
        m_sock.reset();
        return false;
    }
    m_localPort = m_sock->localPort();
    m_name = QStringLiteral("%1-%2").arg(m_sock->localAddress().toString()).arg(m_localPort);
    TracePrint("Created UDP socket on port %s", m_name);
    int one = 1;
    if (::setsockopt(static_cast<int>(m_sock->socketDescriptor()), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0)
        TracePrint("Set Sock Opt %d failed (%d)", 4, errno);
    m_sock->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(kReceiveBuffer));
    connect(m_sock.get(), &QUdpSocket::readyRead, this, &CUdpSocket::OnReceive);
    connect(m_sock.get(), &QUdpSocket::errorOccurred, this, &CUdpSocket::OnError);
    return true;
}

void CUdpSocket::Close()
{
    if (m_sock) {
        m_sock->disconnect(this);
        m_sock->close();
    }
}

void CUdpSocket::OnError()
{
    if (!m_sock)
        return;
    // An acknowledgement to a port that has gone comes back as "refused": harmless.
    const auto err = m_sock->error();
    if (err == QAbstractSocket::ConnectionRefusedError || err == QAbstractSocket::DatagramTooLargeError ||
        err == QAbstractSocket::TemporaryError)
        return;
    TracePrint("OnReceive failed on %s (Error %d)", m_name, static_cast<int>(err));
    Close();
}

void CUdpSocket::OnReceive()
{
    // Drain everything that is queued: one notification may stand for many datagrams.
    while (m_sock && m_sock->hasPendingDatagrams()) {
        const qint64 pending = m_sock->pendingDatagramSize();
        QHostAddress from;
        quint16 port = 0;
        const qint64 n = m_sock->readDatagram(m_buf.data(), static_cast<qint64>(m_buf.size()), &from, &port);
        if (pending > kEventMaxDatagram) {
            // Linux would hand us the first 1028 bytes silently; such a datagram is lost.
            TracePrint("Receive failed on %s(Error %d)", m_name, kErrMsgSize);
            continue;
        }
        if (n < 0) {
            if (m_sock->error() == QAbstractSocket::ConnectionRefusedError)
                continue;
            TracePrint("Receive failed on %s(Error %d)", m_name, static_cast<int>(m_sock->error()));
            Close();
            return;
        }
        if (n == 0)
            continue;   // an empty datagram says nothing; the receiver stays open
        const QByteArray datagram = QByteArray::fromRawData(m_buf.data(), static_cast<qsizetype>(n));
        QByteArray body;
        switch (ClassifyEventDatagram(datagram, &body)) {
        case EventDatagramKind::Event: {
            if (m_accept && !m_accept(from)) {
                ++m_refused;
                break;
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
            break;
        }
        case EventDatagramKind::Ack:
            if (g_TraceLevel >= 3)
                TracePrint("UDP ACK received from %d", static_cast<int>(port));
            break;
        case EventDatagramKind::Other:
            break;
        }
    }
}

void CUdpSocket::SendAck(const QHostAddress& addr, quint16 port)
{
    if (!m_sock)
        return;
    const QByteArray ack = EventAckDatagram();
    const qint64 sent = m_sock->writeDatagram(ack, addr, port);
    if (sent < 0) {
        TracePrint("UDP SendTo error %d", static_cast<int>(m_sock->error()));
    } else if (sent < ack.size()) {
        TracePrint(" UDP SendTo error, Partial message sent");
    } else {
        ++m_acks;
        if (g_TraceLevel >= 3)
            TraceHexDump(QStringLiteral("UDP S:"), nullptr, 0);
    }
}
