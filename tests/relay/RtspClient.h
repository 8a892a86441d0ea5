#pragma once

// An RTSP client of the relay's tests and benchmark: rtspsrc ! rtph264depay ! h264parse into an appsink,
// optionally decoded to grey pictures, counting what arrives.
#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

class RtspClient {
public:
    struct Stats {
        int frames = 0;
        int width = 0;
        int height = 0;
        int payload = -1;
        std::vector<GstClockTime> pts;
        double firstFrameSeconds = -1;  // from Start to the first frame
        std::vector<unsigned char> lastGrey;  // decoded clients: the last picture, 8 bits per pixel
        std::string error;
    };

    explicit RtspClient(const std::string& url, bool decode = false, const std::string& protocols = "tcp",
                        int latencyMs = 0)
    {
        std::string launch = "rtspsrc name=src location=" + url + " protocols=" + protocols +
                             " latency=" + std::to_string(latencyMs) + " ! rtph264depay ! h264parse ! ";
        launch += decode ? "avdec_h264 ! videoconvert ! video/x-raw,format=GRAY8 ! "
                         : "video/x-h264,alignment=au ! ";
        launch += "appsink name=sink sync=false emit-signals=true max-buffers=10 drop=true";
        GError* error = nullptr;
        m_pipeline = gst_parse_launch(launch.c_str(), &error);
        if (!m_pipeline) {
            m_stats.error = error ? error->message : "parse";
            g_clear_error(&error);
            return;
        }
        GstElement* sink = gst_bin_get_by_name(GST_BIN(m_pipeline), "sink");
        g_signal_connect(sink, "new-sample", G_CALLBACK(&RtspClient::OnSample), this);
        gst_object_unref(sink);
        GstElement* src = gst_bin_get_by_name(GST_BIN(m_pipeline), "src");
        g_signal_connect(src, "pad-added", G_CALLBACK(&RtspClient::OnPad), this);
        gst_object_unref(src);
    }

    ~RtspClient() { Close(); }

    void Start()
    {
        m_started = std::chrono::steady_clock::now();
        if (m_pipeline)
            gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    }

    void Close()
    {
        if (m_pipeline) {
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
            gst_object_unref(m_pipeline);
            m_pipeline = nullptr;
        }
    }

    Stats stats()
    {
        PollBus();
        std::lock_guard lock(m_mutex);
        return m_stats;
    }

    int frames()
    {
        std::lock_guard lock(m_mutex);
        return m_stats.frames;
    }

    // Waits until this many frames have arrived; false at the limit or on a pipeline error.
    bool WaitFrames(int count, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (frames() >= count)
                return true;
            if (!PollBus())
                return false;
            g_usleep(20000);
        }
        return frames() >= count;
    }

    // Waits until the stream ends or fails; its reason ("end of stream" or the error), "" at the limit.
    std::string WaitEnd(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (!PollBus())
                return stats().error;
            g_usleep(20000);
        }
        return {};
    }

private:
    bool PollBus()
    {
        if (!m_pipeline)
            return false;
        GstBus* bus = gst_element_get_bus(m_pipeline);
        bool ok = true;
        while (GstMessage* msg = gst_bus_pop_filtered(bus, GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_EOS))) {
            std::lock_guard lock(m_mutex);
            if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
                GError* error = nullptr;
                gst_message_parse_error(msg, &error, nullptr);
                m_stats.error = error ? error->message : "error";
                g_clear_error(&error);
            } else {
                m_stats.error = "end of stream";
            }
            gst_message_unref(msg);
            ok = false;
        }
        gst_object_unref(bus);
        std::lock_guard lock(m_mutex);
        return ok && m_stats.error.empty();
    }

    static void OnPad(GstElement*, GstPad* pad, gpointer self)
    {
        auto* client = static_cast<RtspClient*>(self);
        GstCaps* caps = gst_pad_get_current_caps(pad);
        if (!caps)
            return;
        int payload = -1;
        gst_structure_get_int(gst_caps_get_structure(caps, 0), "payload", &payload);
        gst_caps_unref(caps);
        std::lock_guard lock(client->m_mutex);
        client->m_stats.payload = payload;
    }

    static GstFlowReturn OnSample(GstElement* sink, gpointer self)
    {
        auto* client = static_cast<RtspClient*>(self);
        GstSample* sample = nullptr;
        g_signal_emit_by_name(sink, "pull-sample", &sample);
        if (!sample)
            return GST_FLOW_OK;
        std::lock_guard lock(client->m_mutex);
        Stats& s = client->m_stats;
        if (s.frames == 0)
            s.firstFrameSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - client->m_started).count();
        ++s.frames;
        if (GstCaps* caps = gst_sample_get_caps(sample)) {
            const GstStructure* st = gst_caps_get_structure(caps, 0);
            gst_structure_get_int(st, "width", &s.width);
            gst_structure_get_int(st, "height", &s.height);
        }
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        s.pts.push_back(GST_BUFFER_PTS(buffer));
        if (gst_structure_has_name(gst_caps_get_structure(gst_sample_get_caps(sample), 0), "video/x-raw")) {
            GstMapInfo map;
            if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                s.lastGrey.assign(map.data, map.data + map.size);
                gst_buffer_unmap(buffer, &map);
            }
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    GstElement* m_pipeline = nullptr;
    std::chrono::steady_clock::time_point m_started;
    std::mutex m_mutex;
    Stats m_stats;
};
