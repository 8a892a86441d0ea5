#pragma once
// Posted window messages. A message is a Qt event that owns its payload, so a receiver that is gone
// (Qt deletes the events still queued for a destroyed object) never leaks it, and a handler that does not
// take the payload frees it when the event goes.
//
//   PostMsg(page, WM_QV_LINK_MSG, body.size(), 0, CMsgPayload::Bytes(std::move(body)));   // any thread
//   ... in the receiver: m.body (std::vector<uint8_t>), m.text (QString) or m.Take<UdpEventMsg>().
//
// Receivers derive from CMsgTarget (QObject) or from a class that mixes in CMsgHandlerMap (the dialogs
// do), and either register handlers by message id with OnMessage or override HandleMessage.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "vistrel/framework/core/TimerSet.h"

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

constexpr uint32_t WM_USER = 0x0400;
// Our own message ids start here (the users define them, e.g. WM_APP + n).
constexpr uint32_t WM_APP = 0x8000;

// Base of an owned object payload; derive a struct from it (e.g. the UDP event) and post it.
struct CMsgObject {
  virtual ~CMsgObject() = default;
};

// What a message carries beyond its two numbers. Any of the three may be empty.
struct CMsgPayload {
  std::vector<uint8_t> body;
  QString text;
  std::unique_ptr<CMsgObject> object;

  static CMsgPayload Bytes(std::vector<uint8_t> b) { CMsgPayload p; p.body = std::move(b); return p; }
  static CMsgPayload Text(QString t) { CMsgPayload p; p.text = std::move(t); return p; }
  static CMsgPayload Object(std::unique_ptr<CMsgObject> o) { CMsgPayload p; p.object = std::move(o); return p; }
};

class CPostedMsg : public QEvent {
 public:
  CPostedMsg(uint32_t msg, WPARAM w, LPARAM l, CMsgPayload payload = {});
  static QEvent::Type EventType();

  uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
  std::vector<uint8_t> body;
  QString text;
  std::unique_ptr<CMsgObject> object;

  // The object payload as T, or null when there is none or it is of another type.
  template <class T>
  T* Object() const { return dynamic_cast<T*>(object.get()); }
  // Takes the object payload over when it is a T (else null, and the payload stays).
  template <class T>
  std::unique_ptr<T> Take() {
    if (!dynamic_cast<T*>(object.get())) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(object.release()));
  }
};

// Queues a message for receiver (thread-safe; handled on the receiver's thread). A null receiver drops it.
void PostMsg(QObject* receiver, uint32_t msg, WPARAM w = 0, LPARAM l = 0, CMsgPayload payload = {});
// Delivers a message at once on the calling thread (which must be the receiver's); returns the handler's
// result (0 when nobody handled it).
LRESULT SendMsg(QObject* receiver, uint32_t msg, WPARAM w = 0, LPARAM l = 0, CMsgPayload payload = {});

// The address of a receiver for other threads: posts after the receiver is destroyed (or Close) are
// dropped instead of reaching a dead object. Make it on the receiver's thread; share it with workers.
class CMsgMailbox {
 public:
  static std::shared_ptr<CMsgMailbox> For(QObject* receiver);
  // False when the receiver is gone (the payload is freed).
  bool Post(uint32_t msg, WPARAM w = 0, LPARAM l = 0, CMsgPayload payload = {});
  void Close();
  bool IsOpen() const;

 private:
  mutable std::mutex m_lock;
  QObject* m_receiver = nullptr;
};

// A queue of messages to one receiver that costs one wake-up of its event loop per burst: the first
// message posted while none is waiting posts one event, and that event hands every queued message to the
// receiver one by one, in order, as posted messages are handed. A handler that runs a nested event loop
// lets the queue go on delivering in order from there. Queued messages outlive the queue object (they go
// with the receiver); posts after the receiver is gone are dropped. Post on the receiver's thread.
//
// A handled message is kept for the next Prepare, its body's storage with it, so that a steady stream
// (the frames of a link) allocates nothing per message. A handler that wants the body beyond its call
// moves it out.
class CMsgQueue {
 public:
  explicit CMsgQueue(QObject* receiver);
  ~CMsgQueue();
  CMsgQueue(const CMsgQueue&) = delete;
  CMsgQueue& operator=(const CMsgQueue&) = delete;
  void Post(uint32_t msg, WPARAM w = 0, LPARAM l = 0, CMsgPayload payload = {});
  // A message to fill in and hand to Post: a handled one when there is one (its body empty, with the
  // storage it had), else a new one.
  std::unique_ptr<CPostedMsg> Prepare(uint32_t msg, WPARAM w = 0, LPARAM l = 0);
  void Post(std::unique_ptr<CPostedMsg> m);
  // Wake-up events posted so far (one per burst).
  int WakeUps() const;
  struct Shared;

 private:
  std::shared_ptr<Shared> d;
};

// Dispatch of posted messages by id; mixed into the QObject-based receivers.
class CMsgHandlerMap {
 public:
  using Handler = std::function<LRESULT(CPostedMsg&)>;
  virtual ~CMsgHandlerMap() = default;
  // Registers (or replaces) the handler of one message id; OnMessageR for a handler with a result.
  void OnMessage(uint32_t msg, std::function<void(CPostedMsg&)> h) {
    m_handlers[msg] = [h = std::move(h)](CPostedMsg& m) -> LRESULT { h(m); return 0; };
  }
  void OnMessageR(uint32_t msg, Handler h) { m_handlers[msg] = std::move(h); }
  // Called for each message; the default looks the id up in the map. Sets handled when someone did.
  virtual LRESULT HandleMessage(CPostedMsg& m, bool& handled);

  // For an event() override: handles a CPostedMsg and returns true, else false.
  bool DispatchEvent(QEvent* e);
  LRESULT LastResult() const { return m_lastResult; }

 private:
  void DrainQueue(CMsgQueue::Shared& q);
  std::unordered_map<uint32_t, Handler> m_handlers;
  LRESULT m_lastResult = 0;
};

// A plain (widget-less) receiver of posted messages and owner of timers by id.
class CMsgTarget : public QObject, public CMsgHandlerMap {
  Q_OBJECT
 public:
  explicit CMsgTarget(QObject* parent = nullptr);

  // Timers by id (see CTimerSet): starting an id again replaces the pending one.
  void SetTimer(uint32_t id, uint32_t ms) { m_timers.SetTimer(id, ms); }
  void KillTimer(uint32_t id) { m_timers.KillTimer(id); }
  CTimerSet& Timers() { return m_timers; }

 protected:
  bool event(QEvent* e) override;
  // Called for each expiry of a timer of this object.
  virtual void OnTimer(uint32_t id) { (void)id; }

 private:
  CTimerSet m_timers;
};
