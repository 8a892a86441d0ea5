#include "vistrel/framework/core/FileReader.h"

#include <QFile>
#include <QHashFunctions>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileReadSeam g_readSeam = nullptr;

// A file is read in pieces of this size; between them it may be written by another program.
constexpr qint64 kReadPiece = 1 << 20;
// The digest's blocks: the bytes are hashed in these whatever pieces they come in.
constexpr qsizetype kDigestBlock = 64 * 1024;
constexpr int kAttempts = 3;

// The file as it stood before and after a read: the same size, inode and times, else it was written.
bool Unchanged(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

ssize_t PreadRetry(int fd, char* data, size_t size, off_t at)
{
    ssize_t n;
    do n = ::pread(fd, data, size, at);
    while (n < 0 && errno == EINTR);
    return n;
}

}  // namespace

void AdviseHugePages(void* start, qint64 size)
{
    char* data = static_cast<char*>(start);
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    if (size < qint64(4 * kHuge))
        return;
    const uintptr_t from = (uintptr_t(data) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t to = (uintptr_t(data) + uintptr_t(size)) & ~(kHuge - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

void CFileDigest::Block(const char* data, qsizetype size)
{
    for (size_t& h : m_chain)
        h = qHashBits(data, size_t(size), h);
}

void CFileDigest::Add(const char* data, qsizetype size)
{
    m_total += size;
    if (!m_pending.isEmpty()) {
        const qsizetype take = std::min(size, kDigestBlock - m_pending.size());
        m_pending.append(data, take);
        data += take;
        size -= take;
        if (m_pending.size() < kDigestBlock)
            return;
        Block(m_pending.constData(), m_pending.size());
        m_pending.clear();
    }
    for (; size >= kDigestBlock; data += kDigestBlock, size -= kDigestBlock)
        Block(data, kDigestBlock);
    if (size > 0)
        m_pending.append(data, size);
}

QByteArray CFileDigest::Result() const
{
    size_t h[3] = {m_chain[0], m_chain[1], size_t(m_total)};
    if (!m_pending.isEmpty())
        for (int i = 0; i < 2; ++i)
            h[i] = qHashBits(m_pending.constData(), size_t(m_pending.size()), h[i]);
    return QByteArray(reinterpret_cast<const char*>(h), sizeof h);
}

QString FileRead::Reason() const
{
    switch (result) {
    case Read: return QString();
    case Missing: return qt_error_string(ENOENT);
    case Unsettled: return QStringLiteral("it kept changing while it was read");
    case Failed: break;
    }
    return qt_error_string(error ? error : EIO);
}

FileRead ReadFileChecked(const QString& path)
{
    int fd;
    do fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        FileRead out;
        out.error = errno;
        // A file that is not there: one that comes before Save was written by someone else.
        if (out.error == ENOENT) {
            out.result = FileRead::Missing;
            out.stamp.known = true;
        }
        return out;
    }
    FileRead out = ReadFileChecked(fd, 0);
    ::close(fd);
    return out;
}

FileRead ReadFileChecked(int fd, qint64 start)
{
    FileRead out;
    out.result = FileRead::Unsettled;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        struct stat before{}, after{};
        if (::fstat(fd, &before) != 0) {
            out.error = errno;
            out.result = FileRead::Failed;
            break;
        }
        if (S_ISDIR(before.st_mode)) {
            out.error = EISDIR;
            out.result = FileRead::Failed;
            break;
        }
        const qint64 expect = std::max<qint64>(0, qint64(before.st_size) - start);
        if (expect > qint64(std::numeric_limits<uint32_t>::max()) * 2) {
            out.error = EFBIG;  // beyond any file of ours
            out.result = FileRead::Failed;
            break;
        }
        QByteArray bytes(expect, Qt::Uninitialized);
        AdviseHugePages(bytes.data(), expect);
        // Each piece digested as it comes, while it is still in the cache.
        CFileDigest digest;
        qint64 got = 0;
        int error = 0;
        while (got < expect) {
            const ssize_t r = PreadRetry(fd, bytes.data() + got, size_t(std::min(expect - got, kReadPiece)), off_t(start + got));
            if (r < 0)
                error = errno;
            if (r <= 0)
                break;
            digest.Add(bytes.constData() + got, r);
            got += r;
            if (g_readSeam)
                g_readSeam(fd);
        }
        // One byte beyond what the size told: a file that grew, or one that tells no size.
        char more;
        const ssize_t beyond = error || got < expect ? 0 : PreadRetry(fd, &more, 1, off_t(start + got));
        if (beyond < 0)
            error = errno;
        if (!error && ::fstat(fd, &after) != 0)
            error = errno;
        if (error) {
            out.error = error;
            out.result = FileRead::Failed;
            break;
        }
        if (got == expect && beyond == 0 && Unchanged(before, after)) {
            out.result = FileRead::Read;
            out.stamp.known = out.stamp.present = true;
            out.stamp.dev = after.st_dev;
            out.stamp.ino = after.st_ino;
            out.stamp.size = qint64(after.st_size);
            out.stamp.mtimeNs = qint64(after.st_mtim.tv_sec) * 1000000000 + after.st_mtim.tv_nsec;
            out.stamp.digest = digest.Result();
            out.bytes = std::move(bytes);
            break;
        }
    }
    return out;
}

void SetFileReadSeam(FileReadSeam seam)
{
    g_readSeam = seam;
}
