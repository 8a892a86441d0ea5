// A stand-in for the Quorvel network service: listens for Vistrel's service links on loopback, answers
// them from a script, sends event datagrams and logs every byte it receives. The core runs on its own
// thread so that tests can run it in-process next to a Qt event loop.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qvs {

using Bytes = std::vector<uint8_t>;

// UTF-8 (scenario files, console texts) to the UTF-16 of the wire.
std::u16string Utf8ToU16(const std::string& s);

struct NodeScript
{
    uint16_t address = 0;
    uint16_t type = 0;      // 0xFFFF marks an unused slot of the list
    uint8_t comm = 4;       // image number of the node's communication state
    uint8_t sideA = 0;
    uint8_t sideB = 0;
    std::u16string desc;    // user description, sent as UTF-16
};

struct ServiceScript
{
    int number = 1;                     // 1 to 10
    std::string name;                   // texts in Windows-1252 when textEnc is 1, else sent as UTF-16
    std::string version = "5.1.0";
    uint8_t textEnc = 1;
    uint8_t runStatus = 0x01;
    std::array<uint8_t, 4> sms{0x81, 0x81, 0x80, 0x00};
    std::array<uint8_t, 8> drk{0x81, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    uint8_t family = 2;
    int subtype = 0;                    // -1: the reply carries the family alone
    std::vector<NodeScript> nodes;
    std::array<std::vector<uint8_t>, 8> layout;   // loop-side lists
    std::string evadFolder;
    bool busy = false;                  // refuse every connection as already in use
    std::vector<std::string> events;    // event lines (tab-separated fields) for demo mode
};

// Faults applied to everything the stand-in sends on a link.
struct Faults
{
    int splitBytes = 0;         // send each frame in pieces of this many bytes, a pause between them
    int splitPauseMs = 20;
    bool join = false;          // all reply frames to one request leave in one send
    Bytes garble;               // bytes sent before every frame
    int cutAfterFrames = -1;    // close the link after this many frames were sent
    int cutMidFrame = 0;        // with cutAfterFrames: send this many bytes of the next frame, then close
};

// What the simulation of one node holds: the service's side of node simulation.
struct SimNodeState
{
    uint8_t mask = 0x0F;                // communication bits the node supports
    uint8_t status = 0;                 // communication bits set
    int diagCount = 0;
    std::vector<uint8_t> diag;          // bit i of byte i / 8
    std::vector<uint8_t> inputs;        // state byte per input, bit 7 = the input exists
    int outputCount = 0;
    std::vector<uint8_t> outputs;       // two bits per output: on, exists
};

// Point counts of a device type: communication bits (1 to 4), diagnostics, inputs, outputs.
struct SimCounts
{
    int comm = 4, diag = 18, inputs = 16, outputs = 16;
};

struct Options
{
    int basePort = 819;                 // service n listens on basePort + n; 0 picks free ports
    std::vector<ServiceScript> services;
    Faults faults;
    int eventPeriodMs = 0;              // demo mode: an event datagram per service this often
    int restartDelayMs = 1000;          // how long a restart keeps the service away
    // Node simulation: a running simulation stops by itself (and says so with [D9 00]) when no
    // [D9 01] came for this long; 0 never.
    int simKeepAliveMs = 0;
    // The counts of a simulated node by device type (the program asks Vistrel's device models);
    // without it every node has the defaults of SimCounts.
    std::function<SimCounts(uint16_t type)> simCounts;
};

// The default script of service n: a small Velmor network.
ServiceScript DefaultService(int number);

// Reads a scenario file; false with a message on a line it cannot read.
bool LoadScenario(const std::string& path, Options& options, std::string& error);
bool ParseScenario(const std::string& text, Options& options, std::string& error);

// Frame helpers of the wire format.
Bytes MakeFrame(const Bytes& body);
Bytes MakeEventDatagram(int service, const std::string& text, uint8_t enc = 1);

enum class Dir { FromVistrel, ToVistrel };

struct LogEntry
{
    int service;
    int connection;     // counts the links accepted by this service, from 1
    Dir dir;
    Bytes body;         // the frame body (code first)
};

class StandIn
{
public:
    explicit StandIn(Options options);
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // Binds the listeners and the event socket and starts the thread.
    bool Start(std::string* error = nullptr);
    void Stop();

    int Port(int service) const;        // listening port of a service, 0 when it has none
    int EventSocketPort() const;

    // What was received and sent, in order.
    std::vector<LogEntry> Log() const;
    std::vector<Bytes> Received(int service) const;     // bodies from Vistrel, all links
    Bytes RawReceived(int service) const;               // every byte from Vistrel, all links
    int Connections(int service) const;                 // links accepted so far
    bool Connected(int service) const;
    bool Listening(int service) const;                  // false while a restart keeps it away
    int EventPort(int service) const;                   // last port announced, 0 none
    int AcksReceived() const;
    // A line per event of what was received, for the program's log file.
    void SetLogSink(std::function<void(const std::string&)> sink);

    // Control from a test or the console; all run on the stand-in's thread.
    void SendRaw(int service, Bytes bytes);             // as is, no faults
    void SendFrame(int service, const Bytes& body);     // with the faults
    void SetRunStatus(int service, uint8_t status, bool announce);
    void CloseLink(int service);                        // after what is queued has gone
    void SetFaults(const Faults& faults);
    void SendEvent(int service, const std::string& text, uint8_t enc = 1);
    // Sends count copies of one frame as fast as the link takes them (for throughput measurements),
    // framesPerSend frames in each send call (0: as many as fill 64 KiB).
    void Stream(int service, const Bytes& body, int count, int framesPerSend = 0);
    bool StreamDone(int service) const;

    // Node simulation.
    bool SimRunning(int service) const;
    // The simulated state of a node of the service's node list (made on first use); empty when the
    // address is not in the list.
    SimNodeState SimState(int service, int address) const;
    // Changes what the service drives and tells Vistrel unprompted: output index (0-based) on or off,
    // or the communication status.
    void SetSimOutput(int service, int address, int index, bool on);
    void SetSimStatus(int service, int address, uint8_t status);
    // Sends the node's four state replies unprompted.
    void AnnounceSim(int service, int address);

    // Waits until pred() holds or the time is over.
    bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace qvs
