#pragma once
// The one way a file of ours is written. The bytes go to a new file beside the target; every write, the
// last flush, the sync and the close are checked, and only then is the new file renamed over the target
// and the folder synced. On any failure the target keeps its bytes, the new file is removed and the
// writer says why in the system's words ("No space left on device"); the caller names the file.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>
#include <sys/types.h>

#include "vistrel/framework/checkedread/SafePath.h"
#include "vistrel/framework/core/FileReader.h"

// The system calls the writer makes, so that a test can make one of them fail where it cannot mount a
// small file system. Each returns as the system call does: -1 with errno set on failure.
class IFileWriterOps {
 public:
  virtual ~IFileWriterOps() = default;
  // Each file is named by its whole path (for the record) and reached by its last name in folder, the
  // descriptor of its folder the writer opened without following a link; no name above is looked up.
  virtual int Open(int folder, const QByteArray& path, int flags, mode_t mode) = 0;
  virtual ssize_t Write(int fd, const char* data, size_t size) = 0;
  // The file's data and rights on the disk (fsync).
  virtual int Sync(int fd) = 0;
  virtual int Close(int fd) = 0;
  // In the one folder. noReplace: an existing target is never replaced (EEXIST).
  virtual int Rename(int folder, const QByteArray& from, const QByteArray& to, bool noReplace) = 0;
  virtual int SyncFolder(int folder, const QByteArray& path) = 0;
};

// The system itself.
class CPosixFileWriterOps : public IFileWriterOps {
 public:
  int Open(int folder, const QByteArray& path, int flags, mode_t mode) override;
  ssize_t Write(int fd, const char* data, size_t size) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int Rename(int folder, const QByteArray& from, const QByteArray& to, bool noReplace) override;
  int SyncFolder(int folder, const QByteArray& path) override;
};

// The calls every writer makes; a test installs a double (not owned; null restores the system's).
IFileWriterOps& FileWriterOps();
void SetFileWriterOps(IFileWriterOps* ops);

// A device that the stream writers (CXmlStream, the report lines) write onto; nothing reaches the target
// before Commit. An uncommitted writer that goes, or is closed, leaves the target as it was.
class CFileWriter : public QIODevice {
 public:
  enum class Target {
    Replace,    // an existing file of the name is replaced
    NoReplace,  // the write fails (EEXIST) when a file of the name exists, also one that came meanwhile
  };
  explicit CFileWriter(const QString& path, Target target = Target::Replace);
  ~CFileWriter() override;

  // The new file gets the rights of this file (a copied file those of its source); by default those of
  // the file it replaces, and 0666 less the umask for a new name. They are never wider than the replaced
  // file's, or for a new name than 0666 less the umask, nor than LimitRights. The new file is the
  // owner's alone (0600) until Commit sets them through its descriptor, just before the rename.
  void SetRightsFrom(const QString& path);
  // Bounds the rights the new file gets by the rule above.
  void LimitRights(mode_t limit) { m_limit = limit & 07777; }
  // The new file gets exactly this mode and, when given, this group (the document its service reads),
  // whatever the file it replaces had; when they cannot be set, Commit fails and nothing is left.
  void SetRights(mode_t mode, std::optional<gid_t> group);

  // Makes the new file beside the target, once CheckReplaceable allows it. False with Reason().
  bool Open();
  bool open(OpenMode mode) override;
  // Writes out the buffer, gives the new file its rights, syncs and closes it, renames it over the target
  // and syncs the folder. False with Reason() when any of that failed: then the target is as it was,
  // unless only the folder's sync failed (Replaced()).
  bool Commit();
  // The new file stands in the target's place: Commit succeeded, or only the folder's sync after the
  // rename failed, and then the new bytes are there but may not survive a crash.
  bool Replaced() const { return m_committed; }
  // What stands in the target's place once Replaced: the new file as its descriptor told before it was
  // closed, and the digest of the bytes written. Another program's write after the rename is not in it.
  const FileStamp& Written() const { return m_written; }
  // The new file goes; the target stays as it was.
  void close() override;

  bool isSequential() const override { return true; }
  // The target. A symbolic link there is not written through: Open and CheckReplaceable refuse it,
  // naming it, and the file it names is left as it is. Below a folder that others may write in
  // (SafePath.h) the same holds for every folder on the way, and a folder or file there that is neither
  // the user's nor the site's group's is refused too, naming it.
  QString Path() const { return m_path; }
  // The first failure's errno (0 for none) and its text.
  int Error() const { return m_errno; }
  QString Reason() const;

  // The whole bytes at once; false with the reason.
  static bool WriteFile(const QString& path, const QByteArray& bytes, QString* why, Target target = Target::Replace);
  // Over the file itself, which must exist and be no symbolic link: for a folder that allows no new
  // file. A failure part way leaves the file incomplete.
  static bool WriteInPlace(const QString& path, const QByteArray& bytes, QString* why);
  // Removes the file at path, reached as a write reaches it (no link on the way followed, and none at
  // the name removed in place of a file: a link there is removed, never what it names); false with
  // the reason.
  static bool RemoveFile(const QString& path, QString* why = nullptr);
  // True when a write may replace path: its folder is there and may be written, and the file, when it is
  // there, is a file that is not read-only and no symbolic link. Else false with the reason (and errno
  // in *error: ELOOP for a link, EPERM for what is not the site's).
  static bool CheckReplaceable(const QString& path, QString* why, int* error = nullptr);
  // True when path's folder is there and takes new files; else false with the errno and, where a
  // folder on the way was refused (a link, not the site's), the refusal naming it.
  static bool FolderTakesFiles(const QString& path, int* error = nullptr, QString* refused = nullptr);
  // The system's text for an errno.
  static QString ErrorText(int error);

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 len) override;

 private:
  bool Fail(int error);
  static int Replaceable(const SafeFolder& folder, struct stat* st, bool* exists, std::string* refused);
  bool WriteOut();
  bool ApplyRights();
  void RemoveTemporary();

  QString m_path;
  Target m_target;
  std::optional<QString> m_rightsFrom;
  QByteArray m_temporary;
  SafeFolder m_folder;           // the target's, from Open to Commit
  QString m_refused;             // the folder or file that the walk refused
  int m_fd = -1;
  int m_errno = 0;
  QByteArray m_buffer;
  bool m_committed = false;
  bool m_folderUnsynced = false;
  bool m_link = false;           // the target is a symbolic link
  bool m_rightsFailed = false;   // SetRights' rights did not take
  mode_t m_limit = 07777;
  bool m_exactRights = false;
  mode_t m_exactMode = 0600;
  std::optional<gid_t> m_exactGroup;
  mode_t m_mode = 0600;
  std::optional<gid_t> m_group;
  CFileDigest m_digest;
  FileStamp m_written;
};
