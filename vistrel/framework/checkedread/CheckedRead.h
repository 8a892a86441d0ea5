#pragma once
// The one way our programs read a file of theirs: whole, into memory of their own, as one state of the
// file. Its size, times and inode are taken before and after; a file that another program wrote
// meanwhile is read again, at most three times in all, and then refused rather than read mixed.
//
// Times alone cannot tell a write within the clock tick the read began in: the file system keeps them
// by that tick (every file system before Linux 6.13, some still). A read whose change time is not older
// than its own start is therefore read a second time once the clock has passed that tick, and taken
// only when both reads hold the same bytes; any write after that moves the times. A file whose change
// time is clearly older than the read pays nothing more; one whose change time lies ahead of this
// computer's clock (the clock set back since, another computer's file server) is read the second time
// at once, as no wait on this clock would pass that time.
//
// Only a regular file is read. Anything else a name may stand for (a FIFO, which would hold the open
// until somebody writes it; a device, which may act on being opened or never end; a socket) is refused
// on a descriptor that opens nothing, and only the file that descriptor holds is opened: nothing put at
// the name meanwhile is opened in its place. Below a folder that others may write in (SafePath.h), no
// link on the way to the file, nor at its name, is followed. A file larger than kLargestReadFile is refused
// before anything of it is read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

// The largest real document holds 37 MB; a read holds the file's bytes once, and what a reader builds of
// them a few times more. 256 MiB is seven times that document and leaves a small machine's memory (1 or
// 2 GB) room for the rest of the program; a file beyond it is not one of ours.
inline constexpr int64_t kLargestReadFile = int64_t(256) << 20;

enum class CheckedReadResult {
    Read,        // the bytes are one whole state of the file
    Missing,     // no file of that name
    Failed,      // it could not be opened or read (error)
    Unsettled,   // it changed under every read: refused
    NotRegular,  // a FIFO, a device, a socket (or a link to one): refused without reading
    TooLarge,    // beyond kLargestReadFile: refused without reading
};

// Where a read puts the file's bytes.
class ICheckedReadSink
{
public:
    virtual ~ICheckedReadSink() = default;
    // A fresh block of size bytes for one attempt (what an earlier attempt put in its block goes).
    virtual char* Start(size_t size) = 0;
    // Each piece of the attempt as it comes into the block, in order, while it is still in the cache.
    virtual void Piece(const char* data, size_t size) = 0;
};

struct CheckedRead {
    CheckedReadResult result = CheckedReadResult::Failed;
    int error = 0;     // errno of a Failed read
    size_t size = 0;   // of a Read: the bytes in the last block Start gave; of TooLarge: the file's size
    struct stat st{};  // of a Read: the fstat that found the file unchanged around it
    std::string refused;  // of a Failed one: the link it met on the way

    bool Ok() const { return result == CheckedReadResult::Read; }
};

// Reads the file at path whole.
CheckedRead ReadChecked(const char* path, ICheckedReadSink& sink);
// Reads an open file from offset start to its end, through its descriptor (the offset is not moved).
CheckedRead ReadChecked(int fd, int64_t start, ICheckedReadSink& sink);

// Opens the regular file at path for reading (close-on-exec, blocking reads), never waiting in the open:
// its descriptor, or -1 with *refusal saying why (Missing, Failed with the errno, NotRegular). A
// directory is Failed with EISDIR; a link below a guarded folder Failed with ELOOP, naming it. Its size
// is not checked.
int OpenRegularFile(const char* path, CheckedRead* refusal);

// Why a read did not take the file, for the user: the system's text of its errno ("No such file or
// directory"), "it kept changing while it was read", "it is not a regular file", "it is larger than
// 256 MiB (N bytes)", "<path> is a symbolic link, which is not followed"; empty for a Read.
std::string CheckedReadReason(CheckedReadResult result, int error, uint64_t size = 0, const std::string& refused = {});
inline std::string CheckedReadReason(const CheckedRead& read)
{
    return CheckedReadReason(read.result, read.error, read.size, read.refused);
}

// Tests only: what a test does to a read under way (all empty: nothing).
struct FileReadSeam {
    // After each piece of a file is read, with its descriptor: a test writes the file under the reader.
    void (*afterPiece)(int fd) = nullptr;
    // Each fstat of the file: a test hands the reader the times it chooses, as a file system with coarse
    // times would.
    void (*onStat)(int fd, struct stat& st) = nullptr;
    // The size of the pieces (0: the reader's own), so that a small file is read in several.
    int64_t piece = 0;
    // The clock the read compares the file's times with, in nanoseconds since the epoch (empty: the
    // system's), and its wait for that clock to pass a time (empty: a real sleep): a test runs the read
    // on a clock of its own and sees every wait without waiting.
    int64_t (*clock)() = nullptr;
    void (*sleep)(int64_t ns) = nullptr;
    // Between the look at the name and the open of what it stands for: a test swaps another file in.
    void (*beforeOpen)(const char* path) = nullptr;
};
void SetFileReadSeam(const FileReadSeam& seam);
