// Save benchmark: from the press of Save and Restart on a Kavra page with two cameras to the first frame
// of a new endpoint of the restarted relay, with no client connected and with one client watching
// another feed. Prints the median and the spread of five runs, split into the dialog's part (document,
// feed list, stop, start request), the relay's start and the first frame. Then the restart through a
// systemctl that takes 9 s a call and a service that never stops, against the restart's bound.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "FeedSaveSupport.h"
#include "tests/relay/RtspClient.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct Run {
    double saved = 0;  // the dialog closed: document written, feed list rewritten, relay stopped, start asked
    double ready = 0;  // the relay listens again
    double frame = 0;  // first frame on KV3_1
};

void Show(const char* name, std::vector<Run> runs)
{
    auto median = [&](double Run::*field) {
        std::vector<double> v;
        for (const Run& r : runs)
            v.push_back(r.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    double worst = 0;
    for (const Run& r : runs)
        worst = std::max(worst, r.frame);
    std::printf("%-22s first frame %.3f s (max %.3f); dialog closed %.3f s, relay listening %.3f s\n", name,
                median(&Run::frame), worst, median(&Run::saved), median(&Run::ready));
}

}  // namespace

int main()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    FeedSaveRig rig;
    if (!rig.Ready()) {
        std::fprintf(stderr, "feedsave_bench: %s\n", rig.SkipReason().c_str());
        return 1;
    }
    rig.WriteFeedList("5,127.0.0.1,10009,OTHER\n");
    if (!rig.StartRelay()) {
        std::fprintf(stderr, "the relay did not start\n%s", rig.relay->Log().c_str());
        return 1;
    }
    std::printf("Save and Restart of a Kavra page (2 cameras) to the first frame of a new endpoint, 5 runs each\n");
    for (bool watching : {false, true}) {
        std::vector<Run> runs;
        for (int i = 0; i < 5; ++i) {
            std::unique_ptr<RtspClient> watcher;
            if (watching) {
                watcher = std::make_unique<RtspClient>("rtsp://127.0.0.1:7444/OTHER");
                watcher->Start();
                if (!watcher->WaitFrames(3, std::chrono::seconds(30)))
                    std::printf("  (the watching client got no frames: %s)\n", watcher->stats().error.c_str());
            }
            Clock::time_point pressed;
            if (rig.SaveTwoCameras(3, [&] { pressed = Clock::now(); }) != IDOK) {
                std::fprintf(stderr, "the dialog did not save\n");
                return 1;
            }
            Run run;
            run.saved = Seconds(pressed, Clock::now());
            if (!rig.relay->WaitReady(std::chrono::seconds(30))) {
                std::fprintf(stderr, "the relay did not come back\n%s", rig.relay->Log().c_str());
                return 1;
            }
            run.ready = Seconds(pressed, Clock::now());
            RtspClient client("rtsp://127.0.0.1:7444/KV3_1");
            client.Start();
            if (!client.WaitFrames(1, std::chrono::seconds(30))) {
                std::fprintf(stderr, "no frame on KV3_1: %s\n", client.stats().error.c_str());
                return 1;
            }
            run.frame = Seconds(pressed, Clock::now());
            runs.push_back(run);
        }
        Show(watching ? "one client watching:" : "no client connected:", runs);
    }

    QTemporaryDir slowDir;
    const QString slow = slowDir.filePath(QStringLiteral("systemctl"));
    QFile script(slow);
    if (!script.open(QIODevice::WriteOnly))
        return 1;
    script.write("#!/bin/sh\nsleep 9\ncase \"$*\" in *LoadState*) echo loaded ;; *show*) echo deactivating ;; esac\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    CSystemdServiceManager systemd(slow);
    const Clock::time_point begin = Clock::now();
    const RestartOutcome out = RestartService(systemd, QStringLiteral("KavraRTSPServer"));
    std::printf("restart through a systemctl of 9 s a call (its own limit 10 s), service never stopping: %.1f s (bound %.1f s); %s\n",
                Seconds(begin, Clock::now()), RestartLimits{}.maxTotalMs / 1000.0,
                out.Describe(QStringLiteral("KavraRTSPServer")).toUtf8().constData());
    return 0;
}
