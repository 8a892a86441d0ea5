#include "vistrel/framework/core/WndMessage.h"

#include <QCoreApplication>
#include <QThread>

CPostedMsg::CPostedMsg(uint32_t msg, WPARAM w, LPARAM l, CMsgPayload payload)
    : QEvent(EventType()),
      message(msg),
      wParam(w),
      lParam(l),
      body(std::move(payload.body)),
      text(std::move(payload.text)),
      object(std::move(payload.object)) {}

QEvent::Type CPostedMsg::EventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void PostMsg(QObject* receiver, uint32_t msg, WPARAM w, LPARAM l, CMsgPayload payload) {
  if (!receiver) return;  // the payload goes with the argument
  QCoreApplication::postEvent(receiver, new CPostedMsg(msg, w, l, std::move(payload)));
}

LRESULT SendMsg(QObject* receiver, uint32_t msg, WPARAM w, LPARAM l, CMsgPayload payload) {
  if (!receiver) return 0;
  CPostedMsg m(msg, w, l, std::move(payload));
  QCoreApplication::sendEvent(receiver, &m);
  auto* map = dynamic_cast<CMsgHandlerMap*>(receiver);
  return map ? map->LastResult() : 0;
}

std::shared_ptr<CMsgMailbox> CMsgMailbox::For(QObject* receiver) {
  auto box = std::make_shared<CMsgMailbox>();
  box->m_receiver = receiver;
  if (receiver) {
    // Closed at the start of the receiver's destruction, before Qt drops the events still queued for it.
    std::weak_ptr<CMsgMailbox> weak = box;
    QObject::connect(receiver, &QObject::destroyed, receiver, [weak] {
      if (auto b = weak.lock()) b->Close();
    }, Qt::DirectConnection);
  }
  return box;
}

bool CMsgMailbox::Post(uint32_t msg, WPARAM w, LPARAM l, CMsgPayload payload) {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_receiver) return false;
  QCoreApplication::postEvent(m_receiver, new CPostedMsg(msg, w, l, std::move(payload)));
  return true;
}

void CMsgMailbox::Close() {
  std::lock_guard<std::mutex> g(m_lock);
  m_receiver = nullptr;
}

bool CMsgMailbox::IsOpen() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_receiver != nullptr;
}

// ---- CMsgQueue
namespace {
// The message id of a queue's wake-up event.
constexpr uint32_t kMsgQueueWake = 0xFFFF'FF01;
// Handled messages kept for reuse: as many as a burst of frames holds, with body storage up to a bound.
constexpr size_t kSpareMessages = 1024;
constexpr size_t kSpareBodyBytes = 256 * 1024;
}  // namespace

// Used on the receiver's thread only, by the queue and by the wake-up events: no lock. The rule is
// checked in every build, since a post from another thread breaks the lists at once.
struct CMsgQueue::Shared {
  QPointer<QObject> receiver;
  QThread* thread = nullptr;  // the receiver's when the queue was made, for a receiver that is gone
  // Waiting messages from queue[head] on; the handled front is cut off now and then, so that a stream
  // of messages neither moves memory around nor allocates.
  std::vector<std::unique_ptr<CPostedMsg>> queue;
  size_t head = 0;
  std::vector<std::unique_ptr<CPostedMsg>> spare;
  size_t spareBytes = 0;  // body storage the spare messages hold
  bool wakePending = false;
  int wakeUps = 0;

  void CheckThread(const char* what) const {
    const QObject* r = receiver.data();
    if (QThread::currentThread() != (r ? r->thread() : thread))
      qFatal("CMsgQueue::%s on a thread that is not its receiver's: only the receiver's thread may use the "
             "queue (other threads post through CMsgMailbox)", what);
  }
  std::unique_ptr<CPostedMsg> PopFront() {
    if (head == queue.size()) return nullptr;
    std::unique_ptr<CPostedMsg> m = std::move(queue[head++]);
    if (head == queue.size()) {
      queue.clear();
      head = 0;
    } else if (head >= 64 && head * 2 >= queue.size()) {
      queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
      head = 0;
    }
    return m;
  }
  void Recycle(std::unique_ptr<CPostedMsg> m) {
    if (spare.size() >= kSpareMessages) return;
    m->text = QString();
    m->object.reset();
    if (spareBytes + m->body.capacity() > kSpareBodyBytes) m->body = {};
    m->body.clear();
    spareBytes += m->body.capacity();
    spare.push_back(std::move(m));
  }
  std::unique_ptr<CPostedMsg> TakeSpare() {
    if (spare.empty()) return nullptr;
    std::unique_ptr<CPostedMsg> m = std::move(spare.back());
    spare.pop_back();
    spareBytes -= m->body.capacity();
    return m;
  }
};

namespace {
struct CQueueRef : CMsgObject {
  explicit CQueueRef(std::shared_ptr<CMsgQueue::Shared> q) : q(std::move(q)) {}
  std::shared_ptr<CMsgQueue::Shared> q;
};
}  // namespace

CMsgQueue::CMsgQueue(QObject* receiver) : d(std::make_shared<Shared>()) {
  d->receiver = receiver;
  d->thread = receiver ? receiver->thread() : QThread::currentThread();
}
CMsgQueue::~CMsgQueue() = default;

std::unique_ptr<CPostedMsg> CMsgQueue::Prepare(uint32_t msg, WPARAM w, LPARAM l) {
  d->CheckThread("Prepare");
  std::unique_ptr<CPostedMsg> m = d->TakeSpare();
  if (!m) return std::make_unique<CPostedMsg>(msg, w, l);
  m->message = msg;
  m->wParam = w;
  m->lParam = l;
  return m;
}

void CMsgQueue::Post(uint32_t msg, WPARAM w, LPARAM l, CMsgPayload payload) {
  d->CheckThread("Post");
  if (!d->receiver) return;  // the payload goes with the argument
  Post(std::make_unique<CPostedMsg>(msg, w, l, std::move(payload)));
}

void CMsgQueue::Post(std::unique_ptr<CPostedMsg> m) {
  d->CheckThread("Post");
  QObject* receiver = d->receiver.data();
  if (!receiver || !m) return;
  d->queue.push_back(std::move(m));
  if (d->wakePending) return;
  d->wakePending = true;
  ++d->wakeUps;
  QCoreApplication::postEvent(receiver, new CPostedMsg(kMsgQueueWake, 0, 0,
                                                           CMsgPayload::Object(std::make_unique<CQueueRef>(d))));
}

int CMsgQueue::WakeUps() const {
  return d->wakeUps;
}

void CMsgHandlerMap::DrainQueue(CMsgQueue::Shared& q) {
  for (;;) {
    // Cleared before each message: one posted while a handler runs a nested event loop wakes that
    // loop, which goes on from the front of the queue, so the order holds.
    q.wakePending = false;
    std::unique_ptr<CPostedMsg> m = q.PopFront();
    if (!m) return;
    bool handled = false;
    const LRESULT r = HandleMessage(*m, handled);
    if (!q.receiver) return;  // a handler destroyed the receiver: the rest goes with it
    m_lastResult = r;
    q.Recycle(std::move(m));
  }
}

LRESULT CMsgHandlerMap::HandleMessage(CPostedMsg& m, bool& handled) {
  auto it = m_handlers.find(m.message);
  if (it == m_handlers.end()) return 0;
  handled = true;
  return it->second(m);
}

bool CMsgHandlerMap::DispatchEvent(QEvent* e) {
  if (e->type() != CPostedMsg::EventType()) return false;
  auto& m = static_cast<CPostedMsg&>(*e);
  if (m.message == kMsgQueueWake) {
    if (auto* ref = m.Object<CQueueRef>()) {
      const std::shared_ptr<CMsgQueue::Shared> q = ref->q;  // kept while handlers run
      QPointer<QObject> alive = q->receiver;
      DrainQueue(*q);
      if (!alive) return true;
    }
    m.setAccepted(true);
    return true;
  }
  bool handled = false;
  m_lastResult = HandleMessage(m, handled);
  m.setAccepted(handled);
  return true;
}

CMsgTarget::CMsgTarget(QObject* parent) : QObject(parent), m_timers(this) {
  m_timers.SetHandler([this](uint32_t id) { OnTimer(id); });
}

bool CMsgTarget::event(QEvent* e) {
  if (DispatchEvent(e)) return true;
  return QObject::event(e);
}
