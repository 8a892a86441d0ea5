#pragma once
// Named events that bring a running companion program forward. A program that wants to be raised
// listens on a local socket named like the event, in a folder private to the user; setting the event
// connects to it and writes one byte. An event nobody listens to is set without effect.
// Only Qt Core and Network: the companion stand-in builds this file too.
#include <QObject>
#include <QString>

class QLocalServer;

namespace NamedEvent {
// The folder of the event sockets: $VISTREL_EVENT_DIR, else $XDG_RUNTIME_DIR/vistrel-events, else
// <temp>/vistrel-events-<uid>; created (mode 0700) when missing.
QString Folder();
// The socket path of an event name; empty for a name that is not a plain file name.
QString PathOf(const QString& name);
// Sets the event once. True when a listener took it.
bool Set(const QString& name);
}  // namespace NamedEvent

// The listening side (an automatic-reset event: every Set wakes one Raised()).
class CNamedEventListener : public QObject {
  Q_OBJECT
 public:
  explicit CNamedEventListener(QObject* parent = nullptr);
  ~CNamedEventListener() override;
  bool Create(const QString& name);

 signals:
  void Raised();

 private:
  QLocalServer* m_server = nullptr;
};
