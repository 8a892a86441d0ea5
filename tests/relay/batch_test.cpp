// The payloader's packets leave in one list per picture: the same packets in the same order with the
// same stamps, a picture ending at its RTP marker; what is held goes on before the end of the stream.
#include "relay/RTSPServer.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/rtp/gstrtpbuffer.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

GstBuffer* Packet(guint16 seq, bool marker)
{
    GstBuffer* buffer = gst_rtp_buffer_new_allocate(4, 0, 0);
    GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
    gst_rtp_buffer_map(buffer, GST_MAP_WRITE, &rtp);
    gst_rtp_buffer_set_seq(&rtp, seq);
    gst_rtp_buffer_set_marker(&rtp, marker);
    gst_rtp_buffer_set_payload_type(&rtp, 96);
    gst_rtp_buffer_unmap(&rtp);
    GST_BUFFER_PTS(buffer) = seq * GST_MSECOND;
    return buffer;
}

// The packets of the next samples as "seq@pts_ms", one entry per sample, until count or the end.
std::vector<std::vector<std::string>> Samples(GstElement* sink, size_t count)
{
    std::vector<std::vector<std::string>> samples;
    while (samples.size() < count) {
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 10 * GST_SECOND);
        if (!sample)
            break;
        std::vector<std::string> packets;
        auto add = [&](GstBuffer* b) {
            GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
            gst_rtp_buffer_map(b, GST_MAP_READ, &rtp);
            packets.push_back(std::to_string(gst_rtp_buffer_get_seq(&rtp)) + "@" +
                              std::to_string(GST_BUFFER_PTS(b) / GST_MSECOND));
            gst_rtp_buffer_unmap(&rtp);
        };
        if (GstBufferList* list = gst_sample_get_buffer_list(sample))
            for (guint i = 0; i < gst_buffer_list_length(list); ++i)
                add(gst_buffer_list_get(list, i));
        else
            add(gst_sample_get_buffer(sample));
        samples.push_back(packets);
        gst_sample_unref(sample);
    }
    return samples;
}

TEST(RelayPictureBatch, OneListPerPictureSamePacketsHeldOnesBeforeTheEnd)
{
    gst_init(nullptr, nullptr);
    GstElement* pipeline = gst_parse_launch(
        "appsrc name=src format=time caps=application/x-rtp,media=video,clock-rate=90000,encoding-name=H264 "
        "! identity name=pay0 ! appsink name=sink sync=false buffer-list=true",
        nullptr);
    ASSERT_TRUE(pipeline);
    GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    GstElement* pay = gst_bin_get_by_name(GST_BIN(pipeline), "pay0");
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    RTSPServer::BatchPictures(pay);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);

    for (const auto& [seq, marker] : std::vector<std::pair<int, bool>>{{1, false}, {2, false}, {3, true}, {4, true}})
        ASSERT_EQ(gst_app_src_push_buffer(GST_APP_SRC(src), Packet(guint16(seq), marker)), GST_FLOW_OK);
    EXPECT_EQ(Samples(sink, 2), (std::vector<std::vector<std::string>>{{"1@1", "2@2", "3@3"}, {"4@4"}}));

    // A picture cut short by the end of the stream still goes on, before the end.
    gst_app_src_push_buffer(GST_APP_SRC(src), Packet(5, false));
    gst_app_src_push_buffer(GST_APP_SRC(src), Packet(6, false));
    gst_app_src_end_of_stream(GST_APP_SRC(src));
    EXPECT_EQ(Samples(sink, 2), (std::vector<std::vector<std::string>>{{"5@5", "6@6"}}));
    EXPECT_TRUE(gst_app_sink_is_eos(GST_APP_SINK(sink)));

    gst_element_set_state(pipeline, GST_STATE_NULL);
    for (GstElement* e : {src, pay, sink, pipeline})
        gst_object_unref(e);
}

}  // namespace
