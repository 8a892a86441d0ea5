#pragma once
// The media the writers are tried on: a small tmpfs that fills up, mounted in a mount table of this test
// program's own, or, where no file system can be mounted, the writer's seam standing for one; and the
// seam alone for a sync that fails, which no tmpfs does.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "vistrel/framework/core/FileWriter.h"

// The file name a writer's call is about: a temporary file ".<name>.<suffix>" stands for <name>.
inline QByteArray WrittenName(const QByteArray& path)
{
    QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    if (name.startsWith('.') && name.count('.') >= 2)
        name = name.mid(1, name.lastIndexOf('.') - 1);
    return name;
}

// The system's calls, except for the files a predicate picks: their writes fail once `room` bytes are
// taken (a full disk), their sync with syncError. Every sync, rename and folder sync is logged.
class CFaultyOps : public CPosixFileWriterOps
{
public:
    std::function<bool(const QByteArray& path)> picks = [](const QByteArray&) { return true; };
    qint64 room = -1;  // -1: no limit
    int syncError = 0;
    int folderSyncError = 0;  // the sync of a picked folder after the rename
    std::vector<std::string> log;  // "sync <name>", "rename <name>", "folder"
    // Each file made: its path, the flags and mode asked for, and its mode at once after (0 when unknown).
    struct Made {
        QByteArray path;
        int flags;
        mode_t asked;
        mode_t mode;
    };
    std::vector<Made> made;
    // The mode of each file at its rename, by the target's name.
    std::map<std::string, mode_t> modeAtRename;

    int Open(int folder, const QByteArray& path, int flags, mode_t mode) override
    {
        const int fd = CPosixFileWriterOps::Open(folder, path, flags, mode);
        if (fd >= 0) {
            m_paths[fd] = path;
            struct stat st {};
            made.push_back({path, flags, mode, ::fstat(fd, &st) == 0 ? mode_t(st.st_mode & 07777) : mode_t(0)});
        }
        return fd;
    }
    ssize_t Write(int fd, const char* data, size_t size) override
    {
        if (Picked(fd) && room >= 0) {
            if (room == 0) {
                errno = ENOSPC;
                return -1;
            }
            size = std::min<size_t>(size, size_t(room));
        }
        const ssize_t n = CPosixFileWriterOps::Write(fd, data, size);
        if (n > 0 && Picked(fd) && room >= 0)
            room -= n;
        return n;
    }
    int Sync(int fd) override
    {
        log.push_back("sync " + WrittenName(m_paths[fd]).toStdString());
        if (Picked(fd) && syncError) {
            errno = syncError;
            return -1;
        }
        return CPosixFileWriterOps::Sync(fd);
    }
    int Close(int fd) override
    {
        m_paths.erase(fd);
        return CPosixFileWriterOps::Close(fd);
    }
    int Rename(int folder, const QByteArray& from, const QByteArray& to, bool noReplace) override
    {
        log.push_back("rename " + WrittenName(to).toStdString());
        struct stat st {};
        if (::stat(from.constData(), &st) == 0)
            modeAtRename[WrittenName(to).toStdString()] = st.st_mode & 07777;
        return CPosixFileWriterOps::Rename(folder, from, to, noReplace);
    }
    int SyncFolder(int folder, const QByteArray& path) override
    {
        log.push_back("folder");
        if (folderSyncError && picks(path + '/')) {
            errno = folderSyncError;
            return -1;
        }
        return CPosixFileWriterOps::SyncFolder(folder, path);
    }

private:
    bool Picked(int fd) const
    {
        const auto it = m_paths.find(fd);
        return it != m_paths.end() && picks(it->second);
    }
    std::map<int, QByteArray> m_paths;
};

// A tmpfs of 64 KiB over a folder, in a mount table that only this program sees (so it goes with the
// program, whatever happens). False where this program may not mount (not root, no namespaces).
class CSmallDisk
{
public:
    bool Mount(const QString& folder)
    {
        static const bool privateTable =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!privateTable)
            return false;
        m_folder = QFile::encodeName(folder);
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=64k,mode=0755") == 0;
        return m_mounted;
    }
    ~CSmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    // Fills the file system up to `free` bytes (a page more or less: tmpfs counts pages).
    static bool Fill(const QString& folder, qint64 free)
    {
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/filler"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray page(4096, 'f');
        qint64 size = 0;
        for (ssize_t n; (n = ::write(fd, page.constData(), size_t(page.size()))) > 0;)
            size += n;
        const bool full = errno == ENOSPC;
        const bool ok = full && ::ftruncate(fd, off_t(std::max<qint64>(0, size - free))) == 0;
        ::close(fd);
        return ok;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// Every file under a folder (hidden ones too) with its bytes.
inline std::map<QString, QByteArray> FilesUnder(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files[QDir(folder).relativeFilePath(path)] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
    }
    return files;
}

// Installs ops for one scope.
class CScopedWriterOps
{
public:
    explicit CScopedWriterOps(IFileWriterOps& ops) { SetFileWriterOps(&ops); }
    ~CScopedWriterOps() { SetFileWriterOps(nullptr); }
    CScopedWriterOps(const CScopedWriterOps&) = delete;
    CScopedWriterOps& operator=(const CScopedWriterOps&) = delete;
};
