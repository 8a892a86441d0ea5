#pragma once
// The service link: one TCP connection to a Quorvel service. It cuts the received stream into frames
// and posts each body to its page (WM_QV_LINK_MSG, a burst of frames with one wake-up, in order), queues
// outgoing frames and sends them one per write notification, and posts every change of the connection (WM_QV_LINK_STATE). It knows nothing
// of what the messages mean.
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "vistrel/app/QVMsg.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/core/CAsyncSocket.h"

// One queued outgoing frame (header and body). Only the part from m_nSent on is still to go.
struct LinkSendItem {
  std::unique_ptr<LinkSendItem> pNext;
  int nLen = 0;
  int nSent = 0;
  std::unique_ptr<uint8_t[]> pFrame;
};

// "a.b.c.d-port" and the like, cut to the 24 characters the peer text holds.
QString FormatPeerText(const char* format, ...);

class CQVSocket : public CAsyncSocket {
 public:
  static constexpr int kPeerTextMax = 24;

  explicit CQVSocket(QObject* pOwner);
  ~CQVSocket() override;

  // Starts the connection; the result is the framework's connect result (false while it is under way).
  bool ConnectTo(uint32_t hostAddr, int port);
  // Queues one frame with this body; the link takes the body over in every case.
  void SendMsg(std::vector<uint8_t> body);

  int State() const { return m_nState; }
  const QString& PeerText() const { return m_peerText; }
  int QueuedFrames() const;

 protected:
  void OnReceive(int err) override;
  void OnSend(int err) override;
  void OnConnect(int err) override;
  void OnClose(int err) override;

 private:
  void DiscardQueue();

  QPointer<QObject> m_pOwner;
  // Frames and state changes reach the page through one queue, so a burst costs one wake-up.
  CMsgQueue m_toOwner;
  QString m_peerText;
  uint8_t m_hdr[QVFRAME_HEADER] = {};
  int m_nHdr = 0;
  // The message the body being received goes out in; from the queue's handled ones, so that a stream
  // of frames allocates nothing.
  std::unique_ptr<CPostedMsg> m_pRx;
  int m_nOutstanding = 0;
  int m_nRcvd = 0;
  int m_nState = LINK_NONE;
  std::unique_ptr<LinkSendItem> m_pSendHead;
  LinkSendItem* m_pSendTail = nullptr;
};
