// Relay benchmark: CPU per feed of KavraRTSPServer against the same pipelines run bare in gst-launch-1.0,
// twice: ending in a fake sink (no packet leaves) and, the fair baseline, sending the RTP to one client
// over UDP on loopback; time to the first frame for a first and a joining client, how many feeds this
// machine holds at the full picture rate, and whether 200 feeds hold it with the relay on two cores.
// Runs in a private network namespace (root), so port 7444 is its own.
// Environment: RELAY_BENCH_PROTOCOLS=udp (clients' RTP transport, default tcp), RELAY_BENCH_LATENCY (their
// jitter buffer in ms, default 200), RELAY_BENCH_ONLY=N (one relay run of N feeds), RELAY_BENCH_DEBUG=1,
// RELAY_BENCH_CPU_ONLY=1 (the CPU table alone), RELAY_BENCH_CPUS=0,1 (with RELAY_BENCH_ONLY: the relay held
// to those CPUs).
#include "relay/RTSPServer.h"
#include "tests/relay/RelayTestSupport.h"
#include "tests/relay/RtspClient.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>

using namespace relaytest;

namespace {

// The relay's own line for a feed of the camera, without the name the server looks its payloader up by.
std::string BareLine()
{
    std::string line = RTSPServer::BuildLaunchLine(ConfigEntry{"1", "127.0.0.1", "10009", "F0", false});
    const std::string name = " name=pay0";
    line.erase(line.find(name), name.size());
    return line + " ! ";
}
const std::string kFakeSink = "fakesink";
// The fair baseline's client: one UDP port per feed from here, drained by this process.
constexpr int kUdpBase = 21000;

constexpr auto kWarmUp = 3s;
std::string g_protocols = "tcp";  // RTP over the RTSP connection, or "udp"
int g_latencyMs = 200;            // the clients' jitter buffer
constexpr auto kWindow = 5s;

// CPU time of the process's threads, to the nanosecond (the scheduler's own account): the tick count of
// /proc/<pid>/stat gives one feed over five seconds in steps of 1/6. The pipelines' threads live through
// the window.
double CpuSeconds(pid_t pid)
{
    double total = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::istringstream in(ReadFile(task.path() / "schedstat"));
        unsigned long long ns = 0;
        if (in >> ns)
            total += double(ns) / 1e9;
    }
    return total;
}

// CPU share of one core used by the process over the window.
double MeasureCpu(pid_t pid, std::chrono::seconds window)
{
    const double before = CpuSeconds(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(window);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return (CpuSeconds(pid) - before) / elapsed;
}

// Receives and drops every datagram sent to the feeds' ports, as a client of the relay would take them.
class UdpDrain {
public:
    explicit UdpDrain(int ports)
    {
        for (int i = 0; i < ports; ++i) {
            const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(uint16_t(kUdpBase + i));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
                throw std::runtime_error("bind UDP drain");
            m_fds.push_back(pollfd{fd, POLLIN, 0});
        }
        m_thread = std::thread([this] {
            char buf[65536];
            while (!m_stop) {
                if (::poll(m_fds.data(), m_fds.size(), 100) <= 0)
                    continue;
                for (pollfd& p : m_fds)
                    if (p.revents & POLLIN)
                        while (::recv(p.fd, buf, sizeof buf, MSG_DONTWAIT) > 0)
                            ++m_packets;
            }
        });
    }
    ~UdpDrain()
    {
        m_stop = true;
        m_thread.join();
        for (pollfd& p : m_fds)
            ::close(p.fd);
    }
    long packets() const { return m_packets; }

private:
    std::vector<pollfd> m_fds;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_packets{0};
};

// udp false: the line ends in a fake sink; true: each feed sends its RTP to its own loopback port.
double BareCpu(int feeds, bool udp)
{
    std::vector<std::string> args = {"/usr/bin/gst-launch-1.0", "-q"};
    for (int i = 0; i < feeds; ++i) {
        const std::string sink = udp ? "udpsink host=127.0.0.1 sync=false async=false port=" +
                                           std::to_string(kUdpBase + i)
                                     : kFakeSink;
        std::istringstream words(BareLine() + sink);
        std::string w;
        while (words >> w)
            args.push_back(w);
    }
    std::unique_ptr<UdpDrain> drain = udp ? std::make_unique<UdpDrain>(feeds) : nullptr;
    Child bare(args);
    std::this_thread::sleep_for(kWarmUp);
    const double cpu = MeasureCpu(bare.pid(), kWindow);
    if (drain && drain->packets() == 0)
        std::printf("  (the fair baseline of %d feeds sent no packets)\n", feeds);
    bare.Signal(SIGINT);
    bare.Wait(10s);
    return cpu;
}

struct RelayRun {
    double cpu = 0;
    double minRate = 0;
    int failed = 0;
    int slow = 0;
};

std::string FeedList(int feeds)
{
    std::string config;
    for (int i = 0; i < feeds; ++i)
        config += "1,127.0.0.1,10009,F" + std::to_string(i) + "\n";
    return config;
}

// cpus: the relay is held to these CPUs (taskset's list), or runs on all when empty.
RelayRun RelayCpu(RelayFolder& folder, int feeds, std::chrono::seconds warmUp = kWarmUp,
                  std::chrono::seconds window = kWindow, const std::string& cpus = {})
{
    folder.WriteConfig(FeedList(feeds));
    Child relay(cpus.empty() ? std::vector<std::string>{folder.program(), "-console"}
                             : std::vector<std::string>{"/usr/bin/taskset", "-c", cpus, folder.program(), "-console"});
    RelayRun run;
    if (!relay.WaitFor("Press Ctrl+C to exit...", 30s)) {
        run.failed = feeds;
        return run;
    }
    std::vector<std::unique_ptr<RtspClient>> clients;
    for (int i = 0; i < feeds; ++i) {
        clients.push_back(std::make_unique<RtspClient>("rtsp://127.0.0.1:7444/F" + std::to_string(i), false,
                                                       g_protocols, g_latencyMs));
        clients.back()->Start();
    }
    for (auto& c : clients)
        if (!c->WaitFrames(1, 30s))
            ++run.failed;
    std::this_thread::sleep_for(warmUp);
    std::vector<int> before;
    for (auto& c : clients)
        before.push_back(c->frames());
    const auto start = std::chrono::steady_clock::now();
    run.cpu = MeasureCpu(relay.pid(), window);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.minRate = 1e9;
    for (size_t i = 0; i < clients.size(); ++i) {
        const double rate = (clients[i]->frames() - before[i]) / elapsed;
        run.minRate = std::min(run.minRate, rate);
        if (rate < 4.75)
            ++run.slow;
        if (std::getenv("RELAY_BENCH_DEBUG"))
            std::fprintf(stderr, "client %zu: %d frames before, rate %.2f, error '%s'\n", i, before[i], rate,
                         clients[i]->stats().error.c_str());
    }
    if (std::getenv("RELAY_BENCH_DEBUG")) {
        for (size_t i = 0; i < clients.size(); ++i) {
            if ((clients[i]->frames() - before[i]) / elapsed >= 4.75)
                continue;
            RtspClient probe("rtsp://127.0.0.1:7444/F" + std::to_string(i), false, g_protocols, g_latencyMs);
            probe.Start();
            const bool ok = probe.WaitFrames(5, 10s);
            std::fprintf(stderr, "slow feed F%zu: a new client gets %d frames (%s); old client now %d\n", i,
                         probe.frames(), ok ? "ok" : "stuck", clients[i]->frames());
        }
    }
    clients.clear();
    if (std::getenv("RELAY_BENCH_DEBUG"))
        std::fprintf(stderr, "%s", relay.Output().c_str());
    relay.Signal(SIGINT);
    const int status = relay.Wait(30s);
    if (status != 0)
        std::printf("  (relay with %d feeds ended with status %d)\n", feeds, status);
    return run;
}

}  // namespace

int main()
{
    if (!EnterPrivateNetwork()) {
        std::fprintf(stderr, "relay_bench needs root (private network namespace)\n");
        return 1;
    }
    const std::string registry = (std::filesystem::temp_directory_path() / "kavra-bench-registry.bin").string();
    ::setenv("GST_REGISTRY", registry.c_str(), 1);
    gst_init(nullptr, nullptr);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    Child camera({CAMERA_BIN, "--port", "10009"});
    if (!camera.WaitFor("PORT 10009\n", 30s)) {
        std::fprintf(stderr, "camera stand-in did not start\n%s", camera.Output().c_str());
        return 1;
    }
    RelayFolder folder;
    if (const char* latency = std::getenv("RELAY_BENCH_LATENCY"))
        g_latencyMs = std::atoi(latency);
    if (const char* protocols = std::getenv("RELAY_BENCH_PROTOCOLS"))
        g_protocols = protocols;
    const char* onlyCpus = std::getenv("RELAY_BENCH_CPUS");
    if (const char* only = std::getenv("RELAY_BENCH_ONLY")) {
        const RelayRun r = RelayCpu(folder, std::atoi(only), kWarmUp, kWindow, onlyCpus ? onlyCpus : "");
        std::printf("feeds %s: relay %.3f cores, min fps %.2f, slow %d, failed %d\n", only, r.cpu, r.minRate, r.slow,
                    r.failed);
        return 0;
    }

    // Other work on the machine only ever adds CPU time: each figure is the lower of two alternating runs.
    double load[3] = {0, 0, 0};
    ::getloadavg(load, 3);
    std::printf("CPU per feed (%% of one core), 320x240 at 5 pictures/s, window %llds, lower of 2 runs; "
                "load average at start %.1f\n",
                static_cast<long long>(kWindow.count()), load[0]);
    std::printf("clients' RTP over %s; bare: the line ending in fakesink; fair: the line sending RTP over UDP to one "
                "client per feed\n",
                g_protocols.c_str());
    std::printf("%6s %12s %12s %12s %10s %10s %14s\n", "feeds", "bare", "fair", "relay", "vs bare", "vs fair",
                "min client fps");
    for (int feeds : {1, 8, 32}) {
        double bare = 1e9, fair = 1e9, relay = 1e9, minRate = 1e9;
        int failed = 0;
        for (int round = 0; round < 2; ++round) {
            bare = std::min(bare, BareCpu(feeds, false) * 100 / feeds);
            fair = std::min(fair, BareCpu(feeds, true) * 100 / feeds);
            const RelayRun r = RelayCpu(folder, feeds);
            relay = std::min(relay, r.cpu * 100 / feeds);
            minRate = std::min(minRate, r.minRate);
            failed += r.failed;
        }
        std::printf("%6d %11.2f%% %11.2f%% %11.2f%% %10.3f %10.3f %14.2f%s\n", feeds, bare, fair, relay,
                    bare > 0 ? relay / bare : 0, fair > 0 ? relay / fair : 0, minRate,
                    failed ? "  (clients without frames)" : "");
    }
    if (std::getenv("RELAY_BENCH_CPU_ONLY"))
        return 0;

    std::printf("\nTime to the first frame (s), 5 feeds: first client / client joining a playing feed\n");
    {
        folder.WriteConfig(FeedList(5));
        Child relay({folder.program(), "-console"});
        relay.WaitFor("Press Ctrl+C to exit...", 30s);
        std::vector<double> firsts, joiners;
        for (int i = 0; i < 5; ++i) {
            const std::string url = "rtsp://127.0.0.1:7444/F" + std::to_string(i);
            RtspClient first(url);
            first.Start();
            first.WaitFrames(1, 30s);
            firsts.push_back(first.stats().firstFrameSeconds);
            std::this_thread::sleep_for(2s);
            RtspClient joiner(url);
            joiner.Start();
            joiner.WaitFrames(1, 60s);
            joiners.push_back(joiner.stats().firstFrameSeconds);
        }
        relay.Signal(SIGINT);
        relay.Wait(30s);
        auto show = [](const char* name, std::vector<double> v) {
            std::sort(v.begin(), v.end());
            std::printf("%-8s median %.3f  max %.3f  (", name, v[v.size() / 2], v.back());
            for (double x : v)
                std::printf(" %.3f", x);
            std::printf(" )\n");
        };
        show("first", firsts);
        show("joiner", joiners);
    }

    // Full rate: every client within 10 % of 5 pictures/s over the window (one picture short is the window's edge).
    std::printf("\nFeeds held at the full rate (every client >= 4.5 pictures/s over 5 s), relay CPU in cores\n");
    int held = 0;
    for (int feeds : {64, 128, 192, 256, 320}) {
        const RelayRun r = RelayCpu(folder, feeds, 3s, 5s);
        const bool full = r.failed == 0 && r.minRate >= 4.5;
        std::printf("%6d feeds: min client fps %.2f, relay %.2f cores%s\n", feeds, r.minRate, r.cpu,
                    full ? "" : "  <- below full rate");
        if (!full)
            break;
        held = feeds;
    }
    std::printf("held at full rate: %d feeds (at least; %d CPUs)\n", held, int(std::thread::hardware_concurrency()));

    // The goal: 200 feeds at the full rate with the relay held to two cores (the clients run elsewhere).
    {
        const RelayRun r = RelayCpu(folder, 200, 3s, 5s, "0,1");
        const bool full = r.failed == 0 && r.minRate >= 4.5;
        std::printf("200 feeds on two cores (taskset -c 0,1): min client fps %.2f, slow clients %d, relay %.2f cores%s\n",
                    r.minRate, r.slow, r.cpu, full ? "" : "  <- below full rate");
    }
    camera.Signal(SIGTERM);
    camera.Wait(10s);
    return 0;
}
