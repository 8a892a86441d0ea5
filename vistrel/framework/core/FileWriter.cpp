#include "vistrel/framework/core/FileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reports write line by line: the bytes go out in pieces of this size, and the rest at Commit.
constexpr qsizetype kBufferSize = 64 * 1024;

IFileWriterOps* g_ops = nullptr;

template <class F>
int RetryEintr(F&& call) {
  int rc;
  do rc = call();
  while (rc < 0 && errno == EINTR);
  return rc;
}

// Writes all of it, a short count being no failure yet; errno of the first call that fails.
bool WriteAll(IFileWriterOps& ops, int fd, const char* data, qsizetype size, int& error) {
  while (size > 0) {
    const ssize_t n = ops.Write(fd, data, size_t(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (n == 0) {
      // A regular file that takes nothing and says nothing: never report that as written.
      error = EIO;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

// The process's umask, read without changing it (another thread may be creating a file meanwhile).
mode_t CurrentUmask() {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char text[4096];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n > 0) {
      text[n] = 0;
      if (const char* at = std::strstr(text, "\nUmask:")) {
        char* end = nullptr;
        const unsigned long mask = std::strtoul(at + 7, &end, 8);
        if (end != at + 7) return mode_t(mask & 0777);
      }
    }
  }
  const mode_t mask = ::umask(077);
  ::umask(mask);
  return mask;
}

// A folder sync the file system does not offer: the rename stands as the system keeps it.
bool FolderSyncUnsupported(int error) { return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP; }

}  // namespace

int CPosixFileWriterOps::Open(const QByteArray& path, int flags, mode_t mode) {
  return RetryEintr([&] { return ::open(path.constData(), flags, mode); });
}

ssize_t CPosixFileWriterOps::Write(int fd, const char* data, size_t size) { return ::write(fd, data, size); }

int CPosixFileWriterOps::Sync(int fd) { return RetryEintr([&] { return ::fsync(fd); }); }

int CPosixFileWriterOps::Close(int fd) { return ::close(fd); }

int CPosixFileWriterOps::Rename(const QByteArray& from, const QByteArray& to, bool noReplace) {
  if (!noReplace) return ::rename(from.constData(), to.constData());
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the flag: a link never replaces a file either.
  if (::link(from.constData(), to.constData()) != 0) return -1;
  ::unlink(from.constData());
  return 0;
}

int CPosixFileWriterOps::SyncFolder(const QByteArray& path) {
  const int fd = RetryEintr([&] { return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return -1;
  const int rc = RetryEintr([&] { return ::fsync(fd); });
  const int error = errno;
  ::close(fd);
  errno = error;
  return rc;
}

IFileWriterOps& FileWriterOps() {
  static CPosixFileWriterOps system;
  return g_ops ? *g_ops : system;
}

void SetFileWriterOps(IFileWriterOps* ops) { g_ops = ops; }

CFileWriter::CFileWriter(const QString& path, Target target)
    : m_path(QFileInfo(path).absoluteFilePath()), m_target(target) {}

CFileWriter::~CFileWriter() {
  if (isOpen()) close();
}

void CFileWriter::SetRightsFrom(const QString& path) { m_rightsFrom = path; }

void CFileWriter::SetRights(mode_t mode, std::optional<gid_t> group) {
  m_exactRights = true;
  m_exactMode = mode & 07777;
  m_exactGroup = group;
}

QString CFileWriter::ErrorText(int error) { return qt_error_string(error); }

namespace {

// A link at the target is neither followed (its file could be any file the writer may write) nor
// replaced behind the back of whoever made it: the write is refused, and the link named by the caller.
QString LinkRefusal() {
  return QStringLiteral("it is a symbolic link, which is not written through; the file it names is left as it is");
}

}  // namespace

QString CFileWriter::Reason() const {
  if (!m_errno) return QString();
  if (m_link) return LinkRefusal();
  if (m_rightsFailed) return QStringLiteral("its access rights could not be set: %1").arg(ErrorText(m_errno));
  if (m_folderUnsynced)
    return QStringLiteral("%1 while syncing the folder; the file may not survive a crash").arg(ErrorText(m_errno));
  return ErrorText(m_errno);
}

bool CFileWriter::Fail(int error) {
  if (!m_errno) m_errno = error ? error : EIO;
  setErrorString(Reason());
  return false;
}

bool CFileWriter::FolderTakesFiles(const QString& path, int* error) {
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  struct stat st {};
  int e = 0;
  if (::stat(folder.constData(), &st) != 0) e = errno;
  else if (!S_ISDIR(st.st_mode)) e = ENOTDIR;
  else if (::access(folder.constData(), W_OK | X_OK) != 0) e = errno;
  if (error) *error = e;
  return e == 0;
}

bool CFileWriter::CheckReplaceable(const QString& path, QString* why, int* error) {
  auto refuse = [&](int e) {
    if (why) *why = ErrorText(e);
    if (error) *error = e;
    return false;
  };
  const QFileInfo at(path);
  int folderError = 0;
  if (!FolderTakesFiles(path, &folderError)) return refuse(folderError);
  struct stat st {};
  const QByteArray file = QFile::encodeName(at.absoluteFilePath());
  if (::lstat(file.constData(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      if (why) *why = LinkRefusal();
      if (error) *error = ELOOP;
      return false;
    }
    if (S_ISDIR(st.st_mode)) return refuse(EISDIR);
    // A file without any write right is read-only for everybody, the superuser included.
    if ((st.st_mode & 0222) == 0) return refuse(EACCES);
    if (::access(file.constData(), W_OK) != 0) return refuse(errno);
  } else if (errno != ENOENT) {
    return refuse(errno);
  }
  return true;
}

bool CFileWriter::open(OpenMode mode) {
  if ((mode & ReadOnly) || !(mode & WriteOnly)) return Fail(EINVAL);
  return Open();
}

bool CFileWriter::Open() {
  if (isOpen()) return Fail(EBUSY);
  m_errno = 0;
  m_folderUnsynced = false;
  m_committed = false;
  m_link = false;
  m_rightsFailed = false;
  m_written = FileStamp{};
  m_digest = CFileDigest{};
  const QFileInfo at(m_path);
  const QByteArray target = QFile::encodeName(m_path);
  struct stat st {};
  // A name taken (a link too) is never written over without replacing it.
  const bool exists = ::lstat(target.constData(), &st) == 0;
  if (exists && m_target == Target::NoReplace) return Fail(EEXIST);
  int error = 0;
  if (!CheckReplaceable(m_path, nullptr, &error)) {
    m_link = error == ELOOP;
    return Fail(error);
  }
  // The rights: of the file named for them, else of the file replaced; never wider than the file
  // replaced, or for a new name than a new file of the user's gets (0666 less the umask).
  const mode_t limit = (exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask())) & m_limit;
  struct stat rights {};
  bool haveRights = false;
  if (m_rightsFrom)
    haveRights = ::stat(QFile::encodeName(*m_rightsFrom).constData(), &rights) == 0;
  else if (exists) {
    rights = st;
    haveRights = true;
  }
  m_mode = haveRights ? (rights.st_mode & 07777 & limit) : limit;
  m_group = haveRights ? std::optional<gid_t>(rights.st_gid) : std::nullopt;
  IFileWriterOps& ops = FileWriterOps();
  const QByteArray stem = QFile::encodeName(at.absolutePath() + QStringLiteral("/.") + at.fileName() + u'.');
  for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
    const QByteArray name = stem + QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16);
    // The owner's alone until Commit gives it its rights, whatever the umask.
    m_fd = ops.Open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (m_fd >= 0) {
      m_temporary = name;
    } else if (errno != EEXIST) {
      return Fail(errno);
    }
  }
  if (m_fd < 0) return Fail(EEXIST);
  m_buffer.clear();
  m_buffer.reserve(kBufferSize);
  QIODevice::open(WriteOnly | Unbuffered);
  return true;
}

bool CFileWriter::ApplyRights() {
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) return Fail(errno);
  if (m_exactRights) {
    // Exactly these, checked: a file the service could not read, or others could, is no save.
    auto failed = [&](int error) {
      m_rightsFailed = true;
      return Fail(error);
    };
    if (m_exactGroup && st.st_gid != *m_exactGroup && ::fchown(m_fd, uid_t(-1), *m_exactGroup) != 0) return failed(errno);
    if (::fchmod(m_fd, m_exactMode) != 0 || ::fstat(m_fd, &st) != 0) return failed(errno);
    if ((st.st_mode & 07777) != m_exactMode || (m_exactGroup && st.st_gid != *m_exactGroup)) return failed(EPERM);
    return true;
  }
  mode_t mode = m_mode;
  if (m_group && st.st_gid != *m_group) {
    // The group first: a change of group may clear the set-group bit that the mode then restores.
    if (::fchown(m_fd, uid_t(-1), *m_group) != 0) {
      // Not a member of that group: the file keeps the writer's group, which gets no rights in it.
      mode &= ~mode_t(02070);
    }
  }
  return ::fchmod(m_fd, mode) == 0 || Fail(errno);
}

qint64 CFileWriter::writeData(const char* data, qint64 len) {
  if (m_errno || m_fd < 0) return -1;
  m_buffer.append(data, len);
  if (m_buffer.size() >= kBufferSize && !WriteOut()) return -1;
  return len;
}

bool CFileWriter::WriteOut() {
  m_digest.Add(m_buffer.constData(), m_buffer.size());
  int error = 0;
  const bool ok = WriteAll(FileWriterOps(), m_fd, m_buffer.constData(), m_buffer.size(), error);
  m_buffer.clear();
  return ok || Fail(error);
}

bool CFileWriter::Commit() {
  if (!isOpen() || m_fd < 0) return Fail(m_errno ? m_errno : EBADF);
  IFileWriterOps& ops = FileWriterOps();
  if (!m_errno) WriteOut();
  // Its rights before the sync, so they reach the disk with the bytes, and before the rename.
  if (!m_errno) ApplyRights();
  if (!m_errno && ops.Sync(m_fd) != 0) Fail(errno);
  // What the new file is, from its descriptor before it is closed: what stands at the name once it is
  // renamed, and no other program's write after that.
  struct stat st {};
  if (!m_errno && ::fstat(m_fd, &st) != 0) Fail(errno);
  const int fd = m_fd;
  m_fd = -1;
  if (ops.Close(fd) != 0 && !m_errno) Fail(errno);
  if (!m_errno && ops.Rename(m_temporary, QFile::encodeName(m_path), m_target == Target::NoReplace) != 0) Fail(errno);
  if (m_errno) {
    RemoveTemporary();
    QIODevice::close();
    return false;
  }
  m_temporary.clear();
  m_committed = true;
  m_written.known = m_written.present = true;
  m_written.dev = st.st_dev;
  m_written.ino = st.st_ino;
  m_written.size = qint64(st.st_size);
  m_written.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  m_written.digest = m_digest.Result();
  QIODevice::close();
  // The rename itself on the disk. Where that fails the old bytes are gone already, but the new name
  // may not last: the write failed. A file system that offers no folder sync is no failure.
  if (ops.SyncFolder(QFile::encodeName(QFileInfo(m_path).absolutePath())) != 0 && !FolderSyncUnsupported(errno)) {
    m_folderUnsynced = true;
    return Fail(errno);
  }
  return true;
}

void CFileWriter::close() {
  if (m_fd >= 0) {
    FileWriterOps().Close(m_fd);
    m_fd = -1;
  }
  RemoveTemporary();
  m_buffer.clear();
  QIODevice::close();
}

void CFileWriter::RemoveTemporary() {
  if (!m_temporary.isEmpty()) ::unlink(m_temporary.constData());
  m_temporary.clear();
}

bool CFileWriter::WriteFile(const QString& path, const QByteArray& bytes, QString* why, Target target) {
  CFileWriter file(path, target);
  if (file.Open() && file.write(bytes) == bytes.size() && file.Commit()) return true;
  if (why) *why = file.Reason();
  return false;
}

bool CFileWriter::WriteInPlace(const QString& path, const QByteArray& bytes, QString* why) {
  IFileWriterOps& ops = FileWriterOps();
  int error = 0;
  // Without blocking: a FIFO put where the list was would hold the save up for good.
  const int fd = ops.Open(QFile::encodeName(path), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
  bool ok = fd >= 0;
  if (!ok) error = errno;
  if (!ok && (error == ELOOP || error == ENXIO)) {
    if (why) *why = error == ELOOP ? LinkRefusal() : QStringLiteral("it is not a regular file");
    return false;
  }
  struct stat st {};
  if (ok && ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ops.Close(fd);
    if (why) *why = QStringLiteral("it is not a regular file");
    return false;
  }
  ok = ok && WriteAll(ops, fd, bytes.constData(), bytes.size(), error);
  if (ok && ops.Sync(fd) != 0) {
    error = errno;
    ok = false;
  }
  if (fd >= 0 && ops.Close(fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  if (!ok && why) *why = ErrorText(error);
  return ok;
}
