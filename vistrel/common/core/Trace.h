#pragma once
#include <QByteArray>
#include <QRecursiveMutex>
#include <QString>

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>

// Trace level 0 to 3 (profile value "Debug", default 1); the tracing code tests it before tracing.
extern std::atomic<int> g_TraceLevel;
// Held while a trace line is formatted and added; taken before g_TraceFileLock.
extern QRecursiveMutex g_TraceLock;
// Held while a line is written to the trace record file.
extern QRecursiveMutex g_TraceFileLock;

// Where trace lines go: the main window's trace window. AddLine may be called from any thread; the
// window hands a call from another thread on to the user-interface thread.
class ITraceSink
{
public:
    virtual ~ITraceSink() = default;
    virtual void AddLine(uint32_t tick, const QString& text) = 0;
};

// Installed by the main window once its trace window exists, and removed (null) before it goes.
// Without a sink tracing does nothing, formatting included.
void SetTraceSink(ITraceSink* sink);
// Removes the sink when it is the one installed (a trace window does this as it goes).
void RemoveTraceSink(ITraceSink* sink);
bool TraceActive();

// The longest text a trace line carries; a longer one is cut.
constexpr int kTraceTextMax = 199;

// A trace line as shown: "%.3f %s" with the tick modulo 10000000 ms in seconds; tick 0 gives the text.
QString FormatTraceLine(uint32_t tick, const QString& text);
// The prefix, four blanks and "%02X " for every byte.
QString FormatHexDump(const QString& prefix, const void* bytes, int count);

// Adds a text that is already formatted (cut to kTraceTextMax characters).
void TraceText(const QString& text);
void TraceHexDump(const QString& prefix, const void* bytes, int count);

namespace trace_detail {
// printf arguments: texts (QString, std::string) travel as UTF-8 for "%s".
inline QByteArray Arg(const QString& s) { return s.toUtf8(); }
inline QByteArray Arg(const std::string& s) { return QByteArray::fromStdString(s); }
template <typename T>
const T& Arg(const T& v)
{
    return v;
}
inline const char* Pass(const QByteArray& b) { return b.constData(); }
template <typename T>
T Pass(const T& v)
{
    static_assert(std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>,
                  "TracePrint takes numbers, pointers and texts");
    return v;
}
void AddFormatted(const QString& text);
// The format is the caller's literal, handed through; the compiler cannot see that from here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename... B>
void Print(const char* format, const B&... b)
{
    QMutexLocker lock(&g_TraceLock);
    if (!TraceActive())
        return;
    AddFormatted(QString::asprintf(format, Pass(b)...));
}
#pragma GCC diagnostic pop
}  // namespace trace_detail

// printf-style trace line ("%d", "%s" for texts, "%.3f" in the C locale ...), at most 199 characters.
template <typename... A>
void TracePrint(const char* format, const A&... args)
{
    if (!TraceActive())
        return;
    trace_detail::Print(format, trace_detail::Arg(args)...);
}
