// qvservice: plays the Quorvel services on loopback for trying Vistrel and for tests.
#include "QvStandIn.h"
#ifdef QVSERVICE_WITH_MODELS
#include "SimCountsFromModels.h"
#endif

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

void Usage()
{
    std::puts(
        "usage: qvservice [options]\n"
        "  --services LIST      service numbers, e.g. 1,3,5 (default 1)\n"
        "  --base-port N        service n listens on N + n (default 819; 0 picks free ports)\n"
        "  --scenario FILE      script of replies (see tools/qvservice/demo.scenario)\n"
        "  --demo MS            send an event datagram per service every MS milliseconds\n"
        "  --restart-delay MS   how long a restart keeps a service away (default 1000)\n"
        "  --sim-keepalive MS   stop a simulation that got no keep-alive for MS ms (default never)\n"
        "  --split N[,MS]       send frames in pieces of N bytes, MS apart (default 20)\n"
        "  --join               send the replies to one request batch in one segment\n"
        "  --garble HEX         send these bytes before every frame, e.g. E0FF\n"
        "  --cut N[,B]          close a link after N frames, B bytes into the next one\n"
        "  --busy               refuse every connection as already in use\n"
        "  --log FILE           write what is received and sent to FILE (default: standard output)\n"
        "  --quiet              no log");
}

bool ParseList(const std::string& s, int& a, int& b)
{
    size_t comma = s.find(',');
    try {
        a = std::stoi(s.substr(0, comma));
        if (comma != std::string::npos) b = std::stoi(s.substr(comma + 1));
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    qvs::Options opt;
    std::string scenario, logPath, services = "1";
    bool quiet = false, busy = false, portSet = false;
    int basePort = 819;
    qvs::Faults faults;
    bool faultsSet = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "qvservice: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        try {
            if (a == "--services") services = value();
            else if (a == "--base-port") { basePort = std::stoi(value()); portSet = true; }
            else if (a == "--scenario") scenario = value();
            else if (a == "--demo") opt.eventPeriodMs = std::stoi(value());
            else if (a == "--restart-delay") opt.restartDelayMs = std::stoi(value());
            else if (a == "--sim-keepalive") opt.simKeepAliveMs = std::stoi(value());
            else if (a == "--split") {
                if (!ParseList(value(), faults.splitBytes, faults.splitPauseMs)) throw 0;
                faultsSet = true;
            } else if (a == "--join") { faults.join = true; faultsSet = true; }
            else if (a == "--garble") {
                std::string h = value();
                if (h.size() % 2) throw 0;
                for (size_t k = 0; k < h.size(); k += 2)
                    faults.garble.push_back(static_cast<uint8_t>(std::stoi(h.substr(k, 2), nullptr, 16)));
                faultsSet = true;
            } else if (a == "--cut") {
                if (!ParseList(value(), faults.cutAfterFrames, faults.cutMidFrame)) throw 0;
                faultsSet = true;
            } else if (a == "--busy") busy = true;
            else if (a == "--log") logPath = value();
            else if (a == "--quiet") quiet = true;
            else if (a == "--help" || a == "-h") { Usage(); return 0; }
            else { std::fprintf(stderr, "qvservice: unknown option %s\n", a.c_str()); Usage(); return 2; }
        } catch (...) {
            std::fprintf(stderr, "qvservice: bad value for %s\n", a.c_str());
            return 2;
        }
    }
    if (basePort < 0 || basePort > 65525) {
        std::fprintf(stderr, "qvservice: base port out of range\n");
        return 2;
    }
    opt.basePort = basePort;
    if (!scenario.empty()) {
        std::string error;
        if (!qvs::LoadScenario(scenario, opt, error)) {
            std::fprintf(stderr, "qvservice: %s\n", error.c_str());
            return 2;
        }
        if (portSet) opt.basePort = basePort;
    }
    if (opt.services.empty()) {
        size_t pos = 0;
        while (pos <= services.size()) {
            size_t comma = services.find(',', pos);
            std::string part = services.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
            int n = 0;
            try { n = std::stoi(part); } catch (...) {}
            if (n < 1 || n > 10) {
                std::fprintf(stderr, "qvservice: service numbers are 1 to 10\n");
                return 2;
            }
            opt.services.push_back(qvs::DefaultService(n));
            if (comma == std::string::npos) break;
            pos = comma + 1;
        }
    }
    if (faultsSet) opt.faults = faults;
    if (busy)
        for (auto& s : opt.services) s.busy = true;

#ifdef QVSERVICE_WITH_MODELS
    opt.simCounts = qvs::SimCountsFromModels;
#endif
    qvs::StandIn standIn(opt);
    std::ofstream logFile;
    if (!logPath.empty()) logFile.open(logPath, std::ios::app);
    if (!quiet)
        standIn.SetLogSink([&](const std::string& line) {
            if (logFile.is_open()) logFile << line << std::endl;
            else std::cout << line << std::endl;
        });
    std::string error;
    if (!standIn.Start(&error)) {
        std::fprintf(stderr, "qvservice: %s\n", error.c_str());
        return 1;
    }
    for (const auto& s : opt.services)
        std::printf("service %d port %d\n", s.number, standIn.Port(s.number));
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    standIn.Stop();
    return 0;
}
