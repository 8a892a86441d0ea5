// Scenario files: one setting per line, "service n" opens the section of service n.
#include "QvStandIn.h"

#include <fstream>
#include <sstream>

namespace qvs {

namespace {

bool ParseInt(const std::string& s, long& v)
{
    if (s.empty()) return false;
    try {
        size_t used = 0;
        v = std::stol(s, &used, 0);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string RestAfter(std::istringstream& in)
{
    std::string rest;
    std::getline(in, rest);
    size_t b = rest.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : rest.substr(b);
}

}  // namespace

bool ParseScenario(const std::string& text, Options& options, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    ServiceScript* cur = nullptr;
    bool nodesSet = false, layoutSet = false, eventsSet = false;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(lines, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        std::string key;
        if (!(in >> key) || key[0] == '#') continue;
        std::vector<long> nums;
        auto readNums = [&](size_t min, size_t max) {
            std::string w;
            nums.clear();
            while (nums.size() < max && in >> w) {
                long v;
                if (!ParseInt(w, v)) return false;
                nums.push_back(v);
            }
            return nums.size() >= min;
        };
        if (key == "service") {
            if (!readNums(1, 1) || nums[0] < 1 || nums[0] > 10) return fail("service number 1 to 10 expected");
            options.services.push_back(DefaultService(static_cast<int>(nums[0])));
            cur = &options.services.back();
            nodesSet = layoutSet = eventsSet = false;
            continue;
        }
        if (key == "base-port") {
            if (!readNums(1, 1) || nums[0] < 0 || nums[0] > 65525) return fail("port expected");
            options.basePort = static_cast<int>(nums[0]);
            continue;
        }
        if (key == "demo" || key == "restart-delay") {
            if (!readNums(1, 1) || nums[0] < 0) return fail("milliseconds expected");
            (key == "demo" ? options.eventPeriodMs : options.restartDelayMs) = static_cast<int>(nums[0]);
            continue;
        }
        if (key == "split") {
            if (!readNums(1, 2) || nums[0] < 0) return fail("byte count expected");
            options.faults.splitBytes = static_cast<int>(nums[0]);
            if (nums.size() > 1) options.faults.splitPauseMs = static_cast<int>(nums[1]);
            continue;
        }
        if (key == "join") { options.faults.join = true; continue; }
        if (key == "garble") {
            if (!readNums(1, 64)) return fail("bytes expected");
            options.faults.garble.clear();
            for (long v : nums) options.faults.garble.push_back(static_cast<uint8_t>(v));
            continue;
        }
        if (key == "cut") {
            if (!readNums(1, 2) || nums[0] < 0) return fail("frame count expected");
            options.faults.cutAfterFrames = static_cast<int>(nums[0]);
            options.faults.cutMidFrame = nums.size() > 1 ? static_cast<int>(nums[1]) : 0;
            continue;
        }
        if (!cur) return fail("'" + key + "' outside a service section");
        if (key == "name") cur->name = RestAfter(in);
        else if (key == "version") cur->version = RestAfter(in);
        else if (key == "evad") cur->evadFolder = RestAfter(in);
        else if (key == "busy") cur->busy = true;
        else if (key == "enc") {
            if (!readNums(1, 1)) return fail("encoding byte expected");
            cur->textEnc = static_cast<uint8_t>(nums[0]);
        } else if (key == "run") {
            if (!readNums(1, 1)) return fail("status byte expected");
            cur->runStatus = static_cast<uint8_t>(nums[0]);
        } else if (key == "sms" || key == "drk") {
            // Each array filled by its own size, which the compiler can see (no warning of a write past sms).
            auto fill = [&](auto& bytes) {
                if (!readNums(bytes.size(), bytes.size())) return false;
                for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(nums[i]);
                return true;
            };
            const bool sms = key == "sms";
            if (!(sms ? fill(cur->sms) : fill(cur->drk)))
                return fail(std::to_string(sms ? cur->sms.size() : cur->drk.size()) + " bytes expected");
        } else if (key == "net") {
            if (!readNums(1, 2)) return fail("family expected");
            cur->family = static_cast<uint8_t>(nums[0]);
            cur->subtype = nums.size() > 1 ? static_cast<int>(nums[1]) : -1;
        } else if (key == "node") {
            // node <address> <type> [<comm> <side A> <side B>] [description]
            std::string w;
            std::vector<long> v;
            std::streampos pos = in.tellg();
            while (v.size() < 5 && in >> w) {
                long x;
                if (!ParseInt(w, x)) break;
                v.push_back(x);
                pos = in.tellg();
            }
            if (v.size() < 2 || v.size() == 3 || v.size() == 4) return fail("node <address> <type> [<comm> <A> <B>] [description]");
            in.clear();
            in.seekg(pos);
            if (!nodesSet) cur->nodes.clear();
            nodesSet = true;
            NodeScript n;
            n.address = static_cast<uint16_t>(v[0]);
            n.type = static_cast<uint16_t>(v[1]);
            if (v.size() == 5) {
                n.comm = static_cast<uint8_t>(v[2]);
                n.sideA = static_cast<uint8_t>(v[3]);
                n.sideB = static_cast<uint8_t>(v[4]);
            }
            n.desc = Utf8ToU16(RestAfter(in));
            cur->nodes.push_back(n);
        } else if (key == "layout") {
            if (!readNums(1, 256) || nums[0] < 0 || nums[0] > 7) return fail("layout <list 0..7> <address>...");
            if (!layoutSet) for (auto& l : cur->layout) l.clear();
            layoutSet = true;
            auto& l = cur->layout[nums[0]];
            l.clear();
            for (size_t i = 1; i < nums.size(); ++i) l.push_back(static_cast<uint8_t>(nums[i]));
        } else if (key == "event") {
            if (!eventsSet) cur->events.clear();
            eventsSet = true;
            cur->events.push_back(Unescape(RestAfter(in)));
        } else {
            return fail("unknown setting '" + key + "'");
        }
    }
    return true;
}

bool LoadScenario(const std::string& path, Options& options, std::string& error)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    if (!ParseScenario(ss.str(), options, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace qvs
