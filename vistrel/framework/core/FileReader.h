#pragma once
// The one way a file of ours is read: whole, into memory of the program's own, as one state of the file
// (the checked read, which the relay shares). What a reader parses, keeps and compares later is these
// bytes, whatever happens to the file after.
#include <QByteArray>
#include <QString>

class QBuffer;
class QFile;
#include <sys/types.h>

#include "vistrel/framework/checkedread/CheckedRead.h"

// A file as a read found it, or as a write left it: which file, its size and time, and a digest of its
// bytes.
struct FileStamp {
    bool known = false;    // a read looked for it (or a write made it)
    bool present = false;  // and it was there
    dev_t dev = 0;
    ino_t ino = 0;
    qint64 size = -1;
    qint64 mtimeNs = 0;
    QByteArray digest;
};

// Two seeded hashes of the bytes, the same however they come in pieces: enough to tell another
// program's write, and cheap beside the read (a cryptographic hash would cost a large document's open
// tens of milliseconds).
class CFileDigest
{
public:
    void Add(const char* data, qsizetype size);
    QByteArray Result() const;

private:
    void Block(const char* data, qsizetype size);

    size_t m_chain[2] = {0x5157u, 0x9e3779b9u};
    qint64 m_total = 0;
    QByteArray m_pending;
};

struct FileRead {
    enum Result {
        Read,       // the bytes are one whole state of the file
        Missing,    // no file of that name
        Failed,     // it could not be opened or read, or is no file to read (not a regular file, too large)
        Unsettled,  // it changed under every read: refused
    };
    Result result = Failed;
    QByteArray bytes;
    FileStamp stamp;  // from the fstat that found the file unchanged around the read; known for Missing
    int error = 0;    // errno of a Failed read
    CheckedReadResult checked = CheckedReadResult::Failed;  // the checked read's own outcome, finer
    quint64 size = 0;  // the size of a file refused as too large
    std::string refused;  // the link a Failed read met on the way

    bool Ok() const { return result == Read; }
    // Why it was not read, for the user ("No such file or directory", "it kept changing while it was
    // read", "it is not a regular file"); empty when it was.
    QString Reason() const;
};

// Reads the file at path whole.
FileRead ReadFileChecked(const QString& path);
// Reads an open file from offset start to its end, through its descriptor (the offset is not moved).
FileRead ReadFileChecked(int fd, qint64 start = 0);
// Opens the file at path into file for reading as a stream (a copy, a file read line by line), under the
// rules of the checked read: only a regular file, never waiting in the open, none beyond
// kLargestReadFile. False with why (as FileRead::Reason says it) when it is not opened; a missing file
// is FileRead::Missing in *result.
bool OpenFileForReading(QFile& file, const QString& path, QString* why, FileRead::Result* result = nullptr);

// The file at path read whole into buffer, open for reading. False when there is no such file, or when
// it is there but could not be read whole: then *refused gets why, and nothing of it may be written over.
// The program remembers such a refusal until a read of that path takes the file or finds none.
bool ReadFileToBuffer(const QString& path, QBuffer& buffer, QString* refused);
// A writer of such files asks before it writes over one: true, with the write's message in *why
// (RefusedWriteReason), when the last ReadFileToBuffer of path in this program was refused, as what it
// would write was not read from the file.
bool WriteRefusedAfterRead(const QString& path, QString* why);
// Why a write over such a file is refused, for the write's message: "it could not be read (why); it is
// left as it is."
QString RefusedWriteReason(const QString& refused);

// A large block's memory asked for in huge pages where the system gives them on request: each fresh
// small page costs a fault at its first touch, and a 37 MB document is nine thousand of them. Blocks
// under 8 MB are left as they are.
void AdviseHugePages(void* data, qint64 size);
