// End to end: the real relay runs from <root>/GStreamer against the camera stand-in, in a network
// namespace of its own; the configuration dialog saves a Kavra page with two cameras, and both new
// endpoints then serve H.264.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <pwd.h>

#include "FeedSaveSupport.h"
#include "tests/relay/RtspClient.h"

namespace {

using namespace relaytest;

TEST(FeedSaveE2e, SavedKavraPageReachesTheRunningRelay)
{
    FeedSaveRig rig;
    if (!rig.Ready())
        GTEST_SKIP() << rig.SkipReason();
    rig.WriteFeedList("5,127.0.0.1,10009,OTHER\n");
    ASSERT_TRUE(rig.StartRelay()) << rig.relay->Log();
    {
        // The relay serves the old list: the other service's feed, and nothing of service 3 yet.
        RtspClient other("rtsp://127.0.0.1:7444/OTHER");
        other.Start();
        ASSERT_TRUE(other.WaitFrames(1, 30s)) << other.stats().error;
    }

    ASSERT_EQ(rig.SaveTwoCameras(3), IDOK);
    EXPECT_EQ(rig.FeedList(), "5,127.0.0.1,10009,OTHER\r\n3,127.0.0.1,10009,KV3_1\r\n3,127.0.0.1,10009,KV3_2\r\n");
    EXPECT_EQ(rig.relay->starts, 2) << "stopped and started again";
    EXPECT_TRUE(rig.ui.MessageBoxes().empty()) << rig.ui.LastMessageBox()->text.toStdString();
    ASSERT_TRUE(rig.relay->WaitReady(30s)) << rig.relay->Log();

    for (const char* endpoint : {"KV3_1", "KV3_2"}) {
        RtspClient client(std::string("rtsp://127.0.0.1:7444/") + endpoint);
        client.Start();
        EXPECT_TRUE(client.WaitFrames(3, 30s)) << endpoint << ": " << client.stats().error << "\n" << rig.relay->Log();
        EXPECT_EQ(client.stats().payload, 96) << endpoint;
    }
}

}  // namespace
