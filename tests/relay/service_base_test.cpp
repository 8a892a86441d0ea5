#include "relay/CServiceBase.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Report {
    DWORD state;
    DWORD exitCode;
    DWORD checkPoint;
};

struct Event {
    std::string source;
    WORD type;
    WORD category;
    DWORD id;
    std::string name;
    std::string message;
};

class RecordingControl : public IServiceControl {
public:
    bool RegisterServiceCtrlHandler(const std::string& name, ServiceCtrlHandlerFn handler, DWORD& error) override
    {
        registeredName = name;
        this->handler = handler;
        if (failRegistration)
            error = 5;
        return !failRegistration;
    }
    void SetServiceStatus(const SERVICE_STATUS& status) override
    {
        EXPECT_EQ(status.dwServiceType, SERVICE_WIN32_OWN_PROCESS);
        EXPECT_EQ(status.dwWaitHint, 0u);
        reports.push_back({status.dwCurrentState, status.dwWin32ExitCode, status.dwCheckPoint});
    }
    void ReportEvent(const std::string& source, WORD type, WORD category, DWORD eventId, const std::string& name,
                     const std::string& message) override
    {
        events.push_back({source, type, category, eventId, name, message});
    }

    bool failRegistration = false;
    std::string registeredName;
    ServiceCtrlHandlerFn handler = nullptr;
    std::vector<Report> reports;
    std::vector<Event> events;
};

enum class Hook { Ok, ErrorCode5, Other };

class TestService : public CServiceBase {
public:
    explicit TestService(IServiceControl& control) : CServiceBase("TestSvc", true, true, true, control) {}
    Hook start = Hook::Ok, stop = Hook::Ok, pause = Hook::Ok, resume = Hook::Ok, shutdown = Hook::Ok;
    std::vector<std::string> calls;

protected:
    void OnStart(DWORD argc, char** argv) override
    {
        calls.push_back("start " + std::to_string(argc) + " " + argv[0]);
        Fail(start);
    }
    void OnStop() override { calls.push_back("stop"); Fail(stop); }
    void OnPause() override { calls.push_back("pause"); Fail(pause); }
    void OnContinue() override { calls.push_back("continue"); Fail(resume); }
    void OnShutdown() override { calls.push_back("shutdown"); Fail(shutdown); }

private:
    static void Fail(Hook hook)
    {
        if (hook == Hook::ErrorCode5)
            throw DWORD{5};
        if (hook == Hook::Other)
            throw std::runtime_error("boom");
    }
};

struct StateRow {
    const char* name;
    DWORD control;            // 0: the start through ServiceMain
    bool pausedFirst;         // run a pause before the control
    Hook hook;
    std::vector<std::pair<DWORD, DWORD>> reports;  // state, exit code
    std::string event;        // error event text, "" for none
};

void PrintTo(const StateRow& row, std::ostream* os) { *os << row.name; }

const std::vector<StateRow>& StateRows()
{
    static const std::vector<StateRow> rows = {
        {"StartOk", 0, false, Hook::Ok, {{SERVICE_START_PENDING, 0}, {SERVICE_RUNNING, 0}}, ""},
        {"StartErrorCode", 0, false, Hook::ErrorCode5, {{SERVICE_START_PENDING, 0}, {SERVICE_STOPPED, 5}},
         "Service Start failed w/err 0x00000005"},
        {"StartOther", 0, false, Hook::Other, {{SERVICE_START_PENDING, 0}, {SERVICE_STOPPED, 0}},
         "Service failed to start."},
        {"StopOk", SERVICE_CONTROL_STOP, false, Hook::Ok, {{SERVICE_STOP_PENDING, 0}, {SERVICE_STOPPED, 0}}, ""},
        {"StopErrorCodeRestoresState", SERVICE_CONTROL_STOP, false, Hook::ErrorCode5,
         {{SERVICE_STOP_PENDING, 0}, {SERVICE_RUNNING, 0}}, "Service Stop failed w/err 0x00000005"},
        {"StopOtherWhilePaused", SERVICE_CONTROL_STOP, true, Hook::Other,
         {{SERVICE_STOP_PENDING, 0}, {SERVICE_PAUSED, 0}}, "Service failed to stop."},
        {"PauseOk", SERVICE_CONTROL_PAUSE, false, Hook::Ok, {{SERVICE_PAUSE_PENDING, 0}, {SERVICE_PAUSED, 0}}, ""},
        {"PauseErrorCode", SERVICE_CONTROL_PAUSE, false, Hook::ErrorCode5,
         {{SERVICE_PAUSE_PENDING, 0}, {SERVICE_RUNNING, 0}}, "Service Pause failed w/err 0x00000005"},
        {"PauseOther", SERVICE_CONTROL_PAUSE, false, Hook::Other, {{SERVICE_PAUSE_PENDING, 0}, {SERVICE_RUNNING, 0}},
         "Service failed to pause."},
        {"ContinueOk", SERVICE_CONTROL_CONTINUE, true, Hook::Ok,
         {{SERVICE_CONTINUE_PENDING, 0}, {SERVICE_RUNNING, 0}}, ""},
        {"ContinueErrorCode", SERVICE_CONTROL_CONTINUE, true, Hook::ErrorCode5,
         {{SERVICE_CONTINUE_PENDING, 0}, {SERVICE_PAUSED, 0}}, "Service Continue failed w/err 0x00000005"},
        {"ContinueOther", SERVICE_CONTROL_CONTINUE, true, Hook::Other,
         {{SERVICE_CONTINUE_PENDING, 0}, {SERVICE_PAUSED, 0}}, "Service failed to resume."},
        {"ShutdownOk", SERVICE_CONTROL_SHUTDOWN, false, Hook::Ok, {{SERVICE_STOPPED, 0}}, ""},
        {"ShutdownErrorCode", SERVICE_CONTROL_SHUTDOWN, false, Hook::ErrorCode5, {},
         "Service Shutdown failed w/err 0x00000005"},
        {"ShutdownOther", SERVICE_CONTROL_SHUTDOWN, false, Hook::Other, {}, "Service failed to shut down."},
        {"InterrogateReportsNothing", SERVICE_CONTROL_INTERROGATE, false, Hook::Ok, {}, ""},
        {"UnknownControlReportsNothing", 200, false, Hook::Ok, {}, ""},
    };
    return rows;
}

class ServiceStateTable : public testing::TestWithParam<StateRow> {};

char g_arg0[] = "TestSvc";
char* g_argv[] = {g_arg0, nullptr};

TEST_P(ServiceStateTable, ReportsAndEvents)
{
    const StateRow& row = GetParam();
    RecordingControl control;
    TestService service(control);
    CServiceBase::s_service = &service;
    if (row.control == 0)
        service.start = row.hook;
    CServiceBase::ServiceMain(1, g_argv);
    EXPECT_EQ(control.registeredName, "TestSvc");
    ASSERT_EQ(control.handler, &CServiceBase::ServiceCtrlHandler);
    if (row.control != 0) {
        if (row.pausedFirst)
            control.handler(SERVICE_CONTROL_PAUSE);
        control.reports.clear();
        control.events.clear();
        service.stop = service.pause = service.resume = service.shutdown = row.hook;
        control.handler(row.control);
    }
    CServiceBase::s_service = nullptr;

    std::vector<std::pair<DWORD, DWORD>> got;
    for (const Report& r : control.reports)
        got.emplace_back(r.state, r.exitCode);
    EXPECT_EQ(got, row.reports);
    if (row.event.empty()) {
        EXPECT_TRUE(control.events.empty());
    } else {
        ASSERT_EQ(control.events.size(), 1u);
        const Event& e = control.events[0];
        EXPECT_EQ(e.message, row.event);
        EXPECT_EQ(e.type, EVENTLOG_ERROR_TYPE);
        EXPECT_EQ(e.source, "TestSvc");
        EXPECT_EQ(e.name, "TestSvc");
        EXPECT_EQ(e.category, 0);
        EXPECT_EQ(e.id, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, ServiceStateTable, testing::ValuesIn(StateRows()),
                         [](const testing::TestParamInfo<StateRow>& info) { return std::string(info.param.name); });

TEST(ServiceBase, CheckPointsCountEveryPendingReportAndZeroOtherwise)
{
    RecordingControl control;
    TestService service(control);
    CServiceBase::s_service = &service;
    CServiceBase::ServiceMain(1, g_argv);
    CServiceBase::ServiceCtrlHandler(SERVICE_CONTROL_PAUSE);
    CServiceBase::ServiceCtrlHandler(SERVICE_CONTROL_CONTINUE);
    CServiceBase::ServiceCtrlHandler(SERVICE_CONTROL_STOP);
    CServiceBase::s_service = nullptr;

    ASSERT_EQ(control.reports.size(), 8u);
    const DWORD first = control.reports[0].checkPoint;
    EXPECT_GE(first, 1u);
    // Every report but running and stopped takes the next number of the one counter.
    DWORD expected = first;
    for (const Report& r : control.reports) {
        if (r.state == SERVICE_RUNNING || r.state == SERVICE_STOPPED)
            EXPECT_EQ(r.checkPoint, 0u) << "state " << r.state;
        else
            EXPECT_EQ(r.checkPoint, expected++) << "state " << r.state;
    }
    EXPECT_EQ(expected, first + 5);  // start, pause pending, paused, continue, stop pending
    EXPECT_EQ(service.calls, (std::vector<std::string>{"start 1 TestSvc", "pause", "continue", "stop"}));
}

TEST(ServiceBase, FailedRegistrationIsLoggedAndNothingStarts)
{
    RecordingControl control;
    control.failRegistration = true;
    TestService service(control);
    CServiceBase::s_service = &service;
    CServiceBase::ServiceMain(1, g_argv);
    CServiceBase::s_service = nullptr;
    EXPECT_TRUE(service.calls.empty());
    EXPECT_TRUE(control.reports.empty());
    ASSERT_EQ(control.events.size(), 1u);
    EXPECT_EQ(control.events[0].message, "RegisterServiceCtrlHandler failed w/err 0x00000005");
}

class NamedStep : public CServiceBase {
public:
    explicit NamedStep(IServiceControl& control) : CServiceBase("TestSvc", true, false, false, control) {}
    void Write(const std::string& step, DWORD error) { WriteErrorLogEntry(step, error); }
};

TEST(ServiceBase, ErrorEntryIsCutAt259Characters)
{
    RecordingControl control;
    NamedStep service(control);
    service.Write(std::string(300, 'x'), 0xDEADBEEF);
    service.Write("Parsing config", 0x2);
    ASSERT_EQ(control.events.size(), 2u);
    EXPECT_EQ(control.events[0].message, std::string(259, 'x'));
    EXPECT_EQ(control.events[1].message, "Parsing config failed w/err 0x00000002");
}

}  // namespace
