#pragma once
// The one way our programs read a file of theirs: whole, into memory of their own, as one state of the
// file. Its size, times and inode are taken before and after; a file that another program wrote
// meanwhile is read again, at most three times in all, and then refused rather than read mixed.
//
// Times alone cannot tell a write within the clock tick the read began in: the file system keeps them
// by that tick (every file system before Linux 6.13, some still). A read whose change time is not older
// than its own start is therefore read a second time once the clock has passed that tick, and taken
// only when both reads hold the same bytes; any write after that moves the times. A file whose change
// time is clearly older than the read pays nothing more.
#include <cstddef>
#include <cstdint>
#include <sys/stat.h>

enum class CheckedReadResult {
    Read,       // the bytes are one whole state of the file
    Missing,    // no file of that name
    Failed,     // it could not be opened or read (error)
    Unsettled,  // it changed under every read: refused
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
    size_t size = 0;   // of a Read: the bytes in the last block Start gave
    struct stat st{};  // of a Read: the fstat that found the file unchanged around it

    bool Ok() const { return result == CheckedReadResult::Read; }
};

// Reads the file at path whole.
CheckedRead ReadChecked(const char* path, ICheckedReadSink& sink);
// Reads an open file from offset start to its end, through its descriptor (the offset is not moved).
CheckedRead ReadChecked(int fd, int64_t start, ICheckedReadSink& sink);

// Tests only: what a test does to a read under way (all empty: nothing).
struct FileReadSeam {
    // After each piece of a file is read, with its descriptor: a test writes the file under the reader.
    void (*afterPiece)(int fd) = nullptr;
    // Each fstat of the file: a test hands the reader the times it chooses, as a file system with coarse
    // times would.
    void (*onStat)(int fd, struct stat& st) = nullptr;
    // The size of the pieces (0: the reader's own), so that a small file is read in several.
    int64_t piece = 0;
};
void SetFileReadSeam(const FileReadSeam& seam);
