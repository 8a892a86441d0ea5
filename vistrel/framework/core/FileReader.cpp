#include "vistrel/framework/core/FileReader.h"

#include <QBuffer>
#include <QFile>
#include <QHashFunctions>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sys/mman.h>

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
    switch (result) {
    case Read: return QString();
    case Missing: return qt_error_string(ENOENT);
    case Unsettled: return QStringLiteral("it kept changing while it was read");
    case Failed: break;
    }
    return qt_error_string(error ? error : EIO);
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

FileRead Taken(const CheckedRead& read, CFileReadSink& sink)
{
    FileRead out;
    out.error = read.error;
    switch (read.result) {
    case CheckedReadResult::Read: out.result = FileRead::Read; break;
    case CheckedReadResult::Missing: out.result = FileRead::Missing; break;
    case CheckedReadResult::Failed: out.result = FileRead::Failed; break;
    case CheckedReadResult::Unsettled: out.result = FileRead::Unsettled; break;
    }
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

bool ReadFileToBuffer(const QString& path, QBuffer& buffer, QString* refused)
{
    FileRead read = ReadFileChecked(path);
    if (!read.Ok()) {
        if (read.result != FileRead::Missing && refused)
            *refused = read.Reason();
        return false;
    }
    buffer.setData(std::move(read.bytes));
    return buffer.open(QIODevice::ReadOnly);
}
