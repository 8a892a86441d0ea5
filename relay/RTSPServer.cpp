#include "relay/RTSPServer.h"

#include <fmt/format.h>

#include <stdexcept>
#include <utility>

#include <gst/base/gstbasesrc.h>
#include <gst/rtp/gstrtpbuffer.h>
#include <gst/video/video-event.h>

namespace {

constexpr const char* kIpKey = "kavra-client-ip";
constexpr gint kMaxClientThreads = 128;

std::string ClientIp(GstRTSPClient* client)
{
    if (const char* ip = static_cast<const char*>(g_object_get_data(G_OBJECT(client), kIpKey)))
        return ip;
    GstRTSPConnection* connection = gst_rtsp_client_get_connection(client);
    const char* ip = connection ? gst_rtsp_connection_get_ip(connection) : nullptr;
    return ip ? ip : "";
}

// The packets of one picture, held until its last (the RTP marker) and sent on as one list. The packets,
// their order and stamps stay as they were; the first waits only for the rest of its picture, which the
// payloader makes in the same call. What is held belongs to its run and stream: a flush, a stop or a new
// stream drops it, or it would go out ahead of the next stream's start and segment.
struct PictureBatch {
    std::mutex mutex;  // a flush or a stop comes from another thread
    GstPad* src = nullptr;  // the payloader's, not owned: the probes and handler go with the payloader
    GstBufferList* list = nullptr;
    static constexpr guint kMaxPackets = 256;  // a picture without a marker is not held for ever

    GstBufferList* Take()
    {
        std::lock_guard lock(mutex);
        return std::exchange(list, nullptr);
    }
    void Drop()
    {
        if (GstBufferList* held = Take())
            gst_buffer_list_unref(held);
    }
    ~PictureBatch()
    {
        if (list)
            gst_buffer_list_unref(list);
    }
};
using SharedBatch = std::shared_ptr<PictureBatch>;

GstFlowReturn PushBatch(GstPad* pad, PictureBatch& batch)
{
    GstBufferList* list = batch.Take();
    return list ? gst_pad_push_list(pad, list) : GST_FLOW_OK;
}

GstPadProbeReturn BatchPicture(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    PictureBatch& batch = **static_cast<SharedBatch*>(data);
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
        bool last = true;
        if (gst_rtp_buffer_map(buffer, GST_MAP_READ, &rtp)) {
            last = gst_rtp_buffer_get_marker(&rtp);
            gst_rtp_buffer_unmap(&rtp);
        }
        {
            std::lock_guard lock(batch.mutex);
            if (!batch.list)
                batch.list = gst_buffer_list_new();
            gst_buffer_list_add(batch.list, buffer);  // takes the probe's reference
            last = last || gst_buffer_list_length(batch.list) >= PictureBatch::kMaxPackets;
        }
        GST_PAD_PROBE_INFO_DATA(info) = nullptr;
        GST_PAD_PROBE_INFO_FLOW_RETURN(info) = last ? PushBatch(pad, batch) : GST_FLOW_OK;
        return GST_PAD_PROBE_HANDLED;
    }
    if ((info->type & GST_PAD_PROBE_TYPE_EVENT_FLUSH) ||
        ((info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) &&
         GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_STREAM_START)) {
        batch.Drop();
        return GST_PAD_PROBE_OK;
    }
    // Whatever else goes down the stream in order (a list, an event) follows the packets before it.
    if (!(info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) ||
        (gst_event_type_get_flags(GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info))) & GST_EVENT_TYPE_SERIALIZED))
        PushBatch(pad, batch);
    return GST_PAD_PROBE_OK;
}

// The end of the stream is seen at the payloader's input: at its output the pad already refuses data.
GstPadProbeReturn BatchBeforeTheEnd(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    PictureBatch& batch = **static_cast<SharedBatch*>(data);
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_EOS)
        PushBatch(batch.src, batch);
    return GST_PAD_PROBE_OK;
}

// A pad that is deactivated (its element going to READY or below) forgets its events, and with them its
// caps; this is the only way a pad loses its caps once it has them.
void DropWhenDeactivated(GObject* pad, GParamSpec*, gpointer data)
{
    if (GstCaps* caps = gst_pad_get_current_caps(GST_PAD(pad)))
        gst_caps_unref(caps);
    else
        (*static_cast<SharedBatch*>(data))->Drop();
}

void ReleaseBatch(gpointer data) { delete static_cast<SharedBatch*>(data); }
void ReleaseBatchClosure(gpointer data, GClosure*) { ReleaseBatch(data); }

}  // namespace

void RTSPServer::BatchPictures(GstElement* payloader)
{
    GstPad* src = gst_element_get_static_pad(payloader, "src");
    GstPad* sink = gst_element_get_static_pad(payloader, "sink");
    if (src && sink) {
        auto batch = std::make_shared<PictureBatch>();
        batch->src = src;
        gst_pad_add_probe(src,
                          GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                          GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                          &BatchPicture, new SharedBatch(batch), &ReleaseBatch);
        gst_pad_add_probe(sink, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &BatchBeforeTheEnd, new SharedBatch(batch),
                          &ReleaseBatch);
        g_signal_connect_data(src, "notify::caps", G_CALLBACK(&DropWhenDeactivated), new SharedBatch(batch),
                              &ReleaseBatchClosure, GConnectFlags(0));
    }
    if (src)
        gst_object_unref(src);
    if (sink)
        gst_object_unref(sink);
}

RTSPServer::RTSPServer(const std::vector<ConfigEntry>& endpoints, std::shared_ptr<ILogger> logger)
    : m_endpoints(endpoints), m_port("7444"), m_logger(std::move(logger)), m_hub(std::make_shared<ClientHub>())
{
    m_hub->logger = m_logger;
    gst_init(nullptr, nullptr);
}

RTSPServer::~RTSPServer()
{
    // A server must not go while its worker runs (a shutdown leaves it running): stop it first.
    if (m_thread.joinable() || m_loop || m_server)
        Stop();
}

void RTSPServer::Start()
{
    m_thread = std::thread(&RTSPServer::Run, this);
    std::unique_lock lock(m_mutex);
    m_setupDone.wait(lock, [this] { return m_setupState != SetupState::Pending; });
    if (m_setupState == SetupState::Failed) {
        std::string error = m_setupError;
        lock.unlock();
        Stop();
        throw std::runtime_error(fmt::format("Failed to start rtsp server. Error: {}", error));
    }
}

void RTSPServer::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
        // Quitting through the loop's own context: a quit before the loop runs would be lost.
        if (m_loop && !m_quitId)
            m_quitId = g_idle_add(&RTSPServer::QuitLoop, this);
    }
    if (m_thread.joinable())
        m_thread.join();
    // A worker that ended before its loop ran leaves the quit pending: it must not outlive this object.
    if (m_quitId) {
        if (GSource* pending = g_main_context_find_source_by_id(nullptr, m_quitId))
            g_source_destroy(pending);
        m_quitId = 0;
    }
    if (m_sourceId) {
        g_source_remove(m_sourceId);
        m_sourceId = 0;
    }
    if (m_loop) {
        g_main_loop_unref(m_loop);
        m_loop = nullptr;
    }
    if (m_server) {
        g_object_unref(m_server);
        m_server = nullptr;
    }
}

gboolean RTSPServer::QuitLoop(gpointer self)
{
    auto* server = static_cast<RTSPServer*>(self);
    // Close every client and let them go (bounded), so that their shared media stop before the loop ends.
    if (server->m_server)
        gst_rtsp_server_client_filter(
            server->m_server, [](GstRTSPServer*, GstRTSPClient*, gpointer) { return GST_RTSP_FILTER_REMOVE; },
            nullptr);
    server->m_quitDeadline = g_get_monotonic_time() + 2 * G_TIME_SPAN_SECOND;
    if (QuitWhenClientsGone(self) == G_SOURCE_CONTINUE)
        g_timeout_add(20, &RTSPServer::QuitWhenClientsGone, self);
    return G_SOURCE_REMOVE;
}

gboolean RTSPServer::QuitWhenClientsGone(gpointer self)
{
    auto* server = static_cast<RTSPServer*>(self);
    {
        std::lock_guard lock(server->m_hub->mutex);
        if (server->m_hub->clients > 0 && g_get_monotonic_time() < server->m_quitDeadline)
            return G_SOURCE_CONTINUE;
    }
    g_main_loop_quit(server->m_loop);
    return G_SOURCE_REMOVE;
}

void RTSPServer::Run()
{
    std::string error;
    const bool listening = Setup(error);
    {
        std::lock_guard lock(m_mutex);
        m_setupState = listening ? SetupState::Listening : SetupState::Failed;
        m_setupError = error;
        m_setupDone.notify_all();
        if (!listening || m_stopRequested)
            return;
    }
    g_main_loop_run(m_loop);
}

bool RTSPServer::Setup(std::string& error)
{
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    {
        std::lock_guard lock(m_mutex);
        m_loop = loop;
    }
    m_server = gst_rtsp_server_new();
    g_object_set(m_server, "service", m_port.c_str(), nullptr);
    // A thread per client (bounded): a request that waits on a camera that does not answer must not hold
    // up every other client, as it would on the library's single shared client thread.
    GstRTSPThreadPool* pool = gst_rtsp_server_get_thread_pool(m_server);
    gst_rtsp_thread_pool_set_max_threads(pool, kMaxClientThreads);
    g_object_unref(pool);

    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(m_server);
    for (const ConfigEntry& entry : m_endpoints) {
        m_logger->Info(fmt::format("Mounting endpoint {} for kavra {}:{}. Decorations: {}", entry.endpoint, entry.ip,
                                   entry.port, entry.decorations));
        const std::string launch = BuildLaunchLine(entry);
        GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
        gst_rtsp_media_factory_set_launch(factory, launch.c_str());
        gst_rtsp_media_factory_set_shared(factory, TRUE);
        gst_rtsp_media_factory_set_enable_rtcp(factory, TRUE);
        g_signal_connect(factory, "media-configure", G_CALLBACK(&RTSPServer::OnMediaConfigure), this);
        const std::string path = "/" + entry.endpoint;
        gst_rtsp_mount_points_add_factory(mounts, path.c_str(), factory);
    }
    g_object_unref(mounts);

    GError* gerror = nullptr;
    GSource* source = gst_rtsp_server_create_source(m_server, nullptr, &gerror);
    if (!source) {
        // Start throws it to the owner, who logs it once.
        error = gerror ? gerror->message : "0";
        g_clear_error(&gerror);
        return false;
    }
    m_sourceId = g_source_attach(source, nullptr);
    g_source_unref(source);

    g_signal_connect(m_server, "client-connected", G_CALLBACK(&RTSPServer::OnClientConnected), this);
    m_logger->Info(fmt::format("RTSP server listening on port {}", m_port));
    return true;
}

std::string RTSPServer::BuildLaunchLine(const ConfigEntry& entry)
{
    std::string line = "tcpclientsrc host=";
    line += entry.ip;
    line += " port=";
    line += entry.port;
    if (!entry.decorations) {
        line += " do-timestamp=true timeout=10";
        line += " ! image/jpeg,width=320,height=240,framerate=5/1";
        line += " ! jpegparse";
        line += " ! jpegdec";
        line += " ! x264enc tune=zerolatency";
        line += " ! rtph264pay name=pay0 pt=96";
    } else {
        line += " timeout=10 do-timestamp=true";
        line += " ! image/jpeg,width=320,height=240,framerate=5/1";
        line += " ! jpegparse";
        line += " ! tee name=\"tee0\"";
        line += " ! queue";
        line += " ! jpegdec";
        line += " ! textoverlay name=\"text0\" font-desc=\"Arial 10\" valignment=top halignment=center "
                "auto-resize=false outline-color=4278190080 deltay=-20";
        line += " ! x264enc tune=zerolatency";
        line += " ! rtph264pay name=pay0 pt=96";
        line += " tee0. ! queue ! kavrametaparse ! text0.";
    }
    return line;
}

void RTSPServer::ReleaseHub(gpointer data, GClosure*)
{
    delete static_cast<std::shared_ptr<ClientHub>*>(data);
}

void RTSPServer::OnClientConnected(GstRTSPServer*, GstRTSPClient* client, gpointer self)
{
    auto* server = static_cast<RTSPServer*>(self);
    GstRTSPConnection* connection = gst_rtsp_client_get_connection(client);
    const char* ip = connection ? gst_rtsp_connection_get_ip(connection) : nullptr;
    // Kept on the client: its connection may be gone by the time "closed" is emitted.
    g_object_set_data_full(G_OBJECT(client), kIpKey, g_strdup(ip ? ip : ""), g_free);
    {
        std::lock_guard lock(server->m_hub->mutex);
        ++server->m_hub->clients;
    }
    // Each handler holds its own share of the hub, released with the client.
    g_signal_connect_data(client, "closed", G_CALLBACK(&RTSPServer::OnClientDisconnected),
                          new std::shared_ptr<ClientHub>(server->m_hub), &RTSPServer::ReleaseHub, GConnectFlags(0));
    g_signal_connect_data(client, "options-request", G_CALLBACK(&RTSPServer::OnSetupRequest),
                          new std::shared_ptr<ClientHub>(server->m_hub), &RTSPServer::ReleaseHub, GConnectFlags(0));
    g_signal_connect(client, "play-request", G_CALLBACK(&RTSPServer::OnPlayRequest), nullptr);
    server->m_logger->Info(fmt::format("OnClientConnected: {}", ip ? ip : ""));
}

void RTSPServer::OnClientDisconnected(GstRTSPClient* client, gpointer data)
{
    ClientHub& hub = **static_cast<std::shared_ptr<ClientHub>*>(data);
    hub.logger->Info(fmt::format("OnClientDisconnected: {}", ClientIp(client)));
    std::lock_guard lock(hub.mutex);
    --hub.clients;
}

void RTSPServer::OnSetupRequest(GstRTSPClient* client, GstRTSPContext* ctx, gpointer data)
{
    ClientHub& hub = **static_cast<std::shared_ptr<ClientHub>*>(data);
    // "OPTIONS *" carries no URL.
    const char* path = (ctx && ctx->uri && ctx->uri->abspath) ? ctx->uri->abspath : "*";
    hub.logger->Info(fmt::format("OnSetupRequest: ip: {} uri: {}", ClientIp(client), path));
}

void RTSPServer::OnMediaConfigure(GstRTSPMediaFactory*, GstRTSPMedia* media, gpointer)
{
    // The camera is a live source: its pictures are stamped on arrival and must not wait for a preroll,
    // or a slow start leaves the stamps ahead of the pipeline's clock and the media stalls.
    GstElement* element = gst_rtsp_media_get_element(media);
    if (!element)
        return;
    GstIterator* it = gst_bin_iterate_sources(GST_BIN(element));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        GstElement* source = GST_ELEMENT(g_value_get_object(&item));
        if (GST_IS_BASE_SRC(source))
            gst_base_src_set_live(GST_BASE_SRC(source), TRUE);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    if (GstElement* pay = gst_bin_get_by_name(GST_BIN(element), "pay0")) {
        RTSPServer::BatchPictures(pay);
        gst_object_unref(pay);
    }
    gst_object_unref(element);
}

void RTSPServer::OnPlayRequest(GstRTSPClient*, GstRTSPContext* ctx, gpointer)
{
    // A client joining a shared media would wait for the encoder's next key frame; ask for one now.
    if (!ctx || !ctx->media)
        return;
    GstElement* element = gst_rtsp_media_get_element(ctx->media);
    if (!element)
        return;
    if (GstElement* pay = gst_bin_get_by_name(GST_BIN(element), "pay0")) {
        gst_element_send_event(pay, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
        gst_object_unref(pay);
    }
    gst_object_unref(element);
}
