#include "vistrel/app/CQVSocket.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include <QMutexLocker>

#include "vistrel/common/core/Trace.h"
#include "vistrel/framework/linksilence/LinkSilence.h"

QString FormatPeerText(const char* format, ...)
{
  char buf[CQVSocket::kPeerTextMax + 1];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  return QString::fromLatin1(buf);
}

CQVSocket::CQVSocket(QObject* pOwner) : m_pOwner(pOwner), m_toOwner(pOwner) {}

CQVSocket::~CQVSocket()
{
  DiscardQueue();
  Close();
}

int CQVSocket::QueuedFrames() const
{
  QMutexLocker lock(&g_SendQueueLock);
  int n = 0;
  for (const LinkSendItem* p = m_pSendHead.get(); p; p = p->pNext.get()) ++n;
  return n;
}

void CQVSocket::DiscardQueue()
{
  std::unique_ptr<LinkSendItem> head;
  {
    QMutexLocker lock(&g_SendQueueLock);
    head = std::move(m_pSendHead);
    m_pSendTail = nullptr;
  }
  // Unlink one by one so that a long queue does not recurse through the destructors.
  while (head) head = std::move(head->pNext);
}

bool CQVSocket::ConnectTo(uint32_t hostAddr, int port)
{
  m_nState = LINK_CONNECTING;
  m_peerText = FormatPeerText("%u.%u.%u.%u-%d", (hostAddr >> 24) & 0xFF, (hostAddr >> 16) & 0xFF,
                              (hostAddr >> 8) & 0xFF, hostAddr & 0xFF, port);
  TracePrint("Connecting to %s", m_peerText);
  // The service never answers the poll: only its stack's acknowledgements tell that it is still there.
  if (!SetSilenceBound(LinkSilenceBoundMs()))
    TracePrint("Silence bound not set on %s (Error %d)", m_peerText, GetLastError());
  const bool ok = Connect(hostAddr, static_cast<unsigned>(port));
  const int err = GetLastError();
  if (!ok && err != kWouldBlock) {
    // No connect notification will follow: report the failure ourselves so the page tries again.
    m_nState = LINK_FAILED;
    TracePrint("Connection to %s failed (Error %d)", m_peerText, err);
    DiscardQueue();
    m_toOwner.Post(WM_QV_LINK_STATE, static_cast<WPARAM>(m_nState));
  }
  return ok;
}

void CQVSocket::SendMsg(std::vector<uint8_t> body)
{
  if (m_nState == LINK_FAILED || m_nState == LINK_CLOSED) return;
  if (body.size() > QVFRAME_MAX_BODY) return;
  auto item = std::unique_ptr<LinkSendItem>(new (std::nothrow) LinkSendItem);
  if (!item) return;
  const int len = static_cast<int>(body.size());
  item->nLen = len + QVFRAME_HEADER;
  item->pFrame.reset(new (std::nothrow) uint8_t[item->nLen]);
  if (!item->pFrame) return;
  uint8_t* f = item->pFrame.get();
  f[0] = QVFRAME_START;
  f[1] = QVFRAME_LINK;
  f[2] = static_cast<uint8_t>(len & 0xFF);
  f[3] = static_cast<uint8_t>(len >> 8);
  if (len) std::copy(body.begin(), body.end(), f + QVFRAME_HEADER);
  {
    QMutexLocker lock(&g_SendQueueLock);
    LinkSendItem* raw = item.get();
    if (m_pSendTail) m_pSendTail->pNext = std::move(item);
    else m_pSendHead = std::move(item);
    m_pSendTail = raw;
  }
  // While the connection is being made its notification must stay selected.
  long events = FD_READ | FD_WRITE | FD_CLOSE;
  if (m_nState == LINK_NONE || m_nState == LINK_CONNECTING) events |= FD_CONNECT;
  AsyncSelect(events);
}

void CQVSocket::OnReceive(int /*err*/)
{
  if (m_nOutstanding == 0) {
    const int n = Receive(m_hdr + m_nHdr, QVFRAME_HEADER - m_nHdr);
    if (n == SOCKET_ERROR) {
      if (GetLastError() != kWouldBlock)
        TracePrint("Receive failed on %s(Error %d)", m_peerText, GetLastError());
      return;
    }
    m_nHdr += n;
    if (m_nHdr < QVFRAME_HEADER) {
      TracePrint("Incomplete Header %s(Rcvd %d)", m_peerText, m_nHdr);
      return;
    }
    if (m_hdr[0] == QVFRAME_START && m_hdr[1] == QVFRAME_LINK) {
      m_nOutstanding = m_hdr[2] | (m_hdr[3] << 8);
      m_nRcvd = 0;
      m_nHdr = 0;
      try {
        if (m_nOutstanding > 0) {
          m_pRx = m_toOwner.Prepare(WM_QV_LINK_MSG, static_cast<WPARAM>(m_nOutstanding));
          m_pRx->body.resize(static_cast<size_t>(m_nOutstanding));
        }
      } catch (const std::bad_alloc&) {
        m_pRx.reset();
        // The body's bytes are then read as header bytes and skipped by the resynchronisation.
        TracePrint("Unable to allocate RX msg buffer (%d)", m_nOutstanding);
        m_nOutstanding = 0;
      }
    } else {
      // Search the stream byte by byte for the start bytes.
      m_hdr[0] = m_hdr[1];
      m_hdr[1] = m_hdr[2];
      m_hdr[2] = m_hdr[3];
      m_nHdr = 3;
      return;
    }
  }
  if (m_nOutstanding == 0) return;  // a frame of length 0: consumed, nothing to post

  const int n = Receive(m_pRx->body.data() + m_nRcvd, m_nOutstanding);
  if (n == SOCKET_ERROR) {
    if (GetLastError() != kWouldBlock)
      TracePrint("Receive failed on %s(Error %d)", m_peerText, GetLastError());
    return;
  }
  m_nOutstanding -= n;
  m_nRcvd += n;
  if (m_nOutstanding > 0) {
    TracePrint("Receive not complete, %d bytes outstanding", m_nOutstanding);
    return;
  }
  if (g_TraceLevel >= 1) {
    TracePrint("Received message %d", static_cast<int>(m_pRx->body[0]));
    if (m_nRcvd > 1) TraceHexDump(QString(), m_pRx->body.data() + 1, m_nRcvd - 1);
  }
  m_nRcvd = 0;
  m_toOwner.Post(std::move(m_pRx));
}

void CQVSocket::OnSend(int /*err*/)
{
  LinkSendItem* head;
  {
    QMutexLocker lock(&g_SendQueueLock);
    head = m_pSendHead.get();
  }
  if (!head) {
    AsyncSelect(FD_READ | FD_CLOSE);
    return;
  }
  const int remaining = head->nLen - head->nSent;
  const int n = Send(head->pFrame.get() + head->nSent, remaining);
  bool done = n == remaining;
  if (!done) {
    const int err = n == SOCKET_ERROR ? GetLastError() : 0;
    if (n == SOCKET_ERROR && err == kWouldBlock) {
      // Nothing went; the next write notification tries again.
    } else {
      TracePrint("Send failed to %s, sent %d/%d (Error %d)", m_peerText, n == SOCKET_ERROR ? -1 : head->nSent + n,
                 head->nLen, err);
      if (n == SOCKET_ERROR)
        done = true;  // the link is broken: the frame cannot go, its close follows
      else
        head->nSent += n;  // the unsent tail goes with the next write notification
    }
  } else if (g_TraceLevel >= 1 && head->nLen > QVFRAME_HEADER) {
    TracePrint("Sent Message %d", static_cast<int>(head->pFrame[QVFRAME_HEADER]));
    if (head->nLen > QVFRAME_HEADER + 1)
      TraceHexDump(QString(), head->pFrame.get() + QVFRAME_HEADER + 1, head->nLen - QVFRAME_HEADER - 1);
  }
  bool more;
  {
    std::unique_ptr<LinkSendItem> gone;
    QMutexLocker lock(&g_SendQueueLock);
    if (done) {
      gone = std::move(m_pSendHead);
      m_pSendHead = std::move(gone->pNext);
      if (!m_pSendHead) m_pSendTail = nullptr;
    }
    more = m_pSendHead != nullptr;
  }
  AsyncSelect(more ? (FD_READ | FD_WRITE | FD_CLOSE) : (FD_READ | FD_CLOSE));
}

void CQVSocket::OnConnect(int err)
{
  QString addr;
  unsigned port = 0;
  if (GetPeerName(addr, port)) m_peerText = FormatPeerText("%s-%u", addr.toLatin1().constData(), port);
  if (err != 0) {
    m_nState = LINK_FAILED;
    TracePrint("Connection to %s failed (Error %d)", m_peerText, err);
    DiscardQueue();
  } else {
    m_nState = LINK_CONNECTED;
    TracePrint("OnConnect to %s", m_peerText);
    // Frames queued while connecting leave with the write notifications that follow.
    AsyncSelect(QueuedFrames() ? (FD_READ | FD_WRITE | FD_CLOSE) : (FD_READ | FD_CLOSE));
  }
  m_toOwner.Post(WM_QV_LINK_STATE, static_cast<WPARAM>(m_nState));
}

void CQVSocket::OnClose(int /*err*/)
{
  if (m_nState == LINK_CLOSED) return;
  AsyncSelect(FD_CLOSE);
  m_nState = LINK_CLOSED;
  TracePrint("Connection from %s closed", m_peerText);
  m_toOwner.Post(WM_QV_LINK_STATE, static_cast<WPARAM>(m_nState));
  DiscardQueue();
}
