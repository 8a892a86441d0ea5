// The relay program's modes as a process: usage, install and remove of its systemd unit, and the console
// mode's refusals. The unit folder and systemctl are test settings; nothing touches the real system.
#include "RelayTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <sys/stat.h>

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

    // Runs the program to its end and expects its exit status; its output, both streams, or one when keep
    // is a redirection of the other ("2>/dev/null" keeps standard output).
    std::string Run(const std::string& program, const std::vector<std::string>& args, int exitStatus = 0,
                    std::vector<std::string> env = {}, const char* keep = nullptr)
    {
        std::vector<std::string> argv = {program};
        if (keep)
            argv = {"/bin/sh", "-c", std::string("exec \"$0\" \"$@\" ") + keep, program};
        argv.insert(argv.end(), args.begin(), args.end());
        env.push_back("KAVRA_SYSTEMD_UNIT_DIR=" + units().string());
        env.push_back("KAVRA_SYSTEMCTL=" + (fake() / "systemctl").string());
        env.push_back("KAVRA_FAKE_DIR=" + fake().string());
        if (std::none_of(env.begin(), env.end(), [](const std::string& e) { return e.rfind("NOTIFY_SOCKET=", 0) == 0; }))
            env.push_back("NOTIFY_SOCKET=");
        Child child(argv, env);
        EXPECT_EQ(child.Wait(30s), exitStatus);
        return child.Output();
    }

    RelayFolder m_relay;
    TempDir m_fake;
};

const std::string kUsage = "Parameters:\n -install  to install the service.\n -remove   to remove the service.\n"
                           " -console  to run in the console until Ctrl+C.\n"
                           " --help    to show these parameters (also -h).\n";

TEST_F(RelayProgram, WithoutServiceManagerShowsUsageAndTheDispatcherError)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"install"}}) {
        const std::string out = Run(m_relay.program(), args, 1);
        EXPECT_NE(out.find("GStreamer plugin path: " + m_relay.dir().string()), std::string::npos) << out;
        EXPECT_NE(out.find(kUsage + "Service failed to run w/err 0x00000427\n"), std::string::npos) << out;
        EXPECT_FALSE(std::filesystem::exists(unit()));
    }
}

// What the program returns is what systemd's restart rule reads: only a clean end is 0, and a refused feed
// list has a status of its own, which the unit does not restart on. The usage goes to standard output when
// asked for, to standard error after a switch the program does not know.
TEST_F(RelayProgram, ExitStatusAndUsageOfSwitchesAndBadFeedLists)
{
    enum Usage { None, Out, Err };
    const std::string list = (m_relay.dir() / "config.txt").string();
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* config;  // nullptr: no config.txt
        bool service;        // started as systemd starts it
        int exit;
        Usage usage;
        std::string said;    // on standard output or error
    } rows[] = {
        {"--help", {"--help"}, nullptr, false, 0, Out, ""},
        {"/HELP", {"/HELP"}, nullptr, false, 0, Out, ""},
        {"-h", {"-h"}, nullptr, false, 0, Out, ""},
        {"unknown switch", {"-frobnicate"}, nullptr, false, 2, Err, "Unknown parameter -frobnicate\n"},
        {"a dash alone", {"-"}, nullptr, false, 2, Err, "Unknown parameter -\n"},
        {"console, no feed list", {"-console"}, nullptr, false, 6, None,
         "[error] Failed to open config file \"" + list + "\": No such file or directory\n"},
        {"console, port out of range", {"-console"}, "1,127.0.0.1,99999,KV1_1\n", false, 6, None,
         "[error] Error parsing config line \"1,127.0.0.1,99999,KV1_1\". Value \"99999\" of \"port\" is out of range 1 "
         "to 65535.\n"},
        {"console, a pipeline in the host", {"-console"}, "1,127.0.0.1 ! fakesink,10009,KV1_5\n", false, 6, None,
         "[error] Error parsing config line \"1,127.0.0.1 ! fakesink,10009,KV1_5\". Value \"127.0.0.1 ! fakesink\" of "
         "\"ip\" is neither an IPv4 address (four numbers 0 to 255) nor a host name.\n"},
        {"service, port out of range", {}, "1,127.0.0.1,99999,KV1_1\n", true, 6, Out,
         "[error] Error parsing config line \"1,127.0.0.1,99999,KV1_1\". Value \"99999\" of \"port\" is out of range"},
        {"service, no feed list", {}, nullptr, true, 6, Out,
         "[error] Failed to open config file \"" + list + "\": No such file or directory\n"},
        {"console, a FIFO for the feed list", {"-console"}, "fifo", false, 6, None,
         "[error] Failed to open config file \"" + list + "\": it is not a regular file\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(m_relay.dir() / "config.txt");
        if (row.config && std::string(row.config) == "fifo")
            ASSERT_EQ(::mkfifo(list.c_str(), 0644), 0);
        else if (row.config)
            m_relay.WriteConfig(row.config);
        // Each stream from a run of its own, the service's with a notify socket of its own.
        std::optional<NotifySocket> notifyOut, notifyErr;
        std::vector<std::string> envOut, envErr;
        if (row.service) {
            envOut.push_back("NOTIFY_SOCKET=" + notifyOut.emplace(fake() / "notify-out").path());
            envErr.push_back("NOTIFY_SOCKET=" + notifyErr.emplace(fake() / "notify-err").path());
        }
        const std::string out = Run(m_relay.program(), row.args, row.exit, envOut, "2>/dev/null");
        const std::string err = Run(m_relay.program(), row.args, row.exit, envErr, ">/dev/null");
        EXPECT_EQ(out.find(kUsage) != std::string::npos, row.usage == Out) << out;
        EXPECT_EQ(err.find(kUsage) != std::string::npos, row.usage == Err) << err;
        if (!row.said.empty()) {
            EXPECT_NE((out + err).find(row.said), std::string::npos) << out << err;
            // Told once: a line of its own on one stream, in each run.
            const std::string both = out + err;
            EXPECT_EQ(both.find(row.said, both.find(row.said) + 1), std::string::npos) << out << err;
        }
        EXPECT_EQ(out.find("Press Ctrl+C"), std::string::npos) << out;
        EXPECT_EQ(out.find("Mounting"), std::string::npos) << out;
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
        EXPECT_NE(text.find("Restart=on-failure\nRestartSec=5\nRestartPreventExitStatus=6\n"), std::string::npos) << text;
        EXPECT_NE(text.find("DynamicUser=yes\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\n[Install]\nWantedBy=multi-user.target\n"), std::string::npos) << text;
    }
    // Started on demand: the unit is there for systemd, and nothing enables it at boot.
    const std::string calls = ReadFile(fake() / "calls");
    EXPECT_NE(calls.find("daemon-reload"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("enable"), std::string::npos) << calls;
    EXPECT_FALSE(std::filesystem::exists(units() / "multi-user.target.wants")) << "enabled";

    const std::string again = Run(program, {"-install"}, 1);
    EXPECT_NE(again.find("CreateService failed w/err 0x00000011\n"), std::string::npos) << again;
}

TEST_F(RelayProgram, InstallAndRemoveWithoutUnitFolderFail)
{
    std::filesystem::remove(units());
    EXPECT_NE(Run(m_relay.program(), {"-install"}, 1).find("OpenSCManager failed w/err 0x00000002\n"), std::string::npos);
    EXPECT_NE(Run(m_relay.program(), {"-remove"}, 1).find("OpenSCManager failed w/err 0x00000002\n"), std::string::npos);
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

    const std::string again = Run(m_relay.program(), {"-remove"}, 1);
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

// A packaged unit is the package's, and the unit folder holds the administrator's copy and drop-ins: the
// relay's own install would shadow the one, its removal delete the other. Both refuse, saying why, and
// touch nothing: no file, no systemctl call.
TEST_F(RelayProgram, OnAPackagedSystemInstallAndRemoveLeaveTheUnitsAlone)
{
    const std::filesystem::path packaged = fake() / "lib-units";
    std::filesystem::create_directory(packaged);
    WriteFile(packaged / "KavraRTSPServer.service", "[Unit]\nDescription=the package's\n");
    const std::string says = "KavraRTSPServer is installed by its package (" +
                             (packaged / "KavraRTSPServer.service").string() + ")";
    const std::vector<std::string> env = {"KAVRA_SYSTEMD_PACKAGE_UNIT_DIRS=" + (fake() / "none").string() + ":" +
                                          packaged.string()};
    for (const bool adminCopy : {false, true}) {
        SCOPED_TRACE(adminCopy ? "with the administrator's copy and drop-in" : "the packaged unit alone");
        if (adminCopy) {
            WriteFile(unit(), "[Unit]\nDescription=the administrator's\n");
            std::filesystem::create_directory(units() / "KavraRTSPServer.service.d");
            WriteFile(units() / "KavraRTSPServer.service.d" / "override.conf", "[Service]\nNice=5\n");
        }
        const auto listing = [&] {
            std::string names;
            for (const std::filesystem::path& dir : {units(), packaged})
                for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
                    names += e.path().string() + (e.is_regular_file() ? " " + ReadFile(e.path()) : "") + "\n";
            return names;
        };
        const std::string before = listing();
        WriteFile(fake() / "states", "active\n");
        std::filesystem::remove(fake() / "calls");

        const std::string install = Run(m_relay.program(), {"-install"}, 1, env);
        EXPECT_NE(install.find("CreateService failed w/err 0x00000011\n" + says + ": nothing is written, and that unit "
                               "and the files in " + units().string() + " stay as they are. Change it with "
                               "\"systemctl edit KavraRTSPServer\".\n"),
                  std::string::npos)
            << install;
        const std::string remove = Run(m_relay.program(), {"-remove"}, 1, env);
        EXPECT_NE(remove.find("DeleteService failed w/err 0x00000001\n" + says +
                              " and goes with it: nothing is stopped or removed, and that unit and the files in " +
                              units().string() +
                              " stay as they are. \"systemctl disable --now KavraRTSPServer\" stops it for good.\n"),
                  std::string::npos)
            << remove;
        EXPECT_EQ(listing(), before);
        EXPECT_FALSE(std::filesystem::exists(fake() / "calls")) << ReadFile(fake() / "calls");
    }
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

}  // namespace
