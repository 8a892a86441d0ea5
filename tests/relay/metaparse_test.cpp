// The overlay's metadata element turns each picture into its comment's text, and a picture without a
// comment into an empty text, never into no buffer at all.
#include <gst/check/gstharness.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A JPEG header with an optional COM segment: all the element reads of a picture.
std::vector<guint8> Picture(const std::string& comment)
{
    std::vector<guint8> bytes{0xFF, 0xD8};
    if (!comment.empty()) {
        const size_t length = comment.size() + 2;
        bytes.insert(bytes.end(), {0xFF, 0xFE, guint8(length >> 8), guint8(length & 0xFF)});
        bytes.insert(bytes.end(), comment.begin(), comment.end());
    }
    bytes.insert(bytes.end(), {0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34, 0xFF, 0xD9});
    return bytes;
}

struct MetaCase {
    const char* name;
    std::vector<guint8> picture;
    std::string text;
};

TEST(MetaParse, EveryPictureGivesOneTimedText)
{
    gst_init(nullptr, nullptr);
    GError* error = nullptr;
    GstPlugin* plugin = gst_plugin_load_file(PLUGIN_FILE, &error);
    ASSERT_TRUE(plugin) << (error ? error->message : "");
    gst_object_unref(plugin);
    // A critical from the element (a buffer made of nothing) fails the test.
    g_log_set_always_fatal(GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));

    const std::vector<MetaCase> cases = {
        {"comment", Picture("Gate 2 north"), "Gate 2 north"},
        {"no comment", Picture(""), ""},
        {"not a picture", {0x00, 0x01, 0x02}, ""},
        {"empty buffer", {}, ""},
    };
    GstHarness* h = gst_harness_new("kavrametaparse");
    gst_harness_set_src_caps_str(h, "image/jpeg");
    GstClockTime pts = 0;
    for (const MetaCase& c : cases) {
        SCOPED_TRACE(c.name);
        GstBuffer* in = c.picture.empty() ? gst_buffer_new()
                                          : gst_buffer_new_memdup(c.picture.data(), c.picture.size());
        GST_BUFFER_PTS(in) = pts;
        ASSERT_EQ(gst_harness_push(h, in), GST_FLOW_OK);
        GstBuffer* out = gst_harness_pull(h);
        ASSERT_TRUE(out);
        EXPECT_EQ(GST_BUFFER_PTS(out), pts);
        GstMapInfo map;
        ASSERT_TRUE(gst_buffer_map(out, &map, GST_MAP_READ));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(map.data), map.size), c.text);
        gst_buffer_unmap(out, &map);
        gst_buffer_unref(out);
        pts += GST_SECOND;
    }
    gst_harness_teardown(h);
}

}  // namespace
