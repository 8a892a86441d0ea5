#pragma once
// A service manager double: scripted answers, every call recorded, pauses and slow calls moving a fake
// clock.
#include <algorithm>
#include <deque>
#include <functional>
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
    // Each call takes callMs on the clock; one that takes longer than its limit is given up at the limit.
    int callMs = 0;
    std::vector<uint32_t> callTicks;  // the clock when each call (pauses too) began
    std::vector<int> limits;          // the limit each call was given
    std::function<void(const std::string&)> onCall;

    SvcResult Open(const QString&, int limitMs) override { return Call("open", limitMs) ? open : SvcResult::Failed; }
    std::optional<SvcStatus> QueryStatus(const QString&, int limitMs) override
    {
        if (!Call("query", limitMs) || statuses.empty())
            return std::nullopt;
        std::optional<SvcStatus> s = statuses.front();
        if (statuses.size() > 1)
            statuses.pop_front();
        return s;
    }
    SvcResult Stop(const QString&, int limitMs) override { return Call("stop", limitMs) ? stop : SvcResult::Failed; }
    SvcResult Start(const QString&, int limitMs) override { return Call("start", limitMs) ? start : SvcResult::Failed; }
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
    void Record(const std::string& call)
    {
        calls.push_back(call);
        callTicks.push_back(m_clock ? m_clock->TickCount() : 0);
        if (onCall)
            onCall(call);
    }
    // False when the call ran into its limit.
    bool Call(const std::string& call, int limitMs)
    {
        Record(call);
        limits.push_back(limitMs);
        if (m_clock)
            m_clock->Advance(uint32_t(std::min(callMs, limitMs)));
        return callMs <= limitMs;
    }
    CFakeClock* m_clock;
};

inline SvcStatus Status(SvcState state, int hintMs = 0) { return SvcStatus{state, hintMs}; }
