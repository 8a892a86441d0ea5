// Event throughput: datagrams per second that Vistrel acknowledges and appends to a page's event list
// with none lost, sent over loopback as the service stand-in sends them; beside it a bare UDP echo loop
// on the same machine. The offered rate rises until the echo loses datagrams or lets them queue (its
// ceiling); a rate is held when nothing is lost and the acknowledgements keep pace. Then the time to add
// 6000 lines in one text, to sort 5001 rows, and the longest single step at the 5001-row limit.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench_events [datagrams per run]
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <functional>
#include <thread>
#include <unistd.h>

#include "QvStandIn.h"
#include "vistrel/app/CQVVistrelDlg.h"
#include "vistrel/app/CUdpSocket.h"
#include "vistrel/app/EventFrame.h"
#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/UiService.h"
#include "vistrel/framework/core/FwTestSupport.h"
#include "vistrel/framework/core/Profile.h"

namespace {

using Clock = std::chrono::steady_clock;

struct RateResult {
    double rate = 0;      // datagrams per second asked of the sender
    double offered = 0;   // datagrams per second it sent
    long sent = 0, handled = 0;
    long backlog = 0;     // sent but not yet acknowledged when the sending ended
};

// Held: nothing lost, the acknowledgements kept pace (at most 5 % of the run waiting when the sending
// ended), and the sender did offer the rate.
bool Held(const RateResult& r)
{
    return r.handled == r.sent && r.backlog * 20 <= r.sent && r.offered >= 0.9 * r.rate;
}

const char* Verdict(const RateResult& r)
{
    if (r.handled != r.sent)
        return "LOST  ";
    if (r.backlog * 20 > r.sent)
        return "QUEUED";
    return "held  ";
}

// Sends count datagrams paced at rate per second from another thread, through send(i).
template <class Send>
std::thread Pace(long count, double rate, Send send)
{
    return std::thread([=] {
        const auto start = Clock::now();
        for (long i = 0; i < count; ++i) {
            const auto due = start + std::chrono::nanoseconds(static_cast<long long>(1e9 * static_cast<double>(i) / rate));
            while (Clock::now() < due)
                ;
            send(i);
        }
    });
}

// A blocking sender on loopback with a reader thread that counts the acknowledgements coming back, the
// same for both runs. The datagrams are the stand-in's own event datagrams.
class Peer
{
public:
    Peer()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        int buf = 4 * 1024 * 1024;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &buf, sizeof buf);
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &buf, sizeof buf);
        timeval tv{0, 200000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        m_reader = std::thread([this] {
            char b[64];
            while (!m_stop) {
                if (::recv(m_fd, b, sizeof b, 0) == 4)
                    ++acks;
            }
        });
    }
    ~Peer()
    {
        m_stop = true;
        m_reader.join();
        ::close(m_fd);
    }
    struct Sent {
        long count = 0;
        double seconds = 0;
        long backlog = 0;   // not acknowledged when the last one left
    };
    // Sends count event datagrams of service 1 to port at rate per second.
    Sent Send(int port, long count, double rate)
    {
        const long acksBefore = acks;
        const auto t0 = Clock::now();
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(port));
        std::atomic<long> sent{0};
        std::thread t = Pace(count, rate, [&](long i) {
            char text[64];
            std::snprintf(text, sizeof text, "10:%02ld:%02ld\tN%ld\t1\tAlarm\tBench", (i / 60) % 60, i % 60, i % 200);
            const qvs::Bytes d = qvs::MakeEventDatagram(1, text);
            if (::sendto(m_fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) > 0)
                ++sent;
        });
        t.join();
        Sent out;
        out.count = sent;
        out.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        out.backlog = sent - (acks - acksBefore);
        return out;
    }
    std::atomic<long> acks{0};

private:
    int m_fd;
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
};

// Waits (running the loop when asked) until done() or a second without progress.
void Settle(const std::function<long()>& progress, long target, bool runLoop)
{
    QElapsedTimer idle;
    idle.start();
    long last = progress();
    while (last < target && idle.elapsed() < 1000) {
        if (runLoop)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const long now = progress();
        if (now != last) {
            last = now;
            idle.restart();
        }
    }
}

// Vistrel: the main window, its receiver and page 0.
RateResult VistrelRun(CQVVistrelDlg& wnd, long count, double rate)
{
    Peer peer;
    CServiceTab* page = wnd.Page(0);
    const int before = page->EventsArrived();
    std::atomic<bool> done{false};
    Peer::Sent sent;
    std::thread sender([&] {
        sent = peer.Send(wnd.EventPort(), count, rate);
        done = true;
    });
    // The user-interface thread runs its loop meanwhile, as it would.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    sender.join();
    Settle([&] { return std::min<long>(page->EventsArrived() - before, peer.acks); }, count, true);
    RateResult r;
    r.rate = rate;
    r.offered = static_cast<double>(sent.count) / sent.seconds;
    r.sent = sent.count;
    r.backlog = sent.backlog;
    r.handled = std::min<long>(page->EventsArrived() - before, peer.acks);
    return r;
}

// The baseline: one thread receives each datagram and sends the acknowledgement back, nothing else.
RateResult EchoRun(long count, double rate)
{
    const int rx = ::socket(AF_INET, SOCK_DGRAM, 0);
    int buf = 4 * 1024 * 1024;
    ::setsockopt(rx, SOL_SOCKET, SO_RCVBUF, &buf, sizeof buf);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(rx, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(rx, reinterpret_cast<sockaddr*>(&a), &len);
    timeval tv{0, 300000};
    ::setsockopt(rx, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::atomic<long> handled{0};
    std::thread echo([&] {
        char b[1100];
        sockaddr_in from{};
        while (handled < count) {
            socklen_t fl = sizeof from;
            const ssize_t n = ::recvfrom(rx, b, sizeof b, 0, reinterpret_cast<sockaddr*>(&from), &fl);
            if (n <= 0)
                break;
            static const char ack[4] = {char(0xE0), 0x30, 0, 0};
            ::sendto(rx, ack, 4, 0, reinterpret_cast<sockaddr*>(&from), fl);
            ++handled;
        }
    });
    Peer peer;
    const Peer::Sent sent = peer.Send(ntohs(a.sin_port), count, rate);
    echo.join();
    Settle([&] { return long(peer.acks); }, count, false);
    ::close(rx);
    RateResult r;
    r.rate = rate;
    r.offered = static_cast<double>(sent.count) / sent.seconds;
    r.sent = sent.count;
    r.backlog = sent.backlog;
    r.handled = std::min<long>(handled, peer.acks);
    return r;
}

double Ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    CScopedRegistryDirs dirs;
    QTemporaryDir moduleDir;
    g_ModuleDir = moduleDir.path() + "/";
    AppProfile().SetRegistryKey("Orvane\\Quorvel", "QVS Vistrel");
    CFakeUiService ui;
    SetUiService(&ui);

    qvs::Options opt;
    opt.basePort = 0;
    opt.services = {qvs::DefaultService(1)};
    qvs::StandIn standIn(opt);
    if (!standIn.Start()) {
        std::fprintf(stderr, "stand-in did not start\n");
        return 1;
    }
    CQVVistrelDlg wnd;
    std::array<int, 10> ports{};
    ports[0] = standIn.Port(1);
    for (int n = 1; n < 10; ++n)
        ports[static_cast<size_t>(n)] = 1;   // nothing listens on port 1
    wnd.SetServicePorts(ports);
    wnd.SetTarget("localhost", 0x7F000001);
    wnd.BuildAndInit();
    if (!PumpUntil([&] { return standIn.EventPort(1) != 0 && wnd.Page(0)->RunStatus() >= 0; }, 5000)) {
        std::fprintf(stderr, "page did not link\n");
        return 1;
    }

    const long count = argc > 1 ? std::atol(argv[1]) : 40000;
    std::printf("Event datagrams acknowledged and handled, %ld per run, paced from another thread; the rate rises\n"
                "until the bare echo loses or queues:\n", count);
    std::printf("%12s %12s  %24s  %24s\n", "asked/s", "offered/s", "Vistrel (handled)", "bare echo (handled)");
    double bestVistrel = 0, bestEcho = 0;
    bool vistrelHeldAll = true;
    for (double rate = 10000; rate <= 5e6; rate *= 1.5) {
        const RateResult v = VistrelRun(wnd, count, rate);
        const RateResult e = EchoRun(count, rate);
        std::printf("%12.0f %12.0f  %14ld %s  %14ld %s\n", rate, std::min(v.offered, e.offered), v.handled,
                    Verdict(v), e.handled, Verdict(e));
        if (v.offered < 0.9 * rate && e.offered < 0.9 * rate) {
            std::printf("the sender cannot offer more than %.0f/s\n", std::max(v.offered, e.offered));
            break;
        }
        vistrelHeldAll = vistrelHeldAll && Held(v);
        if (vistrelHeldAll)
            bestVistrel = rate;
        if (!Held(e))
            break;   // the echo's ceiling is found
        bestEcho = rate;
    }
    std::printf("ceiling, the highest rate held: Vistrel %.0f/s, bare echo %.0f/s, ratio %.2f (goal >= 1)\n",
                bestVistrel, bestEcho, bestEcho > 0 ? bestVistrel / bestEcho : 0.0);

    // The list at its limit: one text of 6000 lines, then single events at 5001 rows, then the sort.
    CServiceTab* page = wnd.Page(0);
    page->EventList()->DeleteAllItems();
    QString text;
    for (int i = 0; i < 6000; ++i)
        text += QStringLiteral("10:%1:%2\tN%3\t1\tAlarm\tBench line\r").arg((i / 60) % 60, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0')).arg(i % 200);
    QElapsedTimer t;
    t.start();
    page->AddEvents(text);
    const double add6000 = Ms(t);
    double worstStep = 0;
    for (int i = 0; i < 300; ++i) {
        t.restart();
        page->AddEvents(QStringLiteral("11:00:%1\tN1\t1\tAlarm\tOne").arg(i % 60, 2, 10, QChar(u'0')));
        worstStep = std::max(worstStep, Ms(t));
    }
    const int rows = page->EventList()->GetItemCount();
    t.restart();
    page->Timers().Fire(page->SortTimerId());
    const double sortMs = Ms(t);
    t.restart();
    wnd.repaint();
    const double paintMs = Ms(t);
    // Baseline for the list figures: cutting the same text into rows without any widget.
    t.restart();
    const auto cut = SplitEventText(text);
    const double splitMs = Ms(t);
    std::printf("add 6000 lines in one text: %.1f ms (cutting alone %.2f ms, ratio %.1f)\n", add6000, splitMs,
                splitMs > 0 ? add6000 / splitMs : 0.0);
    std::printf("longest single event at the limit (%d rows, trims included): %.2f ms\n", rows, worstStep);
    std::printf("sort of %d rows: %.1f ms; a repaint after it: %.1f ms (goal: every step under 100 ms)\n", rows,
                sortMs, paintMs);
    (void)cut;
    standIn.Stop();
    SetUiService(nullptr);
    return 0;
}
