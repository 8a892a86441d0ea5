#pragma once
// A service manager double: scripted answers, every call recorded, pauses moving a fake clock.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "vistrel/common/core/ServiceManager.h"
#include "vistrel/framework/core/Clock.h"

class FakeServiceManager : public IServiceManager
{
public:
    explicit FakeServiceManager(CFakeClock* clock = nullptr) : m_clock(clock) {}

    SvcResult open = SvcResult::Ok;
    SvcResult stop = SvcResult::Ok;
    SvcResult start = SvcResult::Ok;
    // Answers of the status queries in order; the last one repeats. Empty: every query fails.
    std::deque<std::optional<SvcStatus>> statuses;
    std::vector<std::string> calls;  // "open", "query", "stop", "pause 100", "start"
    int pausedMs = 0;

    SvcResult Open(const QString&) override { return Record("open"), open; }
    std::optional<SvcStatus> QueryStatus(const QString&) override
    {
        Record("query");
        if (statuses.empty())
            return std::nullopt;
        std::optional<SvcStatus> s = statuses.front();
        if (statuses.size() > 1)
            statuses.pop_front();
        return s;
    }
    SvcResult Stop(const QString&) override { return Record("stop"), stop; }
    SvcResult Start(const QString&) override { return Record("start"), start; }
    void Pause(int ms) override
    {
        Record("pause " + std::to_string(ms));
        pausedMs += ms;
        if (m_clock)
            m_clock->Advance(uint32_t(ms));
    }

    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call || c.rfind(call + " ", 0) == 0;
        return n;
    }

private:
    void Record(const std::string& call) { calls.push_back(call); }
    CFakeClock* m_clock;
};

inline SvcStatus Status(SvcState state, int hintMs = 0) { return SvcStatus{state, hintMs}; }
