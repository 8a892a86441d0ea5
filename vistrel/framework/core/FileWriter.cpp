#include "vistrel/framework/core/FileWriter.h"

#include "vistrel/framework/checkedread/RetryEintr.h"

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

namespace {

QByteArray LastName(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

}  // namespace

int CPosixFileWriterOps::Open(int folder, const QByteArray& path, int flags, mode_t mode) {
  const QByteArray name = LastName(path);
  return RetryEintr([&] { return ::openat(folder, name.constData(), flags, mode); });
}

ssize_t CPosixFileWriterOps::Write(int fd, const char* data, size_t size) { return ::write(fd, data, size); }

int CPosixFileWriterOps::Sync(int fd) { return RetryEintr([&] { return ::fsync(fd); }); }

int CPosixFileWriterOps::Close(int fd) { return ::close(fd); }

int CPosixFileWriterOps::Rename(int folder, const QByteArray& from, const QByteArray& to, bool noReplace) {
  const QByteArray source = LastName(from), target = LastName(to);
  if (!noReplace) return ::renameat(folder, source.constData(), folder, target.constData());
  if (::renameat2(folder, source.constData(), folder, target.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the flag: a link never replaces a file either.
  if (::linkat(folder, source.constData(), folder, target.constData(), 0) != 0) return -1;
  ::unlinkat(folder, source.constData(), 0);
  return 0;
}

int CPosixFileWriterOps::SyncFolder(int folder, const QByteArray&) { return RetryEintr([&] { return ::fsync(folder); }); }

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
  if (!m_refused.isEmpty()) return QString::fromStdString(SafeFolder::RefusalText(QFile::encodeName(m_refused).toStdString(), m_errno));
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

namespace {

// Whether the folder held open takes new files from this user.
int FolderRefusesFiles(const SafeFolder& folder) {
  if (!folder.Ok()) return folder.Error();
  return ::faccessat(folder.Fd(), ".", W_OK | X_OK, 0) == 0 ? 0 : errno;
}

}  // namespace

bool CFileWriter::FolderTakesFiles(const QString& path, int* error, QString* refused) {
  const SafeFolder folder = OpenSafeFolder(QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString());
  const int e = FolderRefusesFiles(folder);
  if (error) *error = e;
  if (refused && !folder.Ok() && (e == ELOOP || e == EPERM))
    *refused = QString::fromStdString(SafeFolder::RefusalText(folder.Refused(), e));
  return e == 0;
}

int CFileWriter::Replaceable(const SafeFolder& folder, struct stat* out, bool* exists, std::string* refused) {
  if (const int e = FolderRefusesFiles(folder)) {
    if (!folder.Ok() && refused) *refused = folder.Refused();
    return e;
  }
  struct stat st {};
  *exists = false;
  if (::fstatat(folder.Fd(), folder.Name().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
  *exists = true;
  if (out) *out = st;
  if (const int e = folder.Refuses(st)) {
    // A link at the target has its own text; a file that is not the site's is named.
    if (e != ELOOP && refused) *refused = folder.Folder() + "/" + folder.Name();
    return e;
  }
  if (S_ISDIR(st.st_mode)) return EISDIR;
  // A file without any write right is read-only for everybody, the superuser included.
  if ((st.st_mode & 0222) == 0) return EACCES;
  if (::faccessat(folder.Fd(), folder.Name().c_str(), W_OK, 0) != 0) return errno;
  return 0;
}

bool CFileWriter::CheckReplaceable(const QString& path, QString* why, int* error) {
  const SafeFolder folder = OpenSafeFolder(QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString());
  bool exists = false;
  std::string refused;
  const int e = Replaceable(folder, nullptr, &exists, &refused);
  if (error) *error = e;
  if (e && why)
    *why = !refused.empty() ? QString::fromStdString(SafeFolder::RefusalText(refused, e))
           : e == ELOOP     ? LinkRefusal()
                            : ErrorText(e);
  return e == 0;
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
  m_refused.clear();
  const QFileInfo at(m_path);
  // The folder once, from the guarded folder down without following a link; every name after is
  // looked up in it.
  m_folder = OpenSafeFolder(QFile::encodeName(m_path).toStdString());
  struct stat st {};
  bool exists = false;
  std::string refused;
  const int error = Replaceable(m_folder, &st, &exists, &refused);
  // A name taken (a link too) is never written over without replacing it.
  if (exists && m_target == Target::NoReplace && refused.empty()) {
    m_folder = SafeFolder();
    return Fail(EEXIST);
  }
  if (error) {
    m_link = error == ELOOP && refused.empty();
    m_refused = QFile::decodeName(QByteArray::fromStdString(refused));
    m_folder = SafeFolder();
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
    m_fd = ops.Open(m_folder.Fd(), name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd >= 0) {
      m_temporary = name;
    } else if (errno != EEXIST) {
      const int failed = errno;
      m_folder = SafeFolder();
      return Fail(failed);
    }
  }
  if (m_fd < 0) {
    m_folder = SafeFolder();
    return Fail(EEXIST);
  }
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
  if (!m_errno && ops.Rename(m_folder.Fd(), m_temporary, QFile::encodeName(m_path), m_target == Target::NoReplace) != 0)
    Fail(errno);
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
  const SafeFolder folder = std::move(m_folder);
  if (ops.SyncFolder(folder.Fd(), QFile::encodeName(QFileInfo(m_path).absolutePath())) != 0 &&
      !FolderSyncUnsupported(errno)) {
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
  if (!m_temporary.isEmpty() && m_folder.Ok()) ::unlinkat(m_folder.Fd(), LastName(m_temporary).constData(), 0);
  m_temporary.clear();
  m_folder = SafeFolder();
}

bool CFileWriter::WriteFile(const QString& path, const QByteArray& bytes, QString* why, Target target) {
  CFileWriter file(path, target);
  if (file.Open() && file.write(bytes) == bytes.size() && file.Commit()) return true;
  if (why) *why = file.Reason();
  return false;
}

bool CFileWriter::RemoveFile(const QString& path, QString* why) {
  const SafeFolder folder = OpenSafeFolder(QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString());
  if (!folder.Ok()) {
    if (why) *why = QString::fromStdString(SafeFolder::RefusalText(folder.Refused(), folder.Error()));
    return false;
  }
  if (::unlinkat(folder.Fd(), folder.Name().c_str(), 0) == 0) return true;
  if (why) *why = ErrorText(errno);
  return false;
}

bool CFileWriter::WriteInPlace(const QString& path, const QByteArray& bytes, QString* why) {
  IFileWriterOps& ops = FileWriterOps();
  const QByteArray whole = QFile::encodeName(QFileInfo(path).absoluteFilePath());
  const SafeFolder folder = OpenSafeFolder(whole.toStdString());
  if (!folder.Ok()) {
    if (why) *why = QString::fromStdString(SafeFolder::RefusalText(folder.Refused(), folder.Error()));
    return false;
  }
  int error = 0;
  // Without blocking: a FIFO put where the list was would hold the save up for good.
  const int fd = ops.Open(folder.Fd(), whole, O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0);
  bool ok = fd >= 0;
  if (!ok) error = errno;
  if (!ok && (error == ELOOP || error == ENXIO)) {
    if (why) *why = error == ELOOP ? LinkRefusal() : QStringLiteral("it is not a regular file");
    return false;
  }
  struct stat st {};
  if (ok && ::fstat(fd, &st) == 0 && (!S_ISREG(st.st_mode) || folder.Refuses(st))) {
    ops.Close(fd);
    if (why)
      *why = S_ISREG(st.st_mode) ? QString::fromStdString(SafeFolder::RefusalText(whole.toStdString(), folder.Refuses(st)))
                                 : QStringLiteral("it is not a regular file");
    return false;
  }
  // Cut only once it is known to be the site's regular file.
  if (ok && ::ftruncate(fd, 0) != 0) {
    error = errno;
    ok = false;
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
