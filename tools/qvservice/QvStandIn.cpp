#include "QvStandIn.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <thread>

#include "vistrel/framework/linksilence/LinkSilence.h"

namespace qvs {

using Clock = std::chrono::steady_clock;

namespace {

// Frame start bytes of the service link and of event datagrams.
constexpr uint8_t kStart = 0xE0;
constexpr uint8_t kLink = 0x35;
constexpr uint8_t kEvent = 0x30;

// Windows-1252 for the 8-bit texts; what it cannot hold becomes '?'.
Bytes U16ToCp1252(const std::u16string& s)
{
    static const char16_t high[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                      0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    Bytes out;
    for (char16_t c : s) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(static_cast<uint8_t>(c));
            continue;
        }
        uint8_t b = '?';
        for (int k = 0; k < 32; ++k)
            if (high[k] == c && c != 0) b = static_cast<uint8_t>(0x80 + k);
        out.push_back(b);
    }
    return out;
}

void AppendText(Bytes& body, const std::string& utf8, uint8_t enc)
{
    body.push_back(enc);
    std::u16string t = Utf8ToU16(utf8);
    if (enc == 1) {
        Bytes b = U16ToCp1252(t);
        body.insert(body.end(), b.begin(), b.end());
    } else {
        for (char16_t c : t) {
            body.push_back(static_cast<uint8_t>(c & 0xFF));
            body.push_back(static_cast<uint8_t>(c >> 8));
        }
    }
}

void SetNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

std::string Hex(const Bytes& b)
{
    std::string s;
    char tmp[4];
    for (uint8_t c : b) {
        std::snprintf(tmp, sizeof tmp, "%02X ", c);
        s += tmp;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

}  // namespace

// What is not well-formed becomes U+FFFD: a byte that cannot begin a sequence on its own, a lead byte together
// with the continuation bytes read after it. Decoding goes on after them, so a scenario saved as Windows-1252
// shows where it is wrong instead of swallowing the characters that follow.
std::u16string Utf8ToU16(const std::string& s)
{
    std::u16string out;
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = byte(i);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0, least = 0;
        if (c >= 0xC2 && c <= 0xDF) { cp = c & 0x1F; extra = 1; least = 0x80; }
        else if (c >= 0xE0 && c <= 0xEF) { cp = c & 0x0F; extra = 2; least = 0x800; }
        else if (c >= 0xF0 && c <= 0xF4) { cp = c & 0x07; extra = 3; least = 0x10000; }
        size_t k = 1;
        for (; extra && k <= size_t(extra) && i + k < s.size() && (byte(i + k) & 0xC0) == 0x80; ++k)
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        i += k;
        if (!extra || k <= size_t(extra) || cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

Bytes MakeFrame(const Bytes& body)
{
    Bytes f{kStart, kLink, static_cast<uint8_t>(body.size() & 0xFF), static_cast<uint8_t>(body.size() >> 8)};
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

Bytes MakeEventDatagram(int service, const std::string& text, uint8_t enc)
{
    Bytes body{3, enc, static_cast<uint8_t>(service)};
    body.resize(17, 0);
    Bytes t;
    AppendText(t, text, enc);
    body.insert(body.end(), t.begin() + 1, t.end());
    if (body.size() > 1024) body.resize(1024);
    Bytes d{kStart, kEvent, static_cast<uint8_t>(body.size() & 0xFF), static_cast<uint8_t>(body.size() >> 8)};
    d.insert(d.end(), body.begin(), body.end());
    return d;
}

ServiceScript DefaultService(int number)
{
    ServiceScript s;
    s.number = number;
    s.name = "Quorvel Service " + std::to_string(number);
    s.evadFolder = "/var/lib/quorvel/Network " + std::to_string(number) + "/EvAD";
    s.nodes = {
        {1, 0x200, 4, 0, 0, u""},
        {2, 0x201, 4, 2, 4, u"Fence North"},
        {3, 0x203, 4, 4, 4, u"Gate"},
        {4, 0x207, 2, 0, 0, u""},
        {5, 0x20B, 4, 4, 2, u"Fence South"},
    };
    s.layout[0] = {2, 3, 5};
    s.layout[1] = {5, 3, 2};
    s.events = {"10:00:01\tN2\t1\tAlarm\tFence North", "10:00:02\tN2\t1\tSecure\tFence North",
                "10:00:05\tN3\t4\tTamper\tGate"};
    return s;
}

namespace {

struct Chunk
{
    Bytes data;
    size_t off = 0;
    Clock::time_point notBefore{};
    bool closeAfter = false;
    unsigned batch = 0;
};

struct Link
{
    int fd = -1;
    int service = 0;
    int connNo = 0;
    uint32_t peer = 0;     // network byte order
    bool refused = false;  // a busy answer: [FA] and close
    bool cut = false;
    int framesSent = 0;
    Bytes in;
    std::deque<Chunk> out;
    Bytes streamBody;
    int streamLeft = 0;
    int streamPerSend = 0;
};

struct Service
{
    ServiceScript initial;
    ServiceScript script;
    int listenFd = -1;
    int port = 0;
    int conns = 0;
    Link* link = nullptr;
    bool restarting = false;
    Clock::time_point restartEnd{};
    int eventPort = 0;
    uint32_t eventAddr = 0;     // network byte order
    Clock::time_point nextEvent{};
    size_t eventIndex = 0;
    Bytes raw;
    bool simRunning = false;
    Clock::time_point simDeadline{};
    std::map<uint16_t, SimNodeState> sim;
};

void Put16(Bytes& b, int v)
{
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

int Get16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }

}  // namespace

struct StandIn::Impl
{
    Options opt;
    mutable std::mutex m;
    mutable std::condition_variable changed;
    std::thread thread;
    bool running = false;
    int wakeFd = -1;
    int udpFd = -1;
    int udpPort = 0;
    int acks = 0;
    unsigned batch = 1;
    std::map<int, Service> services;
    std::vector<std::unique_ptr<Link>> links;
    std::vector<LogEntry> log;
    std::function<void(const std::string&)> sink;

    void Wake()
    {
        uint64_t one = 1;
        if (wakeFd >= 0) (void)!write(wakeFd, &one, sizeof one);
    }
    void Note(const std::string& line)
    {
        if (sink) sink(line);
    }

    bool OpenListener(Service& s, std::string* error)
    {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            if (error) *error = std::strerror(errno);
            return false;
        }
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(s.port));
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0 || listen(fd, 8) < 0) {
            if (error)
                *error = "service " + std::to_string(s.initial.number) + ": port " + std::to_string(s.port) +
                         ": " + std::strerror(errno);
            close(fd);
            return false;
        }
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        s.port = ntohs(a.sin_port);
        SetNonBlocking(fd);
        s.listenFd = fd;
        return true;
    }

    void QueueChunk(Link& l, Bytes data, Clock::time_point notBefore, bool closeAfter, bool join)
    {
        if (join && !l.out.empty() && l.out.back().batch == batch && !l.out.back().closeAfter &&
            l.out.back().off == 0) {
            Bytes& d = l.out.back().data;
            d.insert(d.end(), data.begin(), data.end());
            l.out.back().closeAfter = closeAfter;
            return;
        }
        Chunk c;
        c.data = std::move(data);
        c.notBefore = notBefore;
        c.closeAfter = closeAfter;
        c.batch = batch;
        l.out.push_back(std::move(c));
    }

    void QueueFrame(Link& l, const Bytes& body, bool withFaults = true)
    {
        if (l.cut || l.fd < 0) return;
        log.push_back({l.service, l.connNo, Dir::ToVistrel, body});
        Bytes frame = MakeFrame(body);
        const Faults& f = opt.faults;
        if (!withFaults) {
            QueueChunk(l, std::move(frame), {}, false, false);
            return;
        }
        if (!f.garble.empty()) frame.insert(frame.begin(), f.garble.begin(), f.garble.end());
        if (f.cutAfterFrames >= 0 && l.framesSent >= f.cutAfterFrames) {
            frame.resize(std::min<size_t>(frame.size(), static_cast<size_t>(std::max(0, f.cutMidFrame))));
            QueueChunk(l, std::move(frame), {}, true, f.join);
            l.cut = true;
            return;
        }
        ++l.framesSent;
        if (f.splitBytes > 0 && frame.size() > static_cast<size_t>(f.splitBytes)) {
            Clock::time_point t = Clock::now();
            if (!l.out.empty()) t = std::max(t, l.out.back().notBefore);
            for (size_t off = 0; off < frame.size(); off += f.splitBytes) {
                size_t n = std::min(frame.size() - off, static_cast<size_t>(f.splitBytes));
                QueueChunk(l, Bytes(frame.begin() + off, frame.begin() + off + n), t, false, false);
                t += std::chrono::milliseconds(f.splitPauseMs);
            }
            return;
        }
        QueueChunk(l, std::move(frame), {}, false, f.join);
    }

    void CloseLinkNow(Link& l)
    {
        if (l.fd < 0) return;
        close(l.fd);
        l.fd = -1;
        auto it = services.find(l.service);
        if (it != services.end() && it->second.link == &l) {
            it->second.link = nullptr;
            it->second.eventPort = 0;
        }
        Note("S" + std::to_string(l.service) + " link " + std::to_string(l.connNo) + " closed");
        changed.notify_all();
    }

    void SendRunStatus(Service& s)
    {
        if (s.link) QueueFrame(*s.link, {0xCB, s.script.runStatus});
    }

    void Restart(Service& s)
    {
        Note("S" + std::to_string(s.initial.number) + " restarting");
        if (s.link) CloseLinkNow(*s.link);
        if (s.listenFd >= 0) close(s.listenFd);
        s.listenFd = -1;
        s.restarting = true;
        s.restartEnd = Clock::now() + std::chrono::milliseconds(opt.restartDelayMs);
        s.script = s.initial;
        s.simRunning = false;
        s.sim.clear();
    }

    void Transfer(Service& s, bool toStandby)
    {
        uint8_t st = s.script.runStatus;
        int run = st & 7;
        if (toStandby && (run == 1 || run == 3))
            st = static_cast<uint8_t>((st & ~0x37) | 0x02 | 0x30);       // partner active: green
        else if (!toStandby && run == 2)
            st = static_cast<uint8_t>((st & ~0x37) | 0x03 | 0x20);       // partner on standby: yellow
        else
            return;
        s.script.runStatus = st;
        SendRunStatus(s);
    }

    // ---- node simulation
    SimNodeState* Sim(Service& s, int address)
    {
        auto it = s.sim.find(static_cast<uint16_t>(address));
        if (it != s.sim.end()) return &it->second;
        for (const NodeScript& n : s.script.nodes) {
            if (n.type == 0xFFFF || n.address != address) continue;
            const SimCounts c = opt.simCounts ? opt.simCounts(n.type) : SimCounts{};
            SimNodeState st;
            st.mask = static_cast<uint8_t>((1u << std::clamp(c.comm, 0, 4)) - 1);
            st.diagCount = std::max(0, c.diag);
            st.diag.assign(static_cast<size_t>((st.diagCount + 7) / 8), 0);
            st.inputs.assign(static_cast<size_t>(std::max(0, c.inputs)), 0x80);
            st.outputCount = std::max(0, c.outputs);
            st.outputs.assign(static_cast<size_t>((st.outputCount + 3) / 4), 0);
            for (int i = 0; i < st.outputCount; ++i) st.outputs[i / 4] |= static_cast<uint8_t>(2 << (2 * (i % 4)));
            return &s.sim.emplace(static_cast<uint16_t>(address), std::move(st)).first->second;
        }
        return nullptr;
    }

    Bytes SimReply(uint8_t code, int address, const SimNodeState& st)
    {
        Bytes b{code};
        Put16(b, address);
        switch (code) {
        case 0xDB: b.push_back(st.mask); b.push_back(st.status); break;
        case 0xDD: Put16(b, st.diagCount); b.insert(b.end(), st.diag.begin(), st.diag.end()); break;
        case 0xE0: Put16(b, static_cast<int>(st.inputs.size())); b.insert(b.end(), st.inputs.begin(), st.inputs.end()); break;
        case 0xE3: Put16(b, st.outputCount); b.insert(b.end(), st.outputs.begin(), st.outputs.end()); break;
        default: break;
        }
        return b;
    }

    void SimRun(Service& s, bool run)
    {
        if (run) s.simDeadline = Clock::now() + std::chrono::milliseconds(opt.simKeepAliveMs);
        if (s.simRunning != run)
            Note("S" + std::to_string(s.initial.number) + (run ? " simulation started" : " simulation stopped"));
        s.simRunning = run;
    }

    // A request or a set message: the node's full state of that kind comes back.
    void HandleSim(Service& s, Link& l, const Bytes& body)
    {
        const uint8_t code = body[0];
        if (code == 0xD9) {
            if (body.size() >= 2) SimRun(s, body[1] != 0);
            QueueFrame(l, {0xD9, static_cast<uint8_t>(s.simRunning ? 1 : 0)});
            return;
        }
        if (body.size() < 3) return;
        const int address = Get16(body, 1);
        if (code == 0xDA) {
            Note("S" + std::to_string(s.initial.number) + " node file changed: N" + std::to_string(address));
            return;
        }
        SimNodeState* st = Sim(s, address);
        if (!st) return;
        uint8_t replyCode = code;
        switch (code) {
        case 0xDB: case 0xDD: case 0xE0: case 0xE3: break;
        case 0xDC:
            if (body.size() < 4) return;
            st->status = body[3] & st->mask;
            replyCode = 0xDB;
            break;
        case 0xDE: {
            if (body.size() < 6) return;
            const int i = Get16(body, 3) - 1;
            if (i >= 0 && i < st->diagCount) {
                if (body[5]) st->diag[i / 8] |= static_cast<uint8_t>(1 << (i % 8));
                else st->diag[i / 8] &= static_cast<uint8_t>(~(1 << (i % 8)));
            }
            replyCode = 0xDD;
            break;
        }
        case 0xDF:
            for (size_t k = 0; k < st->diag.size() && 5 + k < body.size(); ++k) st->diag[k] = body[5 + k];
            replyCode = 0xDD;
            break;
        case 0xE1: {
            if (body.size() < 6) return;
            const int i = Get16(body, 3) - 1;
            if (i >= 0 && i < static_cast<int>(st->inputs.size()) && (st->inputs[i] & 0x80))
                st->inputs[i] = static_cast<uint8_t>((st->inputs[i] & 0xF4) | (body[5] & 0x0B));
            replyCode = 0xE0;
            break;
        }
        case 0xE2:
            // The presence of an input is the device's: only the states are taken.
            for (size_t k = 0; k < st->inputs.size() && 5 + k < body.size(); ++k)
                if (st->inputs[k] & 0x80) st->inputs[k] = static_cast<uint8_t>(0x80 | (body[5 + k] & 0x7F));
            replyCode = 0xE0;
            break;
        default: return;
        }
        QueueFrame(l, SimReply(replyCode, address, *st));
    }

    void CheckSimKeepAlive(Service& s, Clock::time_point now, Clock::time_point& due)
    {
        if (!s.simRunning || opt.simKeepAliveMs <= 0) return;
        if (now < s.simDeadline) {
            due = std::min(due, s.simDeadline);
            return;
        }
        SimRun(s, false);
        if (s.link) QueueFrame(*s.link, {0xD9, 0});
    }

    void SendEventTo(Service& s, const std::string& text, uint8_t enc)
    {
        if (!s.eventPort || udpFd < 0) return;
        Bytes d = MakeEventDatagram(s.initial.number, text, enc);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = s.eventAddr;
        a.sin_port = htons(static_cast<uint16_t>(s.eventPort));
        sendto(udpFd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
        Note("S" + std::to_string(s.initial.number) + " event sent to port " + std::to_string(s.eventPort));
    }

    void Handle(Link& l, const Bytes& body)
    {
        log.push_back({l.service, l.connNo, Dir::FromVistrel, body});
        Note("S" + std::to_string(l.service) + " <- " + Hex(body));
        changed.notify_all();
        if (body.empty() || l.refused) return;
        Service& s = services[l.service];
        ServiceScript& sc = s.script;
        const uint8_t code = body[0];
        auto reply = [&](Bytes b) { QueueFrame(l, b); };
        switch (code) {
        case 0xC9: { Bytes b{0xC9}; AppendText(b, sc.name, sc.textEnc); reply(b); break; }
        case 0xCA: { Bytes b{0xCA}; AppendText(b, sc.version, sc.textEnc); reply(b); break; }
        case 0xCB: reply({0xCB, sc.runStatus}); break;
        case 0xCC: Restart(s); break;
        case 0xCD: Transfer(s, true); break;
        case 0xD7: Transfer(s, false); break;
        case 0xCE: { Bytes b{0xCE}; b.insert(b.end(), sc.sms.begin(), sc.sms.end()); reply(b); break; }
        case 0xCF: { Bytes b{0xCF}; b.insert(b.end(), sc.drk.begin(), sc.drk.end()); reply(b); break; }
        case 0xD0: {
            Bytes b{0xD0, sc.family};
            if (sc.subtype >= 0) b.push_back(static_cast<uint8_t>(sc.subtype));
            reply(b);
            break;
        }
        case 0xD1: {
            Bytes b{0xD1};
            for (const NodeScript& n : sc.nodes) {
                b.push_back(n.address & 0xFF); b.push_back(n.address >> 8);
                b.push_back(n.type & 0xFF); b.push_back(n.type >> 8);
            }
            reply(b);
            break;
        }
        case 0xD2: {
            Bytes b{0xD2};
            for (const NodeScript& n : sc.nodes) {
                if (n.type == 0xFFFF) continue;
                b.push_back(n.address & 0xFF); b.push_back(n.address >> 8);
                b.push_back(n.comm); b.push_back(n.sideA); b.push_back(n.sideB);
            }
            reply(b);
            break;
        }
        case 0xD4: { Bytes b{0xD4}; AppendText(b, sc.evadFolder, sc.textEnc); reply(b); break; }
        case 0xD5:
            if (body.size() >= 3) {
                s.eventPort = body[1] | (body[2] << 8);
                s.eventAddr = l.peer;
                s.nextEvent = Clock::now() + std::chrono::milliseconds(opt.eventPeriodMs);
            }
            break;
        case 0xD6:
            if (body.size() >= 2 && body[1] < sc.nodes.size()) {
                Bytes b{0xD6, body[1]};
                for (char16_t c : sc.nodes[body[1]].desc) {
                    b.push_back(static_cast<uint8_t>(c & 0xFF));
                    b.push_back(static_cast<uint8_t>(c >> 8));
                }
                reply(b);
            }
            break;
        case 0xD8:
            if (body.size() >= 2 && body[1] < 8) {
                const auto& list = sc.layout[body[1]];
                Bytes b{0xD8, body[1], static_cast<uint8_t>(list.size())};
                b.insert(b.end(), list.begin(), list.end());
                reply(b);
            }
            break;
        // Simulation: the run flag as it is, every request and set message answered with the full state.
        case 0xD9: case 0xDA: case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF:
        case 0xE0: case 0xE1: case 0xE2: case 0xE3:
            HandleSim(s, l, body);
            break;
        default: break;    // keep-alive, export and configuration messages are only logged
        }
    }

    void ReadLink(Link& l)
    {
        uint8_t buf[65536];
        ssize_t n = recv(l.fd, buf, sizeof buf, 0);
        if (n <= 0) {
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
            CloseLinkNow(l);
            return;
        }
        services[l.service].raw.insert(services[l.service].raw.end(), buf, buf + n);
        l.in.insert(l.in.end(), buf, buf + n);
        size_t pos = 0;
        while (l.fd >= 0) {
            while (pos + 1 < l.in.size() && !(l.in[pos] == kStart && l.in[pos + 1] == kLink)) ++pos;
            if (pos + 4 > l.in.size()) break;
            size_t len = l.in[pos + 2] | (l.in[pos + 3] << 8);
            if (pos + 4 + len > l.in.size()) break;
            Bytes body(l.in.begin() + pos + 4, l.in.begin() + pos + 4 + len);
            pos += 4 + len;
            Handle(l, body);
        }
        if (l.fd >= 0) l.in.erase(l.in.begin(), l.in.begin() + std::min(pos, l.in.size()));
    }

    bool HasReadyOutput(const Link& l, Clock::time_point now) const
    {
        return (!l.out.empty() && l.out.front().notBefore <= now) || (l.out.empty() && l.streamLeft > 0);
    }

    void WriteLink(Link& l)
    {
        Clock::time_point now = Clock::now();
        if (l.out.empty() && l.streamLeft > 0) {
            Bytes frame = MakeFrame(l.streamBody);
            int per = l.streamPerSend > 0 ? l.streamPerSend : std::max<int>(1, static_cast<int>(65536 / frame.size()));
            int k = std::min(per, l.streamLeft);
            Chunk c;
            c.data.reserve(frame.size() * k);
            for (int i = 0; i < k; ++i) c.data.insert(c.data.end(), frame.begin(), frame.end());
            l.streamLeft -= k;
            l.out.push_back(std::move(c));
            if (l.streamLeft == 0) changed.notify_all();
        }
        while (!l.out.empty() && l.out.front().notBefore <= now && l.fd >= 0) {
            Chunk& c = l.out.front();
            ssize_t n = send(l.fd, c.data.data() + c.off, c.data.size() - c.off, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno != EAGAIN && errno != EINTR) CloseLinkNow(l);
                return;
            }
            c.off += static_cast<size_t>(n);
            if (c.off < c.data.size()) return;
            bool closeAfter = c.closeAfter;
            l.out.pop_front();
            if (closeAfter) {
                shutdown(l.fd, SHUT_WR);
                CloseLinkNow(l);
                return;
            }
            // Split pieces wait for their time so that each goes out in its own segment.
            if (!l.out.empty() && l.out.front().notBefore > now) return;
        }
    }

    void Accept(Service& s)
    {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        int fd = accept4(s.listenFd, reinterpret_cast<sockaddr*>(&a), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // A workstation gone silent lets its link go by the bound it uses itself, so that it is not
        // refused as busy by its own dead link when it comes back.
        SetLinkSilenceBound(fd, LinkSilenceBoundMs());
        auto l = std::make_unique<Link>();
        l->fd = fd;
        l->service = s.initial.number;
        l->connNo = ++s.conns;
        l->peer = a.sin_addr.s_addr;
        Note("S" + std::to_string(l->service) + " link " + std::to_string(l->connNo) + " accepted");
        if (s.link || s.script.busy) {
            l->refused = true;
            QueueFrame(*l, {0xFA}, false);
            l->out.back().closeAfter = true;
        } else {
            s.link = l.get();
        }
        links.push_back(std::move(l));
        changed.notify_all();
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(m);
        while (running) {
            Clock::time_point now = Clock::now();
            Clock::time_point due = now + std::chrono::milliseconds(200);
            std::vector<pollfd> fds;
            std::vector<std::function<void(short)>> actions;
            fds.push_back({wakeFd, POLLIN, 0});
            actions.push_back([this](short) { uint64_t v; (void)!read(wakeFd, &v, sizeof v); });
            if (udpFd >= 0) {
                fds.push_back({udpFd, POLLIN, 0});
                actions.push_back([this](short) {
                    uint8_t b[2048];
                    ssize_t n = recv(udpFd, b, sizeof b, 0);
                    if (n == 4 && b[0] == kStart && b[1] == kEvent) {
                        ++acks;
                        changed.notify_all();
                    }
                });
            }
            for (auto& [no, s] : services) {
                if (s.restarting) {
                    if (now >= s.restartEnd) {
                        s.restarting = false;
                        OpenListener(s, nullptr);
                        changed.notify_all();
                        Note("S" + std::to_string(no) + " back after restart");
                    } else {
                        due = std::min(due, s.restartEnd);
                    }
                }
                CheckSimKeepAlive(s, now, due);
                if (s.listenFd >= 0) {
                    fds.push_back({s.listenFd, POLLIN, 0});
                    Service* ps = &s;
                    actions.push_back([this, ps](short) { Accept(*ps); });
                }
                if (opt.eventPeriodMs > 0 && s.eventPort && !s.script.events.empty()) {
                    if (now >= s.nextEvent) {
                        SendEventTo(s, s.script.events[s.eventIndex++ % s.script.events.size()], 1);
                        s.nextEvent = now + std::chrono::milliseconds(opt.eventPeriodMs);
                    }
                    due = std::min(due, s.nextEvent);
                }
            }
            for (auto& l : links) {
                if (l->fd < 0) continue;
                short ev = POLLIN;
                if (HasReadyOutput(*l, now)) ev |= POLLOUT;
                else if (!l->out.empty()) due = std::min(due, l->out.front().notBefore);
                fds.push_back({l->fd, ev, 0});
                Link* pl = l.get();
                actions.push_back([this, pl](short re) {
                    if (re & POLLOUT) WriteLink(*pl);
                    if (pl->fd >= 0 && (re & (POLLIN | POLLHUP | POLLERR))) ReadLink(*pl);
                });
            }
            int timeout = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count()) + 1;
            lock.unlock();
            int r = poll(fds.data(), fds.size(), std::max(0, timeout));
            lock.lock();
            ++batch;
            if (r > 0)
                for (size_t i = 0; i < fds.size() && running; ++i)
                    if (fds[i].revents) actions[i](fds[i].revents);
            links.erase(std::remove_if(links.begin(), links.end(), [](auto& l) { return l->fd < 0; }),
                        links.end());
        }
    }
};

StandIn::StandIn(Options options) : d(std::make_unique<Impl>())
{
    d->opt = std::move(options);
    for (const ServiceScript& s : d->opt.services) {
        Service& sv = d->services[s.number];
        sv.initial = s;
        sv.script = s;
    }
}

StandIn::~StandIn()
{
    Stop();
}

bool StandIn::Start(std::string* error)
{
    std::lock_guard<std::mutex> lock(d->m);
    if (d->running) return true;
    for (auto& [no, s] : d->services) {
        s.port = d->opt.basePort ? d->opt.basePort + no : 0;
        if (!d->OpenListener(s, error)) return false;
    }
    d->udpFd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (d->udpFd >= 0 && bind(d->udpFd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(d->udpFd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        d->udpPort = ntohs(a.sin_port);
    d->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    d->running = true;
    d->thread = std::thread([this] { d->Run(); });
    return true;
}

void StandIn::Stop()
{
    {
        std::lock_guard<std::mutex> lock(d->m);
        if (!d->running) return;
        d->running = false;
        d->Wake();
    }
    d->thread.join();
    std::lock_guard<std::mutex> lock(d->m);
    for (auto& l : d->links) d->CloseLinkNow(*l);
    d->links.clear();
    for (auto& [no, s] : d->services)
        if (s.listenFd >= 0) {
            close(s.listenFd);
            s.listenFd = -1;
        }
    if (d->udpFd >= 0) close(d->udpFd);
    if (d->wakeFd >= 0) close(d->wakeFd);
    d->udpFd = d->wakeFd = -1;
}

int StandIn::Port(int service) const
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    return it == d->services.end() ? 0 : it->second.port;
}

int StandIn::EventSocketPort() const
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->udpPort;
}

std::vector<LogEntry> StandIn::Log() const
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->log;
}

std::vector<Bytes> StandIn::Received(int service) const
{
    std::lock_guard<std::mutex> lock(d->m);
    std::vector<Bytes> out;
    for (const LogEntry& e : d->log)
        if (e.service == service && e.dir == Dir::FromVistrel) out.push_back(e.body);
    return out;
}

Bytes StandIn::RawReceived(int service) const
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    return it == d->services.end() ? Bytes{} : it->second.raw;
}

int StandIn::Connections(int service) const
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    return it == d->services.end() ? 0 : it->second.conns;
}

bool StandIn::Connected(int service) const
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    return it != d->services.end() && it->second.link;
}

bool StandIn::Listening(int service) const
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    return it != d->services.end() && it->second.listenFd >= 0;
}

int StandIn::EventPort(int service) const
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    return it == d->services.end() ? 0 : it->second.eventPort;
}

int StandIn::AcksReceived() const
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->acks;
}

void StandIn::SetLogSink(std::function<void(const std::string&)> sink)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->sink = std::move(sink);
}

void StandIn::SendRaw(int service, Bytes bytes)
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    if (it == d->services.end() || !it->second.link) return;
    ++d->batch;
    d->QueueChunk(*it->second.link, std::move(bytes), {}, false, false);
    d->Wake();
}

void StandIn::SendFrame(int service, const Bytes& body)
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    if (it == d->services.end() || !it->second.link) return;
    ++d->batch;
    d->QueueFrame(*it->second.link, body);
    d->Wake();
}

void StandIn::SetRunStatus(int service, uint8_t status, bool announce)
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    if (it == d->services.end()) return;
    it->second.script.runStatus = status;
    if (announce) d->SendRunStatus(it->second);
    d->Wake();
}

void StandIn::CloseLink(int service)
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    if (it != d->services.end() && it->second.link) {
        // What was handed over before still goes out first.
        Link& l = *it->second.link;
        if (l.out.empty()) d->CloseLinkNow(l);
        else l.out.back().closeAfter = true;
    }
    d->Wake();
}

bool StandIn::SimRunning(int service) const
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    return it != d->services.end() && it->second.simRunning;
}

SimNodeState StandIn::SimState(int service, int address) const
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    if (it == d->services.end()) return {};
    const SimNodeState* st = d->Sim(it->second, address);
    return st ? *st : SimNodeState{};
}

void StandIn::SetSimOutput(int service, int address, int index, bool on)
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    if (it == d->services.end()) return;
    SimNodeState* st = d->Sim(it->second, address);
    if (!st || index < 0 || index >= st->outputCount) return;
    const uint8_t bit = static_cast<uint8_t>(1 << (2 * (index % 4)));
    if (on) st->outputs[index / 4] |= bit;
    else st->outputs[index / 4] &= static_cast<uint8_t>(~bit);
    if (it->second.link) d->QueueFrame(*it->second.link, d->SimReply(0xE3, address, *st));
    d->Wake();
}

void StandIn::SetSimStatus(int service, int address, uint8_t status)
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    if (it == d->services.end()) return;
    SimNodeState* st = d->Sim(it->second, address);
    if (!st) return;
    st->status = status & st->mask;
    if (it->second.link) d->QueueFrame(*it->second.link, d->SimReply(0xDB, address, *st));
    d->Wake();
}

void StandIn::AnnounceSim(int service, int address)
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    if (it == d->services.end() || !it->second.link) return;
    SimNodeState* st = d->Sim(it->second, address);
    if (!st) return;
    for (uint8_t code : {0xDB, 0xDD, 0xE0, 0xE3}) d->QueueFrame(*it->second.link, d->SimReply(code, address, *st));
    d->Wake();
}

void StandIn::SetFaults(const Faults& faults)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->opt.faults = faults;
}

void StandIn::SendEvent(int service, const std::string& text, uint8_t enc)
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    if (it != d->services.end()) d->SendEventTo(it->second, text, enc);
}

void StandIn::Stream(int service, const Bytes& body, int count, int framesPerSend)
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    if (it == d->services.end() || !it->second.link) return;
    it->second.link->streamBody = body;
    it->second.link->streamLeft = count;
    it->second.link->streamPerSend = framesPerSend;
    d->Wake();
}

bool StandIn::StreamDone(int service) const
{
    std::lock_guard<std::mutex> lock(d->m);
    auto it = d->services.find(service);
    if (it == d->services.end() || !it->second.link) return true;
    return it->second.link->streamLeft == 0 && it->second.link->out.empty();
}

bool StandIn::WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout) const
{
    Clock::time_point end = Clock::now() + timeout;
    while (!pred()) {
        if (Clock::now() >= end) return false;
        std::unique_lock<std::mutex> lock(d->m);
        d->changed.wait_for(lock, std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace qvs
