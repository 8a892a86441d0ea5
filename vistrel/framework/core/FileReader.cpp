#include "vistrel/framework/core/FileReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHashFunctions>
#include <QMutex>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The digest's blocks: the bytes are hashed in these whatever pieces they come in.
constexpr qsizetype kDigestBlock = 64 * 1024;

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
    return QString::fromStdString(CheckedReadReason(checked, error, size, refused));
}

namespace {

// The bytes in a block of the program's own, digested piece by piece as they come.
class CFileReadSink : public ICheckedReadSink
{
public:
    char* Start(size_t size) override
    {
        m_bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
        AdviseHugePages(m_bytes.data(), qint64(size));
        m_digest = CFileDigest();
        return m_bytes.data();
    }
    void Piece(const char* data, size_t size) override { m_digest.Add(data, qsizetype(size)); }

    QByteArray m_bytes;
    CFileDigest m_digest;
};

FileRead::Result ResultOf(CheckedReadResult result)
{
    switch (result) {
    case CheckedReadResult::Read: return FileRead::Read;
    case CheckedReadResult::Missing: return FileRead::Missing;
    case CheckedReadResult::Unsettled: return FileRead::Unsettled;
    case CheckedReadResult::Failed:
    case CheckedReadResult::NotRegular:
    case CheckedReadResult::TooLarge: break;
    }
    return FileRead::Failed;
}

FileRead Taken(const CheckedRead& read, CFileReadSink& sink)
{
    FileRead out;
    out.error = read.error;
    out.checked = read.result;
    out.refused = read.refused;
    out.result = ResultOf(read.result);
    if (read.result == CheckedReadResult::TooLarge)
        out.size = read.size;
    if (read.result == CheckedReadResult::Missing) {
        // A file that is not there: one that comes before Save was written by someone else.
        out.stamp.known = true;
    } else if (read.Ok()) {
        out.stamp.known = out.stamp.present = true;
        out.stamp.dev = read.st.st_dev;
        out.stamp.ino = read.st.st_ino;
        out.stamp.size = qint64(read.st.st_size);
        out.stamp.mtimeNs = qint64(read.st.st_mtim.tv_sec) * 1000000000 + read.st.st_mtim.tv_nsec;
        out.stamp.digest = sink.m_digest.Result();
        out.bytes = std::move(sink.m_bytes);
    }
    return out;
}

}  // namespace

FileRead ReadFileChecked(const QString& path)
{
    CFileReadSink sink;
    const CheckedRead read = ReadChecked(QFile::encodeName(path).constData(), sink);
    return Taken(read, sink);
}

FileRead ReadFileChecked(int fd, qint64 start)
{
    CFileReadSink sink;
    const CheckedRead read = ReadChecked(fd, start, sink);
    return Taken(read, sink);
}

QString RefusedWriteReason(const QString& refused)
{
    return QStringLiteral("it could not be read (%1); it is left as it is.").arg(refused);
}

bool OpenFileForReading(QFile& file, const QString& path, QString* why, FileRead::Result* result)
{
    CheckedRead refused;
    const int fd = OpenRegularFile(QFile::encodeName(path).constData(), &refused);
    if (fd >= 0) {
        struct stat st{};
        if (::fstat(fd, &st) != 0) {
            refused.result = CheckedReadResult::Failed;
            refused.error = errno;
        } else if (int64_t(st.st_size) > kLargestReadFile) {
            refused.result = CheckedReadResult::TooLarge;
            refused.size = size_t(st.st_size);
        } else if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            if (result)
                *result = FileRead::Read;
            return true;
        } else {
            refused.result = CheckedReadResult::Failed;
            refused.error = EIO;
        }
        ::close(fd);
    }
    if (why)
        *why = QString::fromStdString(CheckedReadReason(refused));
    if (result)
        *result = ResultOf(refused.result);
    return false;
}

namespace {

// The paths whose last read refused the file, with why; a program reads few such files.
QMutex g_refusedMutex;
QHash<QString, QString> g_refusedReads;

QString RefusalKey(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

bool ReadFileToBuffer(const QString& path, QBuffer& buffer, QString* refused)
{
    FileRead read = ReadFileChecked(path);
    {
        QMutexLocker lock(&g_refusedMutex);
        if (read.Ok() || read.result == FileRead::Missing)
            g_refusedReads.remove(RefusalKey(path));
        else
            g_refusedReads.insert(RefusalKey(path), read.Reason());
    }
    if (!read.Ok()) {
        if (read.result != FileRead::Missing && refused)
            *refused = read.Reason();
        return false;
    }
    buffer.setData(std::move(read.bytes));
    return buffer.open(QIODevice::ReadOnly);
}

bool WriteRefusedAfterRead(const QString& path, QString* why)
{
    QString refused;
    {
        QMutexLocker lock(&g_refusedMutex);
        refused = g_refusedReads.value(RefusalKey(path));
    }
    if (refused.isEmpty())
        return false;
    if (why)
        *why = RefusedWriteReason(refused);
    return true;
}
