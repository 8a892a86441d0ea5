#include "vistrel/framework/checkedread/CheckedRead.h"

#include "vistrel/framework/checkedread/RetryEintr.h"
#include "vistrel/framework/checkedread/SafePath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

FileReadSeam g_seam;

// A file is read in pieces of this size; between them it may be written by another program.
constexpr int64_t kReadPiece = 1 << 20;
constexpr int kAttempts = 3;
// The longest wait for the clock to pass a file's change time, a bound beyond the two seconds a file
// system may keep.
constexpr int64_t kMaxTickWait = 2500000000;

int64_t Ns(const struct timespec& t)
{
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int64_t Now(clockid_t clock)
{
    if (g_seam.clock)
        return g_seam.clock();
    struct timespec t{};
    ::clock_gettime(clock, &t);
    return Ns(t);
}

// The clock the kernel stamps file times from when it keeps them by the tick.
int64_t CoarseNow() { return Now(CLOCK_REALTIME_COARSE); }
// This computer's time as finely as it is kept: no stamp of a write made here lies beyond it.
int64_t FineNow() { return Now(CLOCK_REALTIME); }

void Sleep(int64_t ns)
{
    if (g_seam.sleep) {
        g_seam.sleep(ns);
        return;
    }
    struct timespec t{time_t(ns / 1000000000), long(ns % 1000000000)};
    ::nanosleep(&t, nullptr);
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
    for (int64_t now = CoarseNow(); now < target && now < until; now = CoarseNow())
        Sleep(std::min(target, until) - now);
}

// What a file's type makes of a read: none for a regular file.
bool RefusedType(const struct stat& st, CheckedRead& out)
{
    if (S_ISREG(st.st_mode))
        return false;
    out.result = S_ISDIR(st.st_mode) ? CheckedReadResult::Failed : CheckedReadResult::NotRegular;
    out.error = S_ISDIR(st.st_mode) ? EISDIR : 0;
    return true;
}

}  // namespace

int OpenRegularFile(const char* path, CheckedRead* refusal)
{
    CheckedRead out;
    auto refuse = [&](int fd, int error, const std::string& refused = {}) {
        if (fd >= 0)
            ::close(fd);
        if (error) {
            out.error = error;
            out.result = error == ENOENT ? CheckedReadResult::Missing : CheckedReadResult::Failed;
        }
        out.refused = refused;
        if (refusal)
            *refusal = out;
        return -1;
    };
    // Below a folder that others may write in, no link on the way is followed.
    const SafeFolder folder = OpenSafeFolder(path, false, kMakeNoFolder, SafeUse::Read);
    if (!folder.Ok())
        return refuse(-1, folder.Error(), folder.Error() == ELOOP || folder.Error() == EPERM ? folder.Refused() : "");
    const std::string whole = folder.Folder() + (folder.Folder() == "/" ? "" : "/") + folder.Name();
    // The name is looked up once, into a descriptor that opens nothing (a FIFO waits for no writer, a
    // device does not act): what it stands for is decided on that descriptor, and only a regular file
    // is then opened, through it, so nothing put at the name meanwhile is opened in its place.
    const int flags = folder.Guarded() ? O_NOFOLLOW : 0;
    const int looked = RetryEintr([&] { return ::openat(folder.Fd(), folder.Name().c_str(), O_PATH | O_CLOEXEC | flags); });
    if (looked < 0)
        return refuse(-1, errno);
    struct stat st{};
    if (::fstat(looked, &st) != 0)
        return refuse(looked, errno);
    if (const int refused = folder.Refuses(st))
        return refuse(looked, refused, whole);
    if (RefusedType(st, out))
        return refuse(looked, 0);
    int fd = -1;
    if (g_seam.beforeOpen)
        g_seam.beforeOpen(path);
    const std::string self = "/proc/self/fd/" + std::to_string(looked);
    fd = RetryEintr([&] { return ::open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); });
    if (fd < 0 && errno == ENOENT) {
        // No /proc: the name again, never through a link, and it must be the file looked at (a regular
        // file's open does nothing; O_NONBLOCK keeps a FIFO's from waiting, O_NOCTTY a terminal ours).
        fd = RetryEintr([&] {
            return ::openat(folder.Fd(), folder.Name().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
        });
    }
    if (fd < 0)
        return refuse(looked, errno);
    ::close(looked);
    struct stat opened{};
    if (::fstat(fd, &opened) != 0)
        return refuse(fd, errno);
    if (RefusedType(opened, out))
        return refuse(fd, 0);
    if (opened.st_dev != st.st_dev || opened.st_ino != st.st_ino)
        return refuse(fd, ESTALE);
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        return refuse(fd, errno);
    return fd;
}

CheckedRead ReadChecked(const char* path, ICheckedReadSink& sink)
{
    CheckedRead refused;
    const int fd = OpenRegularFile(path, &refused);
    if (fd < 0)
        return refused;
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
        if (RefusedType(before, out))
            return out;
        const int64_t expect = std::max<int64_t>(0, int64_t(before.st_size) - start);
        if (expect > kLargestReadFile) {
            out.result = CheckedReadResult::TooLarge;
            out.size = size_t(before.st_size);
            return out;
        }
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
            // has passed it. A change time ahead of this clock is no write of this tick: no wait here
            // would pass it, and the bytes are compared at once.
            if (Ns(after.st_ctim) <= FineNow())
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

std::string CheckedReadReason(CheckedReadResult result, int error, uint64_t size, const std::string& refused)
{
    if (!refused.empty() && result == CheckedReadResult::Failed)
        return SafeFolder::RefusalText(refused, error);
    switch (result) {
    case CheckedReadResult::Read: return {};
    case CheckedReadResult::Missing: return std::strerror(ENOENT);
    case CheckedReadResult::Unsettled: return "it kept changing while it was read";
    case CheckedReadResult::NotRegular: return "it is not a regular file";
    case CheckedReadResult::TooLarge:
        return "it is larger than " + std::to_string(kLargestReadFile >> 20) + " MiB (" + std::to_string(size) +
               " bytes)";
    case CheckedReadResult::Failed: break;
    }
    return std::strerror(error ? error : EIO);
}

void SetFileReadSeam(const FileReadSeam& seam)
{
    g_seam = seam;
}
