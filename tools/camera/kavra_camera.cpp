// Camera stand-in for the relay's tests and benchmark: serves back-to-back JPEG pictures over TCP, with
// no header and no request, at a fixed rate, to every client that connects.
//
//   kavra-camera [--port N] [--fps N] [--width N] [--height N] [--pictures N]
//                [--close-after N] [--stall-after N] [--comment TEXT] [--pattern NAME]
//
// Prints "PORT <n>" once it listens, then "CONNECT <count>" and "DISCONNECT <count>" for each client.
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Options {
    int port = 0;
    int fps = 5;
    int width = 320;
    int height = 240;
    int pictures = 10;      // distinct pictures, served in a cycle
    long closeAfter = -1;   // close the connection after this many pictures
    long stallAfter = -1;   // stop sending (connection kept open) after this many pictures
    std::string comment;    // JPEG COM segment carried by every picture
    std::string pattern = "ball";  // videotestsrc pattern of the pictures
};

std::mutex g_printMutex;
std::atomic<int> g_clients{0};

void Say(const std::string& line)
{
    std::lock_guard lock(g_printMutex);
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::vector<std::string> MakePictures(const Options& o)
{
    gst_init(nullptr, nullptr);
    const std::string launch = "videotestsrc pattern=" + o.pattern + " num-buffers=" + std::to_string(o.pictures) +
                               " ! video/x-raw,format=I420,width=" + std::to_string(o.width) +
                               ",height=" + std::to_string(o.height) + ",framerate=" + std::to_string(o.fps) +
                               "/1 ! jpegenc quality=75 ! appsink name=sink sync=false";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(launch.c_str(), &error);
    if (!pipeline) {
        std::fprintf(stderr, "cannot make pictures: %s\n", error ? error->message : "?");
        std::exit(2);
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    std::vector<std::string> pictures;
    while (true) {
        GstSample* sample = nullptr;
        g_signal_emit_by_name(sink, "pull-sample", &sample);
        if (!sample)
            break;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            pictures.emplace_back(reinterpret_cast<const char*>(map.data), map.size);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    if (pictures.empty()) {
        std::fprintf(stderr, "no pictures made\n");
        std::exit(2);
    }
    if (!o.comment.empty()) {
        // COM segment right after SOI: FF FE, big-endian length (with its own two bytes), the text.
        const std::string text = o.comment.substr(0, 65000);
        std::string segment = "\xFF\xFE";
        segment += char((text.size() + 2) >> 8);
        segment += char((text.size() + 2) & 0xFF);
        segment += text;
        for (std::string& p : pictures)
            p.insert(2, segment);
    }
    return pictures;
}

bool SendAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

void Serve(int fd, const Options& o, const std::vector<std::string>& pictures)
{
    const int count = ++g_clients;
    Say("CONNECT " + std::to_string(count));
    const auto period = std::chrono::microseconds(1000000 / std::max(1, o.fps));
    auto next = std::chrono::steady_clock::now();
    long sent = 0;
    while (true) {
        if (o.closeAfter >= 0 && sent >= o.closeAfter)
            break;
        if (o.stallAfter >= 0 && sent >= o.stallAfter) {
            // Keep the connection open, send nothing, until the peer goes.
            char buf[256];
            while (::recv(fd, buf, sizeof buf, 0) > 0) {
            }
            break;
        }
        if (!SendAll(fd, pictures[size_t(sent) % pictures.size()]))
            break;
        ++sent;
        next += period;
        std::this_thread::sleep_until(next);
    }
    ::close(fd);
    Say("DISCONNECT " + std::to_string(--g_clients));
}

long Number(const char* text)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end) {
        std::fprintf(stderr, "not a number: %s\n", text);
        std::exit(2);
    }
    return v;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v) {
            std::fprintf(stderr, "missing value for %s\n", a.c_str());
            return 2;
        }
        ++i;
        if (a == "--port") o.port = int(Number(v));
        else if (a == "--fps") o.fps = int(Number(v));
        else if (a == "--width") o.width = int(Number(v));
        else if (a == "--height") o.height = int(Number(v));
        else if (a == "--pictures") o.pictures = int(Number(v));
        else if (a == "--close-after") o.closeAfter = Number(v);
        else if (a == "--stall-after") o.stallAfter = Number(v);
        else if (a == "--comment") o.comment = v;
        else if (a == "--pattern") o.pattern = v;
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    const std::vector<std::string> pictures = MakePictures(o);

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(o.port));
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 64) != 0) {
        std::perror("bind");
        return 1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    Say("PORT " + std::to_string(ntohs(addr.sin_port)));

    while (true) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::thread(Serve, fd, std::cref(o), std::cref(pictures)).detach();
    }
}
