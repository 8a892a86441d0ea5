// Test-only stand-in for the metadata parser of the relay's overlay pipeline: turns every JPEG picture into
// one UTF-8 text buffer with the picture's time stamps. The text is the picture's comment segment (COM),
// where the camera stand-in carries its metadata; a picture without one gives an empty text.
#include <gst/gst.h>

#include <string>

#define KAVRA_TYPE_META_PARSE (kavra_meta_parse_get_type())
G_DECLARE_FINAL_TYPE(KavraMetaParse, kavra_meta_parse, KAVRA, META_PARSE, GstElement)

struct _KavraMetaParse {
    GstElement parent;
    GstPad* sinkpad;
    GstPad* srcpad;
};

G_DEFINE_TYPE(KavraMetaParse, kavra_meta_parse, GST_TYPE_ELEMENT)

static GstStaticPadTemplate sink_template =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("image/jpeg"));
static GstStaticPadTemplate src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS("text/x-raw, format=(string)utf8"));

// The first COM segment before the scan data; empty when there is none.
static std::string CommentOf(const guint8* data, gsize size)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return {};
    gsize pos = 2;
    while (pos + 4 <= size && data[pos] == 0xFF) {
        const guint8 marker = data[pos + 1];
        const gsize length = (gsize(data[pos + 2]) << 8) | data[pos + 3];
        if (marker == 0xDA || length < 2 || pos + 2 + length > size)
            break;
        if (marker == 0xFE)
            return std::string(reinterpret_cast<const char*>(data + pos + 4), length - 2);
        pos += 2 + length;
    }
    return {};
}

static GstFlowReturn kavra_meta_parse_chain(GstPad*, GstObject* parent, GstBuffer* in)
{
    KavraMetaParse* self = KAVRA_META_PARSE(parent);
    std::string text;
    GstMapInfo map;
    if (gst_buffer_map(in, &map, GST_MAP_READ)) {
        text = CommentOf(map.data, map.size);
        gst_buffer_unmap(in, &map);
    }
    // A copy of nothing is no memory at all: an empty text is a buffer without memory.
    GstBuffer* out = text.empty() ? gst_buffer_new() : gst_buffer_new_memdup(text.data(), text.size());
    GST_BUFFER_PTS(out) = GST_BUFFER_PTS(in);
    GST_BUFFER_DTS(out) = GST_BUFFER_DTS(in);
    GST_BUFFER_DURATION(out) = GST_BUFFER_DURATION(in);
    gst_buffer_unref(in);
    return gst_pad_push(self->srcpad, out);
}

static gboolean kavra_meta_parse_sink_event(GstPad* pad, GstObject* parent, GstEvent* event)
{
    KavraMetaParse* self = KAVRA_META_PARSE(parent);
    if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
        gst_event_unref(event);
        GstCaps* caps = gst_static_pad_template_get_caps(&src_template);
        const gboolean ok = gst_pad_push_event(self->srcpad, gst_event_new_caps(caps));
        gst_caps_unref(caps);
        return ok;
    }
    return gst_pad_event_default(pad, parent, event);
}

static void kavra_meta_parse_class_init(KavraMetaParseClass* klass)
{
    GstElementClass* element_class = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(element_class, &sink_template);
    gst_element_class_add_static_pad_template(element_class, &src_template);
    gst_element_class_set_static_metadata(element_class, "Kavra metadata parser (test)", "Parser/Text",
                                          "Turns the comment of each JPEG picture into timed text",
                                          "Kavra relay tests");
}

static void kavra_meta_parse_init(KavraMetaParse* self)
{
    self->sinkpad = gst_pad_new_from_static_template(&sink_template, "sink");
    gst_pad_set_chain_function(self->sinkpad, GST_DEBUG_FUNCPTR(kavra_meta_parse_chain));
    gst_pad_set_event_function(self->sinkpad, GST_DEBUG_FUNCPTR(kavra_meta_parse_sink_event));
    gst_element_add_pad(GST_ELEMENT(self), self->sinkpad);
    self->srcpad = gst_pad_new_from_static_template(&src_template, "src");
    gst_element_add_pad(GST_ELEMENT(self), self->srcpad);
}

static gboolean plugin_init(GstPlugin* plugin)
{
    return gst_element_register(plugin, "kavrametaparse", GST_RANK_NONE, KAVRA_TYPE_META_PARSE);
}

#define PACKAGE "kavrametaparse"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, kavrametaparse, "Kavra metadata parser for tests",
                  plugin_init, "1.0", "LGPL", "kavra-relay-tests", "https://localhost/")
