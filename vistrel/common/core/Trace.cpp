#include "vistrel/common/core/Trace.h"

#include "vistrel/framework/core/Clock.h"

std::atomic<int> g_TraceLevel{1};
QRecursiveMutex g_TraceLock;
QRecursiveMutex g_TraceFileLock;

namespace {
std::atomic<ITraceSink*> s_sink{nullptr};

QString CutTraceText(QString text)
{
    if (text.size() > kTraceTextMax) {
        qsizetype n = kTraceTextMax;
        if (text[n - 1].isHighSurrogate())
            --n;  // never leave half a character
        text.truncate(n);
    }
    return text;
}
}  // namespace

void SetTraceSink(ITraceSink* sink)
{
    QMutexLocker lock(&g_TraceLock);
    s_sink = sink;
}

void RemoveTraceSink(ITraceSink* sink)
{
    QMutexLocker lock(&g_TraceLock);
    ITraceSink* expected = sink;
    s_sink.compare_exchange_strong(expected, nullptr);
}

bool TraceActive()
{
    return s_sink.load() != nullptr;
}

QString FormatTraceLine(uint32_t tick, const QString& text)
{
    if (tick == 0)
        return text;
    return QString::asprintf("%.3f ", double(tick % 10000000u) / 1000.0) + text;
}

QString FormatHexDump(const QString& prefix, const void* bytes, int count)
{
    QString out;
    out.reserve(prefix.size() + 3 * qsizetype(count > 0 ? count : 0) + 5);
    out += prefix;
    out += QStringLiteral("    ");
    static const char digits[] = "0123456789ABCDEF";
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (int i = 0; p && i < count; ++i) {
        out += QChar(digits[p[i] >> 4]);
        out += QChar(digits[p[i] & 15]);
        out += QChar(u' ');
    }
    return out;
}

void trace_detail::AddFormatted(const QString& text)
{
    // Called with g_TraceLock held.
    if (ITraceSink* sink = s_sink.load())
        sink->AddLine(GetTickCount(), CutTraceText(text));
}

void TraceText(const QString& text)
{
    if (!TraceActive())
        return;
    QMutexLocker lock(&g_TraceLock);
    trace_detail::AddFormatted(text);
}

void TraceHexDump(const QString& prefix, const void* bytes, int count)
{
    if (!TraceActive())
        return;
    QMutexLocker lock(&g_TraceLock);
    if (ITraceSink* sink = s_sink.load())
        sink->AddLine(GetTickCount(), FormatHexDump(prefix, bytes, count));
}
