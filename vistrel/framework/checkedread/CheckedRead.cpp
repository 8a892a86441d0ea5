#include "vistrel/framework/checkedread/CheckedRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <unistd.h>

namespace {

FileReadSeam g_seam;

// A file is read in pieces of this size; between them it may be written by another program.
constexpr int64_t kReadPiece = 1 << 20;
constexpr int kAttempts = 3;
// The longest wait for the clock to pass a file's change time: a file system that keeps two seconds,
// or a change time ahead of this computer's clock (another computer's file server).
constexpr int64_t kMaxTickWait = 2500000000;

int64_t Ns(const struct timespec& t)
{
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The clock the kernel stamps file times from when it keeps them by the tick.
int64_t CoarseNow()
{
    struct timespec t{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
    return Ns(t);
}

// The file system's granularity, as far as a stamp shows it: a whole second where it keeps seconds (or
// two, as FAT does), else the step its digits end in (a tick of the clock is covered by waiting on the
// clock itself).
int64_t Granularity(const struct timespec& t)
{
    if (t.tv_nsec == 0)
        return 2000000000;
    int64_t step = 1;
    for (long n = t.tv_nsec; n % 10 == 0; n /= 10)
        step *= 10;
    return step;
}

bool Stat(int fd, struct stat& st)
{
    if (::fstat(fd, &st) != 0)
        return false;
    if (g_seam.onStat)
        g_seam.onStat(fd, st);
    return true;
}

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

// One pass over the file from start: the bytes the size told, each piece into where(offset) and then
// handed to seen, and one byte beyond them to tell a file that grew or tells no size.
struct Pass {
    int64_t got = 0;
    bool beyond = false;
    int error = 0;

    template <class Where, class Seen>
    Pass(int fd, int64_t start, int64_t expect, Where where, Seen seen)
    {
        const int64_t piece = g_seam.piece > 0 ? g_seam.piece : kReadPiece;
        while (got < expect) {
            char* into = where(got);
            const ssize_t r = PreadRetry(fd, into, size_t(std::min(expect - got, piece)), off_t(start + got));
            if (r < 0)
                error = errno;
            if (r <= 0)
                break;
            seen(into, got, r);
            got += r;
            if (g_seam.afterPiece)
                g_seam.afterPiece(fd);
        }
        if (error || got < expect)
            return;
        char more;
        const ssize_t r = PreadRetry(fd, &more, 1, off_t(start + got));
        if (r < 0)
            error = errno;
        beyond = r > 0;
    }
    bool Whole(int64_t expect) const { return !error && got == expect && !beyond; }
};

// Waits until the coarse clock has passed the change time by the file system's granularity: from then
// on any write stamps a later time.
void WaitPastChangeTime(const struct stat& st)
{
    const int64_t target = Ns(st.st_ctim) + Granularity(st.st_ctim);
    const int64_t until = CoarseNow() + kMaxTickWait;
    for (int64_t now = CoarseNow(); now < target && now < until; now = CoarseNow()) {
        const int64_t wait = std::min(target, until) - now;
        struct timespec t{time_t(wait / 1000000000), long(wait % 1000000000)};
        ::nanosleep(&t, nullptr);
    }
}

}  // namespace

CheckedRead ReadChecked(const char* path, ICheckedReadSink& sink)
{
    int fd;
    do fd = ::open(path, O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        CheckedRead out;
        out.error = errno;
        if (out.error == ENOENT)
            out.result = CheckedReadResult::Missing;
        return out;
    }
    CheckedRead out = ReadChecked(fd, 0, sink);
    ::close(fd);
    return out;
}

CheckedRead ReadChecked(int fd, int64_t start, ICheckedReadSink& sink)
{
    CheckedRead out;
    out.result = CheckedReadResult::Unsettled;
    auto fail = [&](int error) {
        out.error = error;
        out.result = CheckedReadResult::Failed;
        return out;
    };
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Taken before the first look at the file: a write after it stamps this tick or a later one.
        const int64_t began = CoarseNow();
        struct stat before{}, after{};
        if (!Stat(fd, before))
            return fail(errno);
        if (S_ISDIR(before.st_mode))
            return fail(EISDIR);
        const int64_t expect = std::max<int64_t>(0, int64_t(before.st_size) - start);
        if (expect > int64_t(std::numeric_limits<uint32_t>::max()) * 2)
            return fail(EFBIG);  // beyond any file of ours
        char* block = sink.Start(size_t(expect));
        if (!block && expect > 0)
            return fail(ENOMEM);
        const Pass read(
            fd, start, expect, [&](int64_t at) { return block + at; },
            [&](const char* data, int64_t, ssize_t n) { sink.Piece(data, size_t(n)); });
        if (read.error)
            return fail(read.error);
        if (!Stat(fd, after))
            return fail(errno);
        if (!read.Whole(expect) || !Unchanged(before, after))
            continue;
        if (Ns(after.st_ctim) + Granularity(after.st_ctim) > began) {
            // Times that a write within this tick would not have moved: the bytes tell, once the clock
            // has passed it.
            WaitPastChangeTime(after);
            struct stat again{}, last{};
            if (!Stat(fd, again))
                return fail(errno);
            if (!Unchanged(after, again))
                continue;
            const size_t scratchSize = size_t(std::min<int64_t>(expect, g_seam.piece > 0 ? g_seam.piece : kReadPiece));
            const std::unique_ptr<char[]> scratch(new char[std::max<size_t>(1, scratchSize)]);
            bool same = true;
            const Pass check(
                fd, start, expect, [&](int64_t) { return scratch.get(); },
                [&](const char* data, int64_t at, ssize_t n) {
                    same = same && std::memcmp(data, block + at, size_t(n)) == 0;
                });
            if (check.error)
                return fail(check.error);
            if (!Stat(fd, last))
                return fail(errno);
            if (!same || !check.Whole(expect) || !Unchanged(after, last))
                continue;
        }
        out.result = CheckedReadResult::Read;
        out.error = 0;
        out.size = size_t(expect);
        out.st = after;
        return out;
    }
    return out;
}

void SetFileReadSeam(const FileReadSeam& seam)
{
    g_seam = seam;
}
