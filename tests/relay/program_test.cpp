// The relay program's modes as a process: usage, install and remove of its systemd unit, and the console
// mode's refusals. The unit folder and systemctl are test settings; nothing touches the real system.
#include "RelayTestSupport.h"

#include <gtest/gtest.h>

using namespace relaytest;

namespace {

const char* kFakeSystemctl = R"sh(#!/bin/sh
echo "$@" >> "$KAVRA_FAKE_DIR/calls"
if [ "$1" = show ]; then
  s=$(head -n 1 "$KAVRA_FAKE_DIR/states" 2>/dev/null)
  [ -n "$s" ] || s=inactive
  echo "$s"
  if [ "$(wc -l < "$KAVRA_FAKE_DIR/states")" -gt 1 ]; then sed -i 1d "$KAVRA_FAKE_DIR/states"; fi
fi
exit 0
)sh";

class RelayProgram : public testing::Test {
protected:
    RelayProgram()
    {
        std::filesystem::create_directory(units());
        WriteFile(fake() / "systemctl", kFakeSystemctl);
        std::filesystem::permissions(fake() / "systemctl", std::filesystem::perms::owner_all);
    }
    std::filesystem::path fake() const { return m_fake.path(); }
    std::filesystem::path units() const { return m_fake.path() / "units"; }
    std::filesystem::path unit() const { return units() / "KavraRTSPServer.service"; }

    // Runs the program to its end; its output.
    std::string Run(const std::string& program, const std::vector<std::string>& args,
                    std::vector<std::string> env = {})
    {
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), args.begin(), args.end());
        env.push_back("KAVRA_SYSTEMD_UNIT_DIR=" + units().string());
        env.push_back("KAVRA_SYSTEMCTL=" + (fake() / "systemctl").string());
        env.push_back("KAVRA_FAKE_DIR=" + fake().string());
        env.push_back("NOTIFY_SOCKET=");
        Child child(argv, env);
        EXPECT_EQ(child.Wait(30s), 0);
        return child.Output();
    }

    RelayFolder m_relay;
    TempDir m_fake;
};

const std::string kUsage = "Parameters:\n -install  to install the service.\n -remove   to remove the service.\n";

TEST_F(RelayProgram, WithoutServiceManagerShowsUsageAndTheDispatcherError)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"install"}}) {
        const std::string out = Run(m_relay.program(), args);
        EXPECT_NE(out.find("GStreamer plugin path: " + m_relay.dir().string()), std::string::npos) << out;
        EXPECT_NE(out.find(kUsage + "Service failed to run w/err 0x00000427\n"), std::string::npos) << out;
        EXPECT_FALSE(std::filesystem::exists(unit()));
    }
}

TEST_F(RelayProgram, UnknownSwitchWritesNothingElse)
{
    for (const char* sw : {"-help", "-", "/x"}) {
        const std::string out = Run(m_relay.program(), {sw});
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << sw << ": " << out;
        EXPECT_NE(out.find("GStreamer plugin path:"), std::string::npos) << out;
    }
}

TEST_F(RelayProgram, InstallWritesTheUnitWithTheQuotedProgramPath)
{
    // A program folder with a blank, as under a root folder such as "Orvane Data".
    const std::filesystem::path dir = fake() / "Orvane Data" / "GStreamer";
    std::filesystem::create_directories(dir);
    const std::filesystem::path program = dir / "KavraRTSPServer";
    std::filesystem::copy_file(m_relay.program(), program);

    for (const char* sw : {"-install", "/INSTALL", "-Install"}) {
        SCOPED_TRACE(sw);
        std::filesystem::remove(unit());
        EXPECT_NE(Run(program, {sw}).find("KavraRTSPServer is installed.\n"), std::string::npos);
        const std::string text = ReadFile(unit());
        EXPECT_NE(text.find("ExecStart=\"" + program.string() + "\"\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Description=Orvane Kavra RTSP Server\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Type=notify\n"), std::string::npos) << text;
        EXPECT_NE(text.find("DynamicUser=yes\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\n[Install]\nWantedBy=multi-user.target\n"), std::string::npos) << text;
    }
    // Started on demand: the unit is there for systemd, and nothing enables it at boot.
    const std::string calls = ReadFile(fake() / "calls");
    EXPECT_NE(calls.find("daemon-reload"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("enable"), std::string::npos) << calls;
    EXPECT_FALSE(std::filesystem::exists(units() / "multi-user.target.wants")) << "enabled";

    const std::string again = Run(program, {"-install"});
    EXPECT_NE(again.find("CreateService failed w/err 0x00000011\n"), std::string::npos) << again;
}

TEST_F(RelayProgram, InstallAndRemoveWithoutUnitFolderFail)
{
    std::filesystem::remove(units());
    EXPECT_NE(Run(m_relay.program(), {"-install"}).find("OpenSCManager failed w/err 0x00000002\n"), std::string::npos);
    EXPECT_NE(Run(m_relay.program(), {"-remove"}).find("OpenSCManager failed w/err 0x00000002\n"), std::string::npos);
}

TEST_F(RelayProgram, RemoveOfAStoppedServiceDeletesAtOnce)
{
    Run(m_relay.program(), {"-install"});
    WriteFile(fake() / "states", "inactive\n");
    const std::string out = Run(m_relay.program(), {"/remove"});
    EXPECT_EQ(out.find("Stopping"), std::string::npos) << out;
    EXPECT_NE(out.find("KavraRTSPServer is removed.\n"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(unit()));
    EXPECT_EQ(ReadFile(fake() / "calls").find("stop"), std::string::npos);

    const std::string again = Run(m_relay.program(), {"-remove"});
    EXPECT_NE(again.find("OpenService failed w/err 0x00000002\n"), std::string::npos) << again;
}

TEST_F(RelayProgram, RemoveOfARunningServiceWaitsForItsStop)
{
    Run(m_relay.program(), {"-install"});
    WriteFile(fake() / "states", "active\ndeactivating\ninactive\n");
    const std::string out = Run(m_relay.program(), {"-REMOVE"});
    EXPECT_NE(out.find("Stopping KavraRTSPServer..\nKavraRTSPServer is stopped.\nKavraRTSPServer is removed.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(ReadFile(fake() / "calls").find("stop --no-block KavraRTSPServer.service"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(unit()));
}

TEST_F(RelayProgram, RemoveReportsAServiceThatDoesNotStop)
{
    Run(m_relay.program(), {"-install"});
    WriteFile(fake() / "states", "active\nactive\n");
    const std::string out = Run(m_relay.program(), {"-remove"});
    EXPECT_NE(out.find("Stopping KavraRTSPServer.\nKavraRTSPServer failed to stop.\nKavraRTSPServer is removed.\n"),
              std::string::npos)
        << out;
}

TEST_F(RelayProgram, ConsoleEndsWithTheFeedListError)
{
    struct Case {
        const char* config;  // nullptr: no config.txt
        std::string error;
    };
    const std::vector<Case> cases = {
        {nullptr, "Failed to open config file \"" + (m_relay.dir() / "config.txt").string() + "\""},
        {"1,127.0.0.1 ! fakesink,10009,KV1_5\n",
         "Error parsing config line \"1,127.0.0.1 ! fakesink,10009,KV1_5\". Expected value \"ip\" not found."},
    };
    for (const Case& c : cases) {
        if (c.config)
            m_relay.WriteConfig(c.config);
        const std::string out = Run(m_relay.program(), {"-console"});
        EXPECT_NE(out.find("[error] " + c.error), std::string::npos) << out;
        EXPECT_EQ(out.find("Press Ctrl+C"), std::string::npos) << out;
        EXPECT_EQ(out.find("Mounting"), std::string::npos) << out;
    }
}

}  // namespace
