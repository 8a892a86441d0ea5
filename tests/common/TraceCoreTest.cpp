#include "vistrel/common/core/Trace.h"
#include "vistrel/framework/core/Clock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct RecordingSink : ITraceSink {
    std::vector<std::pair<uint32_t, QString>> lines;
    void AddLine(uint32_t tick, const QString& text) override { lines.emplace_back(tick, text); }
};

struct SinkScope {
    explicit SinkScope(ITraceSink* s) { SetTraceSink(s); }
    ~SinkScope() { SetTraceSink(nullptr); }
};

TEST(TraceLine, TickModuloTenThousandSecondsWithThreeDecimals)
{
    const struct {
        uint32_t tick;
        const char* expected;
    } cases[] = {
        {12345678, "2345.678 text"},
        {10000000, "0.000 text"},
        {1, "0.001 text"},
        {9999999, "9999.999 text"},
        {4294967295u, "4967.295 text"},
        {0, "text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatTraceLine(c.tick, "text"), c.expected) << c.tick;
}

TEST(TracePrint, FormatsStampsAndCutsLongTexts)
{
    CFakeClock clock(12345678);
    CScopedClock useClock(clock);
    RecordingSink sink;
    {
        // No trace window: nothing happens.
        TracePrint("lost %d", 1);
        EXPECT_TRUE(sink.lines.empty());
    }
    SinkScope scope(&sink);
    const QString version = QString::fromUtf8("2.61ä");
    TracePrint("QV %d: version %s, %.2f %s", 3, version, 1.5, "ok");
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].first, 12345678u);
    EXPECT_EQ(sink.lines[0].second, QString::fromUtf8("QV 3: version 2.61ä, 1.50 ok"));

    TracePrint(" UDP send 100%% failed");  // no arguments: still a printf format
    EXPECT_EQ(sink.lines.back().second, " UDP send 100% failed");

    // A description from a service can be any length: the line carries 199 characters of it.
    const QString longText(500, QChar(u'x'));
    TracePrint("%s", longText);
    EXPECT_EQ(sink.lines.back().second, QString(199, QChar(u'x')));
    TraceText(QString(198, QChar(u'y')) + QString::fromUtf8("😀"));
    EXPECT_EQ(sink.lines.back().second, QString(198, QChar(u'y')));  // never half a character

    const unsigned char bytes[] = {0xE0, 0x35, 0x01, 0x00, 0x0a};
    TraceHexDump("", bytes, 5);
    EXPECT_EQ(sink.lines.back().second, "    E0 35 01 00 0A ");
    TraceHexDump("Tx", bytes, 0);
    EXPECT_EQ(sink.lines.back().second, "Tx    ");
}

TEST(TracePrint, CallsFromManyThreadsAllArrive)
{
    RecordingSink sink;
    SinkScope scope(&sink);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 250; ++i)
                TracePrint("thread %d line %d", t, i);
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(sink.lines.size(), 1000u);  // the lock serialises the sink
}

}  // namespace
