#include "vistrel/app/CNamedEvent.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace NamedEvent {

QString Folder() {
  QString dir = qEnvironmentVariable("VISTREL_EVENT_DIR");
  if (dir.isEmpty()) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    dir = runtime.isEmpty() ? QDir::tempPath() + QStringLiteral("/vistrel-events-%1").arg(::getuid())
                            : runtime + QStringLiteral("/vistrel-events");
  }
  const QByteArray path = QFile::encodeName(dir);
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return {};
  return dir;
}

QString PathOf(const QString& name) {
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
      name == QLatin1String(".."))
    return {};
  const QString dir = Folder();
  return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name;
}

bool Set(const QString& name) {
  const QByteArray path = QFile::encodeName(PathOf(name));
  sockaddr_un addr{};
  if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof(addr.sun_path)) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
  // Non-blocking: a listener that does not accept must not hold up the user-interface thread.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
  if (ok) {
    const char one = 1;
    ok = ::send(fd, &one, 1, MSG_NOSIGNAL) == 1;
  }
  ::close(fd);
  return ok;
}

}  // namespace NamedEvent

CNamedEventListener::CNamedEventListener(QObject* parent) : QObject(parent) {}

CNamedEventListener::~CNamedEventListener() {
  if (m_server) m_server->close();
}

bool CNamedEventListener::Create(const QString& name) {
  const QString path = NamedEvent::PathOf(name);
  if (path.isEmpty()) return false;
  delete m_server;
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(path);  // a socket left by a program that ended without closing it
  if (!m_server->listen(path)) return false;
  connect(m_server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      connect(s, &QLocalSocket::readyRead, s, [s] { s->readAll(); });
      emit Raised();
    }
  });
  return true;
}
