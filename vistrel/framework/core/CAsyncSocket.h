#pragma once
// The framework's asynchronous TCP socket: a non-blocking socket whose notifications arrive as calls on
// the thread that created it, out of its event loop.
//
// Notifications are level-triggered, as the framework's were: a read notification comes again while
// received bytes remain and the handler keeps reading; a write notification comes whenever the socket
// can send and the write notification is selected. A connect reports its error code through
// OnConnect; an attempt that is still open when the connect time limit passes reports ETIMEDOUT. Error
// numbers are the system's errno values; an attempt under way reports kWouldBlock.
#include <QString>
#include <cstdint>
#include <memory>

// Notifications that AsyncSelect chooses.
enum : long {
  FD_READ = 0x01,
  FD_WRITE = 0x02,
  FD_OOB = 0x04,
  FD_ACCEPT = 0x08,
  FD_CONNECT = 0x10,
  FD_CLOSE = 0x20,
  FD_ALL_EVENTS = 0x3F,
};

constexpr int SOCKET_ERROR = -1;

class CAsyncSocket {
 public:
  // The error a non-blocking call reports when it would have to wait.
  static const int kWouldBlock;
  // The connect time limit of new sockets, in ms.
  static constexpr int kDefaultConnectTimeout = 20000;

  CAsyncSocket();
  virtual ~CAsyncSocket();
  CAsyncSocket(const CAsyncSocket&) = delete;
  CAsyncSocket& operator=(const CAsyncSocket&) = delete;

  // A stream socket on any local address, the given local port (0: any) and notifications.
  bool Create(unsigned port = 0, long events = FD_ALL_EVENTS);
  // Chooses the notifications from now on (replaces the previous choice).
  bool AsyncSelect(long events = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE);
  // Starts a connection to an IPv4 address (host byte order, first octet in the high byte). Returns
  // false with kWouldBlock when the attempt is under way (OnConnect follows), with another error when
  // it failed at once (no notification follows).
  bool Connect(uint32_t hostAddr, unsigned port);
  // Bytes received, 0 when the peer has closed, SOCKET_ERROR with GetLastError() otherwise.
  virtual int Receive(void* buf, int len);
  // Bytes sent (possibly fewer than asked), SOCKET_ERROR with GetLastError() otherwise.
  virtual int Send(const void* buf, int len);
  bool GetPeerName(QString& addr, unsigned& port) const;
  bool GetSockName(QString& addr, unsigned& port) const;
  void Close();
  bool IsOpen() const;
  int Handle() const;
  void SetConnectTimeout(int ms);
  // Ends the connection (ETIMEDOUT, then OnClose) when nothing sent is acknowledged for ms, keep-alive
  // probes included; LinkSilence.h. Before Connect.
  bool SetSilenceBound(int ms);

  // The error of the last failed call on this thread.
  static int GetLastError();

 protected:
  virtual void OnReceive(int err) { (void)err; }
  virtual void OnSend(int err) { (void)err; }
  virtual void OnConnect(int err) { (void)err; }
  virtual void OnClose(int err) { (void)err; }
  virtual void OnOutOfBandData(int err) { (void)err; }
  virtual void OnAccept(int err) { (void)err; }

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};
