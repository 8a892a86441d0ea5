// The checked read compares a file's change time with its own clock: a time within the read's own tick
// is waited past and the bytes read again, but a time ahead of the clock (the clock set back since,
// another computer's file server) costs no wait at all: the bytes are read again and compared at once.
// The read runs on the test's clock here, which moves only when the read waits on it.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

#include "tests/support/TestDocs.h"
#include "vistrel/framework/core/FileReader.h"

namespace {

constexpr int64_t kSecond = 1000000000;

int64_t g_now = 0;
std::vector<int64_t> g_waits;
struct timespec g_times{};  // what every look at the file finds
int g_pieces = 0;
QString g_rewrite;  // written once, in place at the same size, after the first piece read
QByteArray g_rewriteBytes;

int64_t TestClock()
{
    return g_now;
}
void TestSleep(int64_t ns)
{
    g_waits.push_back(ns);
    g_now += ns;
}
void TimesOfTheTest(int, struct stat& st)
{
    st.st_mtim = st.st_ctim = g_times;
}
void AfterPiece(int)
{
    ++g_pieces;
    if (g_rewrite.isEmpty()) return;
    EXPECT_TRUE(WriteFileBytes(g_rewrite, g_rewriteBytes));
    g_rewrite.clear();
}

struct timespec At(int64_t ns)
{
    return {time_t(ns / kSecond), long(ns % kSecond)};
}

TEST(ReadClock, AChangeTimeAheadOfTheClockIsComparedAtOnceNeverWaitedOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QV.xml"));
    const QByteArray before(4000, 'a'), after(4000, 'b');
    // A stamp whose digits show a file system that keeps nanoseconds: the finest wait.
    const int64_t now = 1700000000 * kSecond + 123456789;
    const struct {
        const char* name;
        int64_t changed;  // the file's change time, against the clock
        int reads;        // of the file, one after the other
        bool rewritten;   // in place between the two passes of the first read, its times kept
        bool waits;       // on the clock
        int pieces;       // read in all (one pass is one piece)
        const QByteArray& got;
    } rows[] = {
        {"changed long before the read", now - 10 * kSecond, 1, false, false, 1, before},
        {"changed within the read's own tick", now, 1, false, true, 2, before},
        {"changed a minute ahead of the clock", now + 60 * kSecond, 1, false, false, 2, before},
        {"ten services' documents a day ahead", now + 86400 * kSecond, 10, false, false, 20, before},
        {"a minute ahead, and rewritten under the read", now + 60 * kSecond, 1, true, false, 4, after},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(WriteFileBytes(path, before));
        g_now = now;
        g_waits.clear();
        g_pieces = 0;
        g_times = At(row.changed);
        g_rewrite = row.rewritten ? path : QString();
        g_rewriteBytes = after;
        FileReadSeam seam;
        seam.afterPiece = &AfterPiece;
        seam.onStat = &TimesOfTheTest;
        seam.piece = before.size();
        seam.clock = &TestClock;
        seam.sleep = &TestSleep;
        SetFileReadSeam(seam);
        for (int i = 0; i < row.reads; ++i) {
            const FileRead read = ReadFileChecked(path);
            ASSERT_TRUE(read.Ok()) << read.Reason().toStdString();
            EXPECT_EQ(read.bytes, row.got);
        }
        SetFileReadSeam({});
        EXPECT_EQ(!g_waits.empty(), row.waits) << g_waits.size() << " waits";
        EXPECT_EQ(g_pieces, row.pieces);
        if (row.waits) {
            EXPECT_LE(g_now - now, 1) << "waited past the file system's granularity";
        }
    }
}

}  // namespace
