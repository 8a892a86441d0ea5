#include "vistrel/app/TrustedProgram.h"

#include <QFile>
#include <QStringList>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// Links followed in one path at most, as the kernel allows.
constexpr int kMaxLinks = 40;

QString OwnerText(const struct stat& st) {
  const passwd* pw = ::getpwuid(st.st_uid);
  const group* gr = ::getgrgid(st.st_gid);
  return QStringLiteral("%1:%2")
      .arg(pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(st.st_uid),
           gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(st.st_gid));
}

QString RightsText(const struct stat& st) {
  return QStringLiteral("belongs to %1 with the rights %2").arg(OwnerText(st)).arg(st.st_mode & 07777, 4, 8, QChar(u'0'));
}

ProgramTrust Refused(const QString& at, const QString& why) { return ProgramTrust{false, at, why}; }

}  // namespace

ProgramTrust JudgeProgramFile(const QString& path, uid_t user) {
  if (!path.startsWith(QLatin1Char('/'))) return Refused(path, QStringLiteral("is not a full path"));
  const auto ownedRight = [user](const struct stat& st) { return st.st_uid == 0 || st.st_uid == user; };
  // What is left to walk, first component first; the folder reached so far has no link in it.
  QStringList rest = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString at;  // "" is /
  struct stat st {};
  if (::lstat("/", &st) != 0 || !ownedRight(st) || (st.st_mode & 022))
    return Refused(QStringLiteral("/"), RightsText(st));
  bool stickyOpen = false;  // the folder reached lets others add entries, but only owners replace them
  int links = 0;
  while (!rest.isEmpty()) {
    const QString name = rest.takeFirst();
    if (name == QLatin1String(".")) continue;
    if (name == QLatin1String("..")) {
      // at has no link in it: its parent is the text before its last name, judged on the way down.
      at = at.left(at.lastIndexOf(QLatin1Char('/')));
      if (::lstat(at.isEmpty() ? "/" : QFile::encodeName(at).constData(), &st) != 0)
        return Refused(at, QString::fromLocal8Bit(std::strerror(errno)));
      stickyOpen = (st.st_mode & 022) && (st.st_mode & S_ISVTX);
      continue;
    }
    const QString next = at + QLatin1Char('/') + name;
    if (::lstat(QFile::encodeName(next).constData(), &st) != 0)
      return Refused(next, QString::fromLocal8Bit(std::strerror(errno)));
    // In a folder others may write, only an entry of root's or the user's stays as it is.
    if (stickyOpen && !ownedRight(st)) return Refused(next, RightsText(st));
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) return Refused(path, QString::fromLocal8Bit(std::strerror(ELOOP)));
      QByteArray target(PATH_MAX, '\0');
      const ssize_t n = ::readlink(QFile::encodeName(next).constData(), target.data(), target.size());
      if (n <= 0 || n >= target.size()) return Refused(next, QStringLiteral("is a link that cannot be read"));
      target.truncate(n);
      const QString to = QFile::decodeName(target);
      rest = to.split(QLatin1Char('/'), Qt::SkipEmptyParts) + rest;
      if (to.startsWith(QLatin1Char('/'))) {
        at.clear();
        stickyOpen = false;
      }
      continue;
    }
    const bool last = rest.isEmpty();
    if (!last) {
      if (!S_ISDIR(st.st_mode)) return Refused(next, QStringLiteral("is not a folder"));
      if (!ownedRight(st) || ((st.st_mode & 022) && !(st.st_mode & S_ISVTX))) return Refused(next, RightsText(st));
      stickyOpen = (st.st_mode & 022) != 0;
      at = next;
      continue;
    }
    if (!S_ISREG(st.st_mode)) return Refused(next, QStringLiteral("is not a regular file"));
    if (!ownedRight(st) || (st.st_mode & 022)) return Refused(next, RightsText(st));
    return ProgramTrust{true, {}, {}};
  }
  return Refused(path, QStringLiteral("is not a regular file"));
}
