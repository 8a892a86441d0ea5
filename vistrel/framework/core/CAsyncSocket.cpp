#include "vistrel/framework/core/CAsyncSocket.h"

#include "vistrel/framework/linksilence/LinkSilence.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

const int CAsyncSocket::kWouldBlock = EWOULDBLOCK;

namespace {

thread_local int t_lastError = 0;

int SetError(int err)
{
  t_lastError = (err == EAGAIN || err == EINPROGRESS) ? EWOULDBLOCK : err;
  return SOCKET_ERROR;
}

// Bytes taken from the system per read; notifications are served from them until they are used up.
constexpr size_t kReadChunk = 64 * 1024;
// Read notifications delivered in one go before the event loop gets its turn again.
constexpr int kReadRounds = 256;

bool AddrText(const sockaddr_in& a, QString& addr, unsigned& port)
{
  char buf[INET_ADDRSTRLEN];
  if (!inet_ntop(AF_INET, &a.sin_addr, buf, sizeof buf)) return false;
  addr = QString::fromLatin1(buf);
  port = ntohs(a.sin_port);
  return true;
}

}  // namespace

struct CAsyncSocket::Impl {
  CAsyncSocket* self = nullptr;
  int fd = -1;
  long events = 0;
  bool connecting = false;
  bool connected = false;
  bool eof = false;
  int eofError = 0;
  bool closeNotified = false;
  bool delivering = false;
  bool dispatchPending = false;
  int connectTimeout = kDefaultConnectTimeout;
  // Owns the notifiers and the timer; deleting it cancels whatever is still pending.
  std::unique_ptr<QObject> ctx;
  QSocketNotifier* rn = nullptr;
  QSocketNotifier* wn = nullptr;
  QTimer* connectTimer = nullptr;
  std::vector<uint8_t> rx;
  size_t rxOff = 0;
  size_t rxLen = 0;

  void Update()
  {
    if (fd < 0) return;
    const bool readWanted = connected && !eof && rxLen == 0 && (events & (FD_READ | FD_CLOSE));
    const bool writeWanted = connecting || (connected && !closeNotified && (events & FD_WRITE));
    if (rn->isEnabled() != readWanted) rn->setEnabled(readWanted);
    if (wn->isEnabled() != writeWanted) wn->setEnabled(writeWanted);
  }

  void ScheduleDispatch()
  {
    if (dispatchPending || !ctx) return;
    dispatchPending = true;
    QTimer::singleShot(0, ctx.get(), [this] {
      dispatchPending = false;
      Deliver();
    });
  }

  // Hands the buffered bytes to OnReceive for as long as it takes them, then reports a close that waits
  // behind them.
  void Deliver()
  {
    if (fd < 0 || delivering) return;
    QPointer<QObject> alive(ctx.get());
    delivering = true;
    int rounds = 0;
    while (rxLen > 0 && (events & FD_READ)) {
      const size_t before = rxLen;
      self->OnReceive(0);
      if (!alive || fd < 0) {
        if (alive) delivering = false;
        return;
      }
      if (rxLen == before) break;  // the handler did not read: no repeat until it does
      if (++rounds >= kReadRounds && rxLen > 0) {
        ScheduleDispatch();
        break;
      }
    }
    delivering = false;
    if (rxLen == 0 && eof && !closeNotified) {
      closeNotified = true;
      Update();
      if (events & FD_CLOSE) self->OnClose(eofError);
      if (!alive || fd < 0) return;
    }
    Update();
  }

  void OnReadable()
  {
    if (fd < 0 || rxLen > 0) return;
    if (rx.size() < kReadChunk) rx.resize(kReadChunk);
    ssize_t n = ::recv(fd, rx.data(), rx.size(), MSG_DONTWAIT);
    if (n > 0) {
      rxOff = 0;
      rxLen = static_cast<size_t>(n);
    } else if (n == 0) {
      eof = true;
    } else if (errno == EAGAIN || errno == EINTR) {
      return;
    } else {
      eof = true;
      eofError = errno;
    }
    Deliver();
  }

  void OnWritable()
  {
    if (fd < 0) return;
    if (connecting) {
      int err = 0;
      socklen_t len = sizeof err;
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
      FinishConnect(err);
      return;
    }
    if (connected && (events & FD_WRITE)) {
      QPointer<QObject> alive(ctx.get());
      self->OnSend(0);
      if (alive && fd >= 0) Update();
    }
  }

  void FinishConnect(int err)
  {
    connecting = false;
    connectTimer->stop();
    connected = err == 0;
    QPointer<QObject> alive(ctx.get());
    Update();
    if (events & FD_CONNECT) self->OnConnect(err);
    if (alive && fd >= 0) Update();
  }
};

CAsyncSocket::CAsyncSocket() : d(std::make_unique<Impl>())
{
  d->self = this;
}

CAsyncSocket::~CAsyncSocket()
{
  Close();
}

bool CAsyncSocket::Create(unsigned port, long events)
{
  if (d->fd >= 0) return SetError(EISCONN), false;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return SetError(errno), false;
  if (port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      SetError(errno);
      ::close(fd);
      return false;
    }
  }
  // Frames are small and each one counts: no waiting for a fuller segment.
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  d->fd = fd;
  d->ctx = std::make_unique<QObject>();
  d->rn = new QSocketNotifier(fd, QSocketNotifier::Read, d->ctx.get());
  d->wn = new QSocketNotifier(fd, QSocketNotifier::Write, d->ctx.get());
  d->rn->setEnabled(false);
  d->wn->setEnabled(false);
  QObject::connect(d->rn, &QSocketNotifier::activated, d->ctx.get(), [this] { d->OnReadable(); });
  QObject::connect(d->wn, &QSocketNotifier::activated, d->ctx.get(), [this] { d->OnWritable(); });
  d->connectTimer = new QTimer(d->ctx.get());
  d->connectTimer->setSingleShot(true);
  QObject::connect(d->connectTimer, &QTimer::timeout, d->ctx.get(), [this] {
    if (d->connecting) d->FinishConnect(ETIMEDOUT);
  });
  return AsyncSelect(events);
}

bool CAsyncSocket::AsyncSelect(long events)
{
  if (d->fd < 0) return SetError(ENOTSOCK), false;
  d->events = events;
  d->Update();
  if ((events & FD_READ) && d->rxLen > 0 && !d->delivering) d->ScheduleDispatch();
  return true;
}

bool CAsyncSocket::Connect(uint32_t hostAddr, unsigned port)
{
  if (d->fd < 0) return SetError(ENOTSOCK), false;
  if (d->connecting || d->connected) return SetError(EISCONN), false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(hostAddr);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (::connect(d->fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS)
    return SetError(errno), false;
  // Even a connection made at once is reported through OnConnect, as the framework does.
  d->connecting = true;
  d->connectTimer->start(d->connectTimeout);
  d->Update();
  SetError(EWOULDBLOCK);
  return false;
}

int CAsyncSocket::Receive(void* buf, int len)
{
  if (d->fd < 0) return SetError(ENOTSOCK);
  if (len <= 0) return 0;
  if (d->rxLen > 0) {
    size_t n = std::min(d->rxLen, static_cast<size_t>(len));
    std::memcpy(buf, d->rx.data() + d->rxOff, n);
    d->rxOff += n;
    d->rxLen -= n;
    if (d->rxLen == 0) d->Update();
    else if (!d->delivering && (d->events & FD_READ)) d->ScheduleDispatch();
    return static_cast<int>(n);
  }
  if (d->eof) return d->eofError ? SetError(d->eofError) : 0;
  ssize_t n = ::recv(d->fd, buf, static_cast<size_t>(len), MSG_DONTWAIT);
  if (n < 0) return SetError(errno);
  if (n == 0) {
    d->eof = true;
    if (!d->delivering) d->ScheduleDispatch();
  }
  return static_cast<int>(n);
}

int CAsyncSocket::Send(const void* buf, int len)
{
  if (d->fd < 0) return SetError(ENOTSOCK);
  if (len <= 0) return 0;
  ssize_t n = ::send(d->fd, buf, static_cast<size_t>(len), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n < 0) return SetError(errno);
  return static_cast<int>(n);
}

bool CAsyncSocket::GetPeerName(QString& addr, unsigned& port) const
{
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (d->fd < 0 || ::getpeername(d->fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return SetError(errno), false;
  return AddrText(a, addr, port);
}

bool CAsyncSocket::GetSockName(QString& addr, unsigned& port) const
{
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (d->fd < 0 || ::getsockname(d->fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return SetError(errno), false;
  return AddrText(a, addr, port);
}

void CAsyncSocket::Close()
{
  if (d->fd < 0) return;
  d->ctx.reset();  // notifiers, timer and pending deliveries go with it
  d->rn = d->wn = nullptr;
  d->connectTimer = nullptr;
  ::close(d->fd);
  d->fd = -1;
  d->events = 0;
  d->connecting = d->connected = d->eof = d->closeNotified = d->delivering = d->dispatchPending = false;
  d->eofError = 0;
  d->rxOff = d->rxLen = 0;
}

bool CAsyncSocket::IsOpen() const
{
  return d->fd >= 0;
}

int CAsyncSocket::Handle() const
{
  return d->fd;
}

void CAsyncSocket::SetConnectTimeout(int ms)
{
  d->connectTimeout = ms > 0 ? ms : kDefaultConnectTimeout;
}

bool CAsyncSocket::SetSilenceBound(int ms)
{
  if (d->fd < 0) return SetError(ENOTSOCK), false;
  if (!SetLinkSilenceBound(d->fd, ms)) return SetError(errno), false;
  return true;
}

int CAsyncSocket::GetLastError()
{
  return t_lastError;
}
