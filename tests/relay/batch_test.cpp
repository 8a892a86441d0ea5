// The payloader's packets leave in one list per picture: the same packets in the same order with the
// same stamps, a picture ending at its RTP marker; what is held goes on before the end of the stream, and
// never into the next run or stream.
#include "relay/RTSPServer.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/check/gstharness.h>
#include <gst/rtp/gstrtpbuffer.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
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

// What reaches the element after the payloader, in order: the stream's start and segment, and each
// packet's sequence number; and the payloader's own warnings of data before them.
struct Downstream {
    std::vector<std::string> seen;
    int warnings = 0;

    static GstPadProbeReturn Record(GstPad*, GstPadProbeInfo* info, gpointer data)
    {
        auto& seen = static_cast<Downstream*>(data)->seen;
        // A list arrives buffer by buffer: the harness's pad takes no lists.
        if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
            GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
            gst_rtp_buffer_map(GST_PAD_PROBE_INFO_BUFFER(info), GST_MAP_READ, &rtp);
            seen.push_back(std::to_string(gst_rtp_buffer_get_seq(&rtp)));
            gst_rtp_buffer_unmap(&rtp);
        } else {
            if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_STREAM_START)
                seen.push_back("start");
            else if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_SEGMENT)
                seen.push_back("segment");
        }
        return GST_PAD_PROBE_OK;
    }
    static void Warning(const gchar*, GLogLevelFlags, const gchar* message, gpointer data)
    {
        if (std::string(message).find("data flow before") != std::string::npos)
            ++static_cast<Downstream*>(data)->warnings;
    }
};

void Begin(GstHarness* h, const char* streamId)
{
    gst_harness_push_event(h, gst_event_new_stream_start(streamId));
    GstCaps* caps = gst_caps_from_string("application/x-rtp,media=video,clock-rate=90000,encoding-name=H264");
    gst_harness_push_event(h, gst_event_new_caps(caps));
    gst_caps_unref(caps);
    GstSegment segment;
    gst_segment_init(&segment, GST_FORMAT_TIME);
    gst_harness_push_event(h, gst_event_new_segment(&segment));
}

// Packets held for a picture that never ends belong to their run and stream: a flush, a stop (the element
// back to READY) or a new stream lets them go, and the next stream begins with its own packets.
TEST(RelayPictureBatch, HeldPacketsDroppedOnFlushStopAndNewStream)
{
    gst_init(nullptr, nullptr);
    struct Case {
        const char* name;
        std::function<void(GstHarness*)> cut;  // ends what the held packets belong to
        std::function<void(GstHarness*)> next;  // then the next stream starts
        std::vector<std::string> seen;  // downstream, from the first stream's start
    };
    const std::vector<Case> cases{
        {"flush",
         [](GstHarness* h) {
             gst_harness_push_event(h, gst_event_new_flush_start());
             gst_harness_push_event(h, gst_event_new_flush_stop(TRUE));
         },
         [](GstHarness* h) {
             GstSegment segment;
             gst_segment_init(&segment, GST_FORMAT_TIME);
             gst_harness_push_event(h, gst_event_new_segment(&segment));
         },
         {"start", "segment", "segment", "3"}},
        {"stop", [](GstHarness* h) { gst_element_set_state(h->element, GST_STATE_READY); },
         [](GstHarness* h) {
             gst_element_set_state(h->element, GST_STATE_PLAYING);
             Begin(h, "second");
         },
         {"start", "segment", "start", "segment", "3"}},
        {"new stream", [](GstHarness* h) { Begin(h, "second"); }, [](GstHarness*) {},
         {"start", "segment", "start", "segment", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Downstream downstream;
        const guint handler = g_log_set_handler("GStreamer", G_LOG_LEVEL_WARNING, &Downstream::Warning, &downstream);
        GstHarness* h = gst_harness_new("identity");
        RTSPServer::BatchPictures(h->element);
        gst_pad_add_probe(h->sinkpad,
                          GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                          &Downstream::Record, &downstream, nullptr);
        gst_harness_play(h);
        Begin(h, "first");

        int held = 0;  // packets of the first stream not yet released
        auto released = [](gpointer count, GstMiniObject*) { --*static_cast<int*>(count); };
        for (guint16 seq : {1, 2}) {
            GstBuffer* packet = Packet(seq, false);
            ++held;
            gst_mini_object_weak_ref(GST_MINI_OBJECT(packet), released, &held);
            EXPECT_EQ(gst_harness_push(h, packet), GST_FLOW_OK);
        }
        EXPECT_EQ(downstream.seen, (std::vector<std::string>{"start", "segment"}));
        c.cut(h);
        EXPECT_EQ(held, 0);
        c.next(h);
        EXPECT_EQ(gst_harness_push(h, Packet(3, true)), GST_FLOW_OK);

        EXPECT_EQ(downstream.seen, c.seen);
        EXPECT_EQ(downstream.warnings, 0);
        gst_harness_teardown(h);
        g_log_remove_handler("GStreamer", handler);
        EXPECT_EQ(held, 0);
    }
}

}  // namespace
