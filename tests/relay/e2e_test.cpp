// The relay end to end: a copy of KavraRTSPServer serving feeds of the camera stand-in, pulled by real
// RTSP clients. Everything runs in a private network namespace, so the fixed port 7444 is our own.
#include "RelayTestSupport.h"
#include "RtspClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>

using namespace relaytest;

namespace {

// Before main, while the process has one thread: every thread and child made later shares the namespace.
const bool g_privateNetwork = EnterPrivateNetwork();

const std::string kUrl = "rtsp://127.0.0.1:7444/";

class RelayE2E : public testing::Test {
protected:
    void SetUp() override
    {
        if (!g_privateNetwork)
            GTEST_SKIP() << "needs root for a private network namespace";
        ::setenv("GST_REGISTRY", GST_REGISTRY_FILE, 1);
        gst_init(nullptr, nullptr);
    }

    Child& StartCamera(std::vector<std::string> args = {})
    {
        args.insert(args.begin(), {CAMERA_BIN, "--port", "10009"});
        m_camera = std::make_unique<Child>(args);
        EXPECT_TRUE(m_camera->WaitFor("PORT 10009\n", 30s)) << m_camera->Output();
        return *m_camera;
    }

    // Starts a copy of the relay on the feed list; in the console mode it waits until it serves.
    Child& StartRelay(const std::string& config, const std::string& mode = "-console",
                      std::vector<std::string> env = {})
    {
        m_folder.WriteConfig(config);
        env.push_back("GST_REGISTRY=" GST_REGISTRY_FILE);
        std::vector<std::string> args = {m_folder.program()};
        if (!mode.empty())
            args.push_back(mode);
        m_relay = std::make_unique<Child>(args, env);
        if (mode == "-console") {
            EXPECT_TRUE(m_relay->WaitFor("Press Ctrl+C to exit...", 30s)) << m_relay->Output();
        }
        return *m_relay;
    }

    void StopRelay()
    {
        m_relay->Signal(SIGINT);
        EXPECT_EQ(m_relay->Wait(30s), 0) << m_relay->Output();
        EXPECT_NE(m_relay->Output().find("Ctrl+C pressed. Exiting...\n"), std::string::npos);
    }

    RelayFolder m_folder{true};
    std::unique_ptr<Child> m_camera;
    std::unique_ptr<Child> m_relay;
};

double MedianSpacingMs(const std::vector<GstClockTime>& pts)
{
    std::vector<double> d;
    for (size_t i = 1; i < pts.size(); ++i)
        if (GST_CLOCK_TIME_IS_VALID(pts[i]) && GST_CLOCK_TIME_IS_VALID(pts[i - 1]))
            d.push_back(double(GST_CLOCK_DIFF(pts[i - 1], pts[i])) / GST_MSECOND);
    if (d.empty())
        return 0;
    std::sort(d.begin(), d.end());
    return d[d.size() / 2];
}

TEST_F(RelayE2E, ServesH264AtThePictureSizeAndRateAndLogsTheClient)
{
    StartCamera();
    Child& relay = StartRelay("1,127.0.0.1,10009,KV1_5\r\n");
    {
        RtspClient client(kUrl + "KV1_5");
        const auto started = std::chrono::steady_clock::now();
        client.Start();
        ASSERT_TRUE(client.WaitFrames(2, 30s)) << client.stats().error << "\n" << relay.Output();
        const int before = client.frames();
        std::this_thread::sleep_for(3s);
        const int arrived = client.frames() - before;
        const RtspClient::Stats s = client.stats();
        const double sinceStart = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(s.width, 320);
        EXPECT_EQ(s.height, 240);
        EXPECT_EQ(s.payload, 96);
        // The rate, in ways that hold on a loaded machine where pictures can arrive in bursts: no stall,
        // never more pictures than the camera sent at 5 a second, and consecutive pictures 200 ms apart.
        EXPECT_GE(arrived, 8);
        EXPECT_LE(double(s.frames), 5.0 * sinceStart + 2.0);
        EXPECT_NEAR(MedianSpacingMs(s.pts), 200.0, 60.0);
    }
    EXPECT_TRUE(relay.WaitFor("OnClientDisconnected: 127.0.0.1\n")) << relay.Output();
    const std::string out = relay.Output();
    EXPECT_NE(out.find("[info] Mounting endpoint KV1_5 for kavra 127.0.0.1:10009. Decorations: false\n"),
              std::string::npos) << out;
    EXPECT_NE(out.find("[info] RTSP server listening on port 7444\n"), std::string::npos);
    EXPECT_NE(out.find("[info] OnClientConnected: 127.0.0.1\n"), std::string::npos);
    EXPECT_NE(out.find("[info] OnSetupRequest: ip: 127.0.0.1 uri: /KV1_5\n"), std::string::npos);
    StopRelay();
}

TEST_F(RelayE2E, TwoClientsShareOneCameraConnectionAndShutdownWhilePlayingIsClean)
{
    Child& camera = StartCamera();
    Child& relay = StartRelay("1,127.0.0.1,10009,KV1_5\n");
    RtspClient first(kUrl + "KV1_5");
    first.Start();
    ASSERT_TRUE(first.WaitFrames(3, 30s)) << first.stats().error << "\n" << relay.Output();
    // The second joins a media that is already playing: it must not wait for the encoder's next key frame.
    RtspClient second(kUrl + "KV1_5");
    second.Start();
    ASSERT_TRUE(second.WaitFrames(5, 30s)) << second.stats().error;
    EXPECT_TRUE(first.WaitFrames(first.frames() + 3, 10s));
    EXPECT_LT(second.stats().firstFrameSeconds, 5.0);
    EXPECT_EQ(second.stats().width, 320);
    const std::string cam = camera.Output();
    EXPECT_NE(cam.find("CONNECT 1\n"), std::string::npos) << cam;
    EXPECT_EQ(cam.find("CONNECT 2\n"), std::string::npos) << cam;
    StopRelay();
    // Both clients were closed before the program ended.
    const std::string out = m_relay->Output();
    size_t closed = 0;
    for (size_t at = out.find("OnClientDisconnected: 127.0.0.1\n"); at != std::string::npos;
         at = out.find("OnClientDisconnected: 127.0.0.1\n", at + 1))
        ++closed;
    EXPECT_EQ(closed, 2u) << out;
}

TEST_F(RelayE2E, CameraThatClosesEndsTheStreamAndTheNextClientReconnects)
{
    Child& camera = StartCamera({"--close-after", "15"});
    Child& relay = StartRelay("1,127.0.0.1,10009,KV1_5\n");
    {
        RtspClient first(kUrl + "KV1_5");
        first.Start();
        ASSERT_TRUE(first.WaitFrames(3, 30s)) << first.stats().error << "\n" << relay.Output();
        EXPECT_FALSE(first.WaitEnd(30s).empty());
    }
    // A client that comes while the ended media is still being taken down can be refused once (the
    // library's shared media); it gets the new connection on its next try, as players retry.
    bool streamed = false;
    std::string errors;
    for (int attempt = 0; attempt < 2 && !streamed; ++attempt) {
        RtspClient second(kUrl + "KV1_5");
        second.Start();
        streamed = second.WaitFrames(3, 30s);
        errors += second.stats().error + "\n";
    }
    EXPECT_TRUE(streamed) << errors << relay.Output();
    const std::string cam = camera.Output();
    size_t connects = 0;
    for (size_t at = cam.find("CONNECT 1\n"); at != std::string::npos; at = cam.find("CONNECT 1\n", at + 1))
        if (at == 0 || cam[at - 1] == '\n')
            ++connects;
    EXPECT_EQ(connects, 2u) << cam;
    StopRelay();
}

TEST_F(RelayE2E, StalledCameraHoldsUpNeitherOtherFeedsNorTheStop)
{
    StartCamera();
    Child stalled({CAMERA_BIN, "--port", "10010", "--stall-after", "0"});
    ASSERT_TRUE(stalled.WaitFor("PORT 10010\n", 30s));
    Child& relay = StartRelay("1,127.0.0.1,10010,KV1_6\n1,127.0.0.1,10009,KV1_5\n");
    RtspClient waiting(kUrl + "KV1_6");
    waiting.Start();
    ASSERT_TRUE(stalled.WaitFor("CONNECT 1\n", 30s)) << relay.Output();
    RtspClient other(kUrl + "KV1_5");
    other.Start();
    // Well before the stalled source gives up after 10 s.
    EXPECT_TRUE(other.WaitFrames(5, 7s)) << other.stats().error << "\n" << relay.Output();
    EXPECT_EQ(waiting.frames(), 0);
    // The stop does not hang on the client that still waits for the stalled camera.
    StopRelay();
}

size_t BrightPixelsInTopBand(const std::vector<unsigned char>& grey)
{
    size_t count = 0;
    for (size_t i = 0; i < std::min<size_t>(grey.size(), 320 * 30); ++i)
        if (grey[i] > 160)
            ++count;
    return count;
}

TEST_F(RelayE2E, OverlayMountDrawsTheCamerasMetadata)
{
    StartCamera({"--pattern", "black", "--comment", "KAVRA META 42"});
    Child& relay = StartRelay("1,127.0.0.1,10009,KV1_5\n1,127.0.0.1,10009,KV1_6,1\n");
    RtspClient plain(kUrl + "KV1_5", true);
    RtspClient overlay(kUrl + "KV1_6", true);
    plain.Start();
    overlay.Start();
    ASSERT_TRUE(overlay.WaitFrames(5, 30s)) << overlay.stats().error << "\n" << relay.Output();
    ASSERT_TRUE(plain.WaitFrames(5, 30s)) << plain.stats().error;
    const RtspClient::Stats o = overlay.stats();
    EXPECT_EQ(o.width, 320);
    EXPECT_EQ(o.height, 240);
    EXPECT_GT(BrightPixelsInTopBand(o.lastGrey), 50u) << "no text at the top of the overlay feed";
    EXPECT_EQ(BrightPixelsInTopBand(plain.stats().lastGrey), 0u);
    EXPECT_NE(relay.Output().find("Mounting endpoint KV1_6 for kavra 127.0.0.1:10009. Decorations: true\n"),
              std::string::npos);
    StopRelay();
}

std::string Exchange(int fd, const std::string& request)
{
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buf[2048];
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    while (reply.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        reply.append(buf, size_t(n));
    }
    return reply;
}

int ConnectRelay()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(7444);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    return fd;
}

TEST_F(RelayE2E, OptionsForStarIsLoggedAndTheServerGoesOn)
{
    Child& relay = StartRelay("1,127.0.0.1,10009,KV1_5\n");
    const int fd = ConnectRelay();
    EXPECT_EQ(Exchange(fd, "OPTIONS * RTSP/1.0\r\nCSeq: 1\r\n\r\n").rfind("RTSP/1.0 200 OK\r\n", 0), 0u);
    EXPECT_TRUE(relay.WaitFor("OnSetupRequest: ip: 127.0.0.1 uri: *\n")) << relay.Output();
    EXPECT_EQ(Exchange(fd, "OPTIONS " + kUrl + "KV1_5 RTSP/1.0\r\nCSeq: 2\r\n\r\n").rfind("RTSP/1.0 200 OK\r\n", 0),
              0u);
    EXPECT_TRUE(relay.WaitFor("OnSetupRequest: ip: 127.0.0.1 uri: /KV1_5\n")) << relay.Output();
    ::close(fd);
    StopRelay();
}

TEST_F(RelayE2E, FeedListOfBlankLinesServesNoMountButListens)
{
    Child& relay = StartRelay("\r\n\n");
    EXPECT_EQ(relay.Output().find("Mounting"), std::string::npos);
    EXPECT_NE(relay.Output().find("[warning] Config file \"" + (m_folder.dir() / "config.txt").string() +
                                  "\" lists no feed: the server serves none.\n"),
              std::string::npos)
        << relay.Output();
    const int fd = ConnectRelay();
    EXPECT_EQ(Exchange(fd, "DESCRIBE " + kUrl + "KV1_5 RTSP/1.0\r\nCSeq: 1\r\n\r\n").rfind("RTSP/1.0 404", 0), 0u);
    ::close(fd);
    StopRelay();
}

class BusyPort {
public:
    BusyPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Past connections of this namespace may linger in TIME_WAIT; a listener still holds the port.
        const int on = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(7444);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(::listen(m_fd, 1), 0);
    }
    ~BusyPort() { ::close(m_fd); }

private:
    int m_fd;
};

TEST_F(RelayE2E, PortThatCannotBeBoundFailsTheStart)
{
    BusyPort busy;
    // Console: the bind error, and no serving.
    m_folder.WriteConfig("1,127.0.0.1,10009,KV1_5\n");
    Child console({m_folder.program(), "-console"}, {"GST_REGISTRY=" GST_REGISTRY_FILE});
    EXPECT_EQ(console.Wait(30s), 1);
    const std::string out = console.Output();
    const size_t told = out.find("[error] Failed to start rtsp server. Error: ");
    EXPECT_NE(told, std::string::npos) << out;
    EXPECT_EQ(out.find("Failed to start rtsp server", out.find("Failed to start rtsp server") + 1), std::string::npos)
        << "told twice: " << out;
    EXPECT_EQ(out.find("RTSP server listening"), std::string::npos) << out;
    EXPECT_EQ(out.find("Press Ctrl+C"), std::string::npos) << out;

    // Service: never reports ready, reports stopped and ends.
    NotifySocket notify(m_folder.dir() / "notify");
    Child service({m_folder.program()}, {"GST_REGISTRY=" GST_REGISTRY_FILE, "NOTIFY_SOCKET=" + notify.path()});
    EXPECT_TRUE(notify.WaitFor("STATUS=Stopped", 30s)) << service.Output();
    EXPECT_EQ(service.Wait(30s), 1);
    for (const std::string& m : notify.messages())
        EXPECT_EQ(m.find("READY=1"), std::string::npos) << m;
    const std::string said = service.Output();
    EXPECT_NE(said.find("Failed to start rtsp server. Error: "), std::string::npos) << said;
    EXPECT_EQ(said.find("Failed to start rtsp server", said.find("Failed to start rtsp server") + 1), std::string::npos)
        << "told twice: " << said;
}

TEST_F(RelayE2E, ServiceReportsReadinessServesAndStopsOnSigterm)
{
    StartCamera();
    NotifySocket notify(m_folder.dir() / "notify");
    Child& relay = StartRelay("1,127.0.0.1,10009,KV1_5\n", "", {"NOTIFY_SOCKET=" + notify.path()});
    ASSERT_TRUE(notify.WaitFor("READY=1", 30s)) << relay.Output();
    {
        RtspClient client(kUrl + "KV1_5");
        client.Start();
        EXPECT_TRUE(client.WaitFrames(3, 30s)) << client.stats().error << "\n" << relay.Output();
        relay.Signal(SIGTERM);
        EXPECT_TRUE(notify.WaitFor("STOPPING=1", 30s));
        EXPECT_TRUE(notify.WaitFor("STATUS=Stopped", 30s));
        EXPECT_EQ(relay.Wait(30s), 0) << relay.Output();
    }
}

TEST_F(RelayE2E, StopRightAfterTheStartEndsCleanly)
{
    m_folder.WriteConfig("1,127.0.0.1,10009,KV1_5\n");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Child console({m_folder.program(), "-console"}, {"GST_REGISTRY=" GST_REGISTRY_FILE});
        ASSERT_TRUE(console.WaitFor("GStreamer plugin path:"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * round + 20));
        console.Signal(SIGINT);
        EXPECT_EQ(console.Wait(30s), 0) << console.Output();
        EXPECT_NE(console.Output().find("Ctrl+C pressed. Exiting...\n"), std::string::npos) << console.Output();

        NotifySocket notify(m_folder.dir() / "notify");
        Child service({m_folder.program()}, {"GST_REGISTRY=" GST_REGISTRY_FILE, "NOTIFY_SOCKET=" + notify.path()});
        ASSERT_TRUE(service.WaitFor("GStreamer plugin path:"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * round + 20));
        service.Signal(SIGTERM);
        EXPECT_EQ(service.Wait(30s), 0) << service.Output();
        EXPECT_TRUE(notify.WaitFor("STOPPING=1", 5s));
    }
}

}  // namespace
